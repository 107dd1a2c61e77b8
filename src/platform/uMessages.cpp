/*
 * Shows a modal message box, or passes its text, caption and icon to the hook when one is set; the
 * hook is then called synchronously and no box appears.
 */
#include "platform/uMessages.h"

#include <QApplication>
#include <QMessageBox>
#include <utility>

namespace zorkan {

namespace {
TMessageHook& Hook() {
    static TMessageHook hook;
    return hook;
}
} // namespace

TMessageHook SetMessageHook(TMessageHook hook) {
    // The previous hook goes back to the caller, who can restore it later; an empty one brings the
    // boxes back.
    return std::exchange(Hook(), std::move(hook));
}

void ShowMessageBox(const QString& text, const QString& caption, TMsgIcon icon, QWidget* parent) {
    if (Hook()) {
        Hook()({text, caption, icon});
        return;
    }
    QMessageBox::Icon boxIcon = QMessageBox::Information;
    if (icon == TMsgIcon::Warning)
        boxIcon = QMessageBox::Warning;
    else if (icon == TMsgIcon::Error)
        boxIcon = QMessageBox::Critical;
    if (!parent)
        parent = QApplication::activeWindow();
    QMessageBox box(boxIcon, caption, text, QMessageBox::Ok, parent);
    box.exec();
}

} // namespace zorkan
