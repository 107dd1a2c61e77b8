#include "controls/umEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFocusEvent>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QMouseEvent>
#include <QPalette>

namespace zorkan {

namespace {

// A typed character, as opposed to an editing command (Delete, arrows, Ctrl
// shortcuts): these reach the box as text without a Ctrl combination.
bool IsCharacter(const QKeyEvent* event) {
    const QString text = event->text();
    if (text.isEmpty())
        return false;
    // Formatting characters are typed with Ctrl+Shift on some keyboards.
    if (text.front().category() == QChar::Other_Format)
        return true;
    const Qt::KeyboardModifiers mods = event->modifiers() & ~Qt::KeypadModifier;
    return mods != Qt::ControlModifier && mods != (Qt::ControlModifier | Qt::ShiftModifier);
}

// A character the edit would insert; control characters (backspace, Return,
// Escape) are left to the edit, which inserts none of them.
bool IsInsertable(const QString& text) {
    const QChar first = text.front();
    return first.isPrint() || first.category() == QChar::Other_Format ||
           first.category() == QChar::Other_PrivateUse || first.isHighSurrogate();
}

QString ClipboardText(QClipboard::Mode mode) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    return clipboard ? clipboard->text(mode) : QString();
}

bool IsDecDigit(QChar ch) {
    return ch >= u'0' && ch <= u'9';
}

bool IsHexDigit(QChar ch) {
    return IsDecDigit(ch) || (ch >= u'a' && ch <= u'f') || (ch >= u'A' && ch <= u'F');
}

// Digits of a hex or binary text; false beyond 32 bits, so that the text and
// the value never disagree.
bool ReadUnsigned(const QString& text, int base, int maxDigits, int& value) {
    qsizetype first = 0;
    while (first + 1 < text.size() && text.at(first) == u'0')
        ++first;
    if (text.size() - first > maxDigits)
        return false;
    bool ok = false;
    const uint bits = text.mid(first).toUInt(&ok, base);
    if (!ok)
        return false;
    value = static_cast<int>(static_cast<quint32>(bits)); // wraps like the 32-bit value
    return true;
}

} // namespace

// ---------------------------------------------------------------- TumEdit

TumEdit::TumEdit(QWidget* parent)
    : QLineEdit(parent), m_colorDisabled(palette().color(QPalette::Active, QPalette::Window)) {
    ApplyAlignment();
    ApplyColors();
}

void TumEdit::SetAlignment(Qt::Alignment alignment) {
    if (alignment == m_alignment)
        return;
    m_alignment = alignment;
    ApplyAlignment();
    update();
}

void TumEdit::SetColorDisabled(const QColor& color) {
    if (color == m_colorDisabled)
        return;
    m_colorDisabled = color;
    ApplyColors();
    update();
}

bool TumEdit::AcceptsChar(QChar) const {
    return true;
}

bool TumEdit::AcceptsInsertedText(const QString&) const {
    return true;
}

void TumEdit::ApplyAlignment() {
    const Qt::Alignment vertical = m_alignment & Qt::AlignVertical_Mask;
    const Qt::Alignment horizontal =
        m_focused ? Qt::Alignment(Qt::AlignLeft) : (m_alignment & Qt::AlignHorizontal_Mask);
    QLineEdit::setAlignment(horizontal | (vertical ? vertical : Qt::AlignVCenter));
}

// The palette carries the disabled face; re-applied when someone replaces it.
void TumEdit::ApplyColors() {
    const QColor grayText = QApplication::palette(this).color(QPalette::Disabled, QPalette::Text);
    QPalette pal = palette();
    if (pal.color(QPalette::Disabled, QPalette::Base) == m_colorDisabled &&
        pal.color(QPalette::Disabled, QPalette::Text) == grayText)
        return;
    pal.setColor(QPalette::Disabled, QPalette::Base, m_colorDisabled);
    pal.setColor(QPalette::Disabled, QPalette::Text, grayText);
    setPalette(pal);
}

void TumEdit::focusInEvent(QFocusEvent* event) {
    m_focused = true;
    ApplyAlignment();
    QLineEdit::focusInEvent(event);
}

void TumEdit::focusOutEvent(QFocusEvent* event) {
    QLineEdit::focusOutEvent(event);
    // The box's own context menu takes the focus only for a moment: no jump.
    if (event->reason() == Qt::PopupFocusReason)
        return;
    m_focused = false;
    ApplyAlignment();
    update();
}

void TumEdit::changeEvent(QEvent* event) {
    QLineEdit::changeEvent(event);
    if (event->type() == QEvent::PaletteChange)
        ApplyColors();
}

QString TumEdit::KeepAccepted(const QString& text) const {
    QString kept;
    kept.reserve(text.size());
    for (const QChar ch : text) {
        if (AcceptsChar(ch))
            kept.append(ch);
    }
    return kept;
}

void TumEdit::GuardedPaste() {
    BeforeUserEdit();
    if (AcceptsInsertedText(ClipboardText(QClipboard::Clipboard)))
        paste();
}

void TumEdit::keyPressEvent(QKeyEvent* event) {
    if (!IsCharacter(event)) {
        if (event->matches(QKeySequence::Paste) && !isReadOnly() &&
            !AcceptsInsertedText(ClipboardText(QClipboard::Clipboard))) {
            event->accept();
            return;
        }
        BeforeUserCommand();
        QLineEdit::keyPressEvent(event);
        AfterUserCommand();
        return;
    }
    BeforeUserEdit();
    if (IsInsertable(event->text())) {
        const QString kept = KeepAccepted(event->text());
        if (kept.isEmpty()) {
            event->accept(); // dropped silently
            return;
        }
        if (kept != event->text()) {
            QKeyEvent filtered(event->type(), event->key(), event->modifiers(), kept,
                               event->isAutoRepeat(), static_cast<ushort>(event->count()));
            QLineEdit::keyPressEvent(&filtered);
            event->setAccepted(filtered.isAccepted());
            return;
        }
    }
    QLineEdit::keyPressEvent(event);
}

void TumEdit::inputMethodEvent(QInputMethodEvent* event) {
    BeforeUserEdit();
    const QString kept = KeepAccepted(event->commitString());
    if (kept == event->commitString()) {
        QLineEdit::inputMethodEvent(event);
        return;
    }
    QInputMethodEvent filtered(event->preeditString(), event->attributes());
    filtered.setCommitString(kept, event->replacementStart(), event->replacementLength());
    QLineEdit::inputMethodEvent(&filtered);
    event->setAccepted(filtered.isAccepted());
}

void TumEdit::contextMenuEvent(QContextMenuEvent* event) {
    BeforeUserEdit();
    QMenu* menu = createStandardContextMenu();
    if (!menu)
        return;
    // The menu's paste must pass the same check as Ctrl+V.
    for (QAction* action : menu->actions()) {
        // The base menu wires its actions by signature.
        if (disconnect(action, SIGNAL(triggered()), this, SLOT(paste())) ||
            disconnect(action, &QAction::triggered, this, &QLineEdit::paste))
            connect(action, &QAction::triggered, this, &TumEdit::GuardedPaste);
    }
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void TumEdit::mouseReleaseEvent(QMouseEvent* event) {
    const QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && clipboard && clipboard->supportsSelection()) {
        BeforeUserEdit();
        if (!AcceptsInsertedText(ClipboardText(QClipboard::Selection))) {
            event->accept();
            return;
        }
    }
    QLineEdit::mouseReleaseEvent(event);
}

void TumEdit::dragMoveEvent(QDragMoveEvent* event) {
    if (event->mimeData()->hasText() && !AcceptsInsertedText(event->mimeData()->text())) {
        event->ignore();
        return;
    }
    QLineEdit::dragMoveEvent(event);
}

void TumEdit::dropEvent(QDropEvent* event) {
    BeforeUserEdit();
    if (event->mimeData()->hasText() && !AcceptsInsertedText(event->mimeData()->text())) {
        event->ignore();
        return;
    }
    QLineEdit::dropEvent(event);
}

// ----------------------------------------------------------- TumValidEdit

TumValidEdit::TumValidEdit(QWidget* parent) : TumEdit(parent) {}

bool TumValidEdit::AcceptsChar(QChar ch) const {
    return !m_validateChars || m_validChars.contains(ch);
}

// A paste that brings a character that could not be typed is refused whole.
bool TumValidEdit::AcceptsInsertedText(const QString& text) const {
    if (!m_validateChars)
        return true;
    for (const QChar ch : text) {
        if (!m_validChars.contains(ch))
            return false;
    }
    return true;
}

// ---------------------------------------------------------- TumNumberEdit

TumNumberEdit::TumNumberEdit(QWidget* parent) : TumEdit(parent) {
    connect(this, &QLineEdit::textChanged, this, &TumNumberEdit::Validate);
    setText(QStringLiteral("0"));
}

QString TumNumberEdit::NumberText(int value, TumNumberEditKind kind) {
    switch (kind) {
    case neHex:
        return QString::number(static_cast<quint32>(value), 16).toUpper();
    case neBin:
        return QString::number(static_cast<quint32>(value), 2);
    case neDec:
        break;
    }
    return QString::number(value);
}

bool TumNumberEdit::ReadNumber(const QString& text, TumNumberEditKind kind, int& value) {
    if (text.isEmpty())
        return false;
    switch (kind) {
    case neHex:
        for (const QChar ch : text) {
            if (!IsHexDigit(ch))
                return false;
        }
        return ReadUnsigned(text, 16, 8, value);
    case neBin:
        for (const QChar ch : text) {
            if (ch != u'0' && ch != u'1')
                return false;
        }
        return ReadUnsigned(text, 2, 32, value);
    case neDec:
        break;
    }
    // Plain digits with an optional sign; no blanks, no other forms.
    const qsizetype first = (text.front() == u'+' || text.front() == u'-') ? 1 : 0;
    if (first == text.size())
        return false;
    for (qsizetype i = first; i < text.size(); ++i) {
        if (!IsDecDigit(text.at(i)))
            return false;
    }
    bool ok = false;
    const int read = text.toInt(&ok, 10);
    if (!ok)
        return false; // beyond the int range
    value = read;
    return true;
}

bool TumNumberEdit::AcceptsChar(QChar ch) const {
    switch (m_kind) {
    case neHex:
        return IsHexDigit(ch);
    case neBin:
        return ch == u'0' || ch == u'1';
    case neDec:
        break;
    }
    return IsDecDigit(ch);
}

void TumNumberEdit::BeforeUserEdit() {
    m_prevText = text();
    m_prevCaret = cursorPosition();
}

void TumNumberEdit::BeforeUserCommand() {
    m_commandText = text();
    m_commandCaret = cursorPosition();
    m_inCommand = true;
}

void TumNumberEdit::AfterUserCommand() {
    m_inCommand = false;
}

void TumNumberEdit::SetValue(int value) {
    if (value < 0)
        value = 0;
    if (m_maxValue != 0 && value > m_maxValue)
        value = m_maxValue;
    m_value = value;
    setText(NumberText(value, m_kind));
}

void TumNumberEdit::SetMaxValue(int value) {
    m_maxValue = value;
    if (m_maxValue != 0 && m_maxValue < m_value)
        SetValue(m_maxValue);
}

// Not longer than the maximum's text and, at equal length, not above it in
// character order (the maximum's hex letters are upper case).
bool TumNumberEdit::WithinMax(const QString& text, int value) const {
    if (m_maxValue == 0)
        return true;
    if (value < 0 || value > m_maxValue)
        return false;
    const QString maxText = NumberText(m_maxValue, m_kind);
    if (text.size() != maxText.size())
        return text.size() < maxText.size();
    return text <= maxText;
}

// Runs on every change of the text, typed, pasted or set.
void TumNumberEdit::Validate() {
    if (m_inCommand) {
        // An editing command changed the text: the state before it is the previous one.
        m_inCommand = false;
        m_prevText = m_commandText;
        m_prevCaret = m_commandCaret;
    }
    const QString current = text();
    int value = 0;
    if (current.isEmpty()) {
        // An empty box is an accepted state: a later refusal comes back to it
        // rather than to a text the user has deleted.
        m_value = 0;
        m_prevText = current;
    } else if (ReadNumber(current, m_kind, value) && WithinMax(current, value)) {
        m_value = value;
        m_prevText = current;
    } else if (!m_restoring) {
        RestorePrevious();
    }
    emit OnChange(this);
}

// Setting the previous text runs the validation again, which accepts it and
// reports its own OnChange; a text that fails even then is left alone.
void TumNumberEdit::RestorePrevious() {
    const QString previous = m_prevText;
    const int caret = m_prevCaret;
    m_restoring = true;
    setText(previous);
    m_restoring = false;
    setCursorPosition(caret);
}

} // namespace zorkan
