// The main window on a network serial server: the status bar names the server, and a
// server that misbehaves ends in the same messages and line states as a serial line,
// with "Переподключить" taking the line up again once the server behaves.

#include "app/uMain.h"
#include "core/uPanelTypes.h"
#include "link/uTransfer.h"
#include "platform/system/uSettings.h"
#include "uEndToEnd.h"
#include "uNetFaults.h"
#include "uPanelSim.h"
#include "uShellTest.h"
#include "uTestUtil.h"

#include <QAction>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace zorkan;
using test::TNetFault;

namespace {

QString LineText(const TfrmMainForm& main) {
    return test::Find<QLabel>(&main, "lblLineStatus")->text();
}

// The main window started on a port, the setting naming it.
struct TNetMain {
    test::TPrivateSettings settings;
    std::unique_ptr<TfrmMainForm> main;

    void Start(const QString& port) {
        WritePortSetting(port);
        main = std::make_unique<TfrmMainForm>();
        main->show();
        main->PortName() = port;
        main->OpenPort();
    }
    void Reconnect() { test::Find<QAction>(main.get(), "mnuMainMenu_Action_Reconnect")->trigger(); }
};

} // namespace

class TestNetwork : public QObject {
    Q_OBJECT
private slots:
    void init() { test::FailOnQtWarnings(); }
    void cleanup() { test::CloseEverything(); }

    // "Сервер HOST:PORT: ..." in every state of the line.
    void lineStateNamesTheServer() {
        sim::TPanelSimulator sim;
        QVERIFY(sim.StartTcp(QStringLiteral("127.0.0.1"), 0));
        const QString address = QStringLiteral("127.0.0.1:%1").arg(sim.TcpPort());
        test::TMessageCapture messages;
        TNetMain rig;
        rig.Start("tcp://" + address);
        QCOMPARE(LineText(*rig.main), "Сервер " + address + ": адаптер и прибор отвечают");
        QCOMPARE(messages.Texts(), QStringList());

        sim::TFaults faults;
        faults.noPanel = true;
        sim.SetFaults(faults);
        rig.Reconnect();
        QCOMPARE(LineText(*rig.main), "Сервер " + address + ": прибор не отвечает");
        faults.noPanel = false;
        faults.noAdapter = true;
        sim.SetFaults(faults);
        rig.Reconnect();
        QCOMPARE(LineText(*rig.main), "Сервер " + address + ": адаптер не отвечает");

        sim.Stop();
        messages.messages.clear();
        rig.Reconnect();
        QCOMPARE(messages.Texts(), QStringList{"Внимание! Ошибка инициализации COM порта."});
        QCOMPARE(LineText(*rig.main), "Сервер " + address + ": порт не открыт");
    }

    // A server that misbehaves during "Считать": the read's message with "Переподключить",
    // no record, the line state a serial line would show; reconnecting once the server
    // behaves takes the line up again. Nothing waits longer than the time-outs.
    void hostileServerDuringRead_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("lineAtFailure");
        QTest::newRow("drops the connection") << int(TNetFault::Drop) << "адаптер не отвечает";
        QTest::newRow("stops answering") << int(TNetFault::Silent) << "прибор не отвечает";
        QTest::newRow("half-open") << int(TNetFault::HalfOpen) << "прибор не отвечает";
        QTest::newRow("junk") << int(TNetFault::Junk) << "прибор не отвечает";
        QTest::newRow("flood") << int(TNetFault::Flood) << "прибор не отвечает";
    }
    void hostileServerDuringRead() {
        QFETCH(int, fault);
        QFETCH(QString, lineAtFailure);
        // The probe and its selection, the list's selection, the read's, then blocks.
        test::THostileServer server(TNetFault(fault), 10);
        QVERIFY(server.Start());
        TNetMain rig;
        rig.Start(server.Name());
        QCOMPARE(LineText(*rig.main), "Сервер " + server.Address() + ": адаптер и прибор отвечают");
        test::SelectPanelType(*rig.main, ptTimbra);

        test::TMessageCapture messages;
        messages.answers << "Переподключить";
        QString lineShown;
        messages.beforeAnswer = [&](const TMessage&) {
            lineShown = LineText(*rig.main);
            server.Disarm();
        };
        QElapsedTimer clock;
        clock.start();
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnLoadConfig"));
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(messages.Texts(), QStringList{QString::fromUtf8(kReadFailedMessage)});
        QCOMPARE(messages.messages[0].buttons, (QStringList{"OK", "&Переподключить"}));
        QCOMPARE(lineShown, "Сервер " + server.Address() + ": " + lineAtFailure);
        QVERIFY(!rig.main->HasRecord());
        QVERIFY(!rig.main->ProgramWindowOpen());
        QCOMPARE(LineText(*rig.main), "Сервер " + server.Address() + ": адаптер и прибор отвечают");
    }

    // A server that accepts and never answers is an adapter that does not answer: the
    // start-up warning, within the connect time-out and the reply's.
    void silentServerAtConnect() {
        test::THostileServer server(TNetFault::Silent, 1);
        QVERIFY(server.Start());
        test::TMessageCapture messages;
        TNetMain rig;
        QElapsedTimer clock;
        clock.start();
        rig.Start(server.Name());
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(messages.Texts(), QStringList{"Внимание! Адаптер программирования не обнаружен."});
        QCOMPARE(LineText(*rig.main), "Сервер " + server.Address() + ": адаптер не отвечает");
        server.Disarm();
        rig.Reconnect();
        QCOMPARE(LineText(*rig.main), "Сервер " + server.Address() + ": адаптер и прибор отвечают");
    }
};

QTEST_MAIN(TestNetwork)
#include "tst_network.moc"
