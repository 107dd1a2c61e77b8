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
