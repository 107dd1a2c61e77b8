#include "core/uKeyCodes.h"
#include "core/uPanelTypes.h"
#include "link/uTransfer.h"
#include "uSampleImages.h"
#include "uSimFixture.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace zorkan;

namespace {

// A failed read gives an empty array and a short one just the bytes that came. Asking for one byte
// more than expected therefore exposes a surplus reply, at the cost of waiting out the port's
// timeout.
QByteArray ReadAll(TComPort& port, int count) {
    QByteArray bytes(count, '\0');
    const int got = port.Read(bytes.data(), count);
    bytes.resize(got < 0 ? 0 : got);
    return bytes;
}

// The transfer engine needs a progress receiver; the test judges by ReadImage's result alone.
class TNoProgress : public ITransferProgress {
public:
    void Begin(int) override {}
    void Advance() override {}
    void End() override {}
};

} // namespace

class TestPanelSim : public QObject {
    Q_OBJECT
private slots:
    // A port client that still holds a vanished terminal's name locked (an unplugged
    // line not closed yet) must not make the next simulator's terminal refuse to open.
    void avoidsTerminalNamesLockedByAPortClient() {
        sim::TPanelSimulator first;
        QVERIFY(first.Start());
        const QString used = first.SlavePath();
        // Stopping frees the terminal's name, so the system may give the same one to the next
        // simulator; the lock below makes that name unusable.
        first.Stop();
        QFile lock(QStringLiteral("/var/lock/LCK..") +
                   QString(used).remove(QRegularExpression("^/dev/")).replace('/', '_'));
        // NewOnly fails when the file exists, so another program's lock is never overwritten. For
        // /dev/pts/5 the name is LCK..pts_5: the /dev/ prefix goes and the remaining slash becomes
        // an underscore.
        if (!lock.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            QSKIP("the lock folder takes no file here");
        // A live process (this one) holds it, as a port client's lock would.
        lock.write(QByteArray::number(QCoreApplication::applicationPid()) + '\n' +
                   QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8() + '\n' +
                   QSysInfo::machineHostName().toUtf8() + '\n');
        // Closing flushes the process number, program name and host name, so the lock is complete
        // before the second simulator starts.
        lock.close();
        test::TSimFixture second;
        const bool started = second.Start();
        const QString path = second.sim.SlavePath();
        // The lock goes before the checks, because a failing QVERIFY returns at once and would
        // leave it in the system's folder. For the same reason the result and the path were saved
        // first.
        lock.remove();
        QVERIFY2(started, qPrintable(path));
        QVERIFY(path != used);
    }

    // The line carries no framing: pieces and runs of commands are taken apart by length.
    void takesCommandsApartByLength_data() {
        QTest::addColumn<QList<QByteArray>>("pieces");
        QTest::addColumn<QByteArray>("replies");
        QTest::addColumn<QList<QByteArray>>("commands");
        // The literal is split because a hex escape swallows all hex digits after it: "\x0202"
        // would be one character, not a command byte and two digits.
        const QByteArray select02("\x02"
                                  "02");
        QTest::newRow("split select") << QList<QByteArray>{"\x02", "0", "2"} << QByteArray("O")
                                      << QList<QByteArray>{select02};
        // A write is 35 bytes: the command byte, two digits of block number and 32 digits of data.
        // The pieces hold 2, 21 and 12 of them, cutting through the block number and the data, and
        // one "O" comes for the whole.
        QTest::newRow("split write")
            << QList<QByteArray>{"\x04"
                                 "0",
                                 "1" + QByteArray(20, '0'), QByteArray(12, '0')}
            << QByteArray("O")
            << QList<QByteArray>{"\x04"
                                 "01" +
                                 QByteArray(32, '0')};
        QTest::newRow("several in one piece")
            << QList<QByteArray>{"\x01" + select02 + "\x01"} << QByteArray("OOO")
            << QList<QByteArray>{"\x01", select02, "\x01"};
        // Bytes that start no command are dropped before and after a valid one, and neither get a
        // reply nor appear among the recorded commands.
        QTest::newRow("garbage dropped") << QList<QByteArray>{"zz\xff"
                                                              "\x01"
                                                              "Q"}
                                         << QByteArray("O") << QList<QByteArray>{"\x01"};
        // A read needs two digits after 0x03. Here 0x01 comes in place of the second, so the read
        // is forgotten without a reply and only the new command is answered.
        QTest::newRow("command byte restarts an unfinished one")
            << QList<QByteArray>{"\x03"
                                 "1"
                                 "\x01"}
            << QByteArray("O") << QList<QByteArray>{"\x01"};
    }
    void takesCommandsApartByLength() {
        QFETCH(QList<QByteArray>, pieces);
        QFETCH(QByteArray, replies);
        QFETCH(QList<QByteArray>, commands);
        test::TSimFixture f;
        QVERIFY(f.Start());
        for (const QByteArray& piece : pieces) {
            QCOMPARE(f.port.Write(piece), int(piece.size()));
            // The pause lets the simulator take each piece by itself; written back to back, they
            // could arrive as one and the split would go untested.
            QTest::qWait(10);
        }
        QCOMPARE(ReadAll(f.port, int(replies.size()) + 1), replies);
        QCOMPARE(f.sim.Commands(), commands);
    }

    void memoryPerAdapterType() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        // One byte marks each memory, 0x10 for type 0 up to 0x15 for type 5. The simulator fills
        // the rest with zeros, so Memory still returns the full size.
        for (int type = 0; type < sim::kAdapterTypes; ++type)
            f.sim.SetMemory(type, QByteArray(1, char(0x10 + type)));
        QCOMPARE(f.sim.SelectedType(), 0);
        QCOMPARE(f.sim.Memory(5).size(), sim::kMemorySize);
        for (int code : {0, 3, 4, 6, 7}) {
            QVERIFY(f.link.SelectDeviceType(code));
            QCOMPARE(f.sim.SelectedType(), int(AdapterTypeCode(code)));
            QVERIFY(f.link.ReadBlock(0));
            // The reply is hex text, two digits a byte: for adapter type 2 it begins "1200", the
            // mark and then the first filler byte.
            QCOMPARE(f.link.ReplyBuffer().left(4),
                     QByteArray::number(0x10 + AdapterTypeCode(code), 16) + "00");
        }
        // The write goes to the type selected last, by code 7, which is adapter type 2. 32 digits
        // "F" make 16 bytes of 0xFF, and the same block of type 0 must stay zero.
        QVERIFY(f.link.WriteBlock(255, QByteArray(32, 'F')));
        QCOMPARE(f.sim.Block(2, 255), QByteArray(16, char(0xFF)));
        QCOMPARE(f.sim.Block(0, 255), QByteArray(16, '\0'));
    }

    void deadLineAfterCommands() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        sim::TFaults faults;
        // The first two commands are answered and everything after them is met with silence.
        faults.dropAfterCommands = 2;
        f.sim.SetFaults(faults);
        QVERIFY(f.link.ReadBlock(0));
        QVERIFY(f.link.ReadBlock(1));
        QVERIFY(!f.link.ReadBlock(2));
        QVERIFY(f.link.ReadKeyCode().isEmpty());
        // Unanswered commands are recorded too, and four entries for four calls also show that the
        // link doesn't repeat a failed read. The empty key code alone would prove nothing, as it
        // also means that no key is held.
        QCOMPARE(f.sim.Commands().size(), 4);
    }

    void heldKey() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        f.sim.SetKey("01020304050607");
        // The key code comes back with its bytes, not its digits, in reverse order: 01 02 ... 07
        // turns into 07 06 ... 01.
        QCOMPARE(f.link.ReadKeyCode(), QString("07060504030201"));
        f.sim.SetKey({});
        QVERIFY(f.link.ReadKeyCode().isEmpty());
    }

    // Paced at 9600 baud a block read never takes less than its wire time (35 bytes of
    // 10 bits). How close it comes is the transfer benchmark's business.
    void pacingNeverBeatsWireTime() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        f.sim.SetBaudRate(9600);
        // Three command bytes and 32 reply digits, ten bits each: 350 / 9600 is about 36.5 ms.
        constexpr double kWireSeconds = 35 * 10.0 / 9600;
        std::vector<double> ratios;
        QElapsedTimer clock;
        for (int i = 0; i < 31; ++i) {
            clock.start();
            QVERIFY(f.link.ReadBlock(std::uint8_t(i)));
            ratios.push_back(double(clock.nsecsElapsed()) / 1e9 / kWireSeconds);
        }
        // Sorting puts the least ratio in front and, with 31 samples, the median at index 15.
        std::sort(ratios.begin(), ratios.end());
        qInfo("block read / wire time: least %.4f, median %.4f, most %.4f", ratios.front(),
              ratios[ratios.size() / 2], ratios.back());
        // The least ratio decides, since a single read that is too fast breaks the rule. The
        // margin of 0.001 is about 36 microseconds of one read.
        QVERIFY(ratios.front() >= 0.999);
    }

    // The exchange times follow the commands; a held reply, as a converter's latency
    // timer holds it, is never passed on before its wire time and the hold are over.
    void exchangeTimesWithHeldReplies() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        f.sim.SetBaudRate(9600);
        f.sim.SetReplyDelayMs(16);
        QVERIFY(f.link.ReadBlock(0));
        QVERIFY(f.link.WriteBlock(1, QByteArray(32, '0')));
        QVERIFY(f.link.ReadKeyCode().isEmpty()); // no key: no reply
        const QList<sim::TExchangeTime> times = f.sim.ExchangeTimes();
        QCOMPARE(times.size(), f.sim.Commands().size());
        QCOMPARE(times.size(), 3);
        // Whole-number division gives 1041666 ns, slightly under the true byte time, so rounding
        // can't make the limits below too strict.
        constexpr std::int64_t kByteNs = 10'000'000'000 / 9600;
        constexpr std::int64_t kHoldNs = 16'000'000;
        // The span covers the command's own bytes as well as the reply: 35 bytes take about 36.5
        // ms, and with the 16 ms hold the reply may not be passed on before about 52.5 ms.
        QVERIFY(times[0].replyNs - times[0].commandNs >= 35 * kByteNs + kHoldNs);
        QVERIFY(times[1].commandNs >= times[0].replyNs);
        // A write has 35 command bytes and one reply byte, hence 36.
        QVERIFY(times[1].replyNs - times[1].commandNs >= 36 * kByteNs + kHoldNs);
        QVERIFY(times[2].commandNs >= times[1].replyNs);
        // A command without a reply keeps its entry with replyNs at 0, so the times stay index for
        // index with the commands. Code that subtracts the two times has to check for that zero.
        QCOMPARE(times[2].replyNs, std::int64_t(0));
        f.sim.ClearCommands();
        QVERIFY(f.sim.ExchangeTimes().isEmpty());
    }

    // Each sample memory reads as its panel type's record with the sample's keys in it.
    void sampleImagesRead_data() {
        // keyOffset counts bytes from the start of the panel's record as ReadImage fills it, not
        // from the start of the panel's memory.
        QTest::addColumn<int>("panelTypeCode");
        QTest::addColumn<int>("keyOffset");
        QTest::addColumn<QString>("key");
        QTest::newRow("Ласта") << int(ptLasta) << 11 << "0000123A4B5C01";
        QTest::newRow("Орвел") << int(ptOrvel) << 148 << "000011AA22BB01";
        QTest::newRow("Мелорн") << int(ptMelorn) << 231 << "00005E7C0F0101";
        QTest::newRow("Тимбра") << int(ptTimbra) << 351 << "0000A1B2C30301";
        QTest::newRow("Сорма (пульт)") << int(ptSormaConsole) << 591 << "000047D3000101";
        QTest::newRow("Сорма (клавиатура)") << int(ptSormaKeyboard) << 719 << "00004E0C000101";
        QTest::newRow("Тимбра (версия 2)") << int(ptTimbra2) << 335 << "0000A1B2C30101";
    }
    void sampleImagesRead() {
        QFETCH(int, panelTypeCode);
        QFETCH(int, keyOffset);
        QFETCH(QString, key);
        test::TSimFixture f;
        QVERIFY(f.Start());
        // All the memories are loaded before the selection, so a wrong type would read another
        // sample and miss the key.
        for (int type = 0; type < sim::kAdapterTypes; ++type)
            f.sim.SetMemory(type, sim::SampleImage(type));
        QVERIFY(f.link.SelectDeviceType(panelTypeCode));
        // The caller sizes the record for the panel type before the engine fills it.
        std::vector<std::uint8_t> record(std::size_t(RecordSizeOf(panelTypeCode)), 0);
        TNoProgress progress;
        TTransferEngine engine(f.link, progress);
        QVERIFY2(engine.ReadImage(panelTypeCode, record), qPrintable(engine.LastFailureText()));
        const TConstRecordSpan at(record.data() + keyOffset, std::size_t(kKeySlotSize));
        // Lasta keeps its keys in another form, so only the first kLastaKeySize bytes are taken
        // and converted by a function of their own.
        QCOMPARE(panelTypeCode == ptLasta ? LastaAreaToKeyText(at.first(kLastaKeySize))
                                          : SlotToKeyText(at),
                 key);
    }

    // Type 1 still gets a zero memory of full size, so loops over the adapter types can load each
    // result without a special case.
    void noSampleForTypeOne() { QCOMPARE(sim::SampleImage(1), QByteArray(sim::kMemorySize, '\0')); }

    // The program as the demo start-up and installers run it.
    void programServesThroughItsLink() {
        const QString program = qEnvironmentVariable("ZORKAN_SIM_BIN");
        if (program.isEmpty())
            QSKIP("ZORKAN_SIM_BIN is not set");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        QFile image(dir.filePath("orvel.bin"));
        QVERIFY(image.open(QIODevice::WriteOnly));
        image.write(QByteArray::fromHex("0102030405060708090A0B0C0D0E0F10"));
        image.close();

        const QString link = dir.filePath("port");
        QProcess sim;
        sim.start(program, {"--link", link, "--baud", "0", "--image", "3=" + image.fileName(),
                            "--dump-dir", dir.filePath("dump")});
        QVERIFY(sim.waitForReadyRead(5000));
        const QByteArray line = sim.readLine().trimmed();
        QVERIFY2(line.startsWith("PTY /dev/"), line.constData());
        QCOMPARE(QFileInfo(link).symLinkTarget(), QString::fromLocal8Bit(line.mid(4)));

        TComPort port(kPortTimeouts);
        port.SetPortName(link);
        port.SetReadTotalTimeout(test::TSimFixture::kReplyTimeoutMs);
        QVERIFY(port.Open());
        TAdapterLink adapter(port);
        adapter.SetSelectWait(0, 2000); // until the "O" is in
        QCOMPARE(adapter.CheckAdapter(), TCheckResult::Ok);
        QVERIFY(adapter.SelectDeviceType(ptOrvel));
        QVERIFY(adapter.ReadBlock(0));
        QCOMPARE(adapter.ReplyBuffer(), QByteArray("0102030405060708090A0B0C0D0E0F10"));
        QVERIFY(adapter.WriteBlock(1, QByteArray(32, 'A')));

        sim.write("key 01A2B3C4D5E6F7\n");
        QVERIFY(sim.waitForReadyRead(5000));
        QCOMPARE(sim.readLine(), QByteArray("OK\n"));
        QCOMPARE(adapter.ReadKeyCode(), QString("F7E6D5C4B3A201"));
        sim.write("nokey\ndump 3 " + dir.filePath("now.bin").toLocal8Bit() + "\nquit\n");
        QVERIFY(sim.waitForFinished(5000));
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        port.Close();

        QVERIFY(!QFileInfo(link).isSymLink());
        QFile dumped(dir.filePath("dump/type3.bin"));
        QVERIFY(dumped.open(QIODevice::ReadOnly));
        const QByteArray memory = dumped.readAll();
        QCOMPARE(memory.size(), sim::kMemorySize);
        QCOMPARE(memory.mid(16, 16), QByteArray(16, char(0xAA)));
        QVERIFY(QFile::exists(dir.filePath("now.bin")));
        for (int type = 0; type < sim::kAdapterTypes; ++type)
            QVERIFY(QFile::exists(dir.filePath(QString("dump/type%1.bin").arg(type))));
    }

    void programEndsCleanlyOnSigterm() {
        const QString program = qEnvironmentVariable("ZORKAN_SIM_BIN");
        if (program.isEmpty())
            QSKIP("ZORKAN_SIM_BIN is not set");
        QTemporaryDir dir;
        const QString link = dir.filePath("port");
        QProcess sim;
        sim.start(program, {"--link", link});
        QVERIFY(sim.waitForReadyRead(5000));
        QVERIFY(QFileInfo(link).isSymLink());
        sim.closeWriteChannel(); // no more commands: it keeps serving
        // Gives the program time to exit on the closed input, if it were to; waiting in the event
        // loop also keeps the process state up to date.
        QTest::qWait(100);
        QCOMPARE(sim.state(), QProcess::Running);
        sim.terminate();
        QVERIFY(sim.waitForFinished(5000));
        // A process killed by an unhandled SIGTERM is reported as CrashExit. A normal exit with
        // code 0 means the program caught the signal, which is also what lets it remove its link.
        QCOMPARE(sim.exitStatus(), QProcess::NormalExit);
        QCOMPARE(sim.exitCode(), 0);
        QVERIFY(!QFileInfo(link).isSymLink());
    }

    void programRejectsBadImage_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("argument");
        QTest::newRow("missing file") << QByteArray() << "0=%1/missing.bin";
        // One byte more than the 4096 a memory holds.
        QTest::newRow("too long") << QByteArray(4097, '\0') << "2=%1/image.bin";
        // The types run from 0 to 5, and the 16-byte image is itself acceptable, so only the type
        // number can cause the refusal.
        QTest::newRow("no such type") << QByteArray(16, '\0') << "6=%1/image.bin";
    }
    void programRejectsBadImage() {
        QFETCH(QByteArray, content);
        QFETCH(QString, argument);
        const QString program = qEnvironmentVariable("ZORKAN_SIM_BIN");
        if (program.isEmpty())
            QSKIP("ZORKAN_SIM_BIN is not set");
        QTemporaryDir dir;
        // The row with empty content creates no file, which leaves its path missing.
        if (!content.isEmpty()) {
            QFile file(dir.filePath("image.bin"));
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(content);
        }
        QProcess sim;
        sim.start(program, {"--image", argument.arg(dir.path())});
        // A program that accepted the image would go on serving, and this wait would fail after
        // five seconds.
        QVERIFY(sim.waitForFinished(5000));
        QCOMPARE(sim.exitCode(), 2);
        // Nothing on standard output means that no terminal was announced, so a caller waiting for
        // the PTY line can't take a refused start for a running one; the reason goes to standard
        // error.
        QVERIFY(sim.readAllStandardOutput().isEmpty());
        QVERIFY(!sim.readAllStandardError().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPanelSim)
#include "tst_panelsim.moc"
