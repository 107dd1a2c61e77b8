#pragma once
// The about window's mail link to the service mailbox.

#include <QString>
#include <QUrl>
#include <functional>

namespace zorkan {

// mailto: link to address with that subject; both are percent-encoded, so an address
// taken from the settings cannot add recipients or fields to the link.
QUrl MailLinkUrlFor(const QString& address, const QString& subject);
// The link to ServiceMailAddress() with the application title as its subject.
QUrl MailLinkUrl();
// Asks the desktop to open the link; a failure (no mail program) is not reported.
void OpenMailLink();

// When set, the hook receives the link instead of the desktop.
using TMailLinkHook = std::function<void(const QUrl&)>;
void SetMailLinkHook(TMailLinkHook hook);

} // namespace zorkan
