#include "platform/system/uSingleInstance.h"

#include <QByteArray>
#include <QTimer>

#ifdef Q_OS_LINUX
#include <cstddef>
#include <mutex>
#endif

#ifdef Q_OS_WIN
#include <QLocalServer>
#include <QLocalSocket>
#include <windows.h>
#else
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSocketNotifier>
#include <QStringList>
#include <QThread>
#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <optional>
#include <poll.h>
#include <sys/file.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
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

// True when the other end of a connected local socket runs as this user.
bool PeerIsThisUser(int fd) {
#ifdef Q_OS_LINUX
    ucred peer{};
    socklen_t size = sizeof peer;
    return ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &peer, &size) == 0 && peer.uid == getuid();
#else
    uid_t uid = 0;
    gid_t gid = 0;
    return ::getpeereid(fd, &uid, &gid) == 0 && uid == getuid();
#endif
}

#ifdef Q_OS_LINUX
// The abstract socket names no file: nothing in the file system can remove or replace it,
// and it goes with the last handle of its holder.
struct TAbstractAddress {
    sockaddr_un address{};
    socklen_t length = 0;
};

bool AbstractAddressOf(const QString& name, TAbstractAddress& result) {
    const QByteArray bytes = TSingleInstance::AbstractName(name).toUtf8();
    result.address = {};
    result.address.sun_family = AF_UNIX;
    if (std::size_t(bytes.size()) + 1 > sizeof result.address.sun_path)
        return false;
    std::memcpy(result.address.sun_path + 1, bytes.constData(), std::size_t(bytes.size()));
    result.length = socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(bytes.size()));
    return true;
}

// The listening abstract sockets this process holds, by instance name, for the channel.
std::mutex abstractMutex;
std::map<QString, int>& HeldAbstractSockets() {
    static std::map<QString, int> sockets;
    return sockets;
}

enum class TAbstract { Taken, HeldByThisUser, HeldByOther, Unusable };

// Binds and listens on the name; else tells who holds it, by the holder's credentials.
TAbstract TakeAbstract(const QString& name, int& fd) {
    TAbstractAddress address;
    if (!AbstractAddressOf(name, address))
        return TAbstract::Unusable;
    const auto* raw = reinterpret_cast<const sockaddr*>(&address.address);
    const int own = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (own < 0)
        return TAbstract::Unusable;
    if (::bind(own, raw, address.length) == 0 && ::listen(own, 16) == 0) {
        fd = own;
        return TAbstract::Taken;
    }
    const bool inUse = errno == EADDRINUSE;
    ::close(own);
    if (!inUse)
        return TAbstract::Unusable;
    const int probe = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (probe < 0)
        return TAbstract::Unusable;
    const auto closeProbe = qScopeGuard([probe] { ::close(probe); });
    if (::connect(probe, raw, address.length) != 0)
        // A full queue is an instance of this user's that is busy; a name bound without
        // listening is nobody's instance.
        return errno == EAGAIN ? TAbstract::HeldByThisUser : TAbstract::HeldByOther;
    return PeerIsThisUser(probe) ? TAbstract::HeldByThisUser : TAbstract::HeldByOther;
}
#endif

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
    ReleaseAbstract();
    for (const int fd : {fd_, fallbackFd_})
        if (fd >= 0)
            ::close(fd);
}

QString TSingleInstance::AbstractName(const QString& name) {
    // One per user and session, as the lock file is; named by the session's folder as the
    // environment gives it, so that nothing done to the folder itself changes the name.
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    const QByteArray place = QFile::encodeName(runtime.isEmpty() ? QDir::tempPath() : runtime);
    const QByteArray hash = QCryptographicHash::hash(place, QCryptographicHash::Sha256).toHex();
    return QStringLiteral("%1-%2-%3")
        .arg(name)
        .arg(getuid())
        .arg(QString::fromLatin1(hash.left(16)));
}

void TSingleInstance::ReleaseAbstract() {
#ifdef Q_OS_LINUX
    if (abstractFd_ < 0)
        return;
    {
        const std::lock_guard lock(abstractMutex);
        auto& held = HeldAbstractSockets();
        const auto found = held.find(abstractName_);
        if (found != held.end() && found->second == abstractFd_)
            held.erase(found);
    }
    ::close(abstractFd_);
    abstractFd_ = -1;
#endif
}

// The kernel drops the locks when the holder exits in any way. When what stands at the
// usual place makes the lock impossible there (a link, a folder, another user's file),
// the lock is taken in a private folder instead; an instance that holds the usual place
// also looks there, for one that had to go there. When no lock can be had at all the
// program runs rather than refusing the user.
bool TSingleInstance::Acquire(const QString& name) {
    const QString file = LockFilePath(name).section(QLatin1Char('/'), -1);
    heldLockFile_.clear();
#ifdef Q_OS_LINUX
    // The abstract name first: a running instance holds it whatever became of its files.
    // A name that another user holds says nothing about this user's instance: the lock
    // file alone decides then.
    switch (TakeAbstract(name, abstractFd_)) {
    case TAbstract::Taken: {
        abstractName_ = name;
        const std::lock_guard lock(abstractMutex);
        HeldAbstractSockets()[name] = abstractFd_;
        break;
    }
    case TAbstract::HeldByThisUser:
        heldLockFile_ = QLatin1Char('@') + AbstractName(name);
        return false;
    case TAbstract::HeldByOther:
    case TAbstract::Unusable:
        break;
    }
    // The lock file too, so that an instance that could not have the name keeps this
    // one out, and this one keeps out such a one.
    auto releaseOnRefusal = qScopeGuard([this] { ReleaseAbstract(); });
#endif
    const TLock usual = TakeLock(LockFilePath(name), true, fd_);
    if (usual == TLock::HeldElsewhere) {
        heldLockFile_ = LockFilePath(name);
        return false;
    }
    const bool fallBack = usual == TLock::Unusable;
    const QString folder = PrivateFolder(fallBack);
    if (folder.isEmpty() ||
        TakeLock(folder + QLatin1Char('/') + file, fallBack, fallbackFd_) != TLock::HeldElsewhere) {
#ifdef Q_OS_LINUX
        releaseOnRefusal.dismiss();
#endif
        return true;
    }
    heldLockFile_ = folder + QLatin1Char('/') + file;
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    return false;
}

#endif

namespace {
// The one request there is; anything else a client sends is ignored.
const QByteArray kRaiseRequest = QByteArrayLiteral("raise\n");
} // namespace

TInstanceChannel::TInstanceChannel() = default;

TInstanceChannel::~TInstanceChannel() = default;

#ifdef Q_OS_WIN

QString TInstanceChannel::SocketName(const QString& name) {
    return name + QLatin1Char('-') + qEnvironmentVariable("USERNAME");
}

bool TInstanceChannel::Listen(const QString& name, std::function<void()> onRaise) {
    return Listen(name, std::move(onRaise), {});
}

namespace {
const QByteArray kOpenRequest = QByteArrayLiteral("open ");

// One request line: "raise" or "open <path>" (UTF-8), ended by a line feed.
void Serve(const QByteArray& line, const std::function<void()>& onRaise,
           const std::function<void(const QString&)>& onOpen) {
    if (line == kRaiseRequest.chopped(1)) {
        if (onRaise)
            onRaise();
    } else if (line.startsWith(kOpenRequest) && line.size() > kOpenRequest.size()) {
        if (onOpen)
            onOpen(QString::fromUtf8(line.mid(kOpenRequest.size())));
        else if (onRaise)
            onRaise();
    }
}

bool SendRequest(const QString& socketName, const QByteArray& request, int timeoutMs) {
    // The running instance may take the foreground only when this start (the one the
    // user just made) lets it.
    AllowSetForegroundWindow(ASFW_ANY);
    QLocalSocket socket;
    socket.connectToServer(socketName, QIODevice::WriteOnly);
    if (!socket.waitForConnected(timeoutMs))
        return false;
    const bool sent =
        socket.write(request) == request.size() && socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    if (socket.state() != QLocalSocket::UnconnectedState)
        socket.waitForDisconnected(timeoutMs);
    return sent;
}
} // namespace

bool TInstanceChannel::Listen(const QString& name, std::function<void()> onRaise,
                              std::function<void(const QString& file)> onOpen) {
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    server->setMaxPendingConnections(kMaxClients);
    const QString socketName = SocketName(name);
    if (!server->listen(socketName)) {
        QLocalServer::removeServer(socketName);
        if (!server->listen(socketName))
            return false;
    }
    QLocalServer* raw = server.get();
    auto clients = std::make_shared<int>(0);
    QObject::connect(raw, &QLocalServer::newConnection, raw, [raw, clients, onRaise, onOpen] {
        while (QLocalSocket* client = raw->nextPendingConnection()) {
            if (*clients >= kMaxClients) {
                client->abort();
                client->deleteLater();
                continue;
            }
            ++*clients;
            auto request = std::make_shared<QByteArray>();
            auto done = std::make_shared<bool>(false);
            const auto consume = [client, request, done, onRaise, onOpen] {
                if (*done)
                    return;
                request->append(client->read(kMaxRequestBytes - request->size()));
                const qsizetype end = request->indexOf('\n');
                if (end < 0 && request->size() < kMaxRequestBytes)
                    return;
                *done = true;
                client->disconnectFromServer();
                if (end >= 0)
                    Serve(request->left(end), onRaise, onOpen);
            };
            QObject::connect(client, &QLocalSocket::readyRead, client, consume);
            QObject::connect(client, &QLocalSocket::disconnected, client, [client, consume] {
                consume();
                client->deleteLater();
            });
            QObject::connect(client, &QObject::destroyed, raw, [clients] { --*clients; });
            QTimer::singleShot(kClientTimeoutMs, client, [client] { client->abort(); });
            consume();
        }
    });
    server_ = std::move(server);
    return true;
}

bool TInstanceChannel::AskToRaise(const QString& name, int timeoutMs) {
    return SendRequest(SocketName(name), kRaiseRequest, timeoutMs);
}

bool TInstanceChannel::AskToOpen(const QString& name, const QString& file, int timeoutMs) {
    const QByteArray request = kOpenRequest + file.toUtf8() + '\n';
    if (request.size() > kMaxRequestBytes || file.contains(QLatin1Char('\n')))
        return AskToRaise(name, timeoutMs);
    return SendRequest(SocketName(name), request, timeoutMs);
}

#else

namespace {

// A folder of this user's that nobody else can write to.
bool OwnPrivateFolder(const QString& folder) {
    struct stat info {};
    return ::lstat(QFile::encodeName(folder).constData(), &info) == 0 && S_ISDIR(info.st_mode) &&
           info.st_uid == getuid() && (info.st_mode & 022) == 0;
}

bool SocketAddress(const QString& path, sockaddr_un& address) {
    const QByteArray bytes = QFile::encodeName(path);
    address = {};
    address.sun_family = AF_UNIX;
    if (bytes.isEmpty() || std::size_t(bytes.size()) >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, bytes.constData(), std::size_t(bytes.size()));
    return true;
}

// How long a second start waits to see its request taken or refused.
constexpr int kAnswerWaitMs = 250;

int MillisecondsLeft(const QDeadlineTimer& deadline) {
    return int(std::max<qint64>(deadline.remainingTime(), 0));
}

// Waits for events on fd until the deadline; true when one of them came.
bool WaitFor(int fd, short events, const QDeadlineTimer& deadline) {
    for (;;) {
        pollfd entry{fd, events, 0};
        const int ready = ::poll(&entry, 1, MillisecondsLeft(deadline));
        if (ready > 0)
            return true;
        if (ready == 0 || errno != EINTR)
            return false;
    }
}

// The listening end: a socket of its own rather than the toolkit's server, which gives
// up listening at the first failed accept (no handles left).
class TChannelServer : public QObject {
public:
    // An empty path: a socket with no file (Adopt), which needs no watching.
    TChannelServer(QString path, std::function<void()> onRaise, QObject* parent)
        : QObject(parent), path_(std::move(path)), onRaise_(std::move(onRaise)) {
        spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
        watch_.setInterval(TInstanceChannel::kWatchMs);
        connect(&watch_, &QTimer::timeout, this, [this] { Watch(); });
        watch_.start();
    }
    ~TChannelServer() override {
        StopListening();
        for (auto& [fd, client] : clients_) {
            delete client.notifier;
            ::close(fd);
        }
        if (spareFd_ >= 0)
            ::close(spareFd_);
    }
    TChannelServer(const TChannelServer&) = delete;
    TChannelServer& operator=(const TChannelServer&) = delete;

    // Serves a socket that listens already.
    void Adopt(int fd) {
        listenFd_ = fd;
        listener_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(listener_, &QSocketNotifier::activated, this, [this] { Accept(); });
    }

    // Only the instance holder listens, so a socket or file of this user's left at the
    // place by a crashed run is stale; anything else there is left alone.
    bool StartListening() {
        // Bound under a name of its own, restricted, then moved into place: the socket never
        // stands at its place with the permissions the umask gives.
        const QString fresh = path_ + QStringLiteral(".%1").arg(::getpid());
        sockaddr_un address{};
        if (!SocketAddress(path_, address) || !SocketAddress(fresh, address))
            return false;
        const QByteArray name = QFile::encodeName(path_);
        const QByteArray freshName = QFile::encodeName(fresh);
        ::unlink(freshName.constData());
        struct stat info {};
        if (::lstat(name.constData(), &info) == 0) {
            if (!(S_ISSOCK(info.st_mode) || S_ISREG(info.st_mode)) || info.st_uid != getuid() ||
                ::unlink(name.constData()) != 0)
                return false;
        }
        const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
        if (fd < 0)
            return false;
        if (::bind(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
            ::close(fd);
            return false;
        }
        if (::chmod(freshName.constData(), 0600) != 0 || ::listen(fd, 16) != 0 ||
            ::rename(freshName.constData(), name.constData()) != 0) {
            ::unlink(freshName.constData());
            ::close(fd);
            return false;
        }
        if (::lstat(name.constData(), &info) != 0) {
            ::unlink(name.constData());
            ::close(fd);
            return false;
        }
        listenFd_ = fd;
        device_ = info.st_dev;
        inode_ = info.st_ino;
        listener_ = new QSocketNotifier(fd, QSocketNotifier::Read, this);
        connect(listener_, &QSocketNotifier::activated, this, [this] { Accept(); });
        return true;
    }

private:
    struct TClient {
        QSocketNotifier* notifier = nullptr;
        QByteArray request;
    };

    bool OwnFileInPlace() const {
        struct stat info {};
        return ::lstat(QFile::encodeName(path_).constData(), &info) == 0 &&
               info.st_dev == device_ && info.st_ino == inode_;
    }

    void StopListening() {
        if (listenFd_ < 0)
            return;
        delete listener_;
        listener_ = nullptr;
        if (!path_.isEmpty() && OwnFileInPlace())
            ::unlink(QFile::encodeName(path_).constData());
        ::close(listenFd_);
        listenFd_ = -1;
    }

    // A socket file that was deleted (a temp cleaner) or replaced is set up anew.
    void Watch() {
        if (path_.isEmpty() || (listenFd_ >= 0 && OwnFileInPlace()))
            return;
        StopListening();
        StartListening();
    }

    void Accept() {
        for (;;) {
            const int fd = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
            if (fd < 0) {
                if (errno == EINTR || errno == ECONNABORTED)
                    continue;
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return;
                if ((errno == EMFILE || errno == ENFILE) && spareFd_ >= 0) {
                    // No handle left: the spare one takes the connection off the queue
                    // unanswered, so that it does not wake the loop again and again.
                    ::close(spareFd_);
                    const int dropped = ::accept4(listenFd_, nullptr, nullptr, SOCK_CLOEXEC);
                    if (dropped >= 0)
                        ::close(dropped);
                    spareFd_ = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
                    if (dropped >= 0)
                        continue;
                }
                // Anything else: the listening socket stays; pause so as not to spin.
                listener_->setEnabled(false);
                QTimer::singleShot(100, listener_,
                                   [notifier = listener_] { notifier->setEnabled(true); });
                return;
            }
            if (int(clients_.size()) >= TInstanceChannel::kMaxClients || !PeerIsThisUser(fd)) {
                ::close(fd);
                continue;
            }
            auto* notifier = new QSocketNotifier(fd, QSocketNotifier::Read, this);
            clients_[fd] = TClient{notifier, {}};
            connect(notifier, &QSocketNotifier::activated, this,
                    [this, notifier] { Read(notifier); });
            QTimer::singleShot(TInstanceChannel::kClientTimeoutMs, notifier,
                               [this, notifier] { Drop(notifier); });
        }
    }

    void Read(QSocketNotifier* notifier) {
        const auto found = clients_.find(int(notifier->socket()));
        if (found == clients_.end() || found->second.notifier != notifier)
            return;
        TClient& client = found->second;
        char chunk[16];
        const auto wanted = std::size_t(kRaiseRequest.size() - client.request.size());
        const ssize_t got = ::read(found->first, chunk, std::min(wanted, sizeof chunk));
        if (got < 0 && (errno == EINTR || errno == EAGAIN || errno == EWOULDBLOCK))
            return;
        if (got <= 0) {
            Drop(notifier);
            return;
        }
        client.request.append(chunk, qsizetype(got));
        if (client.request.size() < kRaiseRequest.size())
            return;
        const bool raise = client.request == kRaiseRequest;
        Drop(notifier);
        if (raise && onRaise_)
            onRaise_();
    }

    void Drop(QSocketNotifier* notifier) {
        const auto found = clients_.find(int(notifier->socket()));
        if (found == clients_.end() || found->second.notifier != notifier)
            return;
        notifier->setEnabled(false);
        notifier->deleteLater();
        ::close(found->first);
        clients_.erase(found);
    }

    const QString path_;
    const std::function<void()> onRaise_;
    int listenFd_ = -1;
    int spareFd_ = -1; // given up for a moment to take a connection beyond the handle limit
    dev_t device_ = 0;
    ino_t inode_ = 0;
    QSocketNotifier* listener_ = nullptr;
    QTimer watch_;
    std::map<int, TClient> clients_;
};

} // namespace

namespace {
// The session's runtime folder when it is private; else a private folder of the user's,
// made when create is set. Empty when there is neither.
QString SocketPath(const QString& name, bool create) {
    const QString file = QStringLiteral("%1-%2.sock").arg(name).arg(getuid());
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (!runtime.isEmpty() && OwnPrivateFolder(runtime))
        return runtime + QLatin1Char('/') + file;
    const QString folder = PrivateFolder(create);
    return folder.isEmpty() ? QString() : folder + QLatin1Char('/') + file;
}
} // namespace

QString TInstanceChannel::SocketName(const QString& name) {
    return SocketPath(name, false);
}

bool TInstanceChannel::Listen(const QString& name, std::function<void()> onRaise) {
    server_.reset();
    auto servers = std::make_unique<QObject>();
    bool listening = false;
#ifdef Q_OS_LINUX
    // The abstract socket that this process holds as the instance, when it does.
    int abstract = -1;
    {
        const std::lock_guard lock(abstractMutex);
        const auto found = HeldAbstractSockets().find(name);
        if (found != HeldAbstractSockets().end())
            abstract = ::fcntl(found->second, F_DUPFD_CLOEXEC, 0);
    }
    if (abstract >= 0) {
        (new TChannelServer(QString(), onRaise, servers.get()))->Adopt(abstract);
        listening = true;
    }
#endif
    // The socket file as well, for a start that finds the abstract name taken by another
    // user.
    const QString path = SocketPath(name, true);
    if (!path.isEmpty()) {
        auto* server = new TChannelServer(path, std::move(onRaise), servers.get());
        if (server->StartListening())
            listening = true;
        else
            delete server;
    }
    if (listening)
        server_ = std::move(servers);
    return listening;
}

namespace {

// Asks whoever listens at the address; nothing when nobody of this user's listens there.
std::optional<bool> AskAt(const sockaddr* address, socklen_t length, int timeoutMs) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0)
        return false;
    const auto closeFd = qScopeGuard([fd] { ::close(fd); });
    const QDeadlineTimer deadline(timeoutMs);
    // A full queue refuses at once: the server may take the connection a little later.
    while (::connect(fd, address, length) != 0) {
        if (errno == EINTR)
            continue;
        if (errno == EAGAIN && !deadline.hasExpired()) {
            QThread::msleep(10);
            continue;
        }
        return errno == EAGAIN ? std::optional<bool>(false) : std::nullopt;
    }
    if (!PeerIsThisUser(fd))
        return std::nullopt;
    qsizetype sent = 0;
    while (sent < kRaiseRequest.size()) {
        const ssize_t n = ::send(fd, kRaiseRequest.constData() + sent,
                                 std::size_t(kRaiseRequest.size() - sent), MSG_NOSIGNAL);
        if (n > 0) {
            sent += n;
        } else if ((n < 0 && errno != EINTR && errno != EAGAIN) ||
                   !WaitFor(fd, POLLOUT, deadline)) {
            return false;
        }
    }
    // The instance closes the connection once it has read the request; one that closes
    // it unread (too many clients) leaves a reset. One that is busy (a transfer holds
    // its event loop) reads the request later: a listening socket lives only with it.
    const QDeadlineTimer answer(std::min(timeoutMs, kAnswerWaitMs));
    if (!WaitFor(fd, POLLIN, answer))
        return true;
    char byte = 0;
    return ::read(fd, &byte, 1) >= 0;
}

} // namespace

bool TInstanceChannel::AskToRaise(const QString& name, int timeoutMs) {
#ifdef Q_OS_LINUX
    // The name that no file stands for first; one that another user holds is passed by.
    TAbstractAddress abstract;
    if (AbstractAddressOf(name, abstract))
        if (const std::optional<bool> asked = AskAt(
                reinterpret_cast<const sockaddr*>(&abstract.address), abstract.length, timeoutMs))
            return *asked;
#endif
    const QString path = SocketName(name);
    sockaddr_un address{};
    if (path.isEmpty() || !SocketAddress(path, address))
        return false;
    // Only a socket of this user's, in a folder no one else can put one into.
    struct stat info {};
    if (::lstat(address.sun_path, &info) != 0 || !S_ISSOCK(info.st_mode) ||
        info.st_uid != getuid() || !OwnPrivateFolder(QFileInfo(path).path()))
        return false;
    return AskAt(reinterpret_cast<const sockaddr*>(&address), sizeof address, timeoutMs)
        .value_or(false);
}

#endif

} // namespace zorkan
