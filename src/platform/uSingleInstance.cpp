#include "platform/uSingleInstance.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace zorkan {

#ifdef Q_OS_WIN

TSingleInstance::~TSingleInstance() {
    if (handle_)
        CloseHandle(static_cast<HANDLE>(handle_));
}

bool TSingleInstance::Acquire(const QString& name) {
    const std::wstring wide = name.toStdWString();
    HANDLE handle = CreateMutexW(nullptr, TRUE, wide.c_str());
    if (handle && GetLastError() == ERROR_ALREADY_EXISTS) {
        CloseHandle(handle);
        return false;
    }
    handle_ = handle;
    return true;
}

#else

namespace {
// The session's runtime folder when there is one (private to the user), else the
// temporary folder with the user id in the name.
QString LockFilePath(const QString& name) {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QString suffix = QStringLiteral("-%1.lock").arg(getuid());
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QLatin1Char('/') + name + suffix;
    return QDir::tempPath() + QLatin1Char('/') + name + suffix;
}
} // namespace

TSingleInstance::~TSingleInstance() {
    if (fd_ >= 0)
        ::close(fd_);
}

// An advisory lock on a file: the kernel drops it when the holder exits in any way.
// When the lock cannot be set up at all the program runs rather than refusing the
// user; a file that belongs to someone else is not trusted as a lock.
bool TSingleInstance::Acquire(const QString& name) {
    const QByteArray path = QFile::encodeName(LockFilePath(name));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0)
        return true;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || info.st_uid != getuid()) {
        ::close(fd);
        return true;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(fd);
        return !held;
    }
    fd_ = fd;
    return true;
}

#endif

} // namespace zorkan
