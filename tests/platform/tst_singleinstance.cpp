#include "platform/system/uSingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <cstddef>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zorkan;

namespace {
const QString kName = QStringLiteral("Zorkan Test Instance");

// Another user (nobody) holding an abstract socket name and listening on it, in a child
// process of its own; it counts the bytes it is sent.
class TSquatter {
public:
    explicit TSquatter(const QString& name) {
        if (::geteuid() != 0 || ::pipe(report_) != 0)
            return;
        const QByteArray bytes = name.toUtf8();
        child_ = ::fork();
        if (child_ == 0) {
            char held = 0;
            if (::setgid(65534) == 0 && ::setuid(65534) == 0) {
                sockaddr_un address{};
                address.sun_family = AF_UNIX;
                std::memcpy(address.sun_path + 1, bytes.constData(), std::size_t(bytes.size()));
                const auto length =
                    socklen_t(offsetof(sockaddr_un, sun_path) + 1 + std::size_t(bytes.size()));
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                held =
                    fd >= 0 &&
                            ::bind(fd, reinterpret_cast<const sockaddr*>(&address), length) == 0 &&
                            ::listen(fd, 16) == 0
                        ? 1
                        : 0;
                (void)!::write(report_[1], &held, 1);
                for (;;) {
                    const int client = ::accept(fd, nullptr, nullptr);
                    char byte = 0;
                    while (client >= 0 && ::read(client, &byte, 1) == 1)
                        (void)!::write(report_[1], &byte, 1);
                    if (client >= 0)
                        ::close(client);
                }
            }
            (void)!::write(report_[1], &held, 1);
            ::_exit(0);
        }
        char held = 0;
        holds_ = child_ > 0 && ::read(report_[0], &held, 1) == 1 && held == 1;
        ::fcntl(report_[0], F_SETFL, O_NONBLOCK);
    }
    ~TSquatter() {
        if (child_ > 0) {
            ::kill(child_, SIGKILL);
            ::waitpid(child_, nullptr, 0);
        }
        for (const int fd : report_)
            if (fd >= 0)
                ::close(fd);
    }
    TSquatter(const TSquatter&) = delete;
    TSquatter& operator=(const TSquatter&) = delete;

    bool Holds() const { return holds_; }
    // Bytes that reached it so far.
    int Requests() const {
        char buffer[256];
        const ssize_t got = ::read(report_[0], buffer, sizeof buffer);
        requests_ += got > 0 ? int(got) : 0;
        return requests_;
    }

private:
    int report_[2] = {-1, -1};
    pid_t child_ = -1;
    bool holds_ = false;
    mutable int requests_ = 0;
};
} // namespace

// The lock with the shared temporary folder as its usual place (no session runtime
// folder), and the cache folder as the private one; both inside a folder of the test's.
class TestSingleInstance : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> dir_;
    QString systemTemp_;

    QString UsualPath() const {
        return dir_->filePath(QStringLiteral("tmp/%1-%2.lock").arg(kName).arg(getuid()));
    }
    QString PrivateFolder() const { return dir_->filePath(QStringLiteral("cache/Zorkan")); }

private slots:
    void initTestCase() { systemTemp_ = QDir::tempPath(); }
    void init() {
        dir_.reset();
        dir_ = std::make_unique<QTemporaryDir>(systemTemp_ + QStringLiteral("/instance-XXXXXX"));
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("tmp")));
        qunsetenv("XDG_RUNTIME_DIR");
        qputenv("TMPDIR", QFile::encodeName(dir_->filePath(QStringLiteral("tmp"))));
        qputenv("XDG_CACHE_HOME", QFile::encodeName(dir_->filePath(QStringLiteral("cache"))));
    }

    // Whatever stands at the usual place, one instance runs and a second is refused.
    void secondInstanceIsRefused_data() {
        QTest::addColumn<QString>("planted");
        QTest::addColumn<bool>("fallsBack");
        QTest::newRow("nothing") << "" << false;
        QTest::newRow("link to a file") << "link" << true;
        QTest::newRow("dangling link") << "dangling" << true;
        QTest::newRow("folder") << "folder" << true;
        QTest::newRow("another user's file") << "foreign" << true;
    }
    void secondInstanceIsRefused() {
        QFETCH(QString, planted);
        QFETCH(bool, fallsBack);
        const QString usual = UsualPath();
        if (planted == "link") {
            QFile target(dir_->filePath(QStringLiteral("target")));
            QVERIFY(target.open(QIODevice::WriteOnly));
            QVERIFY(QFile::link(target.fileName(), usual));
        } else if (planted == "dangling") {
            QVERIFY(QFile::link(dir_->filePath(QStringLiteral("nowhere")), usual));
        } else if (planted == "folder") {
            QVERIFY(QDir().mkdir(usual));
        } else if (planted == "foreign") {
            QFile file(usual);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.close();
            if (::chown(QFile::encodeName(usual).constData(), 65534, 65534) != 0)
                QSKIP("only root can plant another user's file");
        }

        TSingleInstance first;
        QVERIFY(first.Acquire(kName));
        TSingleInstance second;
        QVERIFY(!second.Acquire(kName));

        QCOMPARE(QFileInfo::exists(PrivateFolder()), fallsBack);
        if (fallsBack) {
            struct stat info {};
            QCOMPARE(::lstat(QFile::encodeName(PrivateFolder()).constData(), &info), 0);
            QCOMPARE(info.st_mode & 0777, mode_t(0700));
        }
    }

    // One that had to take the private place still keeps out one that finds the usual
    // place usable again; and with no place at all the program runs.
    void fallbackHolderKeepsOutTheUsualPlace() {
        const QString usual = UsualPath();
        QVERIFY(QDir().mkdir(usual));
        TSingleInstance first;
        QVERIFY(first.Acquire(kName));
        QVERIFY(QDir().rmdir(usual));
        TSingleInstance second;
        QVERIFY(!second.Acquire(kName));
    }

    // No place for a lock file: the abstract name alone keeps the second out; with that
    // name taken by another user too, the program runs rather than refusing the user.
    void noPlaceAtAllStillRuns() {
        QVERIFY(QDir().mkdir(UsualPath()));
        QFile blocker(dir_->filePath(QStringLiteral("cache")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // the cache folder is a file
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName() + "/config"));
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_HOME"); });
        {
            TSingleInstance first;
            QVERIFY(first.Acquire(kName));
            TSingleInstance second;
            QVERIFY(!second.Acquire(kName));
            QCOMPARE(second.HeldLockFile(), "@" + TSingleInstance::AbstractName(kName));
        }
        const TSquatter squatter(TSingleInstance::AbstractName(kName));
        if (!squatter.Holds())
            QSKIP("only root can hold the name as another user");
        TSingleInstance first;
        QVERIFY(first.Acquire(kName));
        TSingleInstance second;
        QVERIFY(second.Acquire(kName));
    }

    // The name held by another user says nothing about this user's instance: the lock
    // file decides, and a later start reaches the instance on its socket file.
    void nameHeldByAnotherUserFallsBackToTheFiles() {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_->filePath(QStringLiteral("run"))));
        const auto restore = qScopeGuard([] { qunsetenv("XDG_RUNTIME_DIR"); });
        QVERIFY(QDir(dir_->path()).mkdir(QStringLiteral("run")));
        QVERIFY(QFile::setPermissions(dir_->filePath(QStringLiteral("run")),
                                      QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        const TSquatter squatter(TSingleInstance::AbstractName(kName));
        if (!squatter.Holds())
            QSKIP("only root can hold the name as another user");
        TSingleInstance first;
        QVERIFY(first.Acquire(kName));
        TSingleInstance second;
        QVERIFY(!second.Acquire(kName));
        const QString lockFile =
            dir_->filePath(QStringLiteral("run/%1-%2.lock").arg(kName).arg(getuid()));
        QCOMPARE(second.HeldLockFile(), lockFile);

        QVERIFY(!TInstanceChannel::AskToRaise(kName, 300)); // the stranger is not asked
        QCOMPARE(squatter.Requests(), 0);
        int raised = 0;
        TInstanceChannel channel;
        QVERIFY(channel.Listen(kName, [&] { ++raised; }));
        QVERIFY(TInstanceChannel::AskToRaise(kName));
        QTRY_COMPARE(raised, 1);
        QCOMPARE(squatter.Requests(), 0);
    }

    // The instance's name is heard while it lives, whatever becomes of its files.
    void nameIsHeardWithoutFiles() {
        TSingleInstance first;
        QVERIFY(first.Acquire(kName));
        int raised = 0;
        TInstanceChannel channel;
        QVERIFY(channel.Listen(kName, [&] { ++raised; }));
        QVERIFY(QFile::remove(UsualPath()));
        QVERIFY(QDir(PrivateFolder()).removeRecursively());
        QVERIFY(TInstanceChannel::AskToRaise(kName));
        QTRY_COMPARE(raised, 1);
        TSingleInstance second;
        QVERIFY(!second.Acquire(kName));
    }

    // The lock goes with its holder.
    void releasedWithItsHolder() {
        {
            TSingleInstance first;
            QVERIFY(first.Acquire(kName));
        }
        TSingleInstance again;
        QVERIFY(again.Acquire(kName));
    }
};

QTEST_GUILESS_MAIN(TestSingleInstance)
#include "tst_singleinstance.moc"
