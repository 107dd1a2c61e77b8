#pragma once
// A list whose lines carry check boxes. In radio mode exactly one line is marked at a
// time: marking a line (its box, a click on its text, or Space) unmarks the others.

#include <QListWidget>
#include <QStringList>

namespace zorkan {

class TCheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TCheckListBox(QWidget* parent = nullptr);

    // Replaces the lines by unmarked ones; the cursor goes to the first line.
    void SetLines(const QStringList& lines);
    void SetRadioMode(bool on) { radio_ = on; }
    bool RadioMode() const { return radio_; }

    bool IsChecked(int line) const;
    // Programmatic marks emit nothing; in radio mode marking a line unmarks the others.
    void SetChecked(int line, bool on);
    void UncheckAll();
    // First marked line, -1 when none.
    int MarkedLine() const;

signals:
    // The user changed the mark of a line.
    void LineToggled(int line, bool checked);

private:
    void UserToggled(QListWidgetItem* item);
    void UserMarked(QListWidgetItem* item);

    bool radio_ = false;
    bool updating_ = false;
};

} // namespace zorkan
