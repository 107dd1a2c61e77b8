/*
 * Runs the Open command against files in a temporary folder and compares what it leaves behind:
 * the bytes on disk, the type code, the messages and the record that the window callback received.
 * Scripted answers go into a TOpenRun before its Run call, because the command draws on them while
 * it runs; the same object then holds the results to compare. Expected files come from the helpers
 * that build a default record and put the type byte in front of it. The size-limit tests make a
 * write fail part-way, and one of them calls the atomic save directly.
 */
#include "core/uConfigFile.h"
#include "core/uDefaultRecords.h"
#include "core/uPanelTypes.h"
#include "platform/system/uFileIO.h"
#include "storage/commands/uOpenCommand.h"
#include "uSpecialFiles.h"
#include "uTestUtil.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include <vector>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/resource.h>
#endif

using namespace zorkan;
using namespace zorkan::test;

namespace {
using TBytes = std::vector<std::uint8_t>;

// These texts are compared verbatim, so a change of wording in the command has to be repeated
// here.
const QString kLoadError = QStringLiteral("Ошибка в процессе загрузки файла конфигурации.");
const QString kCreateError = QStringLiteral("Ошибка в процессе создания файла конфигурации.");
const QString kMismatch =
    QStringLiteral("Файл конфигурации не соответствует выбранному типу прибора.");

// The code 1234 must equal what the command uses when the setting is absent. A stored setting
// would make comparisons with this record fail, so the setting test removes its value again.
TBytes DefaultRecord(int code) {
    TBytes record(static_cast<std::size_t>(RecordSizeOf(code)), 0);
    FillNewRecord(code, record, PackAccessCode("1234"));
    return record;
}

// The type code is byte 0 and the record follows, so record offset n lies at file offset n + 1.
QByteArray FileOf(int typeCode, const TBytes& record) {
    return BuildConfigFile(typeCode, record);
}

// Returns void because QVERIFY and QCOMPARE leave the function with a plain return. WriteOnly
// truncates, so a data row can write the same name again.
void WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    QCOMPARE(file.write(data), data.size());
}

// A file that cannot be opened reads as empty, so comparing the result with non-empty contents
// also proves that the file exists.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Serial and terminal devices the process holds open.
QStringList OpenTerminals() {
    QStringList result;
    // Each entry here is a link named after a descriptor and pointing at what it has open. On a
    // system without this folder the list is simply empty.
    const QDir fds(QStringLiteral("/proc/self/fd"));
    for (const QString& fd :
         fds.entryList(QDir::NoDotAndDotDot | QDir::AllEntries | QDir::System)) {
        const QString target = QFile::symLinkTarget(fds.filePath(fd));
        if (target.startsWith(QLatin1String("/dev/tty")) ||
            target.startsWith(QLatin1String("/dev/pts")) || target == QLatin1String("/dev/ptmx"))
            result << target;
    }
    // Sorted by device, so two snapshots match even if the same devices sit on other descriptor
    // numbers. A device opened twice stays in the list twice.
    result.sort();
    return result;
}

// One run of the command as the main window makes it.
struct TOpenRun {
    TMessageCapture messages;
    TDialogScript dialogs;
    TBytes record;
    // Neither a panel type nor the -1 of an empty selection, so finding -100 afterwards proves
    // that the command did not set the code.
    int fileTypeCode = -100;
    int windowShown = 0;
    TBytes shownRecord; // the record as the programming window saw it
    QStringList terminalsWhileShown;

    // An empty answer stands for a cancelled file dialog. Button answers have to be queued in
    // messages before this call.
    void Run(int selectedCode, const QString& answer) {
        dialogs.answers << answer;
        RunOpenCommand(selectedCode, record, fileTypeCode, [this](const QString&) {
            ++windowShown;
            // Copied inside the callback because the command empties the record before it returns.
            shownRecord = record;
            terminalsWhileShown = OpenTerminals();
        });
    }
    // Checks capacity as well as size: clear() alone would empty the vector but keep its storage.
    // It also holds for a record that was never filled.
    bool RecordReleased() const { return record.empty() && record.capacity() == 0; }
    // The messages that are no question.
    QStringList Errors() const {
        QStringList texts;
        for (const TMessage& m : messages.messages)
            if (m.buttons.isEmpty())
                texts << m.text;
        return texts;
    }
};

// Takes the bare file name, without its folder. The code must be a known panel type, since the
// lookup result is dereferenced directly. Passing both values to one arg call keeps a "%2" inside
// the name from being replaced.
QString NewFileQuestion(const QString& name, int code) {
    return QStringLiteral("Файл \"%1\" не найден. Создать новую конфигурацию \"%2\"?")
        .arg(name, QString::fromUtf8(FindPanelType(code)->caption));
}

#ifdef Q_OS_UNIX
// Files may not grow beyond the limit while alive: writes past it fail even for root.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) {
        // The default action of SIGXFSZ ends the process. With the signal ignored, a write past
        // the limit returns an error that the command can handle, so this must come before the
        // limit is set.
        previousHandler_ = std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &previous_);
        // Only the soft limit changes. The hard limit stays as it was, so the destructor can raise
        // the soft one again without privileges.
        rlimit limit = previous_;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Lifts the limit before giving the signal its old handler back, so no write can meet the
    // limit with the default action in force. The limit covers the whole process, which is why the
    // tests close its scope before they compare.
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &previous_);
        std::signal(SIGXFSZ, previousHandler_);
    }
    // A copy would restore the limit and the handler a second time.
    TFileSizeLimit(const TFileSizeLimit&) = delete;
    TFileSizeLimit& operator=(const TFileSizeLimit&) = delete;

private:
    rlimit previous_{};
    void (*previousHandler_)(int) = nullptr;
};
#endif
} // namespace

// One folder serves the whole run, so tests use file names of their own; a leftover of the same
// name would turn a "file is missing" case into an ordinary open.
class TestOpenCommand : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString Path(const QString& name) const { return dir_.filePath(name); }

private slots:
    // Qt Test calls this once before the first test, so the variable is set before a QSettings is
    // created.
    void initTestCase() {
        // The setting test writes the store: keep it in this run's folder.
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(dir_.filePath(QStringLiteral("config"))));
    }

    // Rows come from the panel type table, so a type added there is covered without a change here.
    void newFileHoldsDefaultRecordOfEachType_data() {
        QTest::addColumn<int>("code");
        for (const auto& info : kPanelTypes)
            QTest::newRow(info.caption) << int(info.code);
    }
    void newFileHoldsDefaultRecordOfEachType() {
        QFETCH(int, code);
        const QString path = Path(QStringLiteral("new-%1.dat").arg(code));
        // Taken before the run because a test started from a terminal already holds that terminal
        // open.
        const QStringList terminalsBefore = OpenTerminals();
        TOpenRun run;
        run.messages.answers << QStringLiteral("Создать");
        run.Run(code, path);
        QCOMPARE(run.dialogs.asked, QList<TFileDialogKind>{TFileDialogKind::OpenConfig});
        QCOMPARE(run.messages.Texts(),
                 QStringList{NewFileQuestion(QStringLiteral("new-%1.dat").arg(code), code)});
        const QByteArray file = ReadFile(path);
        QCOMPARE(file.size(), 1 + RecordSizeOf(code));
        // char may be signed; going through uint8_t keeps a code above 127 from turning negative.
        QCOMPARE(int(std::uint8_t(file.at(0))), code);
        QCOMPARE(file, FileOf(code, DefaultRecord(code)));
        QCOMPARE(run.fileTypeCode, code);
        QCOMPARE(run.windowShown, 1);
        QCOMPARE(run.shownRecord, DefaultRecord(code));
        QVERIFY(run.RecordReleased());
        // No adapter is attached: the command opens no serial line.
        QCOMPARE(run.terminalsWhileShown, terminalsBefore);
    }

    // The bytes are written out by hand, while DefaultRecord uses FillNewRecord and would follow a
    // change in it unnoticed.
    void orvelNewFileBytes() {
        // The defaults as a reader of the file sees them.
        const QString path = Path(QStringLiteral("orvel.dat"));
        TOpenRun run;
        run.messages.answers << QStringLiteral("Создать");
        run.Run(ptOrvel, path);
        const QByteArray file = ReadFile(path);
        // One type byte and a record of 404 bytes.
        QCOMPARE(file.size(), 405);
        // fromHex skips the spaces.
        QCOMPARE(file.left(20),
                 QByteArray::fromHex("0312 34f0 0000 0000 0000 0000 01ff ff0f 0f64 0008"));
        // 20 + 385 = 405, so each byte after the listed ones is zero.
        QCOMPARE(file.mid(20).count('\0'), 385);
    }

    void accessCodeComesFromTheSetting() {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zorkan"),
                           QStringLiteral("Zorkan Configuration Manager"));
        settings.setValue(QStringLiteral("Default access code"), QStringLiteral("5678"));
        settings.sync();
        const QString path = Path(QStringLiteral("code.dat"));
        TOpenRun run;
        run.messages.answers << QStringLiteral("Создать");
        run.Run(ptTimbra, path);
        // Removed before the first comparison: a failing QCOMPARE leaves the test at once and
        // would let 5678 reach later tests.
        settings.remove(QStringLiteral("Default access code"));
        settings.sync();
        const QByteArray file = ReadFile(path);
        // The 1 skips the type byte, so record offset 847 is file offset 848. Two digits share a
        // byte: "5678" is stored as 56 78.
        QCOMPARE(file.mid(1 + 847, 2), QByteArray::fromHex("5678"));
    }

    void fileOfAnotherTypeIsRefused() {
        const QString path = Path(QStringLiteral("console.dat"));
        // Both Сорма types have records of this size, so only the type byte tells the files apart.
        const QByteArray data = FileOf(ptSormaConsole, TBytes(kEightLoopRecordSize, 0x11));
        WriteFile(path, data);
        TOpenRun run;
        run.Run(ptSormaKeyboard, path);
        QCOMPARE(run.messages.messages.size(), 1);
        QCOMPARE(run.messages.messages[0].text, kMismatch);
        QCOMPARE(run.messages.messages[0].caption, QStringLiteral("Ошибка"));
        QCOMPARE(run.messages.messages[0].icon, TMsgIcon::Error);
        QCOMPARE(run.windowShown, 0);
        // A refused file still reports its type code, unlike a cancelled dialog, which leaves
        // -100.
        QCOMPARE(run.fileTypeCode, int(ptSormaConsole));
        QVERIFY(run.RecordReleased());
        QCOMPARE(ReadFile(path), data);
    }

    void shortFileKeepsDefaultsAfterItsEnd() {
        const QString path = Path(QStringLiteral("short.dat"));
        // The type byte plus 99 record bytes. They run from 0x81 to 0xE3, so no two are equal and
        // a shift by one offset would show.
        QByteArray data(100, '\0');
        data[0] = char(ptOrvel);
        for (int i = 1; i < 100; ++i)
            data[i] = char(0x80 + i);
        WriteFile(path, data);
        TOpenRun run;
        run.messages.answers << QStringLiteral("Создать");
        run.Run(ptOrvel, path);
        QCOMPARE(run.messages.Texts(), QStringList());
        QCOMPARE(run.windowShown, 1);
        QCOMPARE(run.fileTypeCode, int(ptOrvel));
        // File byte i + 1 lands at record offset i: offset 0 gets 0x81 and offset 98 gets 0xE3.
        // From offset 99 on, the defaults must remain.
        TBytes expected = DefaultRecord(ptOrvel);
        for (int i = 0; i < 99; ++i)
            expected[std::size_t(i)] = std::uint8_t(0x81 + i);
        QCOMPARE(run.shownRecord, expected);
        QCOMPARE(ReadFile(path), data); // opening does not rewrite the file
        QVERIFY(run.RecordReleased());
    }

    void longerFileOpensAndExtraBytesAreIgnored() {
        const QString path = Path(QStringLiteral("long.dat"));
        TBytes record(kMelornRecordSize);
        // The cast keeps the low byte: i = 37 gives 259, stored as 3. As 7 is odd, the pattern
        // repeats only after 256 bytes.
        for (std::size_t i = 0; i < record.size(); ++i)
            record[i] = std::uint8_t(i * 7);
        WriteFile(path, FileOf(ptMelorn, record) + QByteArray(10, '\x77'));
        TOpenRun run;
        run.Run(ptMelorn, path);
        QCOMPARE(run.messages.Texts(), QStringList());
        QCOMPARE(run.windowShown, 1);
        QCOMPARE(run.shownRecord, record);
    }

    // What is no regular file is refused at once with the load message: a FIFO without
    // a writer does not hold the command up, a device without end is no configuration.
    void specialFilesAreRefused_data() { AddSpecialFileRows(); }
    void specialFilesAreRefused() {
        QFETCH(QString, kind);
        // A folder for each row, so one special file cannot get in the way of the next.
        const QTemporaryDir dir;
        const TSpecialFile special(kind, dir.path());
        // An empty path means this kind of file could not be made here, so the row is skipped
        // instead of failed.
        if (special.Path().isEmpty())
            QSKIP("no such file kind on this system");
        TOpenRun run;
        run.Run(ptLasta, special.Path());
        QCOMPARE(run.messages.Texts(), QStringList{kLoadError});
        QCOMPARE(run.windowShown, 0);
        QVERIFY(run.RecordReleased());
        QVERIFY(!QFileInfo(special.Path()).isFile()); // nothing was created in its place
    }

    // A name that exists but yields no type byte gives the load message; a name whose parent
    // cannot hold a file gives the create message.
    void failures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("text");
        // Unreadable also for root: a folder of that name.
        QTest::newRow("empty file: no type byte") << "empty.dat" << kLoadError;
        QTest::newRow("unreadable: a folder") << "folder.dat" << kLoadError;
        QTest::newRow("folder missing") << "missing/new.dat" << kCreateError;
        QTest::newRow("parent is a file") << "plain.dat/new.dat" << kCreateError;
    }
    void failures() {
        QFETCH(QString, name);
        QFETCH(QString, text);
        WriteFile(Path(QStringLiteral("empty.dat")), QByteArray());
        // mkpath also succeeds when the folder is already there, so the setup can run again for
        // each row.
        QDir(dir_.path()).mkpath(QStringLiteral("folder.dat"));
        WriteFile(Path(QStringLiteral("plain.dat")), FileOf(ptLasta, DefaultRecord(ptLasta)));
        TOpenRun run;
        run.messages.answers << QStringLiteral("Создать");
        run.Run(ptLasta, Path(name));
        // Drops the question about creating the file, which has buttons, so that load and create
        // rows share the checks below.
        run.messages.messages.removeIf([](const TMessage& m) { return !m.buttons.isEmpty(); });
        QCOMPARE(run.messages.messages.size(), 1);
        QCOMPARE(run.messages.messages[0].text, text);
        QCOMPARE(run.messages.messages[0].caption, QStringLiteral("Ошибка"));
        QCOMPARE(run.messages.messages[0].icon, TMsgIcon::Error);
        QCOMPARE(run.windowShown, 0);
        QVERIFY(run.RecordReleased());
    }

    // A link that points nowhere is no file to create: nothing appears at its target.
    void danglingLinkIsNotFollowed() {
#ifdef Q_OS_WIN
        QSKIP("a link made on Windows is a shortcut file, which is opened as the file it is");
#endif
        QVERIFY(QDir(dir_.path()).mkpath(QStringLiteral("elsewhere")));
        const QString target = Path(QStringLiteral("elsewhere/target.dat"));
        const QString link = Path(QStringLiteral("dangling.dat"));
        // The target is not created, so the link dangles. The command is expected to ask as for a
        // missing file and then fail to create it.
        QVERIFY(QFile::link(target, link));
        TOpenRun run;
        run.messages.answers << QStringLiteral("Создать");
        run.Run(ptOrvel, link);
        QCOMPARE(
            run.messages.Texts(),
            (QStringList{NewFileQuestion(QStringLiteral("dangling.dat"), ptOrvel), kCreateError}));
        QCOMPARE(run.windowShown, 0);
        QVERIFY(run.RecordReleased());
        QVERIFY(!QFileInfo::exists(target));
        // The link itself must survive too, not be replaced by a new file.
        QCOMPARE(QFileInfo(link).symLinkTarget(), target);
    }

    void createFailingPartWayLeavesNoFile() {
#ifndef Q_OS_UNIX
        QSKIP("needs a file size limit");
#else
        const QString path = Path(QStringLiteral("limited.dat"));
        TOpenRun run;
        run.messages.answers << QStringLiteral("Создать");
        {
            // The access code alone reaches file offset 849, so a Тимбра file is longer than 100
            // bytes and its write must fail part-way.
            TFileSizeLimit limit(100);
            run.Run(ptTimbra, path);
        }
        QCOMPARE(run.Errors(), QStringList{kCreateError});
        QCOMPARE(run.windowShown, 0);
        QVERIFY(!QFileInfo::exists(path));
        // The wildcard also finds a partial file left under a longer name that starts the same
        // way.
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("limited*")}, QDir::Files),
                 QStringList());
#endif
    }

    // A write that fails part-way (disk full, size limit) leaves the old file whole.
    void failedSaveKeepsThePreviousFile() {
#ifndef Q_OS_UNIX
        QSKIP("needs a file size limit");
#else
        const QString path = Path(QStringLiteral("previous.dat"));
        const QByteArray previous = FileOf(ptTimbra, DefaultRecord(ptTimbra));
        // Written before the limit applies, since this file is itself longer than 100 bytes.
        WriteFile(path, previous);
        // Starts as true so that only a false returned by the save can satisfy the check below.
        bool saved = true;
        {
            TFileSizeLimit limit(100);
            // Filled with 0x33 to differ from the previous contents, so even a partial overwrite
            // would show.
            saved = SaveFileAtomically(path, FileOf(ptTimbra, TBytes(kEightLoopRecordSize, 0x33)));
        }
        QVERIFY(!saved);
        QCOMPARE(ReadFile(path), previous);
        QCOMPARE(QDir(dir_.path()).entryList({QStringLiteral("previous*")}, QDir::Files),
                 QStringList{QStringLiteral("previous.dat")});
#endif
    }

    void cancelDoesNothing() {
        TOpenRun run;
        // The null string plays the cancelled dialog: it is asked once, and nothing else may
        // happen.
        run.Run(ptOrvel, QString());
        QCOMPARE(run.dialogs.asked.size(), 1);
        QCOMPARE(run.messages.Texts(), QStringList());
        QCOMPARE(run.windowShown, 0);
        QCOMPARE(run.fileTypeCode, -100);
        QVERIFY(run.RecordReleased());
    }

    // A mistyped name asks before it becomes a new configuration; Esc and "Отмена" leave
    // no file and show no window.
    void missingFileAsksFirst_data() {
        QTest::addColumn<QString>("answer");
        QTest::newRow("Отмена") << "Отмена";
        QTest::newRow("Esc") << "";
    }
    void missingFileAsksFirst() {
        QFETCH(QString, answer);
        // The similar name that does exist; the run below asks for it with one letter missing.
        WriteFile(Path(QStringLiteral("timbra1.dat")),
                  FileOf(ptSormaKeyboard, DefaultRecord(ptSormaKeyboard)));
        TOpenRun run;
        // The Esc row has an empty answer and queues nothing, so both ways of declining go through
        // the same checks.
        if (!answer.isEmpty())
            run.messages.answers << answer;
        run.Run(ptSormaKeyboard, Path(QStringLiteral("timbr1.dat")));
        QCOMPARE(run.messages.messages.size(), 1);
        const TMessage& question = run.messages.messages[0];
        QCOMPARE(question.text,
                 QStringLiteral("Файл \"timbr1.dat\" не найден. Создать новую конфигурацию "
                                "\"Панель Сорма (клавиатура)\"?"));
        QCOMPARE(question.caption, QStringLiteral("Подтверждение"));
        QCOMPARE(question.icon, TMsgIcon::Question);
        QCOMPARE(question.buttons, (QStringList{"&Создать", "&Отмена"}));
        // Buttons count from 0, so 1 is "&Отмена": neither the default button nor Esc creates a
        // file.
        QCOMPARE(question.defaultButton, 1);
        QCOMPARE(question.escapeButton, 1);
        QCOMPARE(run.windowShown, 0);
        QCOMPARE(run.fileTypeCode, -100);
        QVERIFY(run.RecordReleased());
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("timbr1.dat"))));
    }

    // A refused file says what it holds.
    void refusalSaysWhatTheFileHolds_data() {
        QTest::addColumn<int>("typeByte");
        QTest::addColumn<QString>("informative");
        QTest::newRow("another type")
            << 5 << "Файл содержит конфигурацию \"Панель Сорма (пульт)\".";
        QTest::newRow("no such type")
            << 2 << "Файл содержит конфигурацию неизвестного типа прибора (код 2).";
    }
    void refusalSaysWhatTheFileHolds() {
        QFETCH(int, typeByte);
        QFETCH(QString, informative);
        const QString path = Path(QStringLiteral("foreign.dat"));
        // The record stays the same in both rows and only the type byte varies: 5 is a known type
        // and gives its caption, 2 is not and gives the number.
        WriteFile(path, FileOf(typeByte, DefaultRecord(ptSormaKeyboard)));
        TOpenRun run;
        run.Run(ptSormaKeyboard, path);
        QCOMPARE(run.messages.Texts(), QStringList{kMismatch});
        QCOMPARE(run.messages.messages[0].informative, informative);
        QCOMPARE(run.windowShown, 0);
    }

    // With -1 as the selection the command must stop before the file dialog, so the queued path
    // goes unused.
    void noSelectedEntryDoesNothing() {
        TOpenRun run;
        run.Run(-1, Path(QStringLiteral("never.dat")));
        QCOMPARE(run.dialogs.asked.size(), 0);
        QCOMPARE(run.windowShown, 0);
        QVERIFY(!QFileInfo::exists(Path(QStringLiteral("never.dat"))));
    }
};

// Needs no display: the dialogs and messages are scripted, and a callback takes the place of the
// window.
QTEST_GUILESS_MAIN(TestOpenCommand)
#include "tst_opencommand.moc"
