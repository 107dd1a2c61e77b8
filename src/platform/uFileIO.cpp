#include "platform/uFileIO.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>

#ifndef Q_OS_WIN
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorkan {

#ifdef Q_OS_WIN

TFileRead ReadRegularFile(const QString& path, qint64 maxBytes) {
    TFileRead result;
    const QFileInfo info(path);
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
    if (file.isSequential()) {
        result.status = TFileReadStatus::NotRegularFile;
        return result;
    }
    result.data = file.read(std::max<qint64>(maxBytes, 0));
    result.status =
        file.error() == QFileDevice::NoError ? TFileReadStatus::Read : TFileReadStatus::ReadFailed;
    return result;
}

#else

TFileRead ReadRegularFile(const QString& path, qint64 maxBytes) {
    TFileRead result;
    const QByteArray name = QFile::encodeName(path);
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
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        result.status = TFileReadStatus::NotRegularFile;
        return result;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.status = TFileReadStatus::ReadFailed;
        return result;
    }
    result.data = file.read(std::max<qint64>(maxBytes, 0));
    result.status =
        file.error() == QFileDevice::NoError ? TFileReadStatus::Read : TFileReadStatus::ReadFailed;
    return result;
}

#endif

std::optional<QByteArray> ReadFileStart(const QString& path, qint64 maxBytes) {
    TFileRead read = ReadRegularFile(path, maxBytes);
    if (read.status != TFileReadStatus::Read)
        return std::nullopt;
    return std::move(read.data);
}

bool SaveFileAtomically(const QString& path, const QByteArray& data) {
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
    QFile file(path);
    // Exclusive creation follows no link, not even a dangling one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly | QIODevice::Unbuffered))
        return false;
    const bool written = file.write(data) == data.size() && file.flush();
    file.close();
    if (written && file.error() == QFileDevice::NoError)
        return true;
    // The file is the one just made here: nothing else is lost with it.
    QFile::remove(path);
    return false;
}

} // namespace zorkan
