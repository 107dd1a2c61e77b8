#pragma once
// File access of the program: bounded reads and atomic replacement on save.

#include <QByteArray>
#include <QString>
#include <optional>

namespace zorkan {

enum class TFileReadStatus {
    Read,
    CannotOpen,     // missing, not permitted...: error holds the system's reason
    NotRegularFile, // a folder, FIFO, socket or device: never opened for reading
    ReadFailed,
};

struct TFileRead {
    TFileReadStatus status = TFileReadStatus::ReadFailed;
    QByteArray data;
    QString error;
};

// The first maxBytes bytes of a regular file (all of a shorter one). Bounded, and opened
// without blocking, so that neither a huge file, a device nor a FIFO without a writer can
// fill the memory or freeze the program.
TFileRead ReadRegularFile(const QString& path, qint64 maxBytes);

// The same, with nothing when the file is not read.
std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes);

// Writes a temporary file beside the target and renames it into place, so a failed
// save never leaves a damaged file nor destroys the one it replaces.
bool SaveFileAtomically(const QString& path, const QByteArray& data);

// Creates a new regular file at exactly that name and writes data into it. Fails when
// anything stands there already, a link too (even one that points nowhere: no file
// appears at its target); a write that fails part-way removes the file again.
bool WriteNewFile(const QString& path, const QByteArray& data);

} // namespace zorkan
