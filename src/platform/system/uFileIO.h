#pragma once
// File access of the program: bounded reads and atomic replacement on save.

#include <QByteArray>
#include <QString>
#include <functional>
#include <vector>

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

// A file found in a folder: its name as shown (bytes that are no valid text become
// U+FFFD) and as the system spells it, so that such a file can still be read.
struct TFolderFile {
    QString name;
    QByteArray nativePath;
};

// The regular files of the folder (links to them too) whose names end in suffix (any
// case), ordered by name ignoring case; none is left out for its name's bytes.
std::vector<TFolderFile> ListFolderFiles(const QString& folder, const QString& suffix);

// ReadRegularFile of a file that ListFolderFiles found.
TFileRead ReadRegularFile(const TFolderFile& file, qint64 maxBytes);

// True when something other than a regular file stands at the path (links followed): a
// folder, device, FIFO or socket, which a save must never replace nor write into.
bool IsOtherThanRegularFile(const QString& path);
// The refusal of such a path as an output.
QString NotRegularFileText(const QString& path);

// Files that no save may write over (the site register's), set by the program: the
// refusal's text for such a path, empty for any other.
using TProtectedFileCheck = std::function<QString(const QString& path)>;
void SetProtectedFileCheck(TProtectedFileCheck check);
QString ProtectedFileRefusal(const QString& path);

// True when the two paths name one file: the same file (links followed) when both
// exist, else the same place once links, "." and ".." are resolved.
bool IsSameFile(const QString& a, const QString& b);

// Writes a temporary file beside the target and renames it into place, so a failed
// save never leaves a damaged file nor destroys the one it replaces. Refuses a target
// that IsOtherThanRegularFile or that is protected.
bool SaveFileAtomically(const QString& path, const QByteArray& data);

// Creates a new regular file at exactly that name and writes data into it. Fails when
// anything stands there already, a link too (even one that points nowhere: no file
// appears at its target); a write that fails part-way removes the file again.
bool WriteNewFile(const QString& path, const QByteArray& data);

} // namespace zorkan
