/*
 * Reads, lists, compares and writes files, refusing folders, devices and other things that are not
 * regular files. Reading, listing and comparing exist once on Qt's file classes for Windows and
 * once on POSIX calls, where names stay raw bytes so that a listed file can be opened even if its
 * name is no valid text. ListFolderFiles pairs a name for display with a nativePath, and reading a
 * listed file goes by the latter. SaveFileAtomically replaces a file after consulting the check
 * installed by SetProtectedFileCheck, while WriteNewFile creates one only where nothing stands
 * yet.
 */
#include "platform/system/uFileIO.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorkan {

namespace {

void SortFolderFiles(std::vector<TFolderFile>& files) {
    // Names equal but for case are ordered by path bytes, which keeps the order the same from run
    // to run: "A.cfg" comes before "a.cfg" in one folder, as 0x41 is below 0x61.
    std::sort(files.begin(), files.end(), [](const TFolderFile& a, const TFolderFile& b) {
        const int folded = a.name.compare(b.name, Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.nativePath < b.nativePath;
    });
}

} // namespace

#ifdef Q_OS_WIN

TFileRead ReadRegularFile(const QString& path, qint64 maxBytes) {
    TFileRead result;
    const QFileInfo info(path);
    // A missing path passes this test on purpose: the open below then fails and supplies
    // CannotOpen with the system's error text.
    if (info.exists() && !info.isFile()) {
        result.status = TFileReadStatus::NotRegularFile;
        return result;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        result.status = TFileReadStatus::CannotOpen;
        result.error = file.errorString();
        return result;
    }
    // Catches what the look by name let through: a sequential device is recognised once it is
    // open.
    if (file.isSequential()) {
        result.status = TFileReadStatus::NotRegularFile;
        return result;
    }
    result.data = file.read(std::max<qint64>(maxBytes, 0));
    result.status =
        file.error() == QFileDevice::NoError ? TFileReadStatus::Read : TFileReadStatus::ReadFailed;
    return result;
}

std::vector<TFolderFile> ListFolderFiles(const QString& folder, const QString& suffix) {
    std::vector<TFolderFile> files;
    const QFileInfoList entries =
        QDir(folder).entryInfoList({QStringLiteral("*") + suffix}, QDir::Files);
    for (const QFileInfo& entry : entries)
        files.push_back({entry.fileName(), entry.filePath().toUtf8()});
    SortFolderFiles(files);
    return files;
}

// ListFolderFiles above made nativePath with toUtf8, so fromUtf8 gives back the same path.
TFileRead ReadRegularFile(const TFolderFile& file, qint64 maxBytes) {
    return ReadRegularFile(QString::fromUtf8(file.nativePath), maxBytes);
}

#else

namespace {

TFileRead ReadNativeFile(const QByteArray& name, qint64 maxBytes);

} // namespace

TFileRead ReadRegularFile(const QString& path, qint64 maxBytes) {
    return ReadNativeFile(QFile::encodeName(path), maxBytes);
}

TFileRead ReadRegularFile(const TFolderFile& file, qint64 maxBytes) {
    // The bytes go to the system untouched; a round trip through QString could change a name that
    // is no valid text, and the file would not be found.
    return ReadNativeFile(file.nativePath, maxBytes);
}

// Read from the system's own listing: the toolkit's leaves out names that are no valid
// text.
std::vector<TFolderFile> ListFolderFiles(const QString& folder, const QString& suffix) {
    std::vector<TFolderFile> files;
    const QByteArray base = QFile::encodeName(QDir(folder).path());
    // A folder that cannot be opened gives an empty list, just like one without matches.
    DIR* dir = ::opendir(base.constData());
    if (!dir)
        return files;
    while (const dirent* entry = ::readdir(dir)) {
        const QByteArray raw(entry->d_name);
        // Drops "." and ".." along with hidden files.
        if (raw.startsWith('.'))
            continue;
        const QString name = QFile::decodeName(raw);
        // Case is ignored, so ".cfg" accepts both "a.cfg" and "A.CFG". The size test drops a name
        // that is nothing but the suffix, which matters when the suffix has no leading dot.
        if (!name.endsWith(suffix, Qt::CaseInsensitive) || name.size() == suffix.size())
            continue;
        // Regular files and links to them, as the toolkit's listing of files has them.
        const QByteArray path = base + '/' + raw;
        // stat follows links, so a link counts as its target and a dangling one is left out.
        struct stat info {};
        if (::stat(path.constData(), &info) == 0 && S_ISREG(info.st_mode))
            files.push_back({name, path});
    }
    ::closedir(dir);
    SortFolderFiles(files);
    return files;
}

namespace {

TFileRead ReadNativeFile(const QByteArray& name, qint64 maxBytes) {
    TFileRead result;
    // Looked at before opening: opening a socket fails and opening a device may act.
    struct stat info {};
    if (::stat(name.constData(), &info) == 0 && !S_ISREG(info.st_mode)) {
        result.status = TFileReadStatus::NotRegularFile;
        return result;
    }
    // Without blocking: what stands at the path may have changed since the look.
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.status = TFileReadStatus::CannotOpen;
        // errno is read before another system call can overwrite it.
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    // Asked of the descriptor, so the answer holds for the very file that will be read, even if
    // the name leads elsewhere by now.
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.status = TFileReadStatus::NotRegularFile;
        return result;
    }
    QFile file;
    // Once this succeeds the QFile owns the descriptor and closes it on return; until then it has
    // to be closed by hand.
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.status = TFileReadStatus::ReadFailed;
        return result;
    }
    // At most maxBytes are taken, and a negative limit counts as 0. A longer file is cut without
    // an error: 5000 bytes under a limit of 4096 give 4096 bytes and the status Read.
    result.data = file.read(std::max<qint64>(maxBytes, 0));
    result.status =
        file.error() == QFileDevice::NoError ? TFileReadStatus::Read : TFileReadStatus::ReadFailed;
    return result;
}

} // namespace

#endif

#ifdef Q_OS_WIN

bool IsOtherThanRegularFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isFile();
}

bool IsSameFile(const QString& a, const QString& b) {
    const QFileInfo first(a);
    const QFileInfo second(b);
    if (first.exists() && second.exists())
        return first.canonicalFilePath().compare(second.canonicalFilePath(), Qt::CaseInsensitive) ==
               0;
    // With either file missing only the spelling can be compared: "C:/a/../b.cfg" and "c:/B.cfg"
    // both clean to the same path apart from case.
    return QDir::cleanPath(first.absoluteFilePath())
               .compare(QDir::cleanPath(second.absoluteFilePath()), Qt::CaseInsensitive) == 0;
}

#else

// False for a missing path too, so that a save may create the file there.
bool IsOtherThanRegularFile(const QString& path) {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 && !S_ISREG(info.st_mode);
}

namespace {

// Where a path leads that may not exist: its links followed (a dangling one to its
// target), its folder resolved.
QString ResolvedPlace(const QString& path) {
    QFileInfo info(path);
    // The bound ends the walk when links lead round in a circle. A link to a missing /srv/x.cfg
    // resolves to that path, provided /srv is a real folder.
    for (int hops = 0; hops < 40 && info.isSymLink(); ++hops)
        info = QFileInfo(info.symLinkTarget());
    const QString folder = info.absoluteDir().canonicalPath();
    return folder.isEmpty() ? QDir::cleanPath(info.absoluteFilePath())
                            : QDir(folder).filePath(info.fileName());
}

} // namespace

bool IsSameFile(const QString& a, const QString& b) {
    struct stat first {};
    struct stat second {};
    // Device and inode together identify a file, so hard links and differently spelled paths count
    // as the same one.
    if (::stat(QFile::encodeName(a).constData(), &first) == 0 &&
        ::stat(QFile::encodeName(b).constData(), &second) == 0)
        return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
    return ResolvedPlace(a) == ResolvedPlace(b);
}

#endif

namespace {
// The static is built on first use, so a check can be installed even while other statics are still
// being initialised.
TProtectedFileCheck& ProtectedFileCheck() {
    static TProtectedFileCheck check;
    return check;
}
} // namespace

void SetProtectedFileCheck(TProtectedFileCheck check) {
    ProtectedFileCheck() = std::move(check);
}

QString ProtectedFileRefusal(const QString& path) {
    // An empty text means no objection, which is also the answer while no check is set.
    return ProtectedFileCheck() ? ProtectedFileCheck()(path) : QString();
}

QString NotRegularFileText(const QString& path) {
    return QStringLiteral("\"%1\" не обычный файл (папка, устройство, канал или сокет): "
                          "записать в него нельзя.")
        .arg(QDir::toNativeSeparators(path));
}

bool SaveFileAtomically(const QString& path, const QByteArray& data) {
    // The rename would put a file in the place of a device or a FIFO.
    if (IsOtherThanRegularFile(path) || !ProtectedFileRefusal(path).isEmpty())
        return false;
    // The data goes to a temporary file that commit() renames over the path, so the old contents
    // stay in place until everything has been written.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    // A short write can surface only at flush, and commit() would still rename the
    // truncated temporary into place.
    if (file.write(data) != data.size() || !file.flush()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

bool WriteNewFile(const QString& path, const QByteArray& data) {
    // Unbuffered, so a full disk shows in the result of write() instead of at a later flush.
    QFile file(path);
    // Exclusive creation follows no link, not even a dangling one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return false;
    const bool written = file.write(data) == data.size() && file.flush();
    file.close();
    // The error is asked again after close(), because closing can itself report a failed write.
    if (written && file.error() == QFileDevice::NoError)
        return true;
    // The file is the one just made here: nothing else is lost with it.
    QFile::remove(path);
    return false;
}

} // namespace zorkan
