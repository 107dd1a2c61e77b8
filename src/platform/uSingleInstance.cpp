#include "platform/uSingleInstance.h"

#include <QLocalServer>
#include <QLocalSocket>
#include <memory>

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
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

// A folder that only this user can reach: "Zorkan" in the user's cache folder, else in
// the configuration folder, made with mode 0700. Empty when neither can be had.
QString PrivateFolder(bool create) {
    const QString home = qEnvironmentVariable("HOME");
    const QString cache = qEnvironmentVariable("XDG_CACHE_HOME");
    const QString config = qEnvironmentVariable("XDG_CONFIG_HOME");
    QStringList bases;
    bases << (cache.isEmpty() ? home + QStringLiteral("/.cache") : cache)
          << (config.isEmpty() ? home + QStringLiteral("/.config") : config);
    for (const QString& base : std::as_const(bases)) {
        if (!base.startsWith(QLatin1Char('/')))
            continue;
        const QString folder = base + QStringLiteral("/Zorkan");
        const QByteArray path = QFile::encodeName(folder);
        if (create) {
            QDir().mkpath(base);
            ::mkdir(path.constData(), 0700);
        }
        struct stat info {};
        if (::lstat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode) ||
            info.st_uid != getuid())
            continue;
        if ((info.st_mode & 077) != 0 && ::chmod(path.constData(), 0700) != 0)
            continue;
        return folder;
    }
    return {};
}

enum class TLock { Taken, HeldElsewhere, Unusable };

// An advisory lock on a regular file of this user's, reached through no link.
TLock TakeLock(const QString& path, bool create, int& fd) {
    const QByteArray name = QFile::encodeName(path);
    const int flags = O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT : 0);
    const int handle = ::open(name.constData(), flags, 0600);
    if (handle < 0)
        return TLock::Unusable;
    struct stat info {};
    if (::fstat(handle, &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != getuid()) {
        ::close(handle);
        return TLock::Unusable;
    }
    if (::flock(handle, LOCK_EX | LOCK_NB) != 0) {
        const bool held = errno == EWOULDBLOCK;
        ::close(handle);
        return held ? TLock::HeldElsewhere : TLock::Unusable;
    }
    fd = handle;
    return TLock::Taken;
}
} // namespace

TSingleInstance::~TSingleInstance() {
    for (const int fd : {fd_, fallbackFd_})
        if (fd >= 0)
            ::close(fd);
}

// The kernel drops the locks when the holder exits in any way. When what stands at the
// usual place makes the lock impossible there (a link, a folder, another user's file),
// the lock is taken in a private folder instead; an instance that holds the usual place
// also looks there, for one that had to go there. When no lock can be had at all the
// program runs rather than refusing the user.
bool TSingleInstance::Acquire(const QString& name) {
    const QString file = LockFilePath(name).section(QLatin1Char('/'), -1);
    const TLock usual = TakeLock(LockFilePath(name), true, fd_);
    if (usual == TLock::HeldElsewhere)
        return false;
    const bool fallBack = usual == TLock::Unusable;
    const QString folder = PrivateFolder(fallBack);
    if (folder.isEmpty())
        return true;
    if (TakeLock(folder + QLatin1Char('/') + file, fallBack, fallbackFd_) == TLock::HeldElsewhere) {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
        return false;
    }
    return true;
}

#endif

namespace {
// The one request there is; anything else a client sends is ignored.
const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");

QString UserTag() {
#ifdef Q_OS_WIN
    return qEnvironmentVariable("USERNAME");
#else
    return QString::number(getuid());
#endif
}
} // namespace

QString TInstanceChannel::SocketName(const QString& name) {
    const QString plain = name + QLatin1Char('-') + UserTag();
#ifndef Q_OS_WIN
    // A full path in the session's private folder; else a name in the temporary folder.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && QFileInfo(runtime).isDir())
        return runtime + QLatin1Char('/') + plain + QStringLiteral(".sock");
#endif
    return plain;
}

TInstanceChannel::~TInstanceChannel() {
    delete server_;
}

bool TInstanceChannel::Listen(const QString& name, std::function<void()> onRaise) {
    delete server_;
    server_ = new QLocalServer;
    server_->setSocketOptions(QLocalServer::UserAccessOption);
    const QString socketName = SocketName(name);
    // Only the instance holder listens, so a socket left by a crashed run is stale.
    if (!server_->listen(socketName)) {
        QLocalServer::removeServer(socketName);
        if (!server_->listen(socketName)) {
            delete server_;
            server_ = nullptr;
            return false;
        }
    }
    QObject::connect(server_, &QLocalServer::newConnection, server_, [this, onRaise] {
        while (QLocalSocket* client = server_->nextPendingConnection()) {
            auto request = std::make_shared<QByteArray>();
            // Bounded: a request is a few bytes; more than that is not a request.
            const auto consume = [client, request, onRaise] {
                if (request->size() >= kRaiseRequest.size())
                    return;
                request->append(client->read(kRaiseRequest.size() - request->size()));
                if (request->size() < kRaiseRequest.size())
                    return;
                client->disconnectFromServer();
                if (*request == kRaiseRequest && onRaise)
                    onRaise();
            };
            QObject::connect(client, &QLocalSocket::readyRead, client, consume);
            QObject::connect(client, &QLocalSocket::disconnected, client, [client, consume] {
                consume();
                client->deleteLater();
            });
            consume();
        }
    });
    return true;
}

bool TInstanceChannel::AskToRaise(const QString& name, int timeoutMs) {
    QLocalSocket socket;
    socket.connectToServer(SocketName(name), QIODevice::WriteOnly);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const bool sent = socket.write(kRaiseRequest) == kRaiseRequest.size() &&
                      socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}

} // namespace zorkan
