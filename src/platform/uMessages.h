#pragma once
// Every message box of the program goes through ShowMessageBox so that tests can
// see exactly what the user would have seen.

#include <QString>
#include <functional>

class QWidget;

namespace zorkan {

enum class TMsgIcon { Information, Warning, Error };

struct TMessage {
    QString text;
    QString caption;
    TMsgIcon icon;
};

// Modal box with one OK button.
void ShowMessageBox(const QString& text, const QString& caption, TMsgIcon icon,
                    QWidget* parent = nullptr);

// When set, the hook receives the message instead of a box being shown. Returns the
// hook set before.
using TMessageHook = std::function<void(const TMessage&)>;
TMessageHook SetMessageHook(TMessageHook hook);

} // namespace zorkan
