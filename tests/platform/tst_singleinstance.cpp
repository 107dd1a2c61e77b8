#include "platform/uSingleInstance.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace zorkan;

namespace {
const QString kName = QStringLiteral("Zorkan Test Instance");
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

    void noPlaceAtAllStillRuns() {
        QVERIFY(QDir().mkdir(UsualPath()));
        QFile blocker(dir_->filePath(QStringLiteral("cache")));
        QVERIFY(blocker.open(QIODevice::WriteOnly)); // the cache folder is a file
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(blocker.fileName() + "/config"));
        TSingleInstance first;
        QVERIFY(first.Acquire(kName));
        TSingleInstance second;
        QVERIFY(second.Acquire(kName));
        qunsetenv("XDG_CONFIG_HOME");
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
