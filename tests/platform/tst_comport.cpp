#include "platform/system/uComPort.h"
#include "uSimFixture.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTest>

#include <unistd.h>

using namespace zorkan;

namespace {
// The simulator answers the presence probe with one "O".
const QByteArray kProbe(1, 0x01);

qint64 ResidentBytes() {
    QFile statm("/proc/self/statm");
    if (!statm.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    return fields.size() > 1 ? fields[1].toLongLong() * sysconf(_SC_PAGESIZE) : -1;
}
} // namespace

class TestComPort : public QObject {
    Q_OBJECT
private slots:
    void openFailsOnMissingDevice_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("empty") << QString();
        QTest::newRow("COM name on Linux") << "COM1";
        QTest::newRow("missing path") << "/dev/zorkan-no-such-port";
    }
    void openFailsOnMissingDevice() {
        QFETCH(QString, name);
        TComPort port(kPortTimeouts);
        port.SetPortName(name);
        QVERIFY(!port.Open());
        QVERIFY(port.LastCallFailed());
        QVERIFY(!port.IsOpen());
        char c = 0;
        QCOMPARE(port.Read(&c, 1), -1);
        QCOMPARE(port.Write(kProbe), -1);
    }

    // A pty refuses DTR/RTS and the low-latency request but carries data; the open must
    // not fail on that.
    void opensPtyByPathAndByDevName() {
        sim::TPanelSimulator sim;
        QVERIFY(sim.Start());
        const QString path = sim.SlavePath();
        QVERIFY(path.startsWith("/dev/"));
        for (const QString& name : {path, path.mid(5)}) {
            TComPort port(kPortTimeouts);
            port.SetPortName(name);
            QVERIFY2(port.Open(), qPrintable(name));
            QCOMPARE(port.PortName(), name);
            QVERIFY(!port.LowLatency());
            QVERIFY(port.Purge());
            QCOMPARE(port.Write(kProbe), 1);
            char c = 0;
            QCOMPARE(port.Read(&c, 1), 1);
            QCOMPARE(c, 'O');
            QVERIFY(!port.LastCallFailed());
            port.Close();
            QVERIFY(!port.IsOpen());
        }
    }

    void readReturnsAsSoonAsCountArrived() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        TComPort& port = f.port;
        QCOMPARE(port.Write(QByteArray(3, 0x01)), 3);
        QElapsedTimer clock;
        clock.start();
        char buffer[3] = {};
        QCOMPARE(port.Read(buffer, 3), 3);
        QVERIFY(clock.elapsed() < 300); // not the fixture's time-out
        QCOMPARE(QByteArray(buffer, 3), QByteArray("OOO"));
    }

    // A read lasts 200 ms at most and a short one is no error.
    void shortReadEndsAfterTotalTimeOut() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        TComPort& port = f.port;
        port.SetReadTotalTimeout(kReadTotalTimeoutMs);
        QCOMPARE(port.Write(kProbe), 1);
        QElapsedTimer clock;
        clock.start();
        char buffer[2] = {};
        QCOMPARE(port.Read(buffer, 2), 1);
        const qint64 ms = clock.elapsed();
        QVERIFY2(ms >= 195 && ms < 1000, qPrintable(QString::number(ms)));
        QVERIFY(!port.LastCallFailed());
    }

    void purgeDiscardsUnreadInput() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        TComPort& port = f.port;
        QCOMPARE(port.Write(kProbe), 1);
        QTRY_COMPARE(f.sim.Commands().size(), 1);
        QTest::qWait(20);
        QVERIFY(port.Purge());
        char c = 0;
        QCOMPARE(port.Read(&c, 1), 0);
    }

    // A line that babbles on after the probe costs no memory while the program idles in
    // its event loop: the port keeps a few KB and leaves the rest on the line. Noise is
    // no reply, and once the babble stops the next command is answered as usual.
    void floodingPeerHoldsMemoryFlat() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        sim::TFaults flood;
        flood.floodAfterCommands = 1;
        f.sim.SetFaults(flood);
        QCOMPARE(f.port.Write(kProbe), 1);
        QTest::qWait(500);
        const qint64 before = ResidentBytes();
        QVERIFY(before > 0);
        QTest::qWait(5000);
        const qint64 grown = ResidentBytes() - before;
        qInfo("resident memory over 5 s of flood: %+lld KB", grown / 1024);
        QVERIFY2(grown < 4 * 1024 * 1024, qPrintable(QString::number(grown)));

        QVERIFY(!f.link.ReadBlock(0));
        f.sim.SetFaults({});
        QTRY_VERIFY(f.link.ReadBlock(0));
        QCOMPARE(f.link.ReplyBuffer(), QByteArray(32, '0'));
    }

    void vanishedDeviceFailsAtOnce() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        TComPort& port = f.port;
        f.sim.Stop();
        QElapsedTimer clock;
        clock.start();
        char buffer[32];
        QCOMPARE(port.Read(buffer, 32), -1);
        QVERIFY(port.LastCallFailed());
        // Well inside the fixture's time-out, which a hang would reach.
        QVERIFY2(clock.elapsed() < 300, qPrintable(QString::number(clock.elapsed())));
    }

    void listIsSorted() {
        const QStringList names = TComPort::ListPorts();
        QStringList sorted = names;
        sorted.sort();
        QCOMPARE(names, sorted);
    }
};

QTEST_GUILESS_MAIN(TestComPort)
#include "tst_comport.moc"
