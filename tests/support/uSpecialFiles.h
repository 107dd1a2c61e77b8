#pragma once
// Things at a path that are not regular files, for the load commands to refuse: a FIFO
// that no writer will ever open, a socket, a device without end and a folder.

#include <QDir>
#include <QFile>
#include <QString>
#include <QTest>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstring>
#endif

namespace zorkan::test {

// Rows of the kind column for a data-driven test.
inline void AddSpecialFileRows() {
    QTest::addColumn<QString>("kind");
    for (const char* kind : {"fifo", "socket", "device", "folder"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// Makes one inside dir (the device is /dev/zero, or for an output a device node made in
// dir with the null device's numbers, so that no real device is at stake); empty when
// the system has no such thing. A made socket stays bound while the holder is alive.
class TSpecialFile {
public:
    enum TUse { ForInput, ForOutput };
    TSpecialFile(const QString& kind, const QString& dir, TUse use = ForInput) {
#ifdef Q_OS_UNIX
        const QString path = dir + QStringLiteral("/special.dat");
        const QByteArray name = QFile::encodeName(path);
        if (kind == QLatin1String("fifo")) {
            if (::mkfifo(name.constData(), 0600) == 0)
                path_ = path;
        } else if (kind == QLatin1String("socket")) {
            sockaddr_un address{};
            address.sun_family = AF_UNIX;
            socket_ = ::socket(AF_UNIX, SOCK_STREAM, 0);
            if (socket_ >= 0 && name.size() < qsizetype(sizeof address.sun_path)) {
                std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
                if (::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) ==
                        0 &&
                    ::listen(socket_, 1) == 0)
                    path_ = path;
            }
        } else if (kind == QLatin1String("device") && use == ForOutput) {
            if (::mknod(name.constData(), S_IFCHR | 0600, makedev(1, 3)) == 0)
                path_ = path;
        } else if (kind == QLatin1String("device")) {
            path_ = QStringLiteral("/dev/zero");
        } else if (kind == QLatin1String("folder")) {
            if (QDir(dir).mkdir(QStringLiteral("special.dat")))
                path_ = path;
        }
#else
        Q_UNUSED(kind);
        Q_UNUSED(dir);
        Q_UNUSED(use);
#endif
    }
    ~TSpecialFile() {
#ifdef Q_OS_UNIX
        if (socket_ >= 0)
            ::close(socket_);
#endif
    }
    TSpecialFile(const TSpecialFile&) = delete;
    TSpecialFile& operator=(const TSpecialFile&) = delete;

    const QString& Path() const {
        return path_;
    }

private:
    QString path_;
    int socket_ = -1;
};

} // namespace zorkan::test
