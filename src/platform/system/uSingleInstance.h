#pragma once
// One running instance per desktop session. The hold lasts for the life of the
// object; a process that dies releases it with its handles, so a crash never
// blocks the next start.

#include <QString>
#include <functional>
#include <memory>

class QObject;

namespace zorkan {

class TSingleInstance {
public:
    TSingleInstance() = default;
    ~TSingleInstance();
    TSingleInstance(const TSingleInstance&) = delete;
    TSingleInstance& operator=(const TSingleInstance&) = delete;

    // True when this process now holds the instance of that name, false when another
    // process holds it. Needs no application object, so it can run first in main().
    bool Acquire(const QString& name);
    // After a refused Acquire: the lock file another process holds (empty on Windows;
    // "@" and the abstract socket's name when the running instance holds that).
    const QString& HeldLockFile() const { return heldLockFile_; }

#ifndef Q_OS_WIN
    // On Linux the instance is first of all a listening socket of this name in the
    // abstract namespace: no file, so nothing can delete it while its holder runs. It
    // holds the user's id and a digest of the session's runtime folder (else the temporary one).
    static QString AbstractName(const QString& name);
#endif

private:
    QString heldLockFile_;
#ifdef Q_OS_WIN
    void* handle_ = nullptr;
#else
    void ReleaseAbstract();
    int fd_ = -1;
    int fallbackFd_ = -1; // the lock in the private folder, when it is taken there
    int abstractFd_ = -1; // the listening abstract socket, which the channel serves
    QString abstractName_;
#endif
};

// How a second start reaches the running instance: on Linux the instance's abstract
// socket when its holder is this user, else a local socket that only this user can
// reach (the session's private runtime folder, else a private folder of the user's
// own). The running instance listens while the object lives, serves a few clients at a
// time, takes only this user's connections and sets the socket up again when its file
// disappears.
class TInstanceChannel {
public:
    TInstanceChannel();
    ~TInstanceChannel();
    TInstanceChannel(const TInstanceChannel&) = delete;
    TInstanceChannel& operator=(const TInstanceChannel&) = delete;

    // Running instance (the holder of TSingleInstance): onRaise runs on the GUI thread
    // for every request. False when the socket cannot be set up; the program runs anyway.
    bool Listen(const QString& name, std::function<void()> onRaise);
    // Second start: asks the running instance to bring its window to the front. True
    // when it took the request within timeoutMs. Reaches only a socket of this user's in
    // a folder that only this user can write. Needs no application object (on Windows a
    // QCoreApplication).
    static bool AskToRaise(const QString& name, int timeoutMs = 2000);

    // The socket of that name as this user's processes see it; empty when this user
    // has no private folder for it.
    static QString SocketName(const QString& name);

#ifdef Q_OS_WIN
    // Windows: the running instance also takes a file a second start passes on (a file
    // opened from the desktop); onOpen gets its full path on the GUI thread.
    bool Listen(const QString& name, std::function<void()> onRaise,
                std::function<void(const QString& file)> onOpen);
    static bool AskToOpen(const QString& name, const QString& file, int timeoutMs = 2000);
    // The longest request line: "open " and a path in UTF-8.
    static constexpr int kMaxRequestBytes = 8192;
#endif

    // Clients served at once; more are closed as they come.
    static constexpr int kMaxClients = 4;
    // A client that has not sent a whole request by then is dropped.
    static constexpr int kClientTimeoutMs = 2000;
    // How often the listening instance checks that its socket file is still there.
    static constexpr int kWatchMs = 1000;

private:
    std::unique_ptr<QObject> server_;
};

} // namespace zorkan
