/*
 * Runs whole reads and writes through the transfer engine against the simulated panel, then checks
 * the record or the panel's memory, the blocks seen on the line, the kind and text of the failure,
 * and the progress events. Expected data comes mainly from the mapping functions
 * PanelImageToRecord and RecordToPanelImage, so these tests show that the engine follows the map
 * rather than that the map is right. Each test makes its own rig and sets memory and faults after
 * starting it and before the transfer. A failure is described by the position of its block in the
 * transfer's order, which is not the block's number.
 */
#include "core/uBlockMap.h"
#include "core/uBytes.h"
#include "core/uPanelTypes.h"
#include "link/uTransfer.h"
#include "uPanelTypeRows.h"
#include "uTransferRig.h"

#include <QTest>

#include <functional>
#include <random>
#include <tuple>

using namespace zorkan;
using namespace zorkan::test;

namespace {

// Gives two characters per byte, so a block of 16 bytes becomes the 32 characters of a write
// command. The caller must have count bytes behind the pointer.
QByteArray Hex(const std::uint8_t* bytes, int count) {
    QByteArray text;
    for (int i = 0; i < count; ++i)
        text += ByteToHex(bytes[i]).c_str();
    return text;
}

void AddTypes() {
    test::AddPanelTypeRows();
}

} // namespace

class TestTransfer : public QObject {
    Q_OBJECT
private slots:
    void readGivesTheMappedRecord_data() { AddTypes(); }
    void readGivesTheMappedRecord() {
        QFETCH(int, code);
        TTransferRig rig(code);
        QVERIFY(rig.Start());
        // The seed depends on the type's code, so the rows do not all run on the same memory.
        const TBytes memory = RandomMemory(unsigned(code) + 11);
        rig.SetMemory(memory);

        // The record must already have its type's size: the engine refuses any other, as
        // nothingToTransfer shows.
        TBytes record(static_cast<std::size_t>(RecordSizeOf(code)), 0);
        QVERIFY(rig.engine.ReadImage(code, record));

        // Starts from zeros like the record above, so bytes that the map does not fill are equal
        // on both sides.
        TBytes expected(record.size(), 0);
        PanelImageToRecord(code, memory, expected);
        QCOMPARE(record, expected);
        // Compares the order of the blocks as well as the set.
        QCOMPARE(rig.Blocks(0x03), StepBlocks(code));
        QCOMPARE(rig.f.sim.Commands().size(), StepBlocks(code).size()); // nothing else sent
        QCOMPARE(rig.progress.events, TProgressLog::Expected(StepCount(code), StepCount(code)));
        QCOMPARE(rig.engine.LastFailure(), TTransferFailure::None);
        QVERIFY(rig.engine.LastFailureText().isEmpty());
    }

    void writeLeavesTheMappedMemory_data() { AddTypes(); }
    void writeLeavesTheMappedMemory() {
        QFETCH(int, code);
        TTransferRig rig(code);
        QVERIFY(rig.Start());
        const TBytes original = RandomMemory(unsigned(code) + 23);
        rig.SetMemory(original);
        const TBytes record = RandomRecord(code, unsigned(code) + 5);
        const TBytes before = record;

        QVERIFY(rig.engine.WriteImage(code, record));

        // The record is laid over a copy of the old memory, so the comparison covers the whole
        // panel: a write that strayed into a block outside the map would show.
        TBytes expected = original;
        RecordToPanelImage(code, record, expected);
        QCOMPARE(rig.Memory(), expected);
        QCOMPARE(record, before);
        // Each block went out as 0x04, its index and its 32 hex characters.
        const QList<QByteArray> commands = rig.f.sim.Commands();
        const QList<int> blocks = StepBlocks(code);
        QCOMPARE(commands.size(), blocks.size());
        // The counts were compared first, so commands[i] stays within the list. The data of block
        // 7, for instance, is taken from bytes 112 to 127 of the expected memory.
        for (int i = 0; i < blocks.size(); ++i)
            QCOMPARE(commands[i], QByteArray(1, 0x04) + ByteToHex(std::uint8_t(blocks[i])).c_str() +
                                      Hex(expected.data() + blocks[i] * kBlockSize, kBlockSize));
        QCOMPARE(rig.progress.events, TProgressLog::Expected(StepCount(code), StepCount(code)));
        QCOMPARE(rig.engine.LastFailure(), TTransferFailure::None);

        // Reading it back gives the record, less the bytes that have no place in the panel.
        TBytes readBack(record.size(), 0);
        // Leaves only the commands of the read-back in the simulator's list.
        rig.f.sim.ClearCommands();
        QVERIFY(rig.engine.ReadImage(code, readBack));
        TBytes projected(record.size(), 0);
        PanelImageToRecord(code, expected, projected);
        QCOMPARE(readBack, projected);
    }

    void orvelExchangeOnTheWire() {
        TTransferRig rig(ptOrvel);
        QVERIFY(rig.Start());
        TBytes memory(kPanelMemorySize, 0);
        // The first byte of block 7, at address 112, has to arrive as 0xA5 in record[2]. The two
        // values differ, so a byte copied without conversion would be noticed.
        memory[7 * kBlockSize] = 0x5A;
        rig.SetMemory(memory);
        TBytes record(kOrvelRecordSize, 0);
        QVERIFY(rig.engine.ReadImage(ptOrvel, record));
        QCOMPARE(record[2], std::uint8_t(0xA5));

        // Sent as 5A again, and the record keeps A5 although block 8 is refused.
        rig.f.sim.ClearCommands();
        sim::TFaults faults;
        faults.refuseWriteBlock = 8;
        rig.f.sim.SetFaults(faults);
        QVERIFY(!rig.engine.WriteImage(ptOrvel, record));
        // Block 7 is the second block sent, hence index 1. The literal is split because a hex
        // escape takes in all hex digits that follow it: "\x0407" would be read as one character
        // code. The 5A and 30 zeros make up the block's 32 characters.
        QCOMPARE(rig.f.sim.Commands().at(1), QByteArray("\x04"
                                                        "07"
                                                        "5A") +
                                                 QByteArray(30, '0'));
        // The conversion for the line must work on a copy; done in place, it would leave 5A in the
        // caller's record when the write breaks off.
        QCOMPARE(record[2], std::uint8_t(0xA5));
    }

    // The first failing block ends a read: one fixed message, the page of that block.
    void readFailure_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<sim::TFaults>("faults");
        QTest::addColumn<int>("failingBlock");
        QTest::addColumn<QString>("failureText");
        // Each helper returns a set of faults with a single one switched on, so a row cannot fail
        // for a second reason.
        auto shortAt = [](int block) {
            sim::TFaults f;
            f.shortReplyBlock = block;
            return f;
        };
        auto missingAt = [](int block) {
            sim::TFaults f;
            f.missingReplyBlock = block;
            return f;
        };
        const QString page = "Ошибка в процессе получения пр. страницы ";
        QTest::newRow("Ласта block 9")
            << int(ptLasta) << shortAt(9) << 9 << "Ошибка в процессе получения данных.";
        QTest::newRow("Ласта block 15 silent")
            << int(ptLasta) << missingAt(15) << 15 << "Ошибка в процессе получения данных.";
        QTest::newRow("Орвел block 33") << int(ptOrvel) << shortAt(33) << 33 << page + "4";
        QTest::newRow("Мелорн block 8") << int(ptMelorn) << missingAt(8) << 8 << page + "2";
        QTest::newRow("eight-loop block 61") << int(ptTimbra) << shortAt(61) << 61 << page + "12";
        // The read's text for block 1 names two pages, 1 and 6; the write table below expects page
        // 1 alone for that block.
        QTest::newRow("eight-loop block 1") << int(ptTimbra2) << shortAt(1) << 1 << page + "1 и 6";
        QTest::newRow("eight-loop block 52")
            << int(ptSormaConsole) << shortAt(52) << 52 << page + "6";
        QTest::newRow("eight-loop block 47")
            << int(ptSormaKeyboard) << missingAt(47) << 47 << page + "11";
        sim::TFaults dead;
        dead.dropAfterCommands = 5; // the line goes dead at the sixth block
        // Block 10 is the sixth in this type's order, which starts with 61, so five answered
        // commands bring the transfer to it.
        QTest::newRow("dead line") << int(ptTimbra) << dead << 10 << page + "2";
    }
    void readFailure() {
        QFETCH(int, code);
        QFETCH(sim::TFaults, faults);
        QFETCH(int, failingBlock);
        QFETCH(QString, failureText);
        TTransferRig rig(code);
        QVERIFY(rig.Start());
        rig.SetMemory(RandomMemory(7));
        rig.f.sim.SetFaults(faults);
        // Filled with a value other than zero, so that an untouched record can be told from one
        // that was cleared.
        TBytes record(static_cast<std::size_t>(RecordSizeOf(code)), 0x5C);

        QVERIFY(!rig.engine.ReadImage(code, record));

        const QList<int> blocks = StepBlocks(code);
        // The position of the failing block equals the number of blocks done before it. In the
        // "dead line" row block 10 stands at position 5: six blocks are asked for, the last of
        // them in vain, and the progress ends at 5.
        const int done = int(blocks.indexOf(failingBlock));
        QCOMPARE(rig.Blocks(0x03), blocks.mid(0, done + 1));
        QCOMPARE(rig.engine.LastFailureText(), failureText);
        QCOMPARE(rig.engine.LastFailure(), TTransferFailure::Line);
        QCOMPARE(rig.progress.events, TProgressLog::Expected(blocks.size(), done));
        // For the other types the record's content after a failed read is not checked, so nothing
        // here promises that it is unchanged.
        if (code == ptLasta) // the image is committed only when complete
            QCOMPARE(record, TBytes(record.size(), 0x5C));
    }

    void missingEepromStopsTheRead() {
        TTransferRig rig(ptTimbra);
        QVERIFY(rig.Start());
        TBytes memory = RandomMemory(3);
        // A 0xFF at offset 3 of block 61, address 979, is what the engine takes for a missing
        // EEPROM. Block 61 is the first one read, so the transfer stops before it fetches the
        // rest.
        memory[61 * kBlockSize + 3] = 0xFF;
        rig.SetMemory(memory);
        TBytes record(kEightLoopRecordSize, 0);

        QVERIFY(!rig.engine.ReadImage(ptTimbra, record));

        QCOMPARE(rig.Blocks(0x03), QList<int>{61}); // block 1 is never asked for
        QCOMPARE(rig.engine.LastFailureText(), QString("Не вставлена микросхема EEPROM"));
        QCOMPARE(rig.engine.LastFailure(), TTransferFailure::NoEeprom);
        // Block 61 was answered, yet its step does not count as done: the progress ends at 0 of
        // 53.
        QCOMPARE(rig.progress.events, TProgressLog::Expected(53, 0));
    }

    // The first refused block ends a write: blocks before it are on the panel, none after.
    void writeFailure_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<sim::TFaults>("faults");
        QTest::addColumn<int>("failingBlock");
        QTest::addColumn<QString>("failureText");
        // The refused block is received but not stored, so the panel keeps what it held there.
        auto refuseAt = [](int block) {
            sim::TFaults f;
            f.refuseWriteBlock = block;
            return f;
        };
        const QString page = "Ошибка в процессе записи пр. страницы ";
        QTest::newRow("Ласта block 5")
            << int(ptLasta) << refuseAt(5) << 5 << "Ошибка в процессе записи даннных.";
        QTest::newRow("Орвел block 33") << int(ptOrvel) << refuseAt(33) << 33 << page + "4";
        QTest::newRow("Мелорн block 40") << int(ptMelorn) << refuseAt(40) << 40 << page + "5";
        QTest::newRow("eight-loop block 61") << int(ptTimbra) << refuseAt(61) << 61 << page + "1";
        QTest::newRow("eight-loop block 1") << int(ptTimbra) << refuseAt(1) << 1 << page + "1";
        QTest::newRow("eight-loop block 20")
            << int(ptSormaKeyboard) << refuseAt(20) << 20 << page + "9";
        sim::TFaults dead;
        dead.dropAfterCommands = 12; // the line goes dead at the thirteenth block
        // Twelve blocks are stored before the line goes dead; block 33 is the thirteenth in this
        // type's order, at position 12.
        QTest::newRow("dead line") << int(ptMelorn) << dead << 33 << page + "4";
    }
    void writeFailure() {
        QFETCH(int, code);
        QFETCH(sim::TFaults, faults);
        QFETCH(int, failingBlock);
        QFETCH(QString, failureText);
        TTransferRig rig(code);
        QVERIFY(rig.Start());
        const TBytes original = RandomMemory(9);
        rig.SetMemory(original);
        rig.f.sim.SetFaults(faults);
        const TBytes record = RandomRecord(code, 4);
        const TBytes before = record;

        QVERIFY(!rig.engine.WriteImage(code, record));

        const QList<int> blocks = StepBlocks(code);
        const int done = int(blocks.indexOf(failingBlock));
        QCOMPARE(rig.Blocks(0x04), blocks.mid(0, done + 1));
        // What the panel would hold after a whole write. The blocks before the failure are
        // compared with this, the others with the original memory.
        TBytes complete = original;
        RecordToPanelImage(code, record, complete);
        const TBytes memory = rig.Memory();
        // Goes through all 256 block numbers, 4096 bytes at 16 each, so blocks that are not in the
        // map are checked as well.
        for (int b = 0; b < 256; ++b) {
            // indexOf gives -1 for a block outside the map. Without the first test -1 would be
            // less than done, and such a block would be expected to hold new data.
            const bool written = blocks.indexOf(b) >= 0 && blocks.indexOf(b) < done;
            const auto from = std::size_t(b * kBlockSize);
            const TBytes actual(memory.begin() + from, memory.begin() + from + kBlockSize);
            const TBytes& source = written ? complete : original;
            QVERIFY2(actual == TBytes(source.begin() + from, source.begin() + from + kBlockSize),
                     qPrintable(QString("block %1").arg(b)));
        }
        QCOMPARE(record, before);
        QCOMPARE(rig.engine.LastFailureText(), failureText);
        QCOMPARE(rig.engine.LastFailure(), TTransferFailure::Line);
        QCOMPARE(rig.progress.events, TProgressLog::Expected(blocks.size(), done));
    }

    // Every block map, every way a block can fail, at its first, a middle and its last
    // block: the transfer fails there and sends nothing after that block. Characters too
    // many or too few are the table of tst_strays.
    void faultMatrix_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("write");
        QTest::addColumn<sim::TFaults>("faults");
        QTest::addColumn<int>("position"); // of the failing block in the transfer's order
        // Types that share a block map would repeat the same transfers, so one type stands for
        // each map.
        QList<QPair<const char*, int>> maps;
        for (const TPanelTypeInfo& type : OneTypePerBlockMap())
            maps.append({type.cliName, int(type.code)});
        using TFault = std::function<void(sim::TFaults&, int block, int position)>;
        // Reply faults are tied to a block number, a dropped line to a count of commands. That is
        // why the functions get both: with position 26, 26 commands are answered and the 27th, the
        // block at that position, is not.
        const QList<std::tuple<const char*, bool, TFault>> kinds{
            {"short", false, [](sim::TFaults& f, int b, int) { f.shortReplyBlock = b; }},
            {"garbled", false, [](sim::TFaults& f, int b, int) { f.garbledReplyBlock = b; }},
            {"missing", false, [](sim::TFaults& f, int b, int) { f.missingReplyBlock = b; }},
            {"refused write", true, [](sim::TFaults& f, int b, int) { f.refuseWriteBlock = b; }},
            {"line dropped, read", false,
             [](sim::TFaults& f, int, int p) { f.dropAfterCommands = p; }},
            {"line dropped, write", true,
             [](sim::TFaults& f, int, int p) { f.dropAfterCommands = p; }},
        };
        for (const auto& [mapName, code] : maps) {
            const QList<int> blocks = StepBlocks(code);
            // Positions count from zero. The 53 steps of ptTimbra give 0, 26 and 52.
            const int last = int(blocks.size()) - 1;
            for (const auto& [kindName, write, apply] : kinds) {
                for (const auto& [where, position] : QList<QPair<const char*, int>>{
                         {"first", 0}, {"middle", last / 2}, {"last", last}}) {
                    sim::TFaults faults;
                    apply(faults, blocks[position], position);
                    QTest::addRow("%s, %s, %s block", mapName, kindName, where)
                        << code << write << faults << position;
                }
            }
        }
    }
    void faultMatrix() {
        QFETCH(int, code);
        QFETCH(bool, write);
        QFETCH(sim::TFaults, faults);
        QFETCH(int, position);
        TTransferRig rig(code);
        QVERIFY(rig.Start());
        const TBytes memory = RandomMemory(17);
        rig.SetMemory(memory);
        rig.f.sim.SetFaults(faults);
        TBytes record = RandomRecord(code, 2);
        const TBytes before = record;
        // The blocks before get the fixture's patience; the one meant to fail waits the
        // program's own 200 ms.
        const auto failingNext = [&rig, position](int done) {
            if (done == position)
                rig.f.port.SetReadTotalTimeout(kReadTotalTimeoutMs);
        };
        // No step is painted before the first block, so a failure at position 0 needs the short
        // time-out set here; for later positions onAdvance sets it.
        failingNext(0);
        rig.progress.onAdvance = failingNext;

        QVERIFY(write ? !rig.engine.WriteImage(code, record) : !rig.engine.ReadImage(code, record));

        QCOMPARE(rig.engine.LastFailure(), TTransferFailure::Line);
        const QList<int> blocks = StepBlocks(code);
        QCOMPARE(rig.Blocks(write ? 0x04 : 0x03), blocks.mid(0, position + 1));
        // Counts commands of every kind, so anything sent after the failing block shows, even if
        // it is not a block of the same direction.
        QCOMPARE(rig.f.sim.Commands().size(), position + 1);
        QCOMPARE(rig.progress.events, TProgressLog::Expected(blocks.size(), position));
        if (write || code == ptLasta) // a write only reads it; a Ласта read commits only whole
            QCOMPARE(record, before);
    }

    // The adapter vanishes while the fifth block is on the line (the fourth block's step
    // is painted then): the fifth fails and ends the write.
    void panelGoneDuringWrite() {
        TTransferRig rig(ptMelorn);
        QVERIFY(rig.Start());
        // Stopping the simulator from inside the progress call fixes the moment by step and not by
        // time, so the same block fails on every run.
        rig.progress.onAdvance = [&rig](int done) {
            if (done == 4)
                rig.f.sim.Stop();
        };
        const TBytes record = RandomRecord(ptMelorn, 8);
        QVERIFY(!rig.engine.WriteImage(ptMelorn, record));
        QCOMPARE(rig.engine.LastFailureText(), QString("Ошибка в процессе записи пр. страницы 3"));
        // A device that is gone is a port error, unlike a dead line, where the port still works
        // and the failure is Line.
        QCOMPARE(rig.engine.LastFailure(), TTransferFailure::PortError);
        QCOMPARE(rig.progress.events, TProgressLog::Expected(22, 4));
    }

    void closedPortFailsAtTheFirstBlock() {
        TTransferRig rig(ptOrvel);
        QVERIFY(rig.Start());
        // Closed after a good start, so the engine meets a port that was open and is now shut.
        rig.f.port.Close();
        TBytes record(kOrvelRecordSize, 0);
        QVERIFY(!rig.engine.ReadImage(ptOrvel, record));
        QCOMPARE(rig.engine.LastFailureText(),
                 QString("Ошибка в процессе получения пр. страницы 1"));
        QCOMPARE(rig.engine.LastFailure(), TTransferFailure::PortClosed);
        QVERIFY(!rig.engine.WriteImage(ptOrvel, record));
        QCOMPARE(rig.engine.LastFailureText(), QString("Ошибка в процессе записи пр. страницы 1"));
        QCOMPARE(rig.engine.LastFailure(), TTransferFailure::PortClosed);
        // The events of both transfers collect in one list. Each still opens its progress and
        // closes it with no step done, unlike a transfer that is refused beforehand.
        QCOMPARE(rig.progress.events,
                 TProgressLog::Expected(27, 0) + TProgressLog::Expected(27, 0));
        QVERIFY(rig.f.sim.Commands().isEmpty());
    }

    // At 9600 baud every block's step is painted while the next command is on the line;
    // a line that answers at once, faster than the window paints, still gets one step
    // per block (how seldom it is painted then is the benchmark's to show).
    void paintingFollowsTheLine_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("baud");
        QTest::newRow("Ласта at 9600 baud") << int(ptLasta) << 9600;
        QTest::newRow("Тимбра answered at once") << int(ptTimbra) << 0;
    }
    void paintingFollowsTheLine() {
        QFETCH(int, code);
        QFETCH(int, baud);
        TTransferRig rig(code);
        QVERIFY(rig.Start());
        rig.SetMemory(RandomMemory(5));
        rig.f.sim.SetBaudRate(baud);
        TBytes record(static_cast<std::size_t>(RecordSizeOf(code)), 0);
        QVERIFY(rig.engine.ReadImage(code, record));
        const int steps = StepCount(code);
        QCOMPARE(rig.progress.events, TProgressLog::Expected(steps, steps));
        // Ласта's 16 steps give 15 repaints. For the line answered at once the number depends on
        // timing and is not checked.
        if (baud > 0)
            QCOMPARE(rig.progress.repaints, steps - 1); // the last step closes the window
    }

    // Shown in the type selection's pause, the window is not shown again by the
    // transfer; one that never ran is closed with the engine.
    void progressShownAhead() {
        TTransferRig rig(ptOrvel);
        QVERIFY(rig.Start());
        rig.SetMemory(RandomMemory(6));
        TBytes record(kOrvelRecordSize, 0);
        // Opens the progress without sending a command. The read that follows must carry on with
        // it; the expected list holds a single "Begin 27".
        rig.engine.ShowProgress(ptOrvel);
        QCOMPARE(rig.progress.events, QStringList{"Begin 27"});
        QVERIFY(rig.engine.ReadImage(ptOrvel, record));
        QCOMPARE(rig.progress.events, TProgressLog::Expected(27, 27));
        rig.progress.events.clear();
        {
            // A second engine on the same link and progress. The inner braces destroy it before
            // the comparison, because the closing event comes from its destruction; rig.engine has
            // finished its own progress and adds nothing.
            TTransferEngine unused(rig.f.link, rig.progress);
            unused.ShowProgress(ptOrvel);
        }
        QCOMPARE(rig.progress.events, TProgressLog::Expected(27, 0));
    }

    // A code without a transfer, or a record of the wrong size, touches nothing.
    void nothingToTransfer() {
        TTransferRig rig(ptOrvel);
        QVERIFY(rig.Start());
        TBytes record(kOrvelRecordSize, 0);
        // Codes 1 and 2 have no block map to transfer by. The third call uses a valid code, but
        // the record has the size of another type.
        QVERIFY(!rig.engine.ReadImage(1, record));
        QVERIFY(!rig.engine.WriteImage(2, record));
        QVERIFY(!rig.engine.ReadImage(ptMelorn, record));
        QCOMPARE(rig.engine.LastFailure(), TTransferFailure::NoTransfer);
        // Such a call is not something to tell the user about, so callers can test for it before
        // they show LastFailureText.
        QVERIFY(!IsReportedFailure(rig.engine.LastFailure()));
        QVERIFY(rig.f.sim.Commands().isEmpty());
        // The refusal comes before the progress is opened, so not even an empty Begin and End pair
        // is seen.
        QVERIFY(rig.progress.events.isEmpty());
    }
};

QTEST_MAIN(TestTransfer)
#include "tst_transfer.moc"
