// zorkan-cli through a network line with a real delay: a proxy that holds every byte
// 100 ms each way between the program and a real serial server in front of the simulator.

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

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace zorkan;
using namespace zorkan::test::records;
using zorkan::test::Cli;
using zorkan::test::TRun;

class TestCliNetworkDelay : public QObject {
    Q_OBJECT
private:
    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }

private slots:
    // 100 ms each way between the program and a real serial server: the round trip
    // measured at connect stretches each reply's time-out, so the eight-loop panel reads
    // and writes; a 3 s stall fails at the block where it happened with the page's text.
    void delayedLine_data() {
        QTest::addColumn<bool>("telnet");
        QTest::newRow("raw") << false;
        QTest::newRow("telnet") << true;
    }
    void delayedLine() {
        QFETCH(bool, telnet);
        sim::TPanelSimulator sim;
        test::TSerialServer server;
        QVERIFY(sim.Start());
        QVERIFY2(server.Start(sim.SlavePath()), qPrintable(server.Log()));
        const QString serverName = telnet ? server.TelnetName() : server.RawName();
        const quint16 serverPort = quint16(serverName.section(':', -1).toUInt());
        const int adapterType = AdapterTypeCode(ptTimbra);
        const QByteArray memory = PatternMemory(3);
        sim.SetMemory(adapterType, memory);
        const QString scheme = telnet ? "rfc2217" : "tcp";
        {
            test::TDelayProxy proxy(serverPort, 100);
            QVERIFY(proxy.Start());
            const QString port = QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(proxy.Port());
            const TRun read = Cli({"read", "--port", port, "--type", "timbra", Path("t.dat")});
            QCOMPARE(read.err, QString());
            QCOMPARE(read.status, 0);
            QCOMPARE(ReadFile(Path("t.dat")),
                     BuildConfigFile(ptTimbra, RecordOf(ptTimbra, memory)));
            const std::vector<std::uint8_t> record = RecordOf(ptTimbra, PatternMemory(77));
            QVERIFY(WriteFile(Path("new.dat"), BuildConfigFile(ptTimbra, record)));
            const TRun write = Cli({"write", "--port", port, Path("new.dat")});
            QCOMPARE(write.err, QString());
            QCOMPARE(write.status, 0);
            QCOMPARE(sim.Memory(adapterType), MemoryOf(ptTimbra, record, memory));
        }
        const TBlockMap& map = *FindBlockMap(ptTimbra);
        const auto steps = TransferSteps(map);
        for (const bool write : {false, true}) {
            test::TDelayProxy proxy(serverPort, 100);
            const std::uint8_t block = steps[19].block;
            proxy.StallAt(QByteArray(1, write ? '\x04' : '\x03') + ByteToHex(block).c_str(), 3000);
            QVERIFY(proxy.Start());
            const QString port = QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(proxy.Port());
            const TRun run =
                write ? Cli({"write", "--port", port, Path("new.dat")})
                      : Cli({"read", "--port", port, "--type", "timbra", Path("stalled.dat")});
            QCOMPARE(run.status, 3);
            const QString expected =
                write ? QString::fromUtf8(kWriteFailedMessage) + "\n" +
                            QString::fromStdString(WriteFailureText(map, steps[19])) + "\n"
                      : QString::fromUtf8(kReadFailedMessage) + "\n" +
                            QString::fromStdString(ReadFailureText(map, steps[19])) + "\n";
            QCOMPARE(run.err, expected);
            QVERIFY(!QFile::exists(Path("stalled.dat")));
        }
    }
};

QTEST_GUILESS_MAIN(TestCliNetworkDelay)
#include "tst_cli_network_delay.moc"
