#pragma once
// Version text of the build and the main window's caption.

#include <QString>

namespace zorkan {

// The application title, also the start of the main window's caption.
QString ApplicationTitle();
// "v." followed by a product version, empty when the version is empty.
QString VersionTextOf(const QString& productVersion);
// The product version of this build ("1.14"), empty when it carries none. On Windows it
// comes from the executable's version resource.
QString ProductVersion();
// The version text of this build ("v.1.0"), empty when the build carries no version.
QString ProductVersionText();
#ifdef Q_OS_WIN
// ProductVersion of a file's version resource, in the first language it lists; empty
// when the file has none.
QString ResourceProductVersion(const QString& file);
#endif
// "Зоркан Конфигуратор " followed by the version text.
QString MainCaption(const QString& versionText);

} // namespace zorkan
