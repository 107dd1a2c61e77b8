#pragma once
// File access of the program: bounded reads and atomic replacement on save.

#include <QByteArray>
#include <QString>
#include <optional>

namespace zorkan {

// The first maxBytes bytes of a file (all of a shorter one); nothing when the file cannot
// be opened or read. Bounded, so that a huge file or a device never fills the memory.
std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes);

// Writes a temporary file beside the target and renames it into place, so a failed
// save never leaves a damaged file nor destroys the one it replaces.
bool SaveFileAtomically(const QString& path, const QByteArray& data);

} // namespace zorkan
