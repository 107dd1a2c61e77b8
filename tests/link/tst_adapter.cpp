/*
 * Runs the adapter link against a simulated panel and checks what its calls return, what the reply
 * buffer holds afterwards and which commands the simulator recorded. A table test fills its rows
 * in the _data slot, and Qt then runs the slot of the same name once per row. Each test starts its
 * own fixture, so faults, memory and recorded commands do not pass from one row or test to the
 * next. Faults have to be set on the simulator before the call that is meant to meet them.
 */
#include "core/uPanelTypes.h"
#include "uSimFixture.h"

#include <QElapsedTimer>
#include <QTest>

#include <ctime>
#include <functional>

using namespace zorkan;
using TLinkAction = std::function<bool(TAdapterLink&)>;

// QTest::addColumn and QFETCH keep cells by their meta-type, so both types must be declared here,
// at global scope, before the first table uses them.
Q_DECLARE_METATYPE(TLinkAction)
Q_DECLARE_METATYPE(zorkan::sim::TFaults)

namespace {

// Takes ints because a braced list of chars would reject values above 0x7F as narrowing where char
// is signed.
QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray bytes;
    for (int v : values)
        bytes.append(char(v));
    return bytes;
}

// Sixteen steps of 7 plus the i / 16 term move the start of each block on by 113, which is odd, so
// no two of 256 blocks begin with the same byte. Block 3 begins with 339 mod 256 = 0x53, block 9
// with 0xF9. A reply from the wrong block therefore cannot pass for the right one.
QByteArray FilledMemory() {
    QByteArray memory(sim::kMemorySize, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = char(i * 7 + i / 16);
    return memory;
}

// Processor time of the whole process, all threads together. A blocked wait adds next to nothing
// to it, while a polling loop adds its full duration, which a wall clock cannot tell apart.
double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) / 1e9;
}

} // namespace

class TestAdapter : public QObject {
    Q_OBJECT
private slots:
    // Every exchange puts exactly these bytes on the line.
    void wireBytes_data() {
        // The call itself is a column, so one body serves calls with different arguments and
        // result types; each lambda turns its result into a bool.
        QTest::addColumn<TLinkAction>("action");
        QTest::addColumn<QList<QByteArray>>("sent");
        QTest::addColumn<bool>("result");

        QTest::newRow("select Мелорн")
            << TLinkAction([](TAdapterLink& l) { return l.SelectDeviceType(ptMelorn); })
            << QList<QByteArray>{Bytes({0x02, 0x30, 0x32})} << true;
        // The block number goes out as two hex digits in ASCII: 61 is 0x3D, sent as '3' and 'D',
        // 0x33 and 0x44.
        QTest::newRow("read block 61")
            << TLinkAction([](TAdapterLink& l) { return l.ReadBlock(61); })
            << QList<QByteArray>{Bytes({0x03, 0x33, 0x44})} << true;
        QTest::newRow("write block 7 with zeros")
            << TLinkAction([](TAdapterLink& l) { return l.WriteBlock(7, QByteArray(32, '0')); })
            << QList<QByteArray>{Bytes({0x04, 0x30, 0x37}) + QByteArray(32, 0x30)} << true;
        QTest::newRow("read key") << TLinkAction(
                                         [](TAdapterLink& l) { return l.ReadKeyCode().isEmpty(); })
                                  << QList<QByteArray>{Bytes({0x05})} << true;
        // The check is two exchanges, the probe 0x01 and then a selection of type 00, so the order
        // of the list matters too.
        QTest::newRow("check adapter")
            << TLinkAction([](TAdapterLink& l) { return l.CheckAdapter() == TCheckResult::Ok; })
            << QList<QByteArray>{Bytes({0x01}), Bytes({0x02, 0x30, 0x30})} << true;
    }
    void wireBytes() {
        QFETCH(TLinkAction, action);
        QFETCH(QList<QByteArray>, sent);
        QFETCH(bool, result);
        test::TSimFixture f;
        QVERIFY(f.Start());
        QCOMPARE(action(f.link), result);
        // Polls for the commands, because a selection may return without a reply and so before the
        // simulator has recorded it.
        QTRY_COMPARE(f.sim.Commands(), sent);
    }

    // The adapter's code is not the panel's: 4, 5 and 8 all go out as 04, 6 as 05 and 7 as 02. A
    // code passed through unchanged would satisfy the first three rows and fail the last four.
    void selectSendsAdapterTypeCode_data() {
        QTest::addColumn<int>("panelTypeCode");
        QTest::addColumn<QByteArray>("text");
        QTest::newRow("Ласта") << 0 << QByteArray("00");
        QTest::newRow("Орвел") << 3 << QByteArray("03");
        QTest::newRow("Тимбра") << 4 << QByteArray("04");
        QTest::newRow("Сорма (пульт)") << 5 << QByteArray("04");
        QTest::newRow("Сорма (клавиатура)") << 6 << QByteArray("05");
        QTest::newRow("Мелорн") << 7 << QByteArray("02");
        QTest::newRow("Тимбра (версия 2)") << 8 << QByteArray("04");
    }
    void selectSendsAdapterTypeCode() {
        QFETCH(int, panelTypeCode);
        QFETCH(QByteArray, text);
        test::TSimFixture f;
        QVERIFY(f.Start());
        QVERIFY(f.link.SelectDeviceType(panelTypeCode));
        QTRY_COMPARE(f.sim.Commands(), QList<QByteArray>{QByteArray(1, 0x02) + text});
    }

    // The selection keeps its 200 ms and takes the "O" off the line within them.
    void selectWaitsAndTakesTheO() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        f.link.SetSelectWaitMs(200);
        QElapsedTimer clock;
        clock.start();
        QVERIFY(f.link.SelectDeviceType(ptTimbra));
        QVERIFY(clock.elapsed() >= 200);
        QCOMPARE(f.link.ReplyBuffer(), QByteArray("O"));
        QCOMPARE(f.sim.SelectedType(), 4);
        QVERIFY(f.link.ReadBlock(0));
        // Thirty-two zeros and no "O" among them: the reply starts with the block's own first
        // digit.
        QCOMPARE(f.link.ReplyBuffer(), QByteArray(32, '0'));
    }

    // An "O" that comes after the wait and the next purge sits in front of the block's
    // reply: the shifted reply fails instead of giving a shifted block.
    void lateOFailsTheNextRead() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        f.sim.SetMemory(0, FilledMemory());
        sim::TFaults late;
        late.lateSelectReply = true;
        f.sim.SetFaults(late);
        f.link.SetSelectWaitMs(0);
        QVERIFY(f.link.SelectDeviceType(ptLasta));
        QTRY_COMPARE(f.sim.Commands().size(), 1); // no "O" to wait for: it comes late
        QVERIFY(!f.link.ReadBlock(3));
        QCOMPARE(f.link.ReplyBuffer().left(1), QByteArray("O"));
        // The reply's last character is still waiting: the next block fails unsent.
        QVERIFY(!f.link.ReadBlock(3));
        // The selection and the first read make two; the second read added none.
        QCOMPARE(f.sim.Commands().size(), 2);
        QVERIFY(f.link.ReadBlock(3)); // that purge left the line clean
        // The link gives upper-case hex text while the simulator holds raw bytes. Block 3 starts
        // with 0x53 and 0x5A, so the text starts with "535A".
        QCOMPARE(f.link.ReplyBuffer(), f.sim.Block(0, 3).toHex().toUpper());
    }

    // The selection's result does not depend on the "O": the line is dead from the first command
    // and the call still returns true. Silence counts only in CheckAdapter, which gives Failed for
    // it.
    void selectWithoutAdapterSucceeds() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        sim::TFaults dead;
        dead.dropAfterCommands = 0;
        f.sim.SetFaults(dead);
        f.link.SetSelectWaitMs(0);
        QVERIFY(f.link.SelectDeviceType(ptOrvel));
    }

    void selectWithNothingSelectedFails() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        // An empty optional means no type is chosen; the call has to fail without sending a
        // selection.
        QVERIFY(!f.link.SelectDeviceType(std::nullopt));
        QVERIFY(f.sim.Commands().isEmpty());
    }

    void readBlockReply_data() {
        QTest::addColumn<int>("block");
        QTest::addColumn<sim::TFaults>("faults");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("replyLength");
        sim::TFaults none;
        sim::TFaults shortReply;
        shortReply.shortReplyBlock = 9;
        sim::TFaults missing;
        missing.missingReplyBlock = 9;
        sim::TFaults garbled;
        garbled.garbledReplyBlock = 9;
        sim::TFaults front;
        front.extraFrontBlock = 9;
        sim::TFaults end;
        end.extraEndBlock = 9;
        QTest::newRow("whole") << 9 << none << true << 32;
        QTest::newRow("33 characters, one too many in front") << 9 << front << false << 32;
        // The buffer keeps 32 characters although 33 arrive, so its length looks right. The read
        // can fail here only because the character behind the reply is noticed.
        QTest::newRow("33 characters, one too many at the end") << 9 << end << false << 32;
        QTest::newRow("31 characters") << 9 << shortReply << false << 31;
        QTest::newRow("other block unaffected") << 10 << shortReply << true << 32;
        QTest::newRow("no reply") << 9 << missing << false << 0;
        QTest::newRow("32 characters outside the hex digits") << 9 << garbled << false << 32;
    }
    void readBlockReply() {
        QFETCH(int, block);
        QFETCH(sim::TFaults, faults);
        QFETCH(bool, result);
        QFETCH(int, replyLength);
        test::TSimFixture f;
        QVERIFY(f.Start());
        f.sim.SetMemory(0, FilledMemory());
        f.sim.SetFaults(faults);
        QCOMPARE(f.link.ReadBlock(std::uint8_t(block)), result);
        QCOMPARE(f.link.ReplyBuffer().size(), replyLength);
        // A short, missing or garbled reply is not a port failure: ReadBlock returns false while
        // the port's own calls succeeded. The vanished device below is the opposite case.
        QVERIFY(!f.port.LastCallFailed());
        if (result)
            QCOMPARE(f.link.ReplyBuffer(), f.sim.Block(0, block).toHex().toUpper());
    }

    void writeBlockStoresAndNeedsO() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        // Memory 3 is the one the selection below picks, since ptOrvel goes out as 03. The 0xFF
        // filling differs from the data, so it shows later that the refused block 13 kept its old
        // content.
        f.sim.SetMemory(3, QByteArray(sim::kMemorySize, char(0xFF)));
        QVERIFY(f.link.SelectDeviceType(ptOrvel));
        const QByteArray data("00112233445566778899AABBCCDDEEFF");
        QVERIFY(f.link.WriteBlock(12, data));
        QCOMPARE(f.sim.Block(3, 12).toHex().toUpper(), data);

        sim::TFaults refuse;
        refuse.refuseWriteBlock = 13;
        f.sim.SetFaults(refuse);
        QVERIFY(!f.link.WriteBlock(13, data));
        QCOMPARE(f.link.ReplyBuffer().size(), 1); // a whole reply, but not "O"
        QCOMPARE(f.sim.Block(3, 13), QByteArray(16, char(0xFF)));
        // One command byte, two digits of the block number and 32 data characters make 35.
        QCOMPARE(f.sim.Commands().last().size(), 35); // the write itself went out whole
    }

    void closedPortTouchesNothing() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        f.port.Close();
        QVERIFY(!f.link.SelectDeviceType(ptLasta));
        QVERIFY(!f.link.ReadBlock(0));
        QVERIFY(!f.link.WriteBlock(0, QByteArray(32, '0')));
        QVERIFY(f.link.ReadKeyCode().isEmpty());
        // An empty list is true from the start and cannot be polled for, so this gives a wrongly
        // sent command time to arrive first.
        QTest::qWait(50);
        QVERIFY(f.sim.Commands().isEmpty());
    }

    // Both results that carry a warning also close the port; Ok and Failed have no text and leave
    // it open.
    void checkAdapter_data() {
        QTest::addColumn<sim::TFaults>("faults");
        QTest::addColumn<int>("result");
        QTest::addColumn<QString>("warning");
        QTest::addColumn<bool>("portOpen");
        sim::TFaults noAdapter;
        noAdapter.noAdapter = true;
        sim::TFaults noPanel;
        noPanel.noPanel = true;
        sim::TFaults silentAfterProbe;
        // The probe is answered and the line goes silent before the selection, so the check gets
        // past its first exchange and fails in the second.
        silentAfterProbe.dropAfterCommands = 1;
        QTest::newRow("adapter and panel")
            << sim::TFaults{} << int(TCheckResult::Ok) << QString() << true;
        QTest::newRow("no adapter") << noAdapter << int(TCheckResult::NoAdapter)
                                    << "Внимание! Адаптер программирования не обнаружен." << false;
        QTest::newRow("no panel") << noPanel << int(TCheckResult::NoPanel)
                                  << "Внимание! Прибор не подключен к адаптеру программирования."
                                  << false;
        QTest::newRow("no answer to the selection")
            << silentAfterProbe << int(TCheckResult::Failed) << QString() << true;
    }
    void checkAdapter() {
        QFETCH(sim::TFaults, faults);
        QFETCH(int, result);
        QFETCH(QString, warning);
        QFETCH(bool, portOpen);
        test::TSimFixture f;
        QVERIFY(f.Start());
        f.sim.SetFaults(faults);
        const TCheckResult got = f.link.CheckAdapter();
        QCOMPARE(int(got), result);
        QCOMPARE(f.port.IsOpen(), portOpen);
        QCOMPARE(CheckAdapterWarning(got), warning);
        if (!portOpen) {
            // Closed for the rest of the run: nothing reaches the line any more.
            f.sim.ClearCommands();
            QVERIFY(!f.link.ReadBlock(0));
            QVERIFY(f.sim.Commands().isEmpty());
        }
    }

    void readKeyCode_data() {
        QTest::addColumn<QByteArray>("held");
        QTest::addColumn<QString>("code");
        // The seven pairs change places but the digits within a pair do not: the leading 01 ends
        // up last as 01, not as 10.
        QTest::newRow("pairs reversed") << QByteArray("01A2B3C4D5E6F7") << "F7E6D5C4B3A201";
        // Anything but upper-case hex digits is no key, not a key with zeros in it.
        QTest::newRow("lower case") << QByteArray("011f0000000000") << QString();
        QTest::newRow("outside hex") << QByteArray("01GZ00000000x9") << QString();
        // One character short of seven pairs: the code comes back empty, not as the six pairs that
        // did arrive.
        QTest::newRow("13 characters") << QByteArray("01A2B3C4D5E6F") << QString();
        QTest::newRow("no key") << QByteArray() << QString();
    }
    void readKeyCode() {
        QFETCH(QByteArray, held);
        QFETCH(QString, code);
        test::TSimFixture f;
        QVERIFY(f.Start());
        f.sim.SetKey(held);
        QCOMPARE(f.link.ReadKeyCode(), code);
    }

    // A vanished device fails every call at once: no hang, no busy wait.
    void vanishedDeviceIsAnErrorNotAHang() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        // This read has to work first, so that the failures below come from Stop() and not from
        // the setup.
        QVERIFY(f.link.ReadBlock(1));
        f.sim.Stop();

        const double cpuBefore = CpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!f.link.ReadBlock(1));
        QVERIFY(f.port.LastCallFailed());
        QVERIFY(!f.link.WriteBlock(1, QByteArray(32, '0')));
        QVERIFY(f.link.ReadKeyCode().isEmpty());
        QCOMPARE(f.link.CheckAdapter(), TCheckResult::PortError);
        // Four calls, each well inside the fixture's time-out that a hang would reach.
        QVERIFY2(clock.elapsed() < 600, qPrintable(QString::number(clock.elapsed())));
        // Four quick retry loops could stay within the time limit above; only the processor time
        // gives them away.
        QVERIFY(CpuSeconds() - cpuBefore < 0.1);
    }

    void missingReplyWaitsTheReadTimeOutOnly() {
        test::TSimFixture f;
        QVERIFY(f.Start());
        // Replaces the fixture's longer time-out with the program's own, which is the one measured
        // here.
        f.port.SetReadTotalTimeout(kReadTotalTimeoutMs);
        sim::TFaults missing;
        missing.missingReplyBlock = 5;
        f.sim.SetFaults(missing);
        const double cpuBefore = CpuSeconds();
        QElapsedTimer clock;
        clock.start();
        QVERIFY(!f.link.ReadBlock(5));
        const qint64 ms = clock.elapsed();
        // The lower bound sits just under the time-out to allow for timer rounding; the upper one
        // leaves room for a loaded machine but would catch a wait repeated several times.
        QVERIFY2(ms >= 190 && ms < 1000, qPrintable(QString::number(ms)));
        QVERIFY(!f.port.LastCallFailed());
        QVERIFY(CpuSeconds() - cpuBefore < 0.1); // waited, did not spin
    }
};

// No window is made, so a QCoreApplication is enough and the test needs no display.
QTEST_GUILESS_MAIN(TestAdapter)
#include "tst_adapter.moc"
