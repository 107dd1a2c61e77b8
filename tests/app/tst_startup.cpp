// The start-up sequence: single instance, the port setting on a first run, the port
// failure window, and the adapter probe against the simulator on a real pty.

#include "app/uCommPortLocked.h"
#include "app/uMain.h"
#include "app/uProgress.h"
#include "app/uSetPortForm.h"
#include "app/uStartup.h"
#include "platform/system/uSettings.h"
#include "platform/system/uSingleInstance.h"
#include "platform/widgets/uMessages.h"
#include "uPanelSim.h"
#include "uShellTest.h"
#include "uTestUtil.h"
#include "uWindowDriver.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QLocalSocket>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace zorkan;

Q_DECLARE_METATYPE(zorkan::sim::TFaults)

namespace {
QString AppBinary() {
    const QString fromEnv = qEnvironmentVariable("ZORKAN_APP_BIN");
    return fromEnv.isEmpty() ? QCoreApplication::applicationDirPath() + "/zorkan-configurator"
                             : fromEnv;
}

struct TSeenMessage {
    TMessage message;
    bool mainWindowVisible;
};

// Runs action on the main window once it shows with no modal window over it, then
// closes it (also after a failed check), which ends the start-up run.
[[nodiscard]] std::unique_ptr<QTimer>
WhenMainWindowFree(std::function<void(TfrmMainForm*)> action) {
    return test::ScopedWhenReady(
        [] {
            const auto* main = test::TopLevel<TfrmMainForm>();
            return main && main->isVisible() && !QApplication::activeModalWidget();
        },
        [action] {
            auto* main = test::TopLevel<TfrmMainForm>();
            const auto closeMain = qScopeGuard([main] { main->close(); });
            action(main);
        });
}
// XDG_RUNTIME_DIR pointed at a fresh private folder while alive.
class TPrivateRuntime {
public:
    TPrivateRuntime() : saved_(qgetenv("XDG_RUNTIME_DIR")) {
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(dir_.path()));
    }
    ~TPrivateRuntime() {
        if (lockFd_ >= 0)
            ::close(lockFd_);
        qputenv("XDG_RUNTIME_DIR", saved_);
    }
    TPrivateRuntime(const TPrivateRuntime&) = delete;
    TPrivateRuntime& operator=(const TPrivateRuntime&) = delete;

    QString Path() const { return dir_.path(); }
    QString LockFile() const {
        return QString("%1/%2-%3.lock").arg(dir_.path(), InstanceName()).arg(getuid());
    }
    // Holds the program's lock file as another process would.
    bool HoldLock() {
        lockFd_ = ::open(QFile::encodeName(LockFile()).constData(), O_RDWR | O_CREAT, 0600);
        return lockFd_ >= 0 && ::flock(lockFd_, LOCK_EX | LOCK_NB) == 0;
    }

private:
    QTemporaryDir dir_;
    QByteArray saved_;
    int lockFd_ = -1;
};
} // namespace

class TestStartup : public QObject {
    Q_OBJECT
private slots:
    void init() {
        test::FailOnQtWarnings();
        settings_ = std::make_unique<test::TPrivateSettings>();
        SetPortListHook([] { return QStringList{"COM1", "COM2"}; });
    }
    void cleanup() {
        SetPortListHook({});
        SetMessageHook({});
        SetAnswerHook({});
        test::CloseEverything();
    }

    // A second start ends at once without a trace; a killed instance blocks nothing.
    void singleInstance() {
        QTemporaryDir home;
        QVERIFY(QDir(home.path()).mkpath("config") && QDir(home.path()).mkpath("run"));
        QFile::setPermissions(home.path() + "/run",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("XDG_CONFIG_HOME", home.path() + "/config");
        env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
        // Written by the first run once it holds the instance (port setting "COM1").
        const QString settingsFile =
            home.path() + "/config/Zorkan/Zorkan Configuration Manager.conf";

        QProcess first;
        first.setProcessEnvironment(env);
        first.start(AppBinary());
        QVERIFY2(first.waitForStarted(), qPrintable(AppBinary()));
        // No port COM1 here: the first one waits in its port failure window.
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(settingsFile), 30000);
        QCOMPARE(first.state(), QProcess::Running);

        // The first listens for later starts on a socket only its user can reach.
        const QString socket =
            QString("%1/run/%2-%3.sock").arg(home.path(), InstanceName()).arg(getuid());
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), 30000);
        QCOMPARE(QFileInfo(socket).ownerId(), getuid());
        QCOMPARE(QFileInfo(socket).permissions() &
                     (QFile::ReadGroup | QFile::WriteGroup | QFile::ReadOther | QFile::WriteOther),
                 QFile::Permissions());

        QProcess second;
        second.setProcessEnvironment(env);
        second.start(AppBinary());
        QVERIFY(second.waitForFinished(30000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(second.readAllStandardOutput(), QByteArray());
        QCOMPARE(second.readAllStandardError(), QByteArray());
        QCOMPARE(first.state(), QProcess::Running);

        // With its lock file gone (a temp cleaner) the running one is still asked first:
        // the next start raises it and ends, and takes no lock.
        const QString lockFile =
            QString("%1/run/%2-%3.lock").arg(home.path(), InstanceName()).arg(getuid());
        QVERIFY(QFile::remove(lockFile));
        QProcess afterCleanup;
        afterCleanup.setProcessEnvironment(env);
        afterCleanup.start(AppBinary());
        QVERIFY(afterCleanup.waitForFinished(30000));
        QCOMPARE(afterCleanup.exitStatus(), QProcess::NormalExit);
        QCOMPARE(afterCleanup.exitCode(), 0);
        QCOMPARE(afterCleanup.readAllStandardError(), QByteArray());
        QVERIFY(!QFileInfo::exists(lockFile));
        QCOMPARE(first.state(), QProcess::Running);

        // Both its files gone: the running one still holds its name, which no file stands
        // for; the next start raises it and ends, and makes no lock file.
        QFile::remove(socket);
        QVERIFY(!QFileInfo::exists(socket) && !QFileInfo::exists(lockFile));
        QProcess withoutFiles;
        withoutFiles.setProcessEnvironment(env);
        withoutFiles.start(AppBinary());
        QVERIFY(withoutFiles.waitForFinished(30000));
        QCOMPARE(withoutFiles.exitStatus(), QProcess::NormalExit);
        QCOMPARE(withoutFiles.exitCode(), 0);
        QCOMPARE(withoutFiles.readAllStandardError(), QByteArray());
        QVERIFY(!QFileInfo::exists(lockFile));
        QCOMPARE(first.state(), QProcess::Running);

        first.kill();
        QVERIFY(first.waitForFinished(30000));
        QVERIFY(QFile::remove(settingsFile));

        QProcess third;
        third.setProcessEnvironment(env);
        third.start(AppBinary());
        QVERIFY(third.waitForStarted());
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(settingsFile), 30000);
        QCOMPARE(third.state(), QProcess::Running);
        third.kill();
        QVERIFY(third.waitForFinished(30000));
    }

    // The demo start-up writes the setting file as text; it must read as the port.
    void settingFileAsTheDemoWritesIt() {
        settings_->WriteRaw("[General]\nCOM%20port=/tmp/zorkan-demo.Ab3dEf/port\n");
        const TPortSetting setting = ReadPortSetting();
        QVERIFY(setting.keyExists);
        QCOMPARE(setting.portValue, std::optional<QString>("/tmp/zorkan-demo.Ab3dEf/port"));
    }

    void firstRunCreatesCom1() {
        bool checked = false;
        const auto waiter = test::WhenModal<TfrmCommPortLocked>([&](TfrmCommPortLocked*) {
            auto* main = test::TopLevel<TfrmMainForm>();
            QVERIFY(main);
            QVERIFY(!main->isVisible());
            QCOMPARE(main->PortName(), QString("COM1"));
            QCOMPARE(main->ComPort().PortName(), QString("COM1"));
            const TPortSetting setting = ReadPortSetting();
            QVERIFY(setting.keyExists);
            QCOMPARE(setting.portValue, std::optional<QString>("COM1"));
            // Made in order: main window, port selection, progress, then this one.
            const QObjectList made = main->children();
            const auto* selection = main->findChild<TfrmSetCOMPortForm*>();
            const auto* progress = main->findChild<TfrmProgress*>();
            QVERIFY(selection && progress);
            QVERIFY(made.indexOf(selection) < made.indexOf(progress));
            checked = true;
        });
        QList<TMessage> messages;
        SetMessageHook([&](const TMessage& m) { messages << m; });
        QCOMPARE(RunStartup(), 0);
        QVERIFY(checked);
        QVERIFY(messages.isEmpty());
    }

    // A key without the value gives an empty port name, which cannot be opened.
    void missingValueShowsPortFailure() {
        settings_->WriteRaw("[General]\n");
        bool checked = false;
        const auto waiter = test::WhenModal<TfrmCommPortLocked>([&](TfrmCommPortLocked* failure) {
            const auto closeWindow =
                qScopeGuard([failure] { failure->findChild<QPushButton*>("btnClose")->click(); });
            auto* main = test::TopLevel<TfrmMainForm>();
            QVERIFY(main && !main->isVisible());
            QCOMPARE(main->PortName(), QString());
            QVERIFY(!main->ComPort().IsOpen());
            QCOMPARE(failure->findChild<QComboBox*>("cbxPortList")->currentIndex(), -1);
            checked = true;
        });
        QCOMPARE(RunStartup(), 0);
        QVERIFY(checked);
        // Nothing was chosen: the value stays missing.
        QCOMPARE(ReadPortSetting().portValue, std::optional<QString>());
    }

    // The adapter unplugged at start-up: its port is not listed, the failure window names
    // it, and leaving the window without a choice keeps the setting, so that
    // "Переподключить" finds the adapter once it is plugged in.
    void unpluggedAdapterKeepsItsPort() {
        QTemporaryDir folder;
        const QString port = folder.filePath("ttyUSB0");
        WritePortSetting(port);
        sim::TPanelSimulator sim;
        QVERIFY(sim.Start());
        QString named;
        const auto failureWaiter = test::WhenModal<TfrmCommPortLocked>([&](TfrmCommPortLocked* f) {
            named = f->findChild<QLabel*>("lblPortName")->text();
            QCOMPARE(f->findChild<QComboBox*>("cbxPortList")->currentIndex(), -1);
            test::Click(f->findChild<QPushButton*>("btnWorkWithoutAdapter"));
        });
        QList<TMessage> messages;
        SetMessageHook([&](const TMessage& m) { messages << m; });
        bool checked = false;
        const auto waiter = WhenMainWindowFree([&](TfrmMainForm* main) {
            QVERIFY(!main->ComPort().IsOpen());
            QCOMPARE(main->PortName(), port);
            QCOMPARE(ReadPortSetting().portValue, std::optional<QString>(port));
            // The adapter is plugged in again.
            QVERIFY(QFile::link(sim.SlavePath(), port));
            QVERIFY(QTest::qWaitForWindowActive(main));
            QTest::keyClick(main, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
            QVERIFY(main->ComPort().IsOpen());
            checked = true;
        });
        QCOMPARE(RunStartup(), 0);
        QVERIFY(checked);
        QCOMPARE(named, "Порт: " + port);
        QVERIFY(messages.isEmpty());
        QCOMPARE(ReadPortSetting().portValue, std::optional<QString>(port));
    }

    void adapterProbe_data() {
        QTest::addColumn<sim::TFaults>("faults");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<int>("probeCommands");
        sim::TFaults noAdapter;
        noAdapter.noAdapter = true;
        sim::TFaults noPanel;
        noPanel.noPanel = true;
        QTest::newRow("adapter and panel") << sim::TFaults{} << QString() << 2;
        QTest::newRow("no adapter")
            << noAdapter << "Внимание! Адаптер программирования не обнаружен." << 1;
        QTest::newRow("no panel") << noPanel
                                  << "Внимание! Прибор не подключен к адаптеру программирования."
                                  << 2;
    }
    // The probe's warning comes before the main window, which opens in every case; after
    // a warning the port stays closed and reading fails with the read error.
    void adapterProbe() {
        QFETCH(sim::TFaults, faults);
        QFETCH(QString, warning);
        QFETCH(int, probeCommands);
        sim::TPanelSimulator sim;
        sim.SetFaults(faults);
        QVERIFY(sim.Start());
        WritePortSetting(sim.SlavePath());

        QList<TSeenMessage> seen;
        SetMessageHook([&](const TMessage& m) {
            const auto* main = test::TopLevel<TfrmMainForm>();
            seen.append({m, main && main->isVisible()});
        });
        bool checked = false;
        const auto waiter = test::ScopedWhenReady(
            [] {
                const auto* main = test::TopLevel<TfrmMainForm>();
                return main && main->isVisible();
            },
            [&] {
                auto* main = test::TopLevel<TfrmMainForm>();
                const auto closeMain = qScopeGuard([main] { main->close(); });
                const bool warned = !warning.isEmpty();
                QCOMPARE(main->ComPort().IsOpen(), !warned);
                const QList<QByteArray> probe =
                    QList<QByteArray>{QByteArray("\x01", 1), QByteArray("\x02"
                                                                        "00")}
                        .first(probeCommands);
                QTRY_COMPARE(sim.Commands(), probe);

                // A click on "Панель Тимбра" selects the type on the adapter, if open.
                auto* list = main->findChild<QListWidget*>("lstDeviceType");
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                                  list->visualItemRect(list->item(2)).center());
                QCOMPARE(main->SelectedPanelTypeCode(), 4);
                if (!warned) {
                    QTRY_COMPARE(sim.Commands().size(), 3);
                    QCOMPARE(sim.Commands().last(), QByteArray("\x02"
                                                               "04"));
                } else {
                    QVERIFY(!main->ComPort().IsOpen());
                    QCOMPARE(sim.Commands(), probe);
                    main->findChild<QPushButton*>("btnLoadConfig")->click();
                }
                checked = true;
            });
        QCOMPARE(RunStartup(), 0);
        QVERIFY(checked);

        if (warning.isEmpty()) {
            QCOMPARE(seen.size(), 0);
            return;
        }
        QCOMPARE(seen.size(), 2);
        QCOMPARE(seen[0].message.text, warning);
        QCOMPARE(seen[0].message.caption, QString("Предупреждение"));
        QCOMPARE(seen[0].message.icon, TMsgIcon::Warning);
        QVERIFY(!seen[0].mainWindowVisible);
        QCOMPARE(seen[1].message.text, QString("Ошибка в процессе считывания конфигурации."));
        QCOMPARE(seen[1].message.caption, QString("Ошибка"));
        QCOMPARE(seen[1].message.icon, TMsgIcon::Error);
    }

    // A later start reaches the running instance only with the one request; a socket left
    // by a crashed run does not stop the next one from listening.
    void raiseRequests() {
        const TPrivateRuntime run;
        const QString name = "raise test";
        QVERIFY(!TInstanceChannel::AskToRaise(name, 500)); // nobody listens
        QFile stale(TInstanceChannel::SocketName(name));
        QVERIFY(stale.open(QIODevice::WriteOnly));
        stale.close();

        int raised = 0;
        TInstanceChannel channel;
        QVERIFY(channel.Listen(name, [&] { ++raised; }));
        QLocalSocket stranger;
        stranger.connectToServer(TInstanceChannel::SocketName(name));
        QVERIFY(stranger.waitForConnected(2000));
        stranger.write("open /etc/passwd\n");
        QVERIFY(stranger.waitForBytesWritten(2000));
        QVERIFY(TInstanceChannel::AskToRaise(name));
        QTRY_COMPARE(raised, 1);
        QVERIFY(TInstanceChannel::AskToRaise(name));
        QTRY_COMPARE(raised, 2);
    }

    // A client that sends no whole request is dropped; a deleted socket file is made
    // again; a runtime folder that others may write to is not used.
    void channelLooksAfterItself() {
        const TPrivateRuntime run;
        QTemporaryDir cache;
        const QByteArray savedCache = qgetenv("XDG_CACHE_HOME");
        qputenv("XDG_CACHE_HOME", cache.path().toLocal8Bit());
        const auto restore = qScopeGuard([savedCache] { qputenv("XDG_CACHE_HOME", savedCache); });
        const QString name = "channel test";
        int raised = 0;
        TInstanceChannel channel;
        QVERIFY(channel.Listen(name, [&] { ++raised; }));
        const QString socket = TInstanceChannel::SocketName(name);
        QVERIFY(socket.startsWith(run.Path()));

        QLocalSocket idle;
        idle.connectToServer(socket);
        QVERIFY(idle.waitForConnected(2000));
        idle.write("rai");
        QVERIFY(idle.waitForBytesWritten(2000));
        QTRY_COMPARE_WITH_TIMEOUT(idle.state(), QLocalSocket::UnconnectedState,
                                  TInstanceChannel::kClientTimeoutMs * 3);
        QCOMPARE(raised, 0);

        QVERIFY(QFile::remove(socket));
        QVERIFY(!TInstanceChannel::AskToRaise(name, 500));
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(socket), TInstanceChannel::kWatchMs * 5);
        QVERIFY(TInstanceChannel::AskToRaise(name));
        QTRY_COMPARE(raised, 1);

        QVERIFY(::chmod(QFile::encodeName(run.Path()).constData(), 0777) == 0);
        QVERIFY(!TInstanceChannel::AskToRaise(name, 500)); // nothing listens elsewhere
        TInstanceChannel second;
        QVERIFY(second.Listen(name, [&] { raised += 10; }));
        QCOMPARE(QFileInfo(TInstanceChannel::SocketName(name)).absolutePath(),
                 cache.path() + "/Zorkan");
        QVERIFY(TInstanceChannel::AskToRaise(name));
        QTRY_COMPARE(raised, 11);
    }

    // More half-open connections than the open-files limit allows: the instance keeps a
    // few at a time and closes the rest at once, the user still opens a file, and later
    // starts still reach it.
    void halfOpenFloodLeavesTheProgramWorking() {
        TPrivateRuntime run;
        QVERIFY(run.HoldLock());
        const QString name = InstanceName();
        int raised = 0;
        TInstanceChannel channel;
        QVERIFY(channel.Listen(name, [&] { ++raised; }));
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(TInstanceChannel::SocketName(name));
        std::memcpy(address.sun_path, path.constData(), std::size_t(path.size()));

        rlimit original{};
        QCOMPARE(::getrlimit(RLIMIT_NOFILE, &original), 0);
        const auto inUse = rlim_t(QDir("/proc/self/fd").count());
        const rlimit low{inUse + 48, original.rlim_max};
        QVERIFY(low.rlim_cur + 200 <= original.rlim_max);
        QCOMPARE(::setrlimit(RLIMIT_NOFILE, &low), 0);
        const auto restoreLimit =
            qScopeGuard([original] { ::setrlimit(RLIMIT_NOFILE, &original); });
        const int connections = int(low.rlim_cur) + 100;

        int report[2];
        QCOMPARE(::pipe(report), 0);
        const pid_t child = ::fork();
        QVERIFY(child >= 0);
        if (child == 0) {
            // Holds every connection it makes, sending nothing, until it is killed.
            const rlimit high{low.rlim_cur + 200, original.rlim_max};
            ::setrlimit(RLIMIT_NOFILE, &high);
            int made = 0;
            for (int i = 0; i < connections; ++i) {
                const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
                if (fd >= 0 &&
                    ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                    ++made;
            }
            (void)!::write(report[1], &made, sizeof made);
            for (;;)
                ::pause();
        }
        ::close(report[1]);
        auto endChild = qScopeGuard([child, &report] {
            ::kill(child, SIGKILL);
            ::waitpid(child, nullptr, 0);
            ::close(report[0]);
        });
        ::fcntl(report[0], F_SETFL, O_NONBLOCK);
        int made = 0;
        auto reported = [&report, &made, got = false]() mutable {
            got = got || ::read(report[0], &made, sizeof made) == sizeof made;
            return got;
        };
        QTRY_VERIFY_WITH_TIMEOUT(reported(), 60000);
        QCOMPARE(made, connections);

        // "Открыть" with the flood's connections still open: a new file, its window.
        TfrmMainForm main;
        main.show();
        QTemporaryDir folder;
        test::TDialogScript dialogs;
        dialogs.answers << folder.filePath("new.dat");
        test::TMessageCapture messages;
        messages.answers << "Создать";
        bool opened = false;
        const auto inWindow = test::WhenModal<QDialog>([&](QDialog* window) {
            opened = window->windowTitle().startsWith("Режим программирования");
        });
        test::Click(main.findChild<QPushButton*>("btnOpenConfig"));
        QVERIFY(opened);
        QVERIFY(QFileInfo::exists(folder.filePath("new.dat")));
        main.close();

        endChild.dismiss();
        ::kill(child, SIGKILL);
        ::waitpid(child, nullptr, 0);
        ::close(report[0]);
        // A second start, refused while the flood's last few still fill the places,
        // asks again and is taken.
        ::setrlimit(RLIMIT_NOFILE, &original);
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_RUNTIME_DIR", run.Path());
        QProcess second;
        second.setProcessEnvironment(env);
        second.start(AppBinary());
        QTRY_COMPARE_WITH_TIMEOUT(second.state(), QProcess::NotRunning, 30000);
        QCOMPARE(second.exitCode(), 0);
        QCOMPARE(raised, 1);
    }

    // Another process holds the lock and nothing answers: the start ends with a warning
    // that names the lock file.
    void heldLockWithoutAnswerIsNamed() {
        TPrivateRuntime run;
        QVERIFY(run.HoldLock());
        const QString lockFile = run.LockFile();

        TSingleInstance instance;
        QCOMPARE(StartInstance(instance, 300), TInstanceStart::Blocked);
        QCOMPARE(instance.HeldLockFile(), lockFile);
        QList<TMessage> messages;
        SetMessageHook([&](const TMessage& m) { messages << m; });
        ShowInstanceBlocked(instance.HeldLockFile());
        QCOMPARE(messages.size(), 1);
        QCOMPARE(messages[0].text, "Программа уже запущена, но не отвечает.\n"
                                   "Файл блокировки занят другим процессом:\n" +
                                       lockFile);
        QCOMPARE(messages[0].caption, QString("Предупреждение"));
        QCOMPARE(messages[0].icon, TMsgIcon::Warning);

        // Once an instance answers on the socket the start raises it instead.
        int raised = 0;
        TInstanceChannel channel;
        QVERIFY(channel.Listen(InstanceName(), [&] { ++raised; }));
        TSingleInstance again;
        QCOMPARE(StartInstance(again, 300), TInstanceStart::Raised);
        QTRY_COMPARE(raised, 1);
    }

    // The raise brings back the window the user works in: the main window, or the modal
    // window open over it.
    void raiseBringsTheWindowBack() {
        TfrmMainForm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        main.showMinimized();
        QTRY_VERIFY(main.isMinimized());
        RaiseProgramWindow();
        QTRY_VERIFY(!main.isMinimized());
        QTRY_COMPARE(QApplication::activeWindow(), &main);

        QDialog other(&main);
        bool checked = false;
        const auto waiter = test::WhenModal<QDialog>([&](QDialog* modal) {
            QWidget elsewhere;
            elsewhere.show();
            QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
            main.showMinimized();
            QTRY_VERIFY(main.isMinimized());
            RaiseProgramWindow();
            QTRY_VERIFY(!main.isMinimized());
            QTRY_COMPARE(QApplication::activeWindow(), modal);
            checked = true;
        });
        other.exec();
        QVERIFY(checked);
    }

    // Without the adapter's port the user can still work on files: the main window opens
    // with the port closed, "Считать" fails with its message, a file opens and saves.
    void workWithoutAdapter() {
        settings_->WriteRaw("[General]\nCOM%20port=/nonexistent/zorkan-port\n");
        const auto failureWaiter = test::WhenModal<TfrmCommPortLocked>([](TfrmCommPortLocked* f) {
            f->findChild<QComboBox*>("cbxPortList")->setCurrentIndex(1);
            test::Click(f->findChild<QPushButton*>("btnWorkWithoutAdapter"));
        });
        QList<TMessage> messages;
        SetMessageHook([&](const TMessage& m) { messages << m; });
        // The new file is wanted; every other question gets its safe answer.
        SetAnswerHook([](TMessage& m) { return m.text.startsWith("Файл") ? 0 : m.escapeButton; });
        QTemporaryDir folder;
        const QString file = folder.filePath("new.dat");
        test::TDialogScript dialogs;
        dialogs.answers << file << file;
        bool checked = false;
        const auto waiter = WhenMainWindowFree([&](TfrmMainForm* main) {
            QVERIFY(!main->ComPort().IsOpen());
            QCOMPARE(main->PortName(), QString("COM2"));
            test::Click(main->findChild<QPushButton*>("btnLoadConfig"));
            bool saved = false;
            const auto inWindow = test::WhenModal<QDialog>([&](QDialog* window) {
                QVERIFY(window->windowTitle().startsWith("Режим программирования"));
                test::Click(window->findChild<QPushButton*>("btnSaveConfig"));
                saved = true;
            });
            test::Click(main->findChild<QPushButton*>("btnOpenConfig"));
            QVERIFY(saved);
            checked = true;
        });
        QCOMPARE(RunStartup(), 0);
        QVERIFY(checked);
        QCOMPARE(ReadPortSetting().portValue, std::optional<QString>("COM2"));
        QStringList texts;
        for (const TMessage& m : messages)
            texts << m.text;
        QCOMPARE(texts, (QStringList{"Ошибка в процессе считывания конфигурации.",
                                     "Файл \"new.dat\" не найден. Создать новую конфигурацию "
                                     "\"Панель Ласта\"?",
                                     "Конфигурация прибора успешно сохранена."}));
        QCOMPARE(QFileInfo(file).size(), 1 + 245);
    }

private:
    std::unique_ptr<test::TPrivateSettings> settings_;
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
