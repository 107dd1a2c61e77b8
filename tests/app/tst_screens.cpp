// Every window opens inside the screen on the displays installers use: 1366x768 and
// 1920x1080 at 100, 125 and 150 % scaling. Each display runs in a process of its own
// (the offscreen platform takes its screen at start-up); the windows are checked there.

#include "app/uAbout.h"
#include "app/uCommPortLocked.h"
#include "app/uMain.h"
#include "app/uSetPortForm.h"
#include "app/uSiteEdit.h"
#include "app/uSiteRecorder.h"
#include "app/uSites.h"
#include "editors/common/uProgramFrame.h"
#include "editors/uProgramWindows.h"
#include "platform/uComPort.h"
#include "uShellTest.h"
#include "uTestHost.h"
#include "uTestUtil.h"

#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdlib>
#include <functional>
#include <memory>

using namespace zorkan;

namespace {

const char* const kChildVariable = "ZORKAN_SCREEN_CHILD";

QString Describe(const QWidget* window) {
    const QRect frame = window->frameGeometry();
    const QRect available = window->screen()->availableGeometry();
    return QStringLiteral("%1: frame %2,%3 %4x%5 on %6x%7")
        .arg(window->objectName())
        .arg(frame.x())
        .arg(frame.y())
        .arg(frame.width())
        .arg(frame.height())
        .arg(available.width())
        .arg(available.height());
}

// Inside the screen, title bar included, and every child that the user must reach is
// inside the window.
void CheckPlaced(QWidget* window) {
    QVERIFY(QTest::qWaitForWindowExposed(window));
    const QRect available = window->screen()->availableGeometry();
    QVERIFY2(available.contains(window->frameGeometry()), qPrintable(Describe(window)));
    QVERIFY2(window->frameGeometry().top() >= available.top(), qPrintable(Describe(window)));
    for (auto* button : window->findChildren<QPushButton*>()) {
        if (!button->isVisibleTo(window))
            continue;
        const QRect inWindow(button->mapTo(window, QPoint(0, 0)), button->size());
        QVERIFY2(window->rect().contains(inWindow),
                 qPrintable(Describe(window) + QStringLiteral(" cuts ") + button->objectName()));
    }
}

} // namespace

class TScreensTest : public QObject {
    Q_OBJECT
private slots:
    void init() { test::FailOnQtWarnings(); }

    void everyDisplay_data() {
        QTest::addColumn<QSize>("screen");
        QTest::addColumn<QString>("scale");
        for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)})
            for (const char* scale : {"1", "1.25", "1.5"})
                QTest::newRow(qPrintable(QStringLiteral("%1x%2 at %3")
                                             .arg(screen.width())
                                             .arg(screen.height())
                                             .arg(QString::fromLatin1(scale))))
                    << screen << QString::fromLatin1(scale);
    }
    // Runs the window checks below on a display of that size and scaling.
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
        env.insert("QT_ENABLE_HIGHDPI_SCALING", "1");
        env.insert(kChildVariable, "1");
        env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
        QProcess child;
        child.setProcessEnvironment(env);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {"everyWindowFits", "screenIsTheOneAsked"});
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

    // In the child: the offscreen screen is the display the parent asked for.
    void screenIsTheOneAsked() {
        if (!qEnvironmentVariableIsSet(kChildVariable))
            QSKIP("runs in a child process");
        const QScreen* screen = QGuiApplication::primaryScreen();
        const double scale = qEnvironmentVariable("QT_SCALE_FACTOR").toDouble();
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
        QVERIFY2(sitesRegister.EnsureOpen(&main), qPrintable(sitesRegister.Register().ErrorText()));
        TfrmSites sites(sitesRegister, {}, &main);
        sites.show();
        CheckPlaced(&sites);
        sites.hide();
        TfrmSiteEdit siteForm(TSite{}, {}, &main);
        siteForm.show();
        CheckPlaced(&siteForm);
        siteForm.hide();

        for (const int code :
             {ptLasta, ptOrvel, ptMelorn, ptTimbra, ptTimbra2, ptSormaConsole, ptSormaKeyboard}) {
            test::TTestHost host(code);
            const auto window = CreateProgramWindow(code, host, &main);
            QVERIFY(window);
            window->show();
            CheckPlaced(window.get());
            // What does not fit is there to scroll to, never cut off.
            auto* scroll = window->findChild<QScrollArea*>();
            QVERIFY(scroll);
            const QSize pages = window->Content()->minimumSizeHint();
            const QSize shown = scroll->viewport()->size();
            if (pages.width() > shown.width())
                QVERIFY2(scroll->horizontalScrollBar()->isVisible(),
                         qPrintable(Describe(window.get())));
            if (pages.height() > shown.height())
                QVERIFY2(scroll->verticalScrollBar()->isVisible(),
                         qPrintable(Describe(window.get())));
            window->hide();
        }
    }
};

QTEST_MAIN(TScreensTest)
#include "tst_screens.moc"
