#pragma once
// File access of the program: whole-file reads and atomic replacement on save.

#include <QByteArray>
#include <QString>
#include <optional>

namespace zorkan {

// Nothing when the file cannot be opened or read.
std::optional<QByteArray> ReadWholeFile(const QString& path);

// Writes a temporary file beside the target and renames it into place, so a failed
// save never leaves a damaged file nor destroys the one it replaces.
bool SaveFileAtomically(const QString& path, const QByteArray& data);

} // namespace zorkan
