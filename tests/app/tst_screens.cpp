// Every window opens inside the screen on the displays installers use: 1366x768 and
// 1920x1080 at 100, 125, 150 and 175 % scaling. Each display runs in a process of its own
// (a platform takes its screen at start-up); the windows are checked there: on the
// offscreen platform, and on an X server with a window manager, whose frame counts.

#include "app/uAbout.h"
#include "app/uCommPortLocked.h"
#include "app/uHelp.h"
#include "app/uMain.h"
#include "app/uProgress.h"
#include "app/uSetPortForm.h"
#include "app/uSiteEdit.h"
#include "app/uSiteRecorder.h"
#include "app/uSites.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uProgramFrame.h"
#include "editors/uProgramWindows.h"
#include "platform/system/uComPort.h"
#include "uShellTest.h"
#include "uTestHost.h"
#include "uTestUtil.h"

#include "platform/widgets/uPageControl.h"

#include <QDeadlineTimer>
#include <QHeaderView>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTabBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <QWindow>
#include <QtTest>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>

using namespace zorkan;

namespace {

const char* const kChildVariable = "ZORKAN_SCREEN_CHILD";

// The frame as the window has it now: a widget keeps the sides it first learnt, and the
// window system may have told them half-way through framing.
QRect Frame(const QWidget* window) {
    return window->windowHandle() ? window->windowHandle()->frameGeometry()
                                  : window->frameGeometry();
}

QString Describe(const QWidget* window) {
    const QRect frame = Frame(window);
    const QRect available = window->screen()->availableGeometry();
    return QStringLiteral("%1: frame %2,%3 %4x%5 on %6x%7%8")
        .arg(window->objectName())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(available.width())
        .arg(available.height())
        .arg(window->isMaximized() ? QStringLiteral(", maximized") : QString());
}

bool OnDesktop() {
    return QGuiApplication::platformName() == QLatin1String("xcb");
}

// On a desktop, waits until the window manager has framed the window and the window has
// come to rest (a window fitted again to its real frame moves once more).
void WaitUntilFramed(QWidget* window) {
    QVERIFY(QTest::qWaitForWindowExposed(window));
    if (!OnDesktop())
        return;
    if (!window->windowFlags().testFlag(Qt::FramelessWindowHint))
        QTRY_VERIFY2(!window->windowHandle()->frameMargins().isNull(),
                     qPrintable(Describe(window)));
    QRect last = Frame(window);
    for (int still = 0; still < 3;) {
        QTest::qWait(50);
        const QRect now = Frame(window);
        still = now == last ? still + 1 : 0;
        last = now;
    }
}

// The numbers the X tool (xprop, xwininfo) prints on the line that starts with label,
// after it; none when it prints no such line.
QList<int> XNumbers(const QString& tool, const QStringList& args, const QString& label) {
    QProcess query;
    query.start(tool, args);
    if (!query.waitForFinished(30000) || query.exitCode() != 0)
        return {};
    for (const QString& line : QString::fromLocal8Bit(query.readAll()).split('\n')) {
        const QString text = line.trimmed();
        if (!text.startsWith(label))
            continue;
        QList<int> numbers;
        for (const QString& part : text.mid(label.size()).split(',')) {
            bool ok = false;
            numbers.append(part.trimmed().toInt(&ok));
            if (!ok)
                return {};
        }
        return numbers;
    }
    return {};
}

// The area the window manager leaves to windows, in the screen's own pixels.
QRect DeviceWorkArea() {
    const QList<int> area =
        XNumbers("xprop", {"-root", "_NET_WORKAREA"}, "_NET_WORKAREA(CARDINAL) =");
    return area.size() >= 4 ? QRect(area[0], area[1], area[2], area[3]) : QRect();
}

// The window's frame in the screen's own pixels, as the window manager has placed it:
// the toolkit's logical geometry is rounded and hides a pixel too many.
QRect DeviceFrame(const QWidget* window) {
    const QString id = QString::number(window->winId());
    const auto one = [&](const QString& label) {
        const QList<int> numbers = XNumbers("xwininfo", {"-id", id}, label);
        return numbers.size() == 1 ? numbers[0] : -1;
    };
    const int width = one("Width:");
    const int height = one("Height:");
    if (width <= 0 || height <= 0)
        return {};
    // A window without decorations has no extents.
    QList<int> extents =
        XNumbers("xprop", {"-id", id, "_NET_FRAME_EXTENTS"}, "_NET_FRAME_EXTENTS(CARDINAL) =");
    if (extents.size() != 4)
        extents = {0, 0, 0, 0};
    return {one("Absolute upper-left X:") - extents[0], one("Absolute upper-left Y:") - extents[2],
            width + extents[0] + extents[1], height + extents[2] + extents[3]};
}

QString DescribeDevice(const QWidget* window, const QRect& workArea) {
    const QRect frame = DeviceFrame(window);
    return QStringLiteral("%1: device frame %2,%3 - %4,%5 in the work area %6,%7 - %8,%9")
        .arg(window->objectName())
        .arg(frame.left())
        .arg(frame.top())
        .arg(frame.right() + 1)
        .arg(frame.bottom() + 1)
        .arg(workArea.left())
        .arg(workArea.top())
        .arg(workArea.right() + 1)
        .arg(workArea.bottom() + 1);
}

// Inside the screen, title bar included, in logical and in the screen's own pixels, and
// every child that the user must reach is inside the window.
void CheckPlaced(QWidget* window) {
    WaitUntilFramed(window);
    const QRect available = window->screen()->availableGeometry();
    // A loaded desktop may frame the window once more after it came to rest.
    QTRY_VERIFY2_WITH_TIMEOUT(available.contains(Frame(window)), qPrintable(Describe(window)),
                              30000);
    if (OnDesktop()) {
        const QRect workArea = DeviceWorkArea();
        QVERIFY2(workArea.isValid(), "the window manager announces no work area");
        QTRY_VERIFY2_WITH_TIMEOUT(workArea.contains(DeviceFrame(window)),
                                  qPrintable(DescribeDevice(window, workArea)), 30000);
    }
    for (auto* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(window))
            continue;
        const QRect inWindow(button->mapTo(window, QPoint(0, 0)), button->size());
        QVERIFY2(window->rect().contains(inWindow),
                 qPrintable(Describe(window) + QStringLiteral(" cuts ") + button->objectName()));
    }
}

// Within a logical pixel: scaled sizes are rounded.
bool Fills(int length, int room) {
    return std::abs(length - room) <= 1;
}

// What does not fit is there to scroll to, never cut off, and a window only scrolls when
// it has taken all the room there is.
void CheckScrolling(TProgramFrame* window) {
    auto* scroll = window->findChild<QScrollArea*>();
    QVERIFY(scroll);
    const QRect frame = Frame(window);
    const QRect available = window->screen()->availableGeometry();
    const QSize pages = window->Content()->minimumSizeHint();
    const QSize shown = scroll->viewport()->size();
    // The bars follow once the layout has run.
    if (pages.width() > shown.width())
        QTRY_VERIFY2(scroll->horizontalScrollBar()->isVisible(), qPrintable(Describe(window)));
    if (pages.height() > shown.height())
        QTRY_VERIFY2(scroll->verticalScrollBar()->isVisible(), qPrintable(Describe(window)));
    // Pages larger than the screen: the window manager gives the window all of it.
    if (OnDesktop() &&
        (scroll->horizontalScrollBar()->isVisible() || scroll->verticalScrollBar()->isVisible()))
        QVERIFY2(window->isMaximized(), qPrintable(Describe(window)));
    if (scroll->horizontalScrollBar()->isVisible())
        QVERIFY2(Fills(frame.width(), available.width()), qPrintable(Describe(window)));
    if (scroll->verticalScrollBar()->isVisible())
        QVERIFY2(Fills(frame.height(), available.height()), qPrintable(Describe(window)));
}

// Every tab shows where the window has room for the tab bar; where it has not, the window
// takes the whole width and the current tab, the last one too, stays in view.
void CheckTabs(TProgramFrame* window) {
    QTabBar* bar = window->PageControl()->tabBar();
    QRect room = bar->rect();
    bool arrows = false;
    for (auto* arrow : bar->findChildren<QToolButton*>()) {
        if (!arrow->isVisible())
            continue;
        arrows = true;
        const QRect at(arrow->mapTo(bar, QPoint(0, 0)), arrow->size());
        room.setRight(std::min(room.right(), at.left() - 1));
    }
    const QString where = Describe(window) + QStringLiteral(" tabs %1 of %2 in %3")
                                                 .arg(bar->sizeHint().width())
                                                 .arg(bar->count())
                                                 .arg(bar->width());
    if (!arrows) {
        for (int i = 0; i < bar->count(); ++i)
            QVERIFY2(room.contains(bar->tabRect(i)), qPrintable(where));
        return;
    }
    QVERIFY2(Fills(Frame(window).width(), window->screen()->availableGeometry().width()),
             qPrintable(where));
    for (const int page : {bar->count() - 1, 0}) {
        window->PageControl()->setCurrentIndex(page);
        QCOMPARE(bar->currentIndex(), page);
        QTRY_VERIFY2(room.contains(bar->tabRect(page)), qPrintable(where));
    }
}

// The last column of every key table reaches the table's right edge.
void CheckKeyTables(TProgramFrame* window) {
    TPageControl* pages = window->PageControl();
    for (int page = 0; page < pages->count(); ++page) {
        TKeyList* list = window->KeyListOfPage(page);
        if (!list)
            continue;
        pages->setCurrentIndex(page);
        QCOMPARE(pages->currentIndex(), page);
        QTRY_VERIFY(list->isVisible());
        QTRY_COMPARE(list->horizontalHeader()->length(), list->viewport()->width());
    }
    pages->setCurrentIndex(0);
}

// A desktop has a task bar: the window manager takes its strip along the bottom out of
// the available area, which is then less than the screen.
void ReserveTaskBar(QWidget& bar) {
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect whole = screen->geometry();
    const int height = 32;
    bar.setGeometry(whole.left(), whole.bottom() - height + 1, whole.width(), height);
    bar.show();
    QVERIFY(QTest::qWaitForWindowExposed(&bar));
    // The strut is told in the screen's own pixels.
    const qreal ratio = screen->devicePixelRatio();
    const QStringList strut{"0", "0", "0", QString::number(qRound(height * ratio)),
                            "0", "0", "0", "0",
                            "0", "0", "0", QString::number(qRound(whole.width() * ratio) - 1)};
    QProcess xprop;
    xprop.start("xprop", {"-id", QString::number(bar.winId()), "-f", "_NET_WM_STRUT_PARTIAL", "32c",
                          "-set", "_NET_WM_STRUT_PARTIAL", strut.join(',')});
    QVERIFY(xprop.waitForFinished());
    QCOMPARE(xprop.exitCode(), 0);
    QTRY_COMPARE(screen->availableGeometry().height(), whole.height() - height);
}

// A display of that size on a private X server with a window manager, for as long as
// the object lives.
class TDesktop {
public:
    // Empty once the server runs and its window manager has announced itself; otherwise
    // why not. A loaded machine may take long for either: the wait ends as soon as both
    // are there.
    QString Start(QSize screen, const QString& folder) {
        const QString xvfb = QStandardPaths::findExecutable("Xvfb");
        const QString wm = QStandardPaths::findExecutable("openbox");
        if (xvfb.isEmpty() || wm.isEmpty() || QStandardPaths::findExecutable("xprop").isEmpty())
            return QStringLiteral("Xvfb, openbox and xprop are needed (scripts/install-deps.sh)");
        const QDeadlineTimer deadline(kStartTime);
        const QString seconds = QString::number(kStartTime / 1000);
        // The server picks a free display and prints its number.
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        server_.start(xvfb, {"-displayfd", "1", "-screen", "0",
                             QStringLiteral("%1x%2x24").arg(screen.width()).arg(screen.height()),
                             "-nolisten", "tcp"});
        if (!server_.waitForStarted(Remaining(deadline)))
            return QStringLiteral("Xvfb did not start: ") + server_.errorString();
        while (!server_.canReadLine()) {
            if (server_.state() == QProcess::NotRunning)
                return Ended(server_, QStringLiteral("Xvfb"));
            if (deadline.hasExpired())
                return QStringLiteral("Xvfb printed no display number within %1 s").arg(seconds);
            server_.waitForReadyRead(Remaining(deadline));
        }
        display_ = QStringLiteral(":") + QString::fromLatin1(server_.readLine().trimmed());
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("DISPLAY", display_);
        env.insert("XDG_CONFIG_HOME", folder);
        wm_.setProcessEnvironment(env);
        wm_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        wm_.start(wm, {"--sm-disable"});
        if (!wm_.waitForStarted(Remaining(deadline)))
            return QStringLiteral("openbox did not start: ") + wm_.errorString();
        // The window manager is there once it has announced itself on the root window.
        QByteArray answer;
        while (!deadline.hasExpired()) {
            if (wm_.state() == QProcess::NotRunning)
                return Ended(wm_, QStringLiteral("openbox on ") + display_);
            QProcess query;
            query.setProcessEnvironment(env);
            query.setProcessChannelMode(QProcess::MergedChannels);
            query.start("xprop", {"-root", "_NET_SUPPORTING_WM_CHECK", "_NET_WORKAREA"});
            if (query.waitForFinished(Remaining(deadline)))
                answer = query.readAll().trimmed();
            if (answer.contains("window id") && answer.contains("_NET_WORKAREA(CARDINAL) ="))
                return {};
            QTest::qWait(100);
        }
        return QStringLiteral("openbox on %1 announced no _NET_SUPPORTING_WM_CHECK and "
                              "_NET_WORKAREA within %2 s; the root window has: %3")
            .arg(display_, seconds, QString::fromLocal8Bit(answer));
    }
    QString Display() const { return display_; }
    ~TDesktop() {
        for (QProcess* process : {&wm_, &server_}) {
            process->terminate();
            process->waitForFinished();
        }
    }

private:
    static constexpr int kStartTime = 60000;

    static int Remaining(const QDeadlineTimer& deadline) {
        return static_cast<int>(std::max<qint64>(1, deadline.remainingTime()));
    }

    // Its own messages precede the report: its error output goes to the test's.
    static QString Ended(const QProcess& process, const QString& name) {
        return QStringLiteral("%1 ended early (%2 %3)")
            .arg(name, process.exitStatus() == QProcess::CrashExit
                           ? QStringLiteral("crashed, signal")
                           : QStringLiteral("exit code"))
            .arg(process.exitCode());
    }

    // Destroyed in reverse: the window manager ends before its server.
    QProcess server_;
    QProcess wm_;
    QString display_;
};

} // namespace

class TScreensTest : public QObject {
    Q_OBJECT

    static void Displays() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("scale");
        for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)})
            for (const char* scale : {"1", "1.25", "1.5", "1.75"})
                QTest::newRow(qPrintable(QStringLiteral("%1x%2 at %3")
                                             .arg(screen.width())
                                             .arg(screen.height())
                                             .arg(QString::fromLatin1(scale))))
                    << screen << QString::fromLatin1(scale);
    }

    // Runs the window checks in a child process on the platform env chooses.
    static void RunChild(QProcessEnvironment env, const QTemporaryDir& dir) {
        env.insert("QT_ENABLE_HIGHDPI_SCALING", "1");
        env.insert(kChildVariable, "1");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"everyWindowFits", "screenIsTheOneAsked"});
        QVERIFY2(child.waitForStarted(), qPrintable(child.errorString()));
        QVERIFY(child.waitForFinished(120000));
        const QByteArray output = child.readAll();
        // The child's failures, without the rest of its report.
        QByteArray failures;
        for (const QByteArray& line : output.split('\n'))
            if (line.startsWith("FAIL!") || line.contains("Loc:"))
                failures += line + '\n';
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 failures.isEmpty() ? output.constData() : failures.constData());
        QVERIFY2(output.contains("PASS   : TScreensTest::everyWindowFits()"), output.constData());
    }

private slots:
    void init() { test::FailOnQtWarnings(); }

    void everyDisplay_data() { Displays(); }
    // Runs the window checks below on an offscreen display of that size and scaling.
    void everyDisplay() {
        if (qEnvironmentVariableIsSet(kChildVariable))
            QSKIP("runs in the parent process");
        QFETCH(QSize, screen);
        QFETCH(QString, scale);
        QTemporaryDir dir;
        const QString config = dir.filePath("screen.json");
        QFile file(config);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QStringLiteral("{\"screens\": [{\"name\": \"s\", \"x\": 0, \"y\": 0, "
                                  "\"width\": %1, \"height\": %2}]}")
                       .arg(screen.width())
                       .arg(screen.height())
                       .toUtf8());
        file.close();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen:configfile=" + config);
        env.insert("QT_SCALE_FACTOR", scale);
        RunChild(env, dir);
    }

    void everyDesktop_data() { Displays(); }
    // The same on an X server of that size with a window manager, which puts a title bar
    // and borders around every window, and a task bar; the scalings of the larger screen
    // come per screen.
    void everyDesktop() {
        if (qEnvironmentVariableIsSet(kChildVariable))
            QSKIP("runs in the parent process");
        QFETCH(QSize, screen);
        QFETCH(QString, scale);
        QTemporaryDir dir;
        // On a shared machine a window manager sometimes ends at once on a fresh server
        // (another program taking the display it found free): a second server then.
        std::unique_ptr<TDesktop> desktop;
        QString failure;
        for (int attempt = 0; attempt < 2; ++attempt) {
            desktop = std::make_unique<TDesktop>();
            failure = desktop->Start(screen, dir.filePath("wm"));
            if (failure.isEmpty())
                break;
            qInfo("%s; starting another", qPrintable(failure));
        }
        QVERIFY2(failure.isEmpty(), qPrintable("no X server with a window manager: " + failure));
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "xcb");
        env.insert("DISPLAY", desktop->Display());
        env.insert(screen.width() < 1920 ? "QT_SCALE_FACTOR" : "QT_SCREEN_SCALE_FACTORS", scale);
        RunChild(env, dir);
    }

    // In the child: the screen is the display the parent asked for.
    void screenIsTheOneAsked() {
        if (!qEnvironmentVariableIsSet(kChildVariable))
            QSKIP("runs in a child process");
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double scale = qEnvironmentVariable(qEnvironmentVariableIsSet("QT_SCALE_FACTOR")
                                                      ? "QT_SCALE_FACTOR"
                                                      : "QT_SCREEN_SCALE_FACTORS")
                                 .toDouble();
        QVERIFY(scale >= 1.0);
        QCOMPARE(screen->devicePixelRatio(), scale);
        // The logical size is rounded to whole pixels.
        const QSize native = screen->geometry().size() * scale;
        const auto near = [&](QSize wanted) {
            return std::abs(native.width() - wanted.width()) <= 1 &&
                   std::abs(native.height() - wanted.height()) <= 1;
        };
        QVERIFY2(near(QSize(1366, 768)) || near(QSize(1920, 1080)),
                 qPrintable(QStringLiteral("%1x%2").arg(native.width()).arg(native.height())));
    }

    void everyWindowFits() {
        if (!qEnvironmentVariableIsSet(kChildVariable))
            QSKIP("runs in a child process");
        test::TPrivateSettings settings;
        SetPortListHook([] { return QStringList{"COM1", "COM2", "COM3"}; });
        const auto unhook = qScopeGuard([] { SetPortListHook({}); });
        QWidget taskBar(nullptr, Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus);
        if (OnDesktop())
            ReserveTaskBar(taskBar);

        TfrmMainForm main;
        main.show();
        CheckPlaced(&main);
        TfrmSetCOMPortForm portForm(main.PortName(), &main);
        portForm.show();
        CheckPlaced(&portForm);
        portForm.hide();
        TfrmCommPortLocked failure(main.PortName());
        failure.show();
        CheckPlaced(&failure);
        failure.hide();
        TfrmAboutBox about(&main);
        about.show();
        CheckPlaced(&about);
        about.hide();
        TSiteRecorder sitesRegister;
        TfrmSites sites(sitesRegister, {}, &main);
        sites.show();
        CheckPlaced(&sites);
        sites.hide();
        TfrmSiteEdit siteForm(TSite{}, {}, &main);
        siteForm.show();
        CheckPlaced(&siteForm);
        siteForm.hide();
        THelpWindow help(&main);
        help.show();
        CheckPlaced(&help);
        help.hide();
        TfrmProgress progress(&main);
        progress.Begin(10);
        CheckPlaced(&progress);
        progress.End();

        for (const TPanelTypeInfo& type : PanelTypesInNameOrder()) {
            const int code = type.code;
            test::TTestHost host(code);
            const auto window = CreateProgramWindow(code, host, &main);
            QVERIFY(window);
            window->show();
            CheckPlaced(window.get());
            CheckScrolling(window.get());
            CheckTabs(window.get());
            CheckKeyTables(window.get());
            window->hide();
        }
    }
};

QTEST_MAIN(TScreensTest)
#include "tst_screens.moc"
