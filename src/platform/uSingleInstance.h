#pragma once
// One running instance per desktop session. The hold lasts for the life of the
// object; a process that dies releases it with its handles, so a crash never
// blocks the next start.

#include <QString>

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
#endif
};

} // namespace zorkan
