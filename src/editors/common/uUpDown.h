#pragma once
// An up-down spinner bound to an edit box: its arrows (and the Up and Down keys in the
// box) step the number in the box within a range; setting the position writes the box.

#include <QWidget>

class QLineEdit;
class QToolButton;

namespace zorkan {

class TUpDown : public QWidget {
    Q_OBJECT
    Q_PROPERTY(int Min READ Min WRITE SetMin)
    Q_PROPERTY(int Max READ Max WRITE SetMax)
    Q_PROPERTY(int Position READ Position WRITE SetPosition)

public:
    explicit TUpDown(QWidget* parent = nullptr);

    // The box whose text the spinner steps.
    void SetAssociate(QLineEdit* edit);

    int Min() const { return min_; }
    void SetMin(int value) { min_ = value; }
    int Max() const { return max_; }
    void SetMax(int value) { max_ = value; }

    // The box's number brought into the range; the last position set when the box holds
    // no number.
    int Position() const;
    // Clamped into the range, then written into the box.
    void SetPosition(int value);
    // One click on an arrow: +1 or -1 from the box's number, kept in the range.
    void Step(int delta);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QToolButton* up_;
    QToolButton* down_;
    QLineEdit* associate_ = nullptr;
    int min_ = 0;
    int max_ = 100;
    int position_ = 0;
};

} // namespace zorkan
