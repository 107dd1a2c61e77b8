// zorkan-cli as a user runs it: the real executable against the panel simulator on a
// pseudo-terminal, exit statuses, standard output and the texts on standard error.

#include "core/uBlockMap.h"
#include "core/uConfigFile.h"
#include "core/uKeyCodes.h"
#include "core/uPanelTypes.h"
#include "platform/uSettings.h"
#include "uPanelSim.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#ifdef Q_OS_UNIX
#include <sys/resource.h>
#endif

using namespace zorkan;

namespace {

struct TRun {
    int status = -1;
    QString out;
    QString err;
};

TRun Cli(const QStringList& arguments) {
    QProcess process;
    process.start(qEnvironmentVariable("ZORKAN_CLI_BIN"), arguments);
    TRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

QString Tool(const QString& program, const QStringList& arguments) {
    QProcess process;
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Panel memory whose bytes never read as "no EEPROM" (0xFF).
QByteArray PatternMemory(int seed) {
    QByteArray memory(kPanelMemorySize, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<char>((i * 7 + seed) % 251);
    return memory;
}

std::vector<std::uint8_t> RecordOf(int code, const QByteArray& memory) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSizeOf(code)), 0);
    PanelImageToRecord(code,
                       {reinterpret_cast<const std::uint8_t*>(memory.constData()),
                        static_cast<std::size_t>(memory.size())},
                       record);
    return record;
}

QByteArray MemoryOf(int code, const std::vector<std::uint8_t>& record, const QByteArray& before) {
    QByteArray memory = before;
    RecordToPanelImage(
        code, record,
        {reinterpret_cast<std::uint8_t*>(memory.data()), static_cast<std::size_t>(memory.size())});
    return memory;
}

bool WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A Ласта record with a loop, the stand-alone line code, one owner key and a key area
// of 0xFF bytes (shown empty, kept raw).
std::vector<std::uint8_t> LastaFixture() {
    std::vector<std::uint8_t> record(kLastaRecordSize, 0);
    record[0] = 0x82;
    record[4] = 0xFF;
    record[5] = 30;
    KeyTextToLastaArea(QStringLiteral("0123456789AB01"), TRecordSpan(record).subspan(11, 6));
    std::fill_n(record.begin() + 101 + 6, 6, 0xFF);
    return record;
}

} // namespace

class TestCli : public QObject {
    Q_OBJECT
private:
    sim::TPanelSimulator* sim_ = nullptr;
    QTemporaryDir* dir_ = nullptr;

    QString Path(const QString& name) const { return dir_->filePath(name); }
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
        const QByteArray memory = PatternMemory(code + 1);
        sim_->SetMemory(AdapterTypeCode(code), memory);
        const TRun run = Cli({"read", "--port", Port(), "--type", type, Path("panel.dat")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(ReadFile(Path("panel.dat")), BuildConfigFile(code, RecordOf(code, memory)));
        QCOMPARE(sim_->SelectedType(), int(AdapterTypeCode(code)));
    }

    // Without --port the configurator's "COM port" setting names the port.
    void portDefaultsToTheSetting() {
        WritePortSetting(Port());
        sim_->SetMemory(AdapterTypeCode(ptOrvel), PatternMemory(5));
        const TRun run = Cli({"read", "--type", "orvel", Path("o.dat")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(ReadFile(Path("o.dat")).size(), 1 + kOrvelRecordSize);
    }

    // A write with --verify puts exactly the file's blocks into the panel memory.
    void writesAndVerifies() {
        const QByteArray before = PatternMemory(9);
        sim_->SetMemory(AdapterTypeCode(ptMelorn), before);
        std::vector<std::uint8_t> record = RecordOf(ptMelorn, PatternMemory(40));
        QVERIFY(WriteFile(Path("m.dat"), BuildConfigFile(ptMelorn, record)));

        const TRun run = Cli({"write", "--port", Port(), "--verify", Path("m.dat")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.out, QString());
        QCOMPARE(run.status, 0);
        QCOMPARE(sim_->Memory(AdapterTypeCode(ptMelorn)), MemoryOf(ptMelorn, record, before));
    }

    // A write that fails in the middle: status 3 with the system's texts; verify then
    // names the blocks the panel did not get.
    void failedWriteThenVerifyNamesTheBlocks() {
        sim_->SetMemory(AdapterTypeCode(ptOrvel), QByteArray(kPanelMemorySize, '\0'));
        std::vector<std::uint8_t> record(kOrvelRecordSize);
        for (std::size_t i = 0; i < record.size(); ++i)
            record[i] = static_cast<std::uint8_t>(i * 7 + 1);
        QVERIFY(WriteFile(Path("o.dat"), BuildConfigFile(ptOrvel, record)));
        sim::TFaults faults;
        faults.refuseWriteBlock = 33;
        sim_->SetFaults(faults);

        const TRun write = Cli({"write", "--port", Port(), "--verify", Path("o.dat")});
        QCOMPARE(write.status, 3);
        QCOMPARE(write.err, QStringLiteral("Ошибка в процессе записи конфигурации.\n"
                                           "Ошибка в процессе записи пр. страницы 4\n"));
        QCOMPARE(write.out, QString());

        sim_->SetFaults({});
        const TRun verify = Cli({"verify", "--port", Port(), Path("o.dat")});
        QCOMPARE(verify.err, QString());
        QCOMPARE(verify.status, 1);
        QStringList blocks;
        for (int b = 33; b <= 47; ++b)
            blocks << QStringLiteral("block %1 (page %2) differs").arg(b).arg(b < 40 ? 4 : 5);
        const QStringList lines = verify.out.split(u'\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.mid(0, blocks.size()), blocks);
        // The differing keys are named by region and slot.
        const TConstRecordSpan slot = TConstRecordSpan(record).subspan(164, 8);
        QVERIFY2(lines.contains(
                     QStringLiteral("  ResponseKeys[2] @164-171: %1 [7D 84 8B 92 99 A0 A7 AE] -> -")
                         .arg(SlotToKeyText(slot))),
                 qPrintable(verify.out));
        QCOMPARE(lines.last(), QStringLiteral("15 of 27 blocks differ (file -> panel)"));
    }

    // Link failures: status 3 and the texts the configurator shows for them.
    void linkFailures_data() {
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
        faults.noAdapter = fault == 0;
        faults.noPanel = fault == 1;
        faults.shortReplyBlock = fault == 2 ? 17 : -1;
        faults.missingReplyBlock = fault == 3 ? 33 : -1;
        faults.garbledReplyBlock = fault == 4 ? 40 : -1;
        sim_->SetFaults(faults);
        std::vector<std::uint8_t> record(kOrvelRecordSize, 0);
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
    void characterTooMany_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("write");
        QTest::addColumn<bool>("front");
        QTest::addColumn<int>("position");
        const QList<QPair<const char*, int>> maps{
            {"lasta", ptLasta}, {"orvel", ptOrvel}, {"melorn", ptMelorn}, {"timbra", ptTimbra}};
        for (const auto& [type, code] : maps) {
            const int last = int(TransferSteps(*FindBlockMap(code)).size()) - 1;
            for (const bool write : {false, true})
                for (const bool front : {true, false})
                    for (const auto& [where, position] : QList<QPair<const char*, int>>{
                             {"first", 0}, {"middle", last / 2}, {"last", last}})
                        QTest::addRow("%s, %s, one too many %s, %s block", type,
                                      write ? "write" : "read", front ? "in front" : "at the end",
                                      where)
                            << type << code << write << front << position;
        }
    }
    void characterTooMany() {
        QFETCH(QString, type);
        QFETCH(int, code);
        QFETCH(bool, write);
        QFETCH(bool, front);
        QFETCH(int, position);
        const TBlockMap& map = *FindBlockMap(code);
        const std::vector<TBlockStep> steps = TransferSteps(map);
        const TBlockStep& failing = steps[std::size_t(position)];
        sim_->SetMemory(AdapterTypeCode(code), PatternMemory(3));
        sim::TFaults faults;
        (front ? faults.extraFrontBlock : faults.extraEndBlock) = failing.block;
        sim_->SetFaults(faults);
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
        for (const QByteArray& c : sim_->Commands())
            if (c.startsWith(write ? '\x04' : '\x03'))
                sent << std::uint8_t(QByteArray::fromHex(c.mid(1, 2)).at(0));
        QList<int> expected;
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
        process.setChildProcessModifier([] {
            const rlimit limit{100, 100};
            ::setrlimit(RLIMIT_FSIZE, &limit);
        });
        process.start(qEnvironmentVariable("ZORKAN_CLI_BIN"),
                      {"read", "--port", Port(), "--type", "timbra", Path("big.dat")});
        QVERIFY(process.waitForFinished(120000));
        QCOMPARE(process.exitStatus(), QProcess::NormalExit);
        QCOMPARE(process.exitCode(), 3);
        QCOMPARE(QString::fromUtf8(process.readAllStandardError()),
                 QStringLiteral("Ошибка в процессе сохранения файла конфигурации.\n") +
                     Path("big.dat") + "\n");
        QCOMPARE(QDir(dir_->path()).entryList(QDir::Files), QStringList());
    }
#endif

    void portThatCannotBeOpened() {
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
        QTest::newRow("empty") << QByteArray() << "the file is empty";
        QTest::newRow("unknown type")
            << QByteArray(246, '\x01') << "no panel type has the type byte 1";
        QTest::newRow("short") << QByteArray(100, '\x03')
                               << "the file holds 99 of the 404 record bytes";
    }
    void badFiles() {
        QFETCH(QByteArray, content);
        QFETCH(QString, reason);
        QVERIFY(WriteFile(Path("bad.dat"), content));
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
        QTest::newRow("no command") << QStringList{} << "zorkan-cli: no command given";
        QTest::newRow("unknown command")
            << QStringList{"erase"} << "zorkan-cli: unknown command 'erase'";
        QTest::newRow("read without type")
            << QStringList{"read", "x.dat"}
            << "zorkan-cli: read needs --type (lasta, orvel, melorn, "
               "timbra, timbra2, sorma-console, sorma-keyboard)";
        QTest::newRow("unknown type")
            << QStringList{"read", "--type", "sorma", "x.dat"}
            << "zorkan-cli: unknown panel type 'sorma' (lasta, orvel, melorn, "
               "timbra, timbra2, sorma-console, sorma-keyboard)";
        QTest::newRow("unknown option")
            << QStringList{"dump", "--fast", "x.dat"} << "zorkan-cli: Unknown option 'fast'.";
        QTest::newRow("missing file")
            << QStringList{"diff", "a.dat"} << "zorkan-cli: diff expects 2 file arguments";
        QTest::newRow("extra file") << QStringList{"verify", "a.dat", "b.dat"}
                                    << "zorkan-cli: verify expects 1 file argument";
        QTest::newRow("report without output")
            << QStringList{"report", "a.dat"} << "zorkan-cli: report expects 2 file arguments";
    }
    void usageErrors() {
        QFETCH(QStringList, arguments);
        QFETCH(QString, firstLine);
        const TRun run = Cli(arguments);
        QCOMPARE(run.status, 2);
        QCOMPARE(run.err.section(u'\n', 0, 0), firstLine);
        QCOMPARE(run.out, QString());
    }

    void helpForEachCommand() {
        for (const QString command : {"read", "write", "verify", "dump", "diff", "report"}) {
            const TRun run = Cli({command, "--help"});
            QCOMPARE(run.status, 0);
            QVERIFY2(run.out.startsWith("Usage: zorkan-cli " + command), qPrintable(run.out));
        }
        const TRun general = Cli({"--help"});
        QCOMPARE(general.status, 0);
        QVERIFY(general.out.contains("verify  [--port PORT] FILE.dat"));
    }

    void dumpsRegionByRegion() {
        QVERIFY(WriteFile(Path("l.dat"), BuildConfigFile(ptLasta, LastaFixture())));
        const TRun run = Cli({"dump", Path("l.dat")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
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
        QTest::newRow("timbra2") << int(ptTimbra2) << QByteArray("\x12\x34", 2)
                                 << "AccessCode               847-848  1234";
        QTest::newRow("keyboard") << int(ptSormaKeyboard) << QByteArray("98765\0\0", 7)
                                  << "AccessCode               847-853  98765";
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
        std::copy(bytes.begin(), bytes.end(), record.begin() + 847);
        QVERIFY(WriteFile(Path("t.dat"), BuildConfigFile(code, record)));
        const TRun run = Cli({"dump", Path("t.dat")});
        QCOMPARE(run.status, 0);
        QCOMPARE(run.out.split(u'\n').filter(QStringLiteral("AccessCode")), QStringList{line});
    }

    void diffsByName() {
        const std::vector<std::uint8_t> a = LastaFixture();
        std::vector<std::uint8_t> b = a;
        b[1] = 0x40;
        b[9] = 0x01;
        KeyTextToLastaArea(QStringLiteral("0000000000FE01"), TRecordSpan(b).subspan(11, 6));
        QVERIFY(WriteFile(Path("a.dat"), BuildConfigFile(ptLasta, a)));
        QVERIFY(WriteFile(Path("b.dat"), BuildConfigFile(ptLasta, b)));

        const TRun same = Cli({"diff", Path("a.dat"), Path("a.dat")});
        QCOMPARE(same.status, 0);
        QCOMPARE(same.out, QString());

        const TRun run = Cli({"diff", Path("a.dat"), Path("b.dat")});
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
        record[847] = 0x43;
        QVERIFY(WriteFile(Path("keyboard.dat"), BuildConfigFile(ptSormaKeyboard, record)));
        QVERIFY(WriteFile(Path("lasta.dat"), BuildConfigFile(ptLasta, LastaFixture())));

        const TRun family = Cli({"diff", Path("console.dat"), Path("keyboard.dat")});
        QCOMPARE(family.status, 1);
        QCOMPARE(
            family.out,
            QStringLiteral("TypeCode: 5 (Панель Сорма (пульт)) -> 6 (Панель Сорма (клавиатура))\n"
                           "AccessCode @847-848: 0000 -> 4300\n"));
        const TRun other = Cli({"diff", Path("lasta.dat"), Path("console.dat")});
        QCOMPARE(other.status, 1);
        QCOMPARE(
            other.out.section(u'\n', 1, 1),
            QStringLiteral("the records belong to different panel types and are not compared"));
    }

    // The report has one PDF page per tab, and its text layer holds the shown values.
    void reportHasOnePagePerTab_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("lasta") << int(ptLasta) << 5
                               << QStringList{"Панель Ласта — Прибор (1 из 5)",
                                              "Панель Ласта — Ключи \"Монтер\" (5 из 5)",
                                              "0123456789AB01", "Файл: config.dat"};
        QTest::newRow("melorn") << int(ptMelorn) << 7
                                << QStringList{"Панель Мелорн — Система оповещения (4 из 7)",
                                               "1234", "00000B5E7F1201"};
        QTest::newRow("timbra") << int(ptTimbra) << 11
                                << QStringList{"Панель Тимбра — Шлейфы (2 из 11)",
                                               "Панель Тимбра — Ключи \"Монтер\" (11 из 11)"};
    }
    void reportHasOnePagePerTab() {
        QFETCH(int, code);
        QFETCH(int, pages);
        QFETCH(QStringList, texts);
        std::vector<std::uint8_t> record = LastaFixture();
        if (code == ptTimbra)
            record.assign(kEightLoopRecordSize, 0);
        if (code == ptMelorn) {
            record.assign(kMelornRecordSize, 0);
            record[0] = 0x12;
            record[1] = 0x34;
            KeyTextToSlot(QStringLiteral("00000B5E7F1201"), TRecordSpan(record).subspan(31, 8));
        }
        QVERIFY(WriteFile(Path("config.dat"), BuildConfigFile(code, record)));
        const TRun run = Cli({"report", Path("config.dat"), Path("out.pdf")});
        QCOMPARE(run.err, QString());
        QCOMPARE(run.status, 0);
        const QString info = Tool("pdfinfo", {Path("out.pdf")});
        QVERIFY2(info.contains(QRegularExpression(QStringLiteral("\nPages: +%1\n").arg(pages))),
                 qPrintable(info));
        const QString text = Tool("pdftotext", {"-layout", Path("out.pdf"), "-"});
        for (const QString& wanted : texts)
            QVERIFY2(text.contains(wanted), qPrintable(wanted));
        // The file is only read.
        QCOMPARE(ReadFile(Path("config.dat")), BuildConfigFile(code, record));
    }
};

QTEST_GUILESS_MAIN(TestCli)
#include "tst_cli.moc"
