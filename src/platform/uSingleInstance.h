#pragma once
// One running instance per desktop session. The hold lasts for the life of the
// object; a process that dies releases it with its handles, so a crash never
// blocks the next start.

#include <QString>
#include <functional>

class QLocalServer;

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

private:
#ifdef Q_OS_WIN
    void* handle_ = nullptr;
#else
    int fd_ = -1;
    int fallbackFd_ = -1; // the lock in the private folder, when it is taken there
#endif
};

// How a second start reaches the running instance: a local socket that only this user
// can reach (the session's private runtime folder, or a name carrying the user's id
// with owner-only access). The running instance listens while the object lives.
class TInstanceChannel {
public:
    TInstanceChannel() = default;
    ~TInstanceChannel();
    TInstanceChannel(const TInstanceChannel&) = delete;
    TInstanceChannel& operator=(const TInstanceChannel&) = delete;

    // Running instance (the holder of TSingleInstance): onRaise runs on the GUI thread
    // for every request. False when the socket cannot be set up; the program runs anyway.
    bool Listen(const QString& name, std::function<void()> onRaise);
    // Second start: asks the running instance to bring its window to the front. False
    // when nobody answered in time. Needs a QCoreApplication.
    static bool AskToRaise(const QString& name, int timeoutMs = 2000);

    // The socket of that name as this user's processes see it.
    static QString SocketName(const QString& name);

private:
    QLocalServer* server_ = nullptr;
};

} // namespace zorkan
