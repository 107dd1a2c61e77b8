// zorkan-cli as a user runs it: the real executable against the panel simulator on a
// pseudo-terminal, exit statuses, standard output and the texts on standard error.

#include "core/uBlockMap.h"
#include "core/uConfigFile.h"
#include "core/uDefaultRecords.h"
#include "core/uKeyCodes.h"
#include "core/uPanelTypes.h"
#include "link/uLineTiming.h"
#include "platform/system/uComPort.h"
#include "platform/system/uSettings.h"
#include "platform/system/uVersion.h"
#include "uCliRun.h"
#include "uPanelSim.h"
#include "uPanelTypeRows.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <unistd.h>

#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

// Runs the command-line program as a separate process and judges it by what a user gets: exit
// status, the text on both output streams, the files it leaves and the memory of a simulated
// panel. Each test starts its own simulator and temporary folder, sets the panel's memory and
// faults, runs a command on the simulator's port and compares the results. Expected files and
// memory images are computed with the program's own record and block-map routines. The statuses
// checked are 0 for success, 1 for differences found, 2 for a usage error and 3 for a failed
// operation.
Q_DECLARE_METATYPE(zorkan::sim::TFaults)

using namespace zorkan;
using zorkan::test::Cli;
using zorkan::test::TRun;

namespace {

// Used for the PDF tools. A tool that can't be started or runs longer than a minute gives an empty
// string, so the caller's search for a text then fails instead of hanging. The tool's own exit
// status is not looked at.
QString Tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Panel memory whose bytes never read as "no EEPROM" (0xFF).
QByteArray PatternMemory(int seed) {
    // Multiplying by 7 before the remainder makes neighbouring bytes differ, and 251 is prime, so
    // the pattern repeats only after 251 bytes. The remainder is at most 250, which keeps 0xFF
    // out. With seed 9 the memory begins 9, 16, 23, and byte 35 is 254 % 251 = 3.
    QByteArray memory(kPanelMemorySize, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<char>((i * 7 + seed) % 251);
    return memory;
}

// The record a read of this memory should give. The buffer must have the type's full record size
// before the call, because PanelImageToRecord gets it as a destination to fill; record bytes it
// does not set stay zero.
std::vector<std::uint8_t> RecordOf(int code, const QByteArray& memory) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSizeOf(code)), 0);
    PanelImageToRecord(code,
                       {reinterpret_cast<const std::uint8_t*>(memory.constData()),
                        static_cast<std::size_t>(memory.size())},
                       record);
    return record;
}

// The panel memory to expect after a write: the record's blocks laid over a copy of the earlier
// contents. Bytes outside those blocks keep their old value, so comparing with the result also
// catches a write to a block it should have left alone.
QByteArray MemoryOf(int code, const std::vector<std::uint8_t>& record, const QByteArray& before) {
    QByteArray memory = before;
    RecordToPanelImage(
        code, record,
        {reinterpret_cast<std::uint8_t*>(memory.data()), static_cast<std::size_t>(memory.size())});
    // The copy was detached by the non-const data() above, so the caller's earlier contents are
    // unchanged and can be used again.
    return memory;
}

// Replaces an existing file, since WriteOnly truncates. Empty data gives an empty file and true,
// which the "empty" row of badFiles needs. The buffered bytes reach the disk when the QFile is
// closed at the end of the function, before the program is started on the file.
bool WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// A file that can't be opened and an empty file both give an empty array, so a test that cares
// about the difference has to check existence itself.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A Ласта record with a loop, the stand-alone line code, one owner key and a key area
// of 0xFF bytes (shown empty, kept raw).
std::vector<std::uint8_t> LastaFixture() {
    // The offsets are those dumpsRegionByRegion prints: bytes 0-1 are the loops, 4 the line code,
    // 5 the sound length (30 shows as 1E). The owner key fills the first six-byte area at 11-16.
    // The 0xFF bytes go to 101 + 6 = 107 up to 112, the second response key. A change here changes
    // the expected dump and diff texts.
    std::vector<std::uint8_t> record(kLastaRecordSize, 0);
    record[0] = 0x82;
    record[4] = 0xFF;
    record[5] = 30;
    KeyTextToLastaArea(QStringLiteral("0123456789AB01"), TRecordSpan(record).subspan(11, 6));
    std::fill_n(record.begin() + 101 + 6, 6, 0xFF);
    return record;
}

} // namespace

// Qt Test calls init() and cleanup() around each test function and around each row of a
// data-driven one, so faults, panel memory and files don't carry over from one row to the next.
// The checks return from the function at the first failure, so clean-up that has to happen belongs
// in cleanup() or in a scope guard.
class TestCli : public QObject {
    Q_OBJECT
private:
    // Owned here, made by init() and deleted by cleanup(), so it is valid only while a test
    // function runs.
    sim::TPanelSimulator* sim_ = nullptr;
    // Deleting it removes the folder with the files in it, so a test has to unmount or close what
    // it put there first.
    QTemporaryDir* dir_ = nullptr;

    // Only builds the name and creates nothing, which is why tests can use it for a port or file
    // that must not exist.
    QString Path(const QString& name) const { return dir_->filePath(name); }
    // The terminal side of the simulator's pseudo-terminal, which the program opens as if it were
    // a serial port. It is meaningful only after the Start() in init().
    QString Port() const { return sim_->SlavePath(); }

private slots:
    void init() {
        dir_ = new QTemporaryDir;
        sim_ = new sim::TPanelSimulator;
        QVERIFY(sim_->Start());
    }
    void cleanup() {
        delete sim_;
        delete dir_;
    }

    // Every panel type is read into a file of its type byte and record, whatever the port.
    void readsEveryPanelType_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("code");
        QTest::newRow("lasta") << "lasta" << int(ptLasta);
        QTest::newRow("orvel") << "orvel" << int(ptOrvel);
        QTest::newRow("melorn") << "melorn" << int(ptMelorn);
        QTest::newRow("timbra") << "timbra" << int(ptTimbra);
        QTest::newRow("sorma-keyboard") << "sorma-keyboard" << int(ptSormaKeyboard);
    }
    void readsEveryPanelType() {
        QFETCH(QString, type);
        QFETCH(int, code);
        // The seed depends on the type, so two rows don't share a memory image and a record cut
        // out with another type's layout would not match by chance.
        const QByteArray memory = PatternMemory(code + 1);
        sim_->SetMemory(AdapterTypeCode(code), memory);
        const TRun run = Cli({"read", "--port", Port(), "--type", type, Path("panel.dat")});
        // The error text is compared before the status, so when the program fails the log shows
        // its message and not just a number.
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(ReadFile(Path("panel.dat")), BuildConfigFile(code, RecordOf(code, memory)));
        // The adapter has its own type numbers, which AdapterTypeCode derives from the panel type.
        // This checks the number that went over the line, not the one stored in the file.
        QCOMPARE(sim_->SelectedType(), int(AdapterTypeCode(code)));
    }

    // Without --port the configurator's "COM port" setting names the port.
    void portDefaultsToTheSetting() {
        // The setting has to be stored before the program starts, because the program is another
        // process and learns the port only from the settings store.
        WritePortSetting(Port());
        sim_->SetMemory(AdapterTypeCode(ptOrvel), PatternMemory(5));
        const TRun run = Cli({"read", "--type", "orvel", Path("o.dat")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        // One type byte comes before the record. The contents are compared in readsEveryPanelType,
        // so the size is enough here to show that the read ran through the right port.
        QCOMPARE(ReadFile(Path("o.dat")).size(), 1 + kOrvelRecordSize);
    }

    // A write with --verify puts exactly the file's blocks into the panel memory.
    void writesAndVerifies() {
        const QByteArray before = PatternMemory(9);
        sim_->SetMemory(AdapterTypeCode(ptMelorn), before);
        // The record comes from seed 40 and the panel starts from seed 9, so each byte of the two
        // images differs by 31 modulo 251. A block that was not written therefore can't pass as
        // written.
        std::vector<std::uint8_t> record = RecordOf(ptMelorn, PatternMemory(40));
        QVERIFY(WriteFile(Path("m.dat"), BuildConfigFile(ptMelorn, record)));

        const TRun run = Cli({"write", "--port", Port(), "--verify", Path("m.dat")});
        QCOMPARE(run.err, QString());
        // A check that finds no difference prints nothing, so empty output together with status 0
        // means both the write and the check read succeeded.
        QCOMPARE(run.out, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(sim_->Memory(AdapterTypeCode(ptMelorn)), MemoryOf(ptMelorn, record, before));
    }

    // A character too many that comes long after the last block's "O" (the write went
    // through whole): the check read starts from a purged, quiet line and finds the
    // panel as written, instead of taking that character for its first block.
    void verifyAfterALateCharacter() {
        const QByteArray before = PatternMemory(9);
        sim_->SetMemory(AdapterTypeCode(ptMelorn), before);
        std::vector<std::uint8_t> record = RecordOf(ptMelorn, PatternMemory(41));
        QVERIFY(WriteFile(Path("m.dat"), BuildConfigFile(ptMelorn, record)));
        sim::TFaults faults;
        // The fault sits on the last block in transfer order. On an earlier block the stray
        // character would meet the next write; here only the check read is left to meet it.
        faults.lateExtraBlock = TransferSteps(*FindBlockMap(ptMelorn)).back().block;
        sim_->SetFaults(faults);

        const TRun run = Cli({"write", "--port", Port(), "--verify", Path("m.dat")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(sim_->Memory(AdapterTypeCode(ptMelorn)), MemoryOf(ptMelorn, record, before));
    }

    // A write that fails in the middle: status 3 with the system's texts; verify then
    // names the blocks the panel did not get.
    void failedWriteThenVerifyNamesTheBlocks() {
        // The panel starts at zero, so a block that was not written shows up as zeros, which the
        // verify below reports as empty keys.
        sim_->SetMemory(AdapterTypeCode(ptOrvel), QByteArray(kPanelMemorySize, '\0'));
        std::vector<std::uint8_t> record(kOrvelRecordSize);
        // Gives known values to find later: byte 164 is 164 * 7 + 1 = 1149, which is 0x7D in eight
        // bits, and byte 171 is 0xAE. These are the ends of the key slot expected in the byte
        // listing below.
        for (std::size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<std::uint8_t>(i * 7 + 1);
        QVERIFY(WriteFile(Path("o.dat"), BuildConfigFile(ptOrvel, record)));
        sim::TFaults faults;
        // The transfer stops at the first refused block, so blocks 33 to 47 stay zero: 15 of the
        // 27, while the 12 sent before them hold the file's data.
        faults.refuseWriteBlock = 33;
        sim_->SetFaults(faults);

        const TRun write = Cli({"write", "--port", Port(), "--verify", Path("o.dat")});
        QCOMPARE(write.status, 3);
        QCOMPARE(write.err, QStringLiteral("Ошибка в процессе записи конфигурации.\n"
                                           "Ошибка в процессе записи пр. страницы 4\n"));
        // No differences are printed although --verify was given: a failed write ends the command
        // before the check read.
        QCOMPARE(write.out, QString());

        // The faults stay in the simulator between two runs of the program. Without this reset the
        // verify would not run against a sound link.
        sim_->SetFaults({});
        // In words: the blocks, then the settings that differ.
        const TRun words = Cli({"verify", "--port", Port(), Path("o.dat")});
        QCOMPARE(words.err, QString());
        QCOMPARE(words.status, 1);
        QStringList wordBlocks;
        // Blocks 33 to 39 are in page 4 and 40 to 47 in page 5, which gives the 15 lines that must
        // stand first in the output.
        for (int b = 33; b <= 47; ++b)
            wordBlocks
                << QStringLiteral("блок %1 (страница %2) отличается").arg(b).arg(b < 40 ? 4 : 5);
        const QStringList wordLines = words.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(wordLines.mid(0, wordBlocks.size()), wordBlocks);
        QCOMPARE(wordLines.at(wordBlocks.size()),
                 QStringLiteral("отличаются блоков: 15 из 27 (файл → прибор)"));
        // The eight bytes at 164-171 are one key in the blocks that were not written. The file has
        // a value there and the panel zeros, hence a key on the left of the arrow and an empty one
        // on the right.
        const TConstRecordSpan slot = TConstRecordSpan(record).subspan(164, 8);
        QVERIFY2(wordLines.contains(QStringLiteral("Ключи \"ГЗ\" › Ключ \"ГЗ\" №2: %1 → (пусто)")
                                        .arg(SlotToKeyText(slot))),
                 qPrintable(words.out));

        // The same comparison once more with --bytes: the panel has not changed, so the same
        // blocks must be listed, now with region names, offsets and raw bytes.
        const TRun verify = Cli({"verify", "--bytes", "--port", Port(), Path("o.dat")});
        QCOMPARE(verify.err, QString());
        QCOMPARE(verify.status, 1);
        QStringList blocks;
        for (int b = 33; b <= 47; ++b)
            blocks << QStringLiteral("block %1 (page %2) differs").arg(b).arg(b < 40 ? 4 : 5);
        const QStringList lines = verify.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.mid(0, blocks.size()), blocks);
        // The differing keys are named by region and slot.
        QVERIFY2(lines.contains(
                     QStringLiteral("  ResponseKeys[2] @164-171: %1 [7D 84 8B 92 99 A0 A7 AE] -> -")
                         .arg(SlotToKeyText(slot))),
                 qPrintable(verify.out));
        QCOMPARE(lines.last(), QStringLiteral("15 of 27 blocks differ (file -> panel)"));
    }

    // Link failures: status 3 and the texts the configurator shows for them.
    void linkFailures_data() {
        // The fault column is a number from 0 to 4 that linkFailures() turns into one simulator
        // fault. The expected page has to match the block chosen there: block 17 is reported as
        // page 3, block 33 as page 4 and block 40 as page 5.
        QTest::addColumn<QString>("command");
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("err");
        const QString readFailed =
            QStringLiteral("Внимание! Ошибка в процессе считывания конфигурации.\n");
        QTest::newRow("no adapter")
            << "read" << 0 << "Внимание! Адаптер программирования не обнаружен.\n";
        QTest::newRow("no panel") << "verify" << 1
                                  << "Внимание! Прибор не подключен к адаптеру программирования.\n";
        QTest::newRow("short reply")
            << "read" << 2 << readFailed + "Ошибка в процессе получения пр. страницы 3\n";
        QTest::newRow("missing reply")
            << "verify" << 3 << readFailed + "Ошибка в процессе получения пр. страницы 4\n";
        QTest::newRow("garbled reply")
            << "read" << 4 << readFailed + "Ошибка в процессе получения пр. страницы 5\n";
    }
    void linkFailures() {
        QFETCH(QString, command);
        QFETCH(int, fault);
        QFETCH(QString, err);
        sim::TFaults faults;
        // Exactly one fault is active in each row. For the three reply faults, -1 stands for no
        // block, so row 3 sets only missingReplyBlock to 33.
        faults.noAdapter = fault == 0;
        faults.noPanel = fault == 1;
        faults.shortReplyBlock = fault == 2 ? 17 : -1;
        faults.missingReplyBlock = fault == 3 ? 33 : -1;
        faults.garbledReplyBlock = fault == 4 ? 40 : -1;
        sim_->SetFaults(faults);
        std::vector<std::uint8_t> record(kOrvelRecordSize, 0);
        // Only the verify rows use this file. The read rows write to another name, so that the
        // check at the end can tell whether a failed read left a file.
        QVERIFY(WriteFile(Path("o.dat"), BuildConfigFile(ptOrvel, record)));
        const QStringList arguments =
            command == "read"
                ? QStringList{"read", "--port", Port(), "--type", "orvel", Path("new.dat")}
                : QStringList{"verify", "--port", Port(), Path("o.dat")};
        const TRun run = Cli(arguments);
        QCOMPARE(run.err, err);
        QCOMPARE(run.status, 3);
        QVERIFY(!QFile::exists(Path("new.dat")));
    }

    // A reply with a character too many, in front or at the end, at the first, a middle
    // and the last block of every block map: status 3, the transfer's texts with the
    // page of that block, nothing sent after it and no file from a read.
    // At the line's pace, the probe's cases: an "O" too many at Ласта block 14 and block 15
    // refused, a "0" too many at Тимбра block 7 and block 21 short, an Орвел reply twice.
    void characterTooMany_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("write");
        QTest::addColumn<sim::TFaults>("faults");
        // The position is an index into the transfer steps, while the faults hold block numbers.
        // The two can differ: in the Тимбра row at the end, block 7 is step 2, and in the Орвел
        // row block 20 is step 7.
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("baud");
        QList<QPair<const char*, int>> maps;
        for (const TPanelTypeInfo& type : OneTypePerBlockMap())
            maps.append({type.cliName, int(type.code)});
        // Each block map gives 12 rows: read and write, extra character in front and at the end,
        // and three positions. With 27 steps the positions are 0, 26 / 2 = 13 and 26.
        for (const auto& [type, code] : maps) {
            const std::vector<TBlockStep> steps = TransferSteps(*FindBlockMap(code));
            const int last = int(steps.size()) - 1;
            for (const bool write : {false, true})
                for (const bool front : {true, false})
                    for (const auto& [where, position] : QList<QPair<const char*, int>>{
                             {"first", 0}, {"middle", last / 2}, {"last", last}}) {
                        // The conditional expression in the next statement yields the field
                        // itself, so one assignment sets either the front or the end fault and
                        // leaves the other at its default.
                        sim::TFaults faults;
                        (front ? faults.extraFrontBlock : faults.extraEndBlock) =
                            steps[std::size_t(position)].block;
                        QTest::addRow("%s, %s, one too many %s, %s block", type,
                                      write ? "write" : "read", front ? "in front" : "at the end",
                                      where)
                            << type << code << write << faults << position << 0;
                    }
        }
        // The second fault lies behind the first and must not be reached. The expected position is
        // that of block 14, so a transfer that overlooked the extra character and stopped only at
        // block 15 would fail the test.
        sim::TFaults refused;
        refused.extraEndBlock = 14;
        refused.refuseWriteBlock = 15;
        QTest::newRow("lasta, write at 9600 baud, one too many, then refused")
            << "lasta" << int(ptLasta) << true << refused << 14 << 9600;
        sim::TFaults shortLater;
        shortLater.extraEndBlock = 7;
        shortLater.shortReplyBlock = 21;
        QTest::newRow("timbra, read at 9600 baud, one too many, then one missing")
            << "timbra" << int(ptTimbra) << false << shortLater << 2 << 9600;
        sim::TFaults twice;
        twice.duplicateReplyBlock = 20;
        QTest::newRow("orvel, write at 9600 baud, reply twice")
            << "orvel" << int(ptOrvel) << true << twice << 7 << 9600;
    }
    void characterTooMany() {
        QFETCH(QString, type);
        QFETCH(int, code);
        QFETCH(bool, write);
        QFETCH(sim::TFaults, faults);
        QFETCH(int, position);
        QFETCH(int, baud);
        const TBlockMap& map = *FindBlockMap(code);
        const std::vector<TBlockStep> steps = TransferSteps(map);
        // The error text is built from this step, so it names the page of the block with the extra
        // character and not that of a later block.
        const TBlockStep& failing = steps[std::size_t(position)];
        sim_->SetMemory(AdapterTypeCode(code), PatternMemory(3));
        sim_->SetBaudRate(baud);
        sim_->SetFaults(faults);
        // The record comes from another seed than the panel memory, so the file is not what the
        // panel already holds. A read row doesn't use it.
        QVERIFY(WriteFile(Path("in.dat"), BuildConfigFile(code, RecordOf(code, PatternMemory(8)))));

        const TRun run = write ? Cli({"write", "--port", Port(), Path("in.dat")})
                               : Cli({"read", "--port", Port(), "--type", type, Path("new.dat")});
        QCOMPARE(run.status, 3);
        QCOMPARE(run.err, write ? QStringLiteral("Ошибка в процессе записи конфигурации.\n%1\n")
                                      .arg(QString::fromStdString(WriteFailureText(map, failing)))
                                : QStringLiteral(
                                      "Внимание! Ошибка в процессе считывания конфигурации.\n%1\n")
                                      .arg(QString::fromStdString(ReadFailureText(map, failing))));
        QVERIFY(!QFile::exists(Path("new.dat")));
        QList<int> sent;
        // Write commands begin with byte 4 and read commands with byte 3, followed by the block
        // number as two hex digits: "0E" is block 14. Other commands, such as the type selection,
        // are skipped. The cast to an unsigned byte keeps block numbers above 127 from turning
        // negative.
        for (const QByteArray& c : sim_->Commands())
            if (c.startsWith(write ? '\x04' : '\x03'))
                sent << std::uint8_t(QByteArray::fromHex(c.mid(1, 2)).at(0));
        QList<int> expected;
        // Includes the failing step itself, so for position 14 the panel must have received
        // exactly 15 block commands, in transfer order.
        for (std::size_t i = 0; i <= std::size_t(position); ++i)
            expected << steps[i].block;
        QCOMPARE(sent, expected);
    }

#ifdef Q_OS_UNIX
    // Under a file-size limit the file cannot be written: status 3 and the save's text,
    // not the end by a signal, and no file left behind.
    void readUnderAFileSizeLimit() {
        sim_->SetMemory(AdapterTypeCode(ptTimbra), PatternMemory(2));
        QProcess process;
        // The modifier runs in the child between fork and exec, so the 100-byte limit binds only
        // the program and not this test. It is also why the process is started directly here and
        // not through Cli().
        process.setChildProcessModifier([] {
            const rlimit limit{100, 100};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        process.start(qEnvironmentVariable("ZORKAN_CLI_BIN"),
                      {"read", "--port", Port(), "--type", "timbra", Path("big.dat")});
        QVERIFY(process.waitForFinished(120000));
        // Going over the limit raises SIGXFSZ, which by default ends the process. A normal exit
        // shows that the program outlives the signal and gets to report the failed write itself.
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 3);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
                 QStringLiteral("Ошибка в процессе сохранения файла конфигурации.\n") +
                     Path("big.dat") + "\n");
        // The folder must hold no files at all, so a partly written file under another name would
        // be noticed as well.
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
    }
#endif

    // A port that another program holds open (a configurator, a terminal) is named as
    // busy, and the panel is not touched.
    void portHeldByAnotherProgram() {
        // The port is held by the test process and the program is a different one, so this is a
        // real conflict between two processes. The object has to stay in scope until the run is
        // over, or the port would be free again.
        TComPort held(kPortTimeouts);
        held.SetPortName(Port());
        QVERIFY(held.Open());
        // Drops whatever the simulator received so far, so the check below sees only what the
        // program sent.
        sim_->ClearCommands();
        const TRun run = Cli({"read", "--port", Port(), "--type", "lasta", Path("l.dat")});
        QCOMPARE(run.status, 3);
        QCOMPARE(run.err, QStringLiteral("Порт %1 занят другой программой.\n").arg(Port()));
        QVERIFY(sim_->Commands().isEmpty());
        QVERIFY(!QFileInfo::exists(Path("l.dat")));
    }

    void version() {
        const TRun run = Cli({"--version"});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out, QStringLiteral("zorkan-cli %1\n").arg(ProductVersion()));
        QVERIFY(!ProductVersion().isEmpty());
        QCOMPARE(run.err, QString());
    }

    void portThatCannotBeOpened() {
        // A name inside the fresh temporary folder that nothing has created, so opening it fails
        // on whatever machine the test runs.
        const QString port = Path("no-such-port");
        const TRun run = Cli({"read", "--port", port, "--type", "lasta", Path("l.dat")});
        QCOMPARE(run.status, 3);
        QCOMPARE(run.err,
                 QStringLiteral("Внимание! Ошибка инициализации COM порта.\n") + port + "\n");
    }

    // Files that hold no whole record of a known type are refused before the port opens.
    void badFiles_data() {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("reason");
        // Each row breaks one thing. The unknown type has 246 bytes, a type byte and the 245 of a
        // Ласта record, so its length is no reason to refuse it. The short file has 100 bytes, one
        // for the type and 99 of the 404 that its type needs.
        QTest::newRow("empty") << QByteArray() << "файл пуст";
        QTest::newRow("unknown type")
            << QByteArray(246, '\x01') << "байт типа 1 не принадлежит ни одному типу прибора";
        QTest::newRow("short") << QByteArray(100, '\x03') << "в файле 99 из 404 байт записи";
        QTest::newRow("unreadable") << QByteArray("folder") << "файл не удаётся прочитать";
    }
    void badFiles() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        // This content is a marker, not data: a folder is made in place of the file, which exists
        // but can't be read as one.
        if (content == "folder")
            QVERIFY(QDir().mkpath(Path("bad.dat")));
        else
            QVERIFY(WriteFile(Path("bad.dat"), content));
        // The port given to write doesn't exist. If the program opened the port before it checked
        // the file, the error would be the port's and not the file's. For diff the same bad file
        // is named twice and must be reported once.
        for (const QStringList& arguments :
             {QStringList{"write", "--port", Path("unused"), Path("bad.dat")},
              QStringList{"dump", Path("bad.dat")},
              QStringList{"diff", Path("bad.dat"), Path("bad.dat")}}) {
            const TRun run = Cli(arguments);
            QCOMPARE(run.status, 3);
            QCOMPARE(run.err, QStringLiteral("Ошибка в процессе загрузки файла конфигурации.\n") +
                                  Path("bad.dat") + ": " + reason + "\n");
        }
        QVERIFY(sim_->Commands().isEmpty());
    }

    void usageErrors_data() {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("firstLine");
        QTest::newRow("no command") << QStringList{} << "zorkan-cli: не задана команда";
        QTest::newRow("unknown command")
            << QStringList{"erase"} << "zorkan-cli: неизвестная команда 'erase'";
        QTest::newRow("read without type")
            << QStringList{"read", "x.dat"}
            << "zorkan-cli: read: нужен --type (lasta, orvel, melorn, "
               "timbra, timbra2, sorma-console, sorma-keyboard)";
        QTest::newRow("unknown type")
            << QStringList{"read", "--type", "sorma", "x.dat"}
            << "zorkan-cli: неизвестный тип прибора 'sorma' (lasta, orvel, melorn, "
               "timbra, timbra2, sorma-console, sorma-keyboard)";
        QTest::newRow("missing file")
            << QStringList{"diff", "a.dat"} << "zorkan-cli: diff: нужно файлов: 2";
        QTest::newRow("extra file")
            << QStringList{"verify", "a.dat", "b.dat"} << "zorkan-cli: verify: нужно файлов: 1";
        QTest::newRow("report without output")
            << QStringList{"report", "a.dat"} << "zorkan-cli: report: нужно файлов: 2";
        // The report must never take the place of the configuration it describes.
        QTest::newRow("report over its input")
            << QStringList{"report", "a.dat", "./a.dat"}
            << "zorkan-cli: report: файл отчёта совпадает с файлом конфигурации";
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        const TRun run = Cli(arguments);
        QCOMPARE(run.status, 2);
        // Only the first line is fixed, so what the program prints after it can change without
        // breaking these rows.
        QCOMPARE(run.err.section(u'\n', 0, 0), firstLine);
        QCOMPARE(run.out, QString());
    }

    // An unknown option is refused in the toolkit's words (Russian when installed).
    void unknownOption() {
        // The wording belongs to the toolkit and depends on the installed translation, so only the
        // program's prefix and the option's name are checked.
        const TRun run = Cli({"dump", "--fast", "x.dat"});
        QCOMPARE(run.status, 2);
        QVERIFY2(run.err.startsWith("zorkan-cli: ") && run.err.contains("fast"),
                 qPrintable(run.err));
    }

    void helpForEachCommand() {
        // The length counts UTF-16 units, not bytes, so a Cyrillic letter counts as one column
        // against the limit of 80.
        for (const QString command :
             {"read", "write", "verify", "dump", "diff", "report", "site-add"}) {
            const TRun run = Cli({command, "--help"});
            QCOMPARE(run.status, 0);
            QVERIFY2(run.out.startsWith("Использование: zorkan-cli " + command),
                     qPrintable(run.out));
            // Short lines, for a terminal and a manual page.
            for (const QString& line : run.out.split(u'\n'))
                QVERIFY2(line.size() <= 80, qPrintable(line));
        }
        const TRun general = Cli({"--help"});
        QCOMPARE(general.status, 0);
        QVERIFY(general.out.contains("verify  [--port ПОРТ] FILE.dat"));
        for (const QString& line : general.out.split(u'\n'))
            QVERIFY2(line.size() <= 80, qPrintable(line));
    }

    void dumpsRegionByRegion() {
        // The regions cover the record without gaps: 15 keys of six bytes fill 11-100, then two
        // lists of 12 keys fill 101-172 and 173-244, which is the last of 245 bytes.
        QVERIFY(WriteFile(Path("l.dat"), BuildConfigFile(ptLasta, LastaFixture())));
        const TRun run = Cli({"dump", "--bytes", Path("l.dat")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        // The 0xFF area counts as one of the 12 response keys although it prints as "-", while
        // areas of zeros are neither counted nor listed. The empty last string comes from the
        // newline at the end of the output.
        QCOMPARE(
            run.out.split(u'\n'),
            QStringList(
                {"l.dat: Панель Ласта (type 0, lasta), 245 record bytes",
                 "LoopSettings             0-1", "  1: 82", "  2: 00",
                 "Unused                   2-3      00 00", "LineCode                 4        FF",
                 "SoundLength              5        1E", "ConfirmationTime         6        00",
                 "DeviceFlags              7        00", "Autorepair               8        00",
                 "Reserved                 9-10     00 00",
                 "OwnerKeys                11-100   1 of 15 keys", "  1: 0123456789AB01",
                 "ResponseKeys             101-172  1 of 12 keys", "  2: - [FF FF FF FF FF FF]",
                 "TechnicianKeys           173-244  0 of 12 keys", ""}));
    }

    // The four-digit code of two bytes, and the keyboard variant's seven digit characters.
    void dumpsTheAccessCodeAsDigits_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("line");
        // The two bytes 12 34 hold one digit in each half byte and read as 1234.
        QTest::newRow("timbra2") << int(ptTimbra2) << QByteArray("\x12\x34", 2)
                                 << "AccessCode               847-848  1234";
        // The explicit length is needed because the text has zero bytes in it; without it the
        // array would end at the first one. The code shown stops there: five digits, then two
        // bytes of padding.
        QTest::newRow("keyboard") << int(ptSormaKeyboard) << QByteArray("98765\0\0", 7)
                                  << "AccessCode               847-853  98765";
        // A digit after a zero byte is not a plain code, so the raw bytes are listed behind the
        // part that can be read. The literal is split because "\03" in one piece would be a single
        // octal escape and not a zero byte followed by the character 3.
        QTest::newRow("keyboard, not digits")
            << int(ptSormaKeyboard)
            << QByteArray("12\0"
                          "3\0\0\0",
                          7)
            << "AccessCode               847-853  12 [31 32 00 33 00 00 00]";
    }
    void dumpsTheAccessCodeAsDigits() {
        QFETCH(int, code);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, line);
        std::vector<std::uint8_t> record(kEightLoopRecordSize, 0);
        // Both layouts begin the code at byte 847. The longer one ends at 853, so the record must
        // have at least 854 bytes for this copy.
        std::copy(bytes.begin(), bytes.end(), record.begin() + 847);
        QVERIFY(WriteFile(Path("t.dat"), BuildConfigFile(code, record)));
        const TRun run = Cli({"dump", "--bytes", Path("t.dat")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out.split(u'\n').filter(QStringLiteral("AccessCode")), QStringList{line});
    }

    void diffsByName() {
        // The second record differs in three places: byte 1 is the second loop, byte 9 is
        // reserved, and 11-16 is the first owner key. The listing in words shows two of them and
        // the byte listing all three.
        const std::vector<std::uint8_t> a = LastaFixture();
        std::vector<std::uint8_t> b = a;
        b[1] = 0x40;
        b[9] = 0x01;
        KeyTextToLastaArea(QStringLiteral("0000000000FE01"), TRecordSpan(b).subspan(11, 6));
        QVERIFY(WriteFile(Path("a.dat"), BuildConfigFile(ptLasta, a)));
        QVERIFY(WriteFile(Path("b.dat"), BuildConfigFile(ptLasta, b)));

        // A file against itself must give status 0 and the line saying there are no differences,
        // so scripts can rely on the status alone.
        const TRun same = Cli({"diff", Path("a.dat"), Path("a.dat")});
        QCOMPARE(same.status, 0);
        QCOMPARE(same.out, QString("Различий нет.\n"));

        const TRun words = Cli({"diff", Path("a.dat"), Path("b.dat")});
        QCOMPARE(words.err, QString());
        QCOMPARE(words.status, 1);
        // Reserved bytes show nowhere; the rows are the window's words.
        QCOMPARE(
            words.out,
            QStringLiteral("Шлейфы › Шлейф № 2 › Режим работы СЗУ › Постоянный режим: нет → да\n"
                           "Ключи \"Хозяин\" › Ключ \"Хозяин\" №1: 0123456789AB01 → "
                           "0000000000FE01\n"));

        const TRun run = Cli({"diff", "--bytes", Path("a.dat"), Path("b.dat")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 1);
        QCOMPARE(run.out,
                 QStringLiteral("LoopSettings[2] @1: 00 -> 40\n"
                                "Reserved+0 @9: 00 -> 01\n"
                                "OwnerKeys[1] @11-16: 0123456789AB01 -> 0000000000FE01\n"));
    }

    // Files of two types: the type byte differs; records of one layout are still compared.
    void diffsAcrossTypes() {
        std::vector<std::uint8_t> record(kEightLoopRecordSize, 0);
        QVERIFY(WriteFile(Path("console.dat"), BuildConfigFile(ptSormaConsole, record)));
        // The two types share a record layout but not the meaning of the access code. The expected
        // listing treats it in the way of the first file's type, as two bytes at 847-848, so 0x43
        // shows as 0000 -> 4300.
        record[847] = 0x43;
        QVERIFY(WriteFile(Path("keyboard.dat"), BuildConfigFile(ptSormaKeyboard, record)));
        QVERIFY(WriteFile(Path("lasta.dat"), BuildConfigFile(ptLasta, LastaFixture())));

        const TRun words = Cli({"diff", Path("console.dat"), Path("keyboard.dat")});
        QCOMPARE(words.status, 1);
        QCOMPARE(words.out.section(u'\n', 0, 0),
                 QStringLiteral("Тип прибора: Панель Сорма (пульт) → Панель Сорма (клавиатура)"));
        const TRun family = Cli({"diff", "--bytes", Path("console.dat"), Path("keyboard.dat")});
        QCOMPARE(family.status, 1);
        QCOMPARE(
            family.out,
            QStringLiteral("TypeCode: 5 (Панель Сорма (пульт)) -> 6 (Панель Сорма (клавиатура))\n"
                           "AccessCode @847-848: 0000 -> 4300\n"));
        // The first line is about the types, so the second one, section 1, must say that the
        // records are not compared. The status is still 1, because the files differ.
        const TRun other = Cli({"diff", Path("lasta.dat"), Path("console.dat")});
        QCOMPARE(other.status, 1);
        QCOMPARE(other.out.section(u'\n', 1, 1),
                 QStringLiteral("записи разных типов приборов не сравниваются"));
    }

    // The report is a text document: every loop, zone, relay and sound device and every
    // owner key row, page numbers, no pictures of the window.
    void reportOfAnEightLoopRecord() {
        std::vector<std::uint8_t> record = NewRecord(ptSormaConsole, PackAccessCode("1234"));
        // Fills the 32 owner keys with different values so that each row can be found by itself.
        // Key 26 ends in 1A and is stored at 335 + 8 * 26 = 543.
        for (int key = 0; key < 32; ++key)
            KeyTextToSlot(
                QStringLiteral("0000A1B2C3D4%1").arg(key, 2, 16, QLatin1Char('0')).toUpper(),
                TRecordSpan(record).subspan(335 + 8 * std::size_t(key), 8));
        QVERIFY(WriteFile(Path("eight.dat"), BuildConfigFile(ptSormaConsole, record)));
        const TRun run = Cli({"report", Path("eight.dat"), Path("eight.pdf")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        // Collapsing white space turns line breaks and column gaps into single spaces, so a
        // caption and its value can be searched for as one string wherever the page layout puts
        // them.
        const QString text = Tool("pdftotext", {Path("eight.pdf"), "-"}).simplified();
        QStringList wanted{"Тип прибора: Панель Сорма (пульт)", "Файл: eight.dat",
                           "Программа:", "стр. 1 из"};
        // The space after the number matters: without it, loop 1 would also be found in loop 10
        // and a missing row could go unnoticed.
        for (int loop = 1; loop <= 32; ++loop)
            wanted << QStringLiteral("Шлейф № %1 ").arg(loop);
        for (int zone = 0; zone < 16; ++zone)
            wanted << QStringLiteral("Зона охраны № %1 ").arg(zone);
        for (int relay = 1; relay <= 8; ++relay)
            wanted << QStringLiteral("Реле № %1 ").arg(relay);
        for (const char* device : {"Зуммер", "Сирена № 1", "Сирена № 2"})
            for (const char* mode : {"(постоянный режим)", "(пульсирующий режим)"})
                wanted << QStringLiteral("%1 %2").arg(device, mode);
        // The hex digits must be upper case, but toUpper() changes the caption too, so the caption
        // is put back afterwards. For key 26 the text looked for is №26 followed by
        // 0000A1B2C3D41A.
        for (int key = 0; key < 32; ++key)
            wanted << QStringLiteral("Ключ \"Хозяин\" №%1 0000A1B2C3D4%2")
                          .arg(key)
                          .arg(key, 2, 16, QLatin1Char('0'))
                          .toUpper()
                          .replace("КЛЮЧ \"ХОЗЯИН\"", "Ключ \"Хозяин\"");
        // A whole list is in; the empty ones are named in one line each.
        wanted << "Ключи \"ГЗ\" № 0–15: не заданы"
               << "Ключи \"Монтер\" № 0–15: не заданы";
        for (const QString& line : std::as_const(wanted))
            QVERIFY2(text.contains(line), qPrintable(line));
        // The plural caption with a number range is the one-line form for an empty list. The owner
        // keys are set, so they must not appear in that form.
        QVERIFY(!text.contains("Ключи \"Хозяин\" №"));
        // Takes the number that pdfinfo prints after "Pages:". If the tool gives nothing the
        // result is 0, and the check for more than one page fails.
        const int pages = Tool("pdfinfo", {Path("eight.pdf")})
                              .section(QRegularExpression("Pages: +"), 1)
                              .section(u'\n', 0, 0)
                              .toInt();
        QVERIFY(pages > 1);
        QVERIFY(text.contains(QStringLiteral("стр. %1 из %1").arg(pages)));
        // Text only: no image of a scroll bar or a highlighted row.
        QCOMPARE(Tool("pdfimages", {"-list", Path("eight.pdf")}).count(u'\n'), 2);
        // Making a report must leave its input file byte for byte as it was.
        QCOMPARE(ReadFile(Path("eight.dat")), BuildConfigFile(ptSormaConsole, record));
    }

    // --changed: the rows that differ from a new record of the type, nothing else.
    void reportOfTheChangedRows() {
        std::vector<std::uint8_t> record = NewRecord(ptLasta, PackAccessCode("1234"));
        // Flipping bits guarantees a difference from the new record whatever value it has there.
        // Byte 1 belongs to the second loop, so loop 1 and the sound length must stay out of the
        // report.
        record[1] ^= 0x03;
        QVERIFY(WriteFile(Path("l.dat"), BuildConfigFile(ptLasta, record)));
        const TRun run = Cli({"report", "--changed", Path("l.dat"), Path("l.pdf")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        const QString text = Tool("pdftotext", {Path("l.pdf"), "-"}).simplified();
        QVERIFY2(text.contains("Шлейф № 2 Тип шлейфа Тревожный"), qPrintable(text));
        QVERIFY(!text.contains("Шлейф № 1"));
        QVERIFY(!text.contains("Время звучания"));
    }

    // The report replaces a file only once it is whole; a failure or a killed helper
    // leaves the old one as it was, with status 3 and the reason.
    void reportKeepsTheOldFile() {
        QVERIFY(WriteFile(Path("l.dat"), BuildConfigFile(ptLasta, LastaFixture())));
        // Filler that does not begin like a PDF, so the old file and a finished report can be told
        // apart.
        const QByteArray old(20000, 'x');
        QVERIFY(WriteFile(Path("old.pdf"), old));
        const TRun replaced = Cli({"report", Path("l.dat"), Path("old.pdf")});
        QCOMPARE(replaced.status, 0);
        QVERIFY(ReadFile(Path("old.pdf")).startsWith("%PDF"));

        // Over its own input: a usage error, the configuration untouched.
        const TRun self = Cli({"report", Path("l.dat"), Path("l.dat")});
        // Status 2 means the clash is found while the arguments are checked, before the output is
        // touched.
        QCOMPARE(self.status, 2);
        QCOMPARE(ReadFile(Path("l.dat")), BuildConfigFile(ptLasta, LastaFixture()));

        // A killed helper: the old file stays (tried until the kill comes before the end).
        QVERIFY(WriteFile(Path("old.pdf"), old));
        bool killed = false;
        // The kill races with the helper's work. When the report is done first, the round doesn't
        // count: the old file is put back and another round begins, up to 20 in all.
        for (int attempt = 0; attempt < 20 && !killed; ++attempt) {
            QProcess cli;
            cli.start(qEnvironmentVariable("ZORKAN_CLI_BIN"),
                      {"report", Path("l.dat"), Path("old.pdf")});
            // The process id used in the path below is known only once the program has started.
            QVERIFY(cli.waitForStarted());
            // Linux lists here the processes started by the program's main thread, as numbers
            // separated by spaces. A single arg() call fills both places, since they carry the
            // same marker.
            const QString children =
                QStringLiteral("/proc/%1/task/%1/children").arg(cli.processId());
            QElapsedTimer wait;
            wait.start();
            // Polls without a pause, because the helper may live only briefly. The five-second
            // limit ends the loop when no child is seen.
            while (wait.elapsed() < 5000 && cli.state() == QProcess::Running) {
                const QByteArray pid = ReadFile(children).trimmed();
                if (!pid.isEmpty()) {
                    // A signal that was sent is not proof of an interrupted report, because the
                    // helper may already have finished its work. The exit code of the program
                    // decides that below.
                    killed = ::kill(pid.split(' ').first().toInt(), SIGKILL) == 0;
                    break;
                }
            }
            QVERIFY(cli.waitForFinished(60000));
            const QString err = QString::fromUtf8(cli.readAllStandardError());
            if (cli.exitCode() == 0) {
                // Status 0 means the report was completed and has replaced the old file, so the
                // flag is cleared and the file restored; otherwise the final comparison would look
                // at a real report.
                killed = false;
                QVERIFY(WriteFile(Path("old.pdf"), old));
                continue;
            }
            QCOMPARE(cli.exitCode(), 3);
            QVERIFY2(err.contains("zorkan-cli-report прерван"), qPrintable(err));
        }
        // Without this the test could pass after 20 completed reports, without an interruption
        // ever having been tried.
        QVERIFY(killed);
        QCOMPARE(ReadFile(Path("old.pdf")), old);
    }

    // A full disk: status 3 with the system's reason, the old file untouched.
    void reportOnAFullDisk() {
        if (::geteuid() != 0)
            QSKIP("mounting a small file system needs root");
        const QString mount = Path("small");
        QVERIFY(QDir().mkpath(mount));
        // The mount is limited to 64 KB, and a refusal, as in a container without the right to
        // mount, skips the test instead of failing it.
        if (QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", mount}) != 0)
            QSKIP("no tmpfs mount here");
        // Runs on an early return from a failed check too, and before cleanup() deletes the
        // temporary folder, which could not be removed while something is mounted in it.
        const auto unmount = qScopeGuard([&] { QProcess::execute("umount", {mount}); });
        std::vector<std::uint8_t> record = NewRecord(ptSormaKeyboard, PackAccessCode("1234"));
        QVERIFY(WriteFile(Path("k.dat"), BuildConfigFile(ptSormaKeyboard, record)));
        // The old file takes 40000 of the 65536 bytes, so about 25 KB are left, too little for the
        // new report while the old one still exists.
        const QByteArray old(40000, 'x');
        const QString target = mount + "/k.pdf";
        QVERIFY(WriteFile(target, old));
        const TRun run = Cli({"report", Path("k.dat"), target});
        QCOMPARE(run.status, 3);
        QVERIFY2(run.err.contains("No space left on device"), qPrintable(run.err));
        QCOMPARE(ReadFile(target), old);
        // The old report must be the only file on the small disk: a partial new one left behind
        // would keep the space occupied.
        QCOMPARE(QDir(mount).entryList(QDir::Files), QStringList{"k.pdf"});
    }
};

// Runs with a core application only, so no display is needed. The included moc output is required
// because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
