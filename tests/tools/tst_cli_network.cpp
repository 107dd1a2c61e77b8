// zorkan-cli through network serial servers: the simulator serving TCP itself, and a real
// serial server in front of the simulator's pseudo-terminal with a raw and a Telnet (COM
// port control) accepter. Files and the simulator's memory are compared byte for byte.

#include "core/uBlockMap.h"
#include "core/uBytes.h"
#include "core/uConfigFile.h"
#include "core/uPanelTypes.h"
#include "link/uTransfer.h"
#include "uCliRun.h"
#include "uNetFaults.h"
#include "uPanelSim.h"
#include "uRecordBytes.h"
#include "uSerialServer.h"

#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace zorkan;
using zorkan::test::Cli;
using namespace zorkan::test::records;
using zorkan::test::TNetFault;
using zorkan::test::TRun;

namespace {

enum class TVia { SimulatorTcp, SimulatorTcp6, ServerRaw, ServerTelnet };

// The simulator reached over the network the way a row asks.
struct TNetRig {
    sim::TPanelSimulator sim;
    test::TSerialServer server;
    QString port;

    bool Start(TVia via) {
        switch (via) {
        case TVia::SimulatorTcp:
            if (!sim.StartTcp(QStringLiteral("127.0.0.1"), 0))
                return false;
            port = QStringLiteral("tcp://127.0.0.1:%1").arg(sim.TcpPort());
            return true;
        case TVia::SimulatorTcp6:
            if (!sim.StartTcp(QStringLiteral("::1"), 0))
                return false;
            port = QStringLiteral("tcp://[::1]:%1").arg(sim.TcpPort());
            return true;
        case TVia::ServerRaw:
        case TVia::ServerTelnet:
            if (!sim.Start() || !server.Start(sim.SlavePath()))
                return false;
            port = via == TVia::ServerRaw ? server.RawName() : server.TelnetName();
            return true;
        }
        return false;
    }
};

} // namespace

class TestCliNetwork : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }

private slots:
    // Read, then write with verify, of every panel type over every kind of network line.
    void readsAndWritesEveryPanelType_data() {
        QTest::addColumn<int>("via");
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("code");
        const struct {
            const char* name;
            TVia via;
        } vias[] = {{"simulator tcp", TVia::SimulatorTcp},
                    {"server raw", TVia::ServerRaw},
                    {"server telnet", TVia::ServerTelnet}};
        for (const auto& via : vias)
            for (const TPanelTypeInfo& type : PanelTypesInNameOrder())
                QTest::addRow("%s %s", via.name, type.cliName)
                    << int(via.via) << QString::fromLatin1(type.cliName) << int(type.code);
        QTest::newRow("simulator tcp over IPv6 orvel")
            << int(TVia::SimulatorTcp6) << QStringLiteral("orvel") << int(ptOrvel);
    }
    void readsAndWritesEveryPanelType() {
        QFETCH(int, via);
        QFETCH(QString, type);
        QFETCH(int, code);
        TNetRig rig;
        QVERIFY2(rig.Start(TVia(via)), qPrintable(rig.server.Log()));
        const int adapterType = AdapterTypeCode(code);
        const QByteArray memory = PatternMemory(code + 1);
        rig.sim.SetMemory(adapterType, memory);

        const TRun read = Cli({"read", "--port", rig.port, "--type", type, Path("panel.dat")});
        QCOMPARE(read.err, QString());
        QCOMPARE(read.status, 0);
        QCOMPARE(ReadFile(Path("panel.dat")), BuildConfigFile(code, RecordOf(code, memory)));

        const std::vector<std::uint8_t> record = RecordOf(code, PatternMemory(code + 60));
        QVERIFY(WriteFile(Path("new.dat"), BuildConfigFile(code, record)));
        const TRun write = Cli({"write", "--port", rig.port, "--verify", Path("new.dat")});
        QCOMPARE(write.err, QString());
        QCOMPARE(write.status, 0);
        QCOMPARE(rig.sim.Memory(adapterType), MemoryOf(code, record, memory));
    }

    // The simulator's line faults behave over the network as on a serial line: the read
    // stops at the block with the page's text, a character too many included.
    void simulatorFaultsOverTheNetwork_data() {
        QTest::addColumn<int>("via");
        QTest::addColumn<QString>("fault");
        for (const auto& [name, via] : {std::pair{"simulator tcp", TVia::SimulatorTcp},
                                        std::pair{"server raw", TVia::ServerRaw},
                                        std::pair{"server telnet", TVia::ServerTelnet}})
            for (const char* fault : {"extra end", "extra front", "short reply", "garbled"})
                QTest::addRow("%s, %s", name, fault) << int(via) << QString::fromLatin1(fault);
    }
    void simulatorFaultsOverTheNetwork() {
        QFETCH(int, via);
        QFETCH(QString, fault);
        TNetRig rig;
        QVERIFY2(rig.Start(TVia(via)), qPrintable(rig.server.Log()));
        const TBlockMap& map = *FindBlockMap(ptOrvel);
        const auto steps = TransferSteps(map);
        const TBlockStep& step = steps[steps.size() / 2];
        sim::TFaults faults;
        (fault == "extra end"     ? faults.extraEndBlock
         : fault == "extra front" ? faults.extraFrontBlock
         : fault == "short reply" ? faults.shortReplyBlock
                                  : faults.garbledReplyBlock) = step.block;
        rig.sim.SetFaults(faults);
        const TRun run = Cli({"read", "--port", rig.port, "--type", "orvel", Path("o.dat")});
        QCOMPARE(run.status, 3);
        QCOMPARE(run.err, QString::fromUtf8(kReadFailedMessage) + "\n" +
                              QString::fromStdString(ReadFailureText(map, step)) + "\n");
        QVERIFY(!QFile::exists(Path("o.dat")));
    }

    // The simulator program itself serves TCP with --tcp and names the port it took.
    void simulatorProgramServesTcp() {
        QProcess simulator;
        simulator.start(qEnvironmentVariable("ZORKAN_SIM_BIN"),
                        {"--tcp", "127.0.0.1:0", "--sample"});
        QVERIFY(simulator.waitForStarted());
        QVERIFY(simulator.waitForReadyRead(10000));
        const QString line = QString::fromUtf8(simulator.readLine()).trimmed();
        const auto match =
            QRegularExpression(QStringLiteral("^TCP 127\\.0\\.0\\.1:(\\d+)$")).match(line);
        QVERIFY2(match.hasMatch(), qPrintable(line));
        const QString port = QStringLiteral("tcp://127.0.0.1:") + match.captured(1);
        const TRun read = Cli({"read", "--port", port, "--type", "orvel", Path("o.dat")});
        QCOMPARE(read.err, QString());
        QCOMPARE(read.status, 0);
        QCOMPARE(ReadFile(Path("o.dat")).size(), 1 + kOrvelRecordSize);
        simulator.write("quit\n");
        QVERIFY(simulator.waitForFinished(10000));
        QCOMPARE(simulator.exitCode(), 0);
    }

    // Names that are no network address, or a server that is not there, are the usual
    // port failure naming what the user gave.
    void unusableAddressesArePortFailures_data() {
        QTest::addColumn<QString>("port");
        QTest::newRow("no port number") << "tcp://127.0.0.1";
        QTest::newRow("port out of range") << "tcp://127.0.0.1:70000";
        QTest::newRow("bare IPv6 literal") << "tcp://::1:4001";
        QTest::newRow("refused") << QStringLiteral("tcp://127.0.0.1:%1").arg(test::FreeTcpPort());
        QTest::newRow("refused telnet")
            << QStringLiteral("rfc2217://127.0.0.1:%1").arg(test::FreeTcpPort());
        QTest::newRow("name does not resolve") << "tcp://no-such-host.invalid:4001";
    }
    void unusableAddressesArePortFailures() {
        QFETCH(QString, port);
        const TRun run = Cli({"read", "--port", port, "--type", "lasta", Path("l.dat")});
        QCOMPARE(run.status, 3);
        QCOMPARE(run.err,
                 QStringLiteral("Внимание! Ошибка инициализации COM порта.\n") + port + "\n");
        QVERIFY(!QFile::exists(Path("l.dat")));
    }

    // A server that misbehaves at a command: the probe's warning or the read's message
    // with the page of the block it happened at, no file, and no wait beyond the
    // time-outs (the first reply may take the connect time-out, every later one its own).
    void hostileServers_data() {
        QTest::addColumn<int>("fault");
        QTest::addColumn<int>("faultAt");
        QTest::addColumn<QString>("err");
        const TBlockMap& map = *FindBlockMap(ptTimbra);
        const auto steps = TransferSteps(map);
        // Commands: the probe, the start-up selection, the read's selection, then blocks.
        const QString atBlock7 = QString::fromUtf8(kReadFailedMessage) + "\n" +
                                 QString::fromStdString(ReadFailureText(map, steps[6])) + "\n";
        const QString noAdapter = "Внимание! Адаптер программирования не обнаружен.\n";
        QTest::newRow("never answers") << int(test::TNetFault::Silent) << 1 << noAdapter;
        QTest::newRow("half-open at connect") << int(test::TNetFault::HalfOpen) << 1 << noAdapter;
        QTest::newRow("drops mid-transfer") << int(test::TNetFault::Drop) << 10 << atBlock7;
        QTest::newRow("stops answering mid-transfer")
            << int(test::TNetFault::Silent) << 10 << atBlock7;
        QTest::newRow("half-open mid-transfer") << int(test::TNetFault::HalfOpen) << 10 << atBlock7;
        QTest::newRow("junk") << int(test::TNetFault::Junk) << 10 << atBlock7;
        // Where the babble first meets a reply is the line's affair: the first line only.
        QTest::newRow("flood") << int(test::TNetFault::Flood) << 10
                               << QString::fromUtf8(kReadFailedMessage) + "\n";
    }
    void hostileServers() {
        QFETCH(int, fault);
        QFETCH(int, faultAt);
        QFETCH(QString, err);
        test::THostileServer server(test::TNetFault(fault), faultAt);
        QVERIFY(server.Start());
        QElapsedTimer clock;
        clock.start();
        const TRun run = Cli({"read", "--port", server.Name(), "--type", "timbra", Path("t.dat")});
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        QCOMPARE(run.status, 3);
        if (TNetFault(fault) == test::TNetFault::Flood)
            QCOMPARE(run.err.left(err.size()), err);
        else
            QCOMPARE(run.err, err);
        QVERIFY(!QFile::exists(Path("t.dat")));
    }
};

QTEST_GUILESS_MAIN(TestCliNetwork)
#include "tst_cli_network.moc"
