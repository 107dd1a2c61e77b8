#pragma once
// Edit boxes of the programming windows: a box that aligns its text and has its
// own disabled colour, a box that takes only given characters, and a numeric box
// that holds an integer up to a maximum in decimal, hexadecimal or binary notation.

#include <QColor>
#include <QLineEdit>
#include <QString>

namespace zorkan {

class TumEdit : public QLineEdit {
    Q_OBJECT
    Q_PROPERTY(Qt::Alignment Alignment READ Alignment WRITE SetAlignment)
    Q_PROPERTY(QColor ColorDisabled READ ColorDisabled WRITE SetColorDisabled)
    // A form sets the base edit's "alignment" of a promoted box; it means Alignment.
    Q_PROPERTY(Qt::Alignment alignment READ Alignment WRITE SetAlignment)

public:
    explicit TumEdit(QWidget* parent = nullptr);

    // Placement of the text while the box has no focus; a focused box is left aligned.
    Qt::Alignment Alignment() const { return m_alignment; }
    void SetAlignment(Qt::Alignment alignment);
    // Hides the base setter so that form code and callers reach Alignment.
    void setAlignment(Qt::Alignment alignment) { SetAlignment(alignment); }

    // Background while disabled; a disabled box draws its text in the grey-text colour.
    QColor ColorDisabled() const { return m_colorDisabled; }
    void SetColorDisabled(const QColor& color);

protected:
    // Whether a typed character is passed on to the edit; all are by default.
    virtual bool AcceptsChar(QChar ch) const;
    // Whether text arriving by paste or drop may be inserted; all may by default.
    virtual bool AcceptsInsertedText(const QString& text) const;
    // Called before a typed character and before pasted or dropped text.
    virtual void BeforeUserEdit() {}
    // Around an editing key that is not a typed character (Delete, Ctrl+V,
    // arrows); whether it changed the text shows only in between.
    virtual void BeforeUserCommand() {}
    virtual void AfterUserCommand() {}

    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void ApplyAlignment();
    void ApplyColors();
    QString KeepAccepted(const QString& text) const;
    void GuardedPaste();

    Qt::Alignment m_alignment = Qt::AlignLeft;
    QColor m_colorDisabled;
    bool m_focused = false;
};

class TumValidEdit : public TumEdit {
    Q_OBJECT
    Q_PROPERTY(QString ValidChars READ ValidChars WRITE SetValidChars)
    Q_PROPERTY(bool ValidateChars READ ValidateChars WRITE SetValidateChars)

public:
    explicit TumValidEdit(QWidget* parent = nullptr);

    // The characters that may be typed (and pasted).
    QString ValidChars() const { return m_validChars; }
    void SetValidChars(const QString& chars) { m_validChars = chars; }
    // When false, every character is accepted.
    bool ValidateChars() const { return m_validateChars; }
    void SetValidateChars(bool on) { m_validateChars = on; }

protected:
    bool AcceptsChar(QChar ch) const override;
    bool AcceptsInsertedText(const QString& text) const override;

private:
    QString m_validChars;
    bool m_validateChars = true;
};

class TumNumberEdit : public TumEdit {
    Q_OBJECT

public:
    enum TumNumberEditKind { neDec, neHex, neBin };
    Q_ENUM(TumNumberEditKind)

private:
    Q_PROPERTY(int Value READ Value WRITE SetValue)
    Q_PROPERTY(int MaxValue READ MaxValue WRITE SetMaxValue)
    Q_PROPERTY(TumNumberEditKind Kind READ Kind WRITE SetKind)

public:
    explicit TumNumberEdit(QWidget* parent = nullptr);

    // The number the text held when it was last accepted.
    int Value() const { return m_value; }
    // Clamped to 0..MaxValue, then written as text (which runs the validation).
    void SetValue(int value);
    // 0 means no upper limit; a lower maximum lowers Value.
    int MaxValue() const { return m_maxValue; }
    void SetMaxValue(int value);
    // Changes the accepted characters only; the present text stays.
    TumNumberEditKind Kind() const { return m_kind; }
    void SetKind(TumNumberEditKind kind) { m_kind = kind; }

    // Text of a value in a notation: signed decimal, or upper-case hex / binary
    // digits of the 32-bit value without leading zeros.
    static QString NumberText(int value, TumNumberEditKind kind);
    // Reads a whole text in a notation; false when it is not such a number.
    static bool ReadNumber(const QString& text, TumNumberEditKind kind, int& value);

signals:
    // After every validated change of the text, including a restore.
    // Listen here rather than to textChanged: a refused text is announced by
    // textChanged after the restore that replaced it.
    void OnChange(QObject* sender);

protected:
    bool AcceptsChar(QChar ch) const override;
    void BeforeUserEdit() override;
    void BeforeUserCommand() override;
    void AfterUserCommand() override;

private:
    void Validate();
    bool WithinMax(const QString& text, int value) const;
    void RestorePrevious();

    TumNumberEditKind m_kind = neDec;
    int m_maxValue = 0;
    int m_value = 0;
    // Text and caret that a refused change returns to; Value is read from the text again.
    QString m_prevText;
    int m_prevCaret = 0;
    // State before a running editing command, taken over once it changes the text.
    QString m_commandText;
    int m_commandCaret = 0;
    bool m_inCommand = false;
    bool m_restoring = false;
};

using TumNumberEditKind = TumNumberEdit::TumNumberEditKind;
using enum TumNumberEdit::TumNumberEditKind;

} // namespace zorkan
