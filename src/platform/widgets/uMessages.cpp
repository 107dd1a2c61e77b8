/*
 * Shows message boxes, or passes their content to hooks that stand in for the user. ShowMessageBox
 * wraps its texts in a message and ends in AskMessage, which first fills in the current error
 * note, then either calls the hooks or builds a QMessageBox. Answers are indexes into the
 * message's button list in both cases. The hooks and the note are shared by the whole program, and
 * each setter hands back the earlier value so that it can be restored.
 */
#include "platform/widgets/uMessages.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <utility>

namespace zorkan {

namespace {

TMessageHook& Hook() {
    static TMessageHook hook;
    return hook;
}

TAnswerHook& Answer() {
    static TAnswerHook hook;
    return hook;
}

QMessageBox::Icon BoxIcon(TMsgIcon icon) {
    switch (icon) {
    case TMsgIcon::Warning:
        return QMessageBox::Warning;
    case TMsgIcon::Error:
        return QMessageBox::Critical;
    case TMsgIcon::Question:
        return QMessageBox::Question;
    default:
        return QMessageBox::Information;
    }
}

// The Esc answer as a role, so that the window system's close box gives it too.
QMessageBox::ButtonRole RoleOf(const TMessage& message, int index) {
    // Tested before the index, so a first button that is also the Esc answer gets the reject role.
    if (index == message.escapeButton)
        return QMessageBox::RejectRole;
    return index == 0 ? QMessageBox::AcceptRole : QMessageBox::DestructiveRole;
}

// With three buttons 0 to 2 pass, while -1 or 3 gives escapeButton. That field is returned
// unchecked, so whoever fills the message must keep it in range.
int ValidIndex(const TMessage& message, int index) {
    return index >= 0 && index < std::max<int>(1, static_cast<int>(message.buttons.size()))
               ? index
               : message.escapeButton;
}

std::function<QString()>& ErrorNote() {
    static std::function<QString()> note;
    return note;
}

} // namespace

TErrorNote::TErrorNote(std::function<QString()> note)
    : previous_(std::exchange(ErrorNote(), std::move(note))) {}

// Puts back the note found at construction, so notes must be destroyed in the reverse order of
// their creation.
TErrorNote::~TErrorNote() {
    ErrorNote() = std::move(previous_);
}

TMessageHook SetMessageHook(TMessageHook hook) {
    return std::exchange(Hook(), std::move(hook));
}

TAnswerHook SetAnswerHook(TAnswerHook hook) {
    return std::exchange(Answer(), std::move(hook));
}

QString PlainCaption(const QString& caption) {
    QString plain = caption;
    // A doubled "&&" stands for a real ampersand and is parked as \x01 while single markers are
    // removed: "A&&B &C" becomes "A&B C".
    plain.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    plain.remove(QLatin1Char('&'));
    plain.replace(QStringLiteral("\x01"), QStringLiteral("&"));
    return plain;
}

void ShowMessageBox(const QString& text, const QString& caption, TMsgIcon icon, QWidget* parent) {
    TMessage message = MessageOf(text, caption, icon);
    AskMessage(message, parent);
}

int AskMessage(TMessage& message, QWidget* parent) {
    // Done before the hook so that it sees the same text as the user. The note is called only for
    // a box that needs it, and the result stays in the caller's message.
    if (ErrorNote() && message.icon == TMsgIcon::Error && message.informative.isEmpty())
        message.informative = ErrorNote()();
    if (Hook()) {
        Hook()(message);
        if (message.buttons.isEmpty())
            return 0;
        // The answer hook may change the message, so its check box state reaches the caller as it
        // would from a real box.
        return ValidIndex(message, Answer() ? Answer()(message) : message.escapeButton);
    }
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(BoxIcon(message.icon), message.caption, message.text, QMessageBox::NoButton,
                    parent);
    box.setInformativeText(message.informative);
    QList<QAbstractButton*> buttons;
    if (message.buttons.isEmpty()) {
        box.setStandardButtons(QMessageBox::Ok);
        buttons << box.button(QMessageBox::Ok);
    }
    // The list keeps the caller's order. The box may arrange buttons by role, so the answer is
    // looked up here and not by position on screen.
    for (int i = 0; i < message.buttons.size(); ++i) {
        QPushButton* button = box.addButton(message.buttons.at(i), RoleOf(message, i));
        button->setObjectName(QStringLiteral("btnAnswer%1").arg(i));
        buttons << button;
    }
    if (!message.buttons.isEmpty()) {
        if (auto* button = qobject_cast<QPushButton*>(buttons.value(message.defaultButton)))
            box.setDefaultButton(button);
        // Set explicitly, so Esc and the close box do not depend on what the box works out from
        // the roles.
        box.setEscapeButton(buttons.value(message.escapeButton));
    }
    QCheckBox* check = nullptr;
    if (!message.checkBox.isEmpty()) {
        check = new QCheckBox(message.checkBox, &box);
        check->setObjectName(QStringLiteral("chkAnswer"));
        check->setChecked(message.checked);
        box.setCheckBox(check);
    }
    box.exec();
    // Copied back whatever the answer was, Esc included.
    if (check)
        message.checked = check->isChecked();
    // The index is -1 when the box closed without a clicked button; that counts as the Esc answer.
    const int index = static_cast<int>(buttons.indexOf(box.clickedButton()));
    return index < 0 ? ValidIndex(message, message.escapeButton) : index;
}

} // namespace zorkan
