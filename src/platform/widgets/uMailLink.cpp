/*
 * Builds the mailto link from the service address and the application title, and passes it to the
 * hook if one is set, otherwise to the desktop.
 */
#include "platform/widgets/uMailLink.h"

#include "platform/system/uSettings.h"
#include "platform/system/uVersion.h"

#include <QDesktopServices>

namespace zorkan {

namespace {
TMailLinkHook& Hook() {
    static TMailLinkHook hook;
    return hook;
}
} // namespace

void SetMailLinkHook(TMailLinkHook hook) {
    Hook() = std::move(hook);
}

QUrl MailLinkUrlFor(const QString& address, const QString& subject) {
    // Only "@" is exempt from encoding: "a@b?cc=x" becomes "a@b%3Fcc%3Dx", so the "?" starts no
    // field.
    const QByteArray encoded = "mailto:" + QUrl::toPercentEncoding(address.trimmed(), "@") +
                               "?subject=" + QUrl::toPercentEncoding(subject);
    return QUrl::fromEncoded(encoded, QUrl::StrictMode);
}

QUrl MailLinkUrl() {
    return MailLinkUrlFor(ServiceMailAddress(), ApplicationTitle());
}

void OpenMailLink() {
    const QUrl url = MailLinkUrl();
    if (Hook()) {
        Hook()(url);
        return;
    }
    QDesktopServices::openUrl(url);
}

} // namespace zorkan
