/*
 * Gives the program's title, its version text and the main window's caption, with the version
 * fixed when the program is built.
 */
#include "platform/uVersion.h"

#ifndef ZORKAN_PRODUCT_VERSION
#define ZORKAN_PRODUCT_VERSION ""
#endif

namespace zorkan {

QString ApplicationTitle() {
    return QStringLiteral("Зоркан Конфигуратор");
}

QString VersionTextOf(const QString& productVersion) {
    // Blank input gives an empty text rather than a bare "v."; " 1.2 " gives "v.1.2".
    const QString version = productVersion.trimmed();
    return version.isEmpty() ? QString() : QStringLiteral("v.") + version;
}

// The same value is the ProductVersion of the Windows version resource.
QString ProductVersion() {
    return QString::fromUtf8(ZORKAN_PRODUCT_VERSION);
}

QString ProductVersionText() {
    return VersionTextOf(ProductVersion());
}

QString MainCaption(const QString& versionText) {
    return ApplicationTitle() + QLatin1Char(' ') + versionText;
}

} // namespace zorkan
