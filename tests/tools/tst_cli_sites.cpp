// zorkan-cli's site commands as a user runs them: the real executable on the register
// that the settings name (an SQLite file, the test command's PostgreSQL server) and the
// panel simulator on a pseudo-terminal.

#include "core/uBlockMap.h"
#include "core/uConfigFile.h"
#include "core/uPanelTypes.h"
#include "sites/uSiteRegister.h"
#include "uCliRun.h"
#include "uPanelSim.h"
#include "uSampleImages.h"
#include "uSiteTestDb.h"
#include "uSpecialFiles.h"

#include <cstdio>
#include <memory>

#ifdef Q_OS_UNIX
#include <pwd.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#endif

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>

using namespace zorkan;
using zorkan::test::Cli;
using zorkan::test::TRun;
using zorkan::test::TTestSiteDatabase;

namespace {

// The byte at address i is (i * 13 + seed) % 249, so values stay in 0 to 248. With seed 3 the
// memory starts 3, 16, 29, and address 19 wraps to 1, since 250 - 249 = 1. As 13 and 249 share no
// factor, the pattern repeats only after 249 bytes, and a block read from a nearby wrong address
// shows up as a difference.
QByteArray PatternMemory(int seed) {
    QByteArray memory(kPanelMemorySize, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<char>((i * 13 + seed) % 249);
    return memory;
}

// An empty result stands both for an empty file and for one that cannot be opened. A test that
// needs the file to exist therefore checks the command's status or the file itself as well.
QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Replaces whatever the file held and reports whether the whole of the data was taken. The file
// object closes on return, so a program started next finds the bytes on disk.
bool WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Builds a whole configuration file: one byte with the panel type, then the record. Record byte i
// is i * 3 + seed, cut to eight bits: seed 5 gives 5, 8, 11, and byte 84 wraps from 257 to 1.
// Tests that hand a bare record to the register drop the type byte with mid(1), and those that
// compare a stored record with a file put it back in front.
QByteArray RecordFile(int code, int seed) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSizeOf(code)));
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint8_t>(i * 3 + static_cast<std::size_t>(seed));
    return BuildConfigFile(code, record);
}

} // namespace

// Runs the command-line program as a separate process and checks its exit status, its two output
// streams and the files and register versions it leaves. Each test makes a register of its own and
// normally writes its place into the settings before the first run, because that is how the
// program finds it. Tests then prepare or inspect the same register directly through
// TSiteRegister, and transfers go to the panel simulator. Across the tests, status 0 is success, 2
// a usage error refused up front, and 3 a failure of the work itself.
class TestCliSites : public QObject {
    Q_OBJECT
private slots:
    void readWriteExportAndHistory_data();
    void readWriteExportAndHistory();
    // Borrows the rows of the other test, so the import also runs once for each kind of database.
    void importNamesSitesByFile_data() { readWriteExportAndHistory_data(); }
    void importNamesSitesByFile();
    void unavailableRegister();
    void damagedRegisterSaysSo_data();
    void damagedRegisterSaysSo();
    void outputOntoTheRegisterIsRefused_data();
    void outputOntoTheRegisterIsRefused();
    void outputThatIsNoRegularFile_data();
    void outputThatIsNoRegularFile();
    void fileSizeLimitKeepsTheOldFile_data();
    void fileSizeLimitKeepsTheOldFile();
    void importTakesEveryFileName();
    void storedControlCharactersStayOnTheirLine();
    void siteOptionNeedsAName_data();
    void siteOptionNeedsAName();
    void reportOfASiteVersion();
    void operatorIsTheLoginWithoutItsVariables();
    void siteAddMakesASite_data();
    void siteAddMakesASite();
    void archiveAndRestore();
};

// The flag goes to TTestSiteDatabase, which makes the register of that kind. Only the row with
// false runs the locking part of the test, whose SQL is SQLite's own.
void TestCliSites::readWriteExportAndHistory_data() {
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

// A read and a write with --site become versions 1 and 2; history lists them newest
// first; export gives back the bytes of each.
void TestCliSites::readWriteExportAndHistory() {
    QFETCH(bool, postgres);
    TTestSiteDatabase db(postgres);
    ZORKAN_REQUIRE_DATABASE(db);
    // This has to come before the first Cli call: the command lines below never say where the
    // register is, so the program can learn it only from the settings.
    db.StoreInSettings();
    // Quotes, a semicolon and an SQL comment mark would break any statement that pasted the name
    // into its text. The name must also come back unchanged in messages and lists, in Cyrillic.
    const QString name = QStringLiteral("Гараж \"Север\"; --'");
    {
        // The block ends the test's own use of the register before the program starts, so the
        // versions below are the work of the program alone.
        TSiteRegister sites;
        QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
        QVERIFY(sites.AddSite(
            {0, name, QStringLiteral("ул. Мира, 1"), QStringLiteral("Ким"), ptOrvel, {}}));
    }
    sim::TPanelSimulator sim;
    QVERIFY(sim.Start());
    const QByteArray memory = PatternMemory(3);
    // The simulator keeps its memory by the adapter's type code, not by the panel type that the
    // register and the files use, hence the conversion.
    sim.SetMemory(AdapterTypeCode(ptOrvel), memory);
    QTemporaryDir dir;
    const QString readFile = dir.filePath(QStringLiteral("read.dat"));

    const TRun read =
        Cli({"read", "--port", sim.SlavePath(), "--type", "orvel", "--site", name, readFile});
    // The error text is compared before the status: the first failed check ends the test, and the
    // program's message tells more than a bare number.
    QCOMPARE(read.err, QString());
    QCOMPARE(read.out, QStringLiteral("записано в объект \"%1\", версия 1\n").arg(name));
    QCOMPARE(read.status, 0);

    const QString writeFile = dir.filePath(QStringLiteral("edited.dat"));
    // This record differs from the one just read, so the two versions can be told apart when they
    // are exported later.
    QVERIFY(WriteFile(writeFile, RecordFile(ptOrvel, 5)));
    // The site is given here as --site=name and in the read above as two arguments, so both
    // spellings of the option are covered.
    const TRun write = Cli({"write", "--site=" + name, "--port", sim.SlavePath(), writeFile});
    QCOMPARE(write.err, QString());
    QCOMPARE(write.out, QStringLiteral("записано в объект \"%1\", версия 2\n").arg(name));
    QCOMPARE(write.status, 0);

    const TRun history = Cli({"history", name});
    QCOMPARE(history.status, 0);
    // Each line is one version with its fields parted by tabs, the number first. The tab in the
    // check for "2\t" keeps a number such as 20 from passing, and the fields that are not compared
    // may vary from run to run.
    const QStringList lines = history.out.split(u'\n', Qt::SkipEmptyParts);
    QCOMPARE(lines.size(), 2);
    QVERIFY2(lines[0].startsWith(QStringLiteral("2\t")) &&
                 lines[0].contains(QStringLiteral("\tзаписана в прибор\tПанель Орвел\t")),
             qPrintable(lines[0]));
    QVERIFY2(lines[1].startsWith(QStringLiteral("1\t")) &&
                 lines[1].contains(QStringLiteral("\tсчитана из прибора\tПанель Орвел\t")),
             qPrintable(lines[1]));

    const QString exported = dir.filePath(QStringLiteral("v1.dat"));
    QCOMPARE(Cli({"export", name, "--version", "1", exported}).status, 0);
    QCOMPARE(ReadFile(exported), ReadFile(readFile));
    // Without --version the newest version is exported, here 2, and it replaces the content of
    // version 1 that the line before last left in the same file.
    QCOMPARE(Cli({"export", name, exported}).status, 0);
    QCOMPARE(ReadFile(exported), ReadFile(writeFile));
    // Version 3 is one past the last. The command line itself is well formed, so the answer is
    // status 3 and not the 2 of a usage error.
    const TRun missing = Cli({"export", name, "--version", "3", exported});
    QCOMPARE(missing.status, 3);
    QCOMPARE(missing.err, QStringLiteral("У объекта \"%1\" нет версии 3.\n").arg(name));

    // The site is shown exactly, found by any case of its address.
    const TRun list = Cli({"sites", "МИРА"});
    QCOMPARE(list.status, 0);
    QCOMPARE(list.out, QStringLiteral("%1\tул. Мира, 1\tКим\tПанель Орвел\n").arg(name));
    QCOMPARE(Cli({"sites", "нет такого"}).out, QString());

    // Another program in a write transaction: the reads read at once.
    if (!postgres) {
        // A second, named connection in the test process plays the other program. It needs its own
        // name so that it does not replace Qt's default connection.
        QSqlDatabase holder =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(db.Setting().sqliteFile);
        QVERIFY(holder.open());
        {
            // The query lives in an inner block because it must be gone before its connection is
            // closed and removed.
            QSqlQuery lock(holder);
            // An exclusive transaction shuts readers out of a file in SQLite's rollback-journal
            // modes but lets them in with WAL. The two commands below must print just what they
            // printed before, with no error about a lock.
            QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
            const TRun locked = Cli({"sites", "МИРА"});
            QCOMPARE(locked.err, QString());
            QCOMPARE(locked.out, list.out);
            const TRun lockedHistory = Cli({"history", name});
            QCOMPARE(lockedHistory.err, QString());
            QCOMPARE(lockedHistory.out, history.out);
            QVERIFY(lock.exec(QStringLiteral("ROLLBACK")));
        }
        holder.close();
        // Dropping the handle gives up the last reference to the connection. Without this,
        // removeDatabase would warn that the connection is still in use.
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }

    // An unknown site: nothing is read.
    const TRun unknown = Cli({"read", "--port", sim.SlavePath(), "--type", "orvel", "--site",
                              "Нет такого", dir.filePath(QStringLiteral("x.dat"))});
    QCOMPARE(unknown.status, 3);
    QCOMPARE(unknown.err, QStringLiteral("Объект \"Нет такого\" не найден.\n"));
    // The missing output file shows that an unknown site stops the command before it leaves a file
    // behind, even though the port and the type were good.
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("x.dat"))));
}

void TestCliSites::importNamesSitesByFile() {
    QFETCH(bool, postgres);
    TTestSiteDatabase db(postgres);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("Школа №1.dat")), RecordFile(ptLasta, 1)));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("Склад.dat")), RecordFile(ptMelorn, 2)));
    // Two bytes are no whole configuration file. The import must report this one, count it as
    // skipped and still record the others.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("short.dat")), QByteArray("\x03\x01", 2)));
    // A name that does not end in .dat is not a candidate at all. It is missing from the count of
    // skipped files below, which is 1 for short.dat alone.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("notes.txt")), "x"));

    const TRun run = Cli({"import", dir.path()});
    QCOMPARE(run.status, 3); // the short file
    // Files are taken in the order of their names, and the site gets the file's name without .dat.
    // Only successes and the final count go to the standard output; the failure goes to the error
    // stream.
    QCOMPARE(run.out, QStringLiteral("Склад.dat: записано в объект \"Склад\", версия 1\n"
                                     "Школа №1.dat: записано в объект \"Школа №1\", версия 1\n"
                                     "записано файлов: 2, пропущено: 1\n"));
    QVERIFY2(run.err ==
                 QStringLiteral("short.dat: Ошибка в процессе загрузки файла конфигурации.\n"),
             qPrintable(run.err));

    // Into one chosen site: the versions follow on.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("short.dat"))));
    // "Склад" already has version 1 from the first run. Its own file now becomes version 2 and
    // "Школа №1.dat" version 3, which makes the total of three checked below.
    const TRun into = Cli({"import", "--site", "Склад", dir.path()});
    QCOMPARE(into.status, 0);
    QVERIFY2(into.out.endsWith(QStringLiteral("\nзаписано файлов: 2, пропущено: 0\n")),
             qPrintable(into.out));
    TSiteRegister sites;
    QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
    const TSite store = *sites.SiteByName(QStringLiteral("Склад"));
    // The site took its panel type from the file that created it and keeps it, although its newest
    // version belongs to another type. The type is held separately for each version.
    QCOMPARE(store.panelType, int(ptMelorn));
    const std::vector<TSiteVersion> versions = sites.Versions(store.id);
    QCOMPARE(versions.size(), std::size_t{3});
    QCOMPARE(versions[0].source, TVersionSource::Imported);
    // The comment of an imported version keeps the file's name, which is the only trace of its
    // origin when many files go into one site.
    QCOMPARE(versions[0].comment, QStringLiteral("Школа №1.dat"));
    QCOMPARE(versions[0].panelType, int(ptLasta));
    // The register stores the record without its type byte, so the byte is put in front again
    // before the comparison with the whole file.
    QCOMPARE(QByteArray(1, char(ptLasta)) + sites.Version(store.id, 3)->record,
             RecordFile(ptLasta, 1));
}

void TestCliSites::unavailableRegister() {
    QTemporaryDir dir;
    TTestSiteDatabase db(false);
    TSiteDatabaseSetting setting = db.Setting();
    // The organisation and application names must be the ones the program itself uses, or it would
    // read other settings and never meet the bad path.
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zorkan"),
                       QStringLiteral("Zorkan Configuration Manager"));
    settings.setValue(QStringLiteral("Sites/Database"), QStringLiteral("sqlite"));
    // A folder cannot be opened as an SQLite file, which makes the register unavailable while the
    // setting itself looks complete.
    settings.setValue(QStringLiteral("Sites/SQLite file"), dir.path()); // a folder
    // QSettings may hold changes back for a while. The program is another process, so they must be
    // written out before it starts.
    settings.sync();
    const TRun run = Cli({"sites"});
    QCOMPARE(run.status, 3);
    // The fixed beginning is 26 characters long, so a length above 30 shows that a reason follows
    // it.
    QVERIFY2(run.err.startsWith(QStringLiteral("База объектов недоступна: ")) &&
                 run.err.size() > 30,
             qPrintable(run.err));
    // Files still work.
    const QString file = dir.filePath(QStringLiteral("a.dat"));
    QVERIFY(WriteFile(file, RecordFile(ptOrvel, 1)));
    QCOMPARE(Cli({"dump", file}).status, 0);
    // Takes the group out again, so that the path to a temporary folder does not stay in the
    // settings after the test.
    settings.remove(QStringLiteral("Sites"));
}

namespace {

// The register of the settings: an SQLite file with one site of versions among many.
constexpr int kManySites = 300;
// Together with the number of sites this must be large enough for each of the two tables to fill
// at least three leaf pages, which damagedRegisterSaysSo checks before it spoils one.
constexpr int kManyVersions = 60;
// Must equal the name that FillRegister makes for i = 1, where the number is padded with zeros to
// four digits.
const QString kFirstSite = QStringLiteral("Объект 0001");

// Adds all the sites and then gives every version to the first one, so the site that the commands
// name has a long history. It stops with false at the first call the register refuses.
bool FillRegister(const TSiteDatabaseSetting& setting) {
    TSiteRegister sites;
    if (!sites.Open(setting))
        return false;
    qint64 first = 0;
    for (int i = 1; i <= kManySites; ++i) {
        const auto id = sites.AddSite({0,
                                       QStringLiteral("Объект %1").arg(i, 4, 10, QChar(u'0')),
                                       QStringLiteral("ул. Заводская, дом %1, корпус 2").arg(i),
                                       QStringLiteral("Иванов И. И."),
                                       ptOrvel,
                                       {}});
        if (!id)
            return false;
        // Keeps the id the register gave to the first site. Later rounds leave it alone.
        first = i == 1 ? *id : first;
    }
    // AddVersion takes the panel type as an argument of its own, so the type byte at the head of
    // the file is cut off.
    const QByteArray file = RecordFile(ptOrvel, 1).mid(1);
    for (int i = 0; i < kManyVersions; ++i)
        if (!sites.AddVersion(first, ptOrvel, file, TVersionSource::Saved))
            return false;
    return true;
}

#ifdef Q_OS_UNIX
// Enough of a file system node to tell whether it was touched. The mode holds the kind as well as
// the permissions, and the inode number changes when another file of the same kind is moved into
// its place.
struct TNode {
    bool exists = false;
    mode_t mode = 0;
    ino_t inode = 0;
    bool operator==(const TNode&) const = default;
};
// lstat looks at the node itself and does not follow a symbolic link, so a link put in the node's
// place would be noticed. A failed call gives the default value, in which exists is false.
TNode NodeAt(const QString& path) {
    struct stat info {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return {};
    return {true, info.st_mode, info.st_ino};
}
#endif

} // namespace

// Two tables with four commands each make eight rows. `sites` must report a damaged page of
// versions too, though its list shows no versions, so the check cannot stop at the rows a command
// prints. %DIR% is filled in by the test, since the temporary folder does not exist yet here.
void TestCliSites::damagedRegisterSaysSo_data() {
    QTest::addColumn<QString>("table");
    QTest::addColumn<QStringList>("arguments");
    const QStringList commands[] = {{"sites"},
                                    {"history", kFirstSite},
                                    {"export", kFirstSite, "%DIR%/out.dat"},
                                    {"import", "%DIR%"}};
    for (const char* table : {"sites", "versions"})
        for (const QStringList& command : commands)
            QTest::addRow("%s page, %s", table, qPrintable(command.first()))
                << QString::fromLatin1(table) << command;
}

// A damaged page: the command says so with status 3 and prints no list, whatever page
// it is; the file stays as it was.
void TestCliSites::damagedRegisterSaysSo() {
    QFETCH(QString, table);
    QFETCH(QStringList, arguments);
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    QVERIFY(FillRegister(db.Setting()));
    const QString file = db.Setting().sqliteFile;
    const QList<int> pages = zorkan::test::LeafPages(file, table);
    QVERIFY(pages.size() >= 3);
    // With at least three leaf pages, index 1 is neither the first nor the last of the list.
    QVERIFY(zorkan::test::OverwritePage(file, pages.at(1)));
    // Taken after the damage, so the comparison at the end shows that the command neither repaired
    // the file nor wrote to it.
    const QByteArray damaged = ReadFile(file);
    QTemporaryDir dir;
    // Gives the import rows a good file to take; the failure can then come only from the register.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("new.dat")), RecordFile(ptLasta, 1)));
    arguments.replaceInStrings(QStringLiteral("%DIR%"), dir.path());

    const TRun run = Cli(arguments);
    QCOMPARE(run.status, 3);
    QCOMPARE(run.out, QString());
    // The fixed beginning has 26 characters, so more than 40 means that details follow. The single
    // line break shows that the message stays on one line.
    QVERIFY2(run.err.startsWith(QStringLiteral("База объектов повреждена: ")) &&
                 run.err.count(u'\n') == 1 && run.err.size() > 40,
             qPrintable(run.err));
    QVERIFY(ReadFile(file) == damaged);
    QVERIFY(!QFile::exists(dir.filePath(QStringLiteral("out.dat"))));
}

// The output path is kept apart from the other arguments because the expected message quotes it.
// The rows reach the register by its plain name, through a link, by a roundabout path with "..",
// and by the names of the two files SQLite keeps beside it.
void TestCliSites::outputOntoTheRegisterIsRefused_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("output");
    QTest::newRow("export onto the file") << QStringList{"export", kFirstSite} << "%DB%";
    QTest::newRow("export through a link") << QStringList{"export", kFirstSite} << "%DIR%/link.dat";
    QTest::newRow("export onto its -wal") << QStringList{"export", kFirstSite} << "%DB%-wal";
    // The port does not exist. The refusal must come before the port is opened, or another error
    // would be reported instead.
    QTest::newRow("read onto the file")
        << QStringList{"read", "--port", "%DIR%/no-port", "--type", "orvel"} << "%DB%";
    QTest::newRow("read with --site onto its -shm")
        << QStringList{"read", "--port", "%DIR%/no-port", "--type", "orvel", "--site", kFirstSite}
        << "%DIR%/../%DBNAME%-shm";
    QTest::newRow("report onto the file") << QStringList{"report", "%DIR%/in.dat"} << "%DB%";
}

// The register's own file as an output: a usage error before anything is written.
void TestCliSites::outputOntoTheRegisterIsRefused() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, output);
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    {
        TSiteRegister sites;
        QVERIFY(sites.Open(db.Setting()));
        QVERIFY(sites.AddSite({0, kFirstSite, {}, {}, ptOrvel, {}}));
        // Site id 1 is that of the first site added to a new register.
        QVERIFY(sites.AddVersion(1, ptOrvel, RecordFile(ptOrvel, 1).mid(1), TVersionSource::Saved));
    }
    const QString file = db.Setting().sqliteFile;
    // The subfolder gives the row with ".." a path that climbs back to the register's folder, and
    // it keeps the link and the input file away from the register.
    const QString dir = db.Folder() + QStringLiteral("/sub");
    QVERIFY(QDir().mkpath(dir));
    QVERIFY(QFile::link(file, dir + QStringLiteral("/link.dat")));
    QVERIFY(WriteFile(dir + QStringLiteral("/in.dat"), RecordFile(ptOrvel, 2)));
    const QByteArray before = ReadFile(file);
    // Works on its own copy of the text and returns a copy. The order of the replacements does not
    // matter for the markers, as "%DB%" does not occur inside "%DBNAME%".
    const auto expand = [&](QString text) {
        return text.replace(QStringLiteral("%DBNAME%"), QFileInfo(file).fileName())
            .replace(QStringLiteral("%DB%"), file)
            .replace(QStringLiteral("%DIR%"), dir);
    };
    output = expand(output);
    arguments.replaceInStrings(QStringLiteral("%DIR%"), dir);
    const TRun run = Cli(arguments << output);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.out, QString());
    // The message repeats the path as the user typed it, with any ".." or link name left in place.
    // Both values go into one arg call, so a percent sign in the path cannot be taken for a
    // placeholder.
    QCOMPARE(run.err, QStringLiteral("zorkan-cli: \"%1\" это файл базы объектов: записать в него "
                                     "нельзя\nСправка: 'zorkan-cli %2 --help'.\n")
                          .arg(output, arguments.first()));
    QVERIFY(ReadFile(file) == before);
    // SQLite normally deletes both files when the last connection closes, so one found here would
    // be output written under that name.
    QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
    QVERIFY(!QFile::exists(file + QStringLiteral("-shm")));
    // A link replaced by a new regular file would leave the register unharmed and yet lose the
    // link, so this is checked apart from the register's bytes.
    QVERIFY(QFileInfo(dir + QStringLiteral("/link.dat")).isSymLink());
    // Another file beside it is written as always.
    QCOMPARE(Cli({"export", kFirstSite, dir + QStringLiteral("/v1.dat")}).status, 0);
}

// Three commands with four kinds of node make twelve rows.
void TestCliSites::outputThatIsNoRegularFile_data() {
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("kind");
    for (const char* command : {"read", "export", "report"})
        for (const char* kind : {"fifo", "socket", "folder", "device"})
            QTest::addRow("%s onto a %s", command, kind)
                << QString::fromLatin1(command) << QString::fromLatin1(kind);
}

// A FIFO, a socket, a folder or a device at the output: a usage error, the node as it
// was. The device is one made here with the numbers of the null device, so that no real
// device is ever at stake.
void TestCliSites::outputThatIsNoRegularFile() {
#ifndef Q_OS_UNIX
    QSKIP("nodes of these kinds are made on Unix");
#else
    QFETCH(QString, command);
    QFETCH(QString, kind);
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    {
        TSiteRegister sites;
        QVERIFY(sites.Open(db.Setting()));
        QVERIFY(sites.AddSite({0, kFirstSite, {}, {}, ptOrvel, {}}));
        QVERIFY(sites.AddVersion(1, ptOrvel, RecordFile(ptOrvel, 1).mid(1), TVersionSource::Saved));
    }
    QTemporaryDir dir;
    const QString node = dir.filePath(QStringLiteral("out.dat"));
    std::unique_ptr<zorkan::test::TSpecialFile> special;
    if (kind == QLatin1String("device")) {
        // Making a device node needs a privilege that an ordinary user lacks, so a refusal skips
        // the row and does not fail it.
        if (::mknod(QFile::encodeName(node).constData(), S_IFCHR | 0600, makedev(1, 3)) != 0)
            QSKIP("no device node can be made here");
    } else {
        special = std::make_unique<zorkan::test::TSpecialFile>(kind, dir.path());
        QCOMPARE(special->Path(), dir.filePath(QStringLiteral("special.dat")));
        // Moves the node to the name the device row uses, so one output path serves all four
        // kinds. The check before it pins the name under which TSpecialFile makes the node.
        QVERIFY(QFile::rename(special->Path(), node));
    }
    const TNode before = NodeAt(node);
    QVERIFY(before.exists);
    // The simulator answers and the input file below is good, so each command would succeed with
    // an ordinary output. The kind of the node is the only reason left for a refusal.
    sim::TPanelSimulator sim;
    QVERIFY(sim.Start());
    const QString input = dir.filePath(QStringLiteral("in.dat"));
    QVERIFY(WriteFile(input, RecordFile(ptOrvel, 2)));
    QStringList arguments{command};
    if (command == QLatin1String("read"))
        arguments << "--port" << sim.SlavePath() << "--type"
                  << "orvel";
    else if (command == QLatin1String("export"))
        arguments << kFirstSite;
    else
        arguments << input;
    const TRun run = Cli(arguments << node);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, QStringLiteral("zorkan-cli: \"%1\" не обычный файл (папка, устройство, канал "
                                     "или сокет): записать в него нельзя.\nСправка: 'zorkan-cli %2 "
                                     "--help'.\n")
                          .arg(node, command));
    QVERIFY(NodeAt(node) == before);
    // QDir leaves out FIFOs, sockets and devices unless System is given. The exact list also shows
    // that no temporary file was left beside the output.
    QCOMPARE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System),
             (QStringList{"in.dat", "out.dat"}));
#endif
}

void TestCliSites::fileSizeLimitKeepsTheOldFile_data() {
    QTest::addColumn<QString>("command");
    for (const char* command : {"read", "export", "report"})
        QTest::newRow(command) << QString::fromLatin1(command);
}

// Under a file-size limit (ulimit -f in the shell that starts it) the command says that
// the file was not written, with status 3, instead of ending by a signal; the old file
// stays as it was.
void TestCliSites::fileSizeLimitKeepsTheOldFile() {
#ifndef Q_OS_UNIX
    QSKIP("ulimit is a Unix shell's");
#else
    QFETCH(QString, command);
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    // Held open here, so that the register's shared-memory file is whole already: the
    // limit (one block of 512 bytes) then stops only the output of an eight-loop record.
    TSiteRegister sites;
    QVERIFY(sites.Open(db.Setting()));
    QVERIFY(sites.AddSite({0, kFirstSite, {}, {}, ptTimbra, {}}));
    QVERIFY(sites.AddVersion(1, ptTimbra, RecordFile(ptTimbra, 1).mid(1), TVersionSource::Saved));
    QTemporaryDir dir;
    sim::TPanelSimulator sim;
    QVERIFY(sim.Start());
    sim.SetMemory(AdapterTypeCode(ptTimbra), PatternMemory(4));
    const QString input = dir.filePath(QStringLiteral("in.dat"));
    QVERIFY(WriteFile(input, RecordFile(ptTimbra, 2)));
    const QString output = dir.filePath(QStringLiteral("old.out"));
    const QByteArray old("the old file");
    QVERIFY(WriteFile(output, old));
    // The shell sets the limit and then replaces itself by the program: "$0" is the program's path
    // and "$@" the command with its arguments. The limit survives exec, and the exit status or
    // signal seen by QProcess is the program's own.
    QStringList arguments{QStringLiteral("ulimit -f 1; exec \"$0\" \"$@\""),
                          qEnvironmentVariable("ZORKAN_CLI_BIN"), command};
    if (command == QLatin1String("read"))
        arguments << "--port" << sim.SlavePath() << "--type"
                  << "timbra";
    else if (command == QLatin1String("export"))
        arguments << kFirstSite;
    else
        arguments << input;
    QProcess shell;
    // The plus sign binds more tightly than <<, so the output path is added last, after all the
    // other arguments.
    shell.start(QStringLiteral("/bin/sh"), QStringList{QStringLiteral("-c")} + arguments << output);
    QVERIFY(shell.waitForFinished(120000));
    const QString err = QString::fromUtf8(shell.readAllStandardError());
    // Writing past the limit raises SIGXFSZ, which ends a process that leaves it at its default.
    // QProcess would report that as a crash and not as a normal exit.
    QCOMPARE(shell.exitStatus(), QProcess::NormalExit);
    QVERIFY2(shell.exitCode() == 3, qPrintable(err));
    // The report passes on the system's own text for the error and must not call itself
    // interrupted. The other two commands give their general message with the path on a second
    // line.
    if (command == QLatin1String("report"))
        QVERIFY2(err.contains(QStringLiteral("File too large")) && !err.contains("прерван"),
                 qPrintable(err));
    else
        QCOMPARE(err, QStringLiteral("Ошибка в процессе сохранения файла конфигурации.\n") +
                          output + QLatin1Char('\n'));
    QCOMPARE(ReadFile(output), old);
    // Nothing but the input and the old output may remain, so a partly written temporary file
    // would fail here.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), (QStringList{"in.dat", "old.out"}));
#endif
}

// import takes a file whatever its name's bytes (the name shown with U+FFFD), makes a
// name with a line break a site name without it, and says how many it recorded and
// skipped.
void TestCliSites::importTakesEveryFileName() {
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    QTemporaryDir dir;
#ifdef Q_OS_UNIX
    {
        // The bytes C4 and E4 do not form valid UTF-8 in this order, and a QString name could not
        // carry them to the disk. The file is therefore made with fopen from raw bytes.
        const QByteArray name = QFile::encodeName(dir.path()) + "/Latin1 \xc4\xe4.dat";
        const QByteArray data = RecordFile(ptLasta, 3);
        FILE* file = std::fopen(name.constData(), "wb");
        QVERIFY(file);
        QCOMPARE(std::fwrite(data.constData(), 1, std::size_t(data.size()), file),
                 std::size_t(data.size()));
        std::fclose(file);
    }
#endif
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("две\nстроки.dat")), RecordFile(ptOrvel, 4)));
    // An empty file has no panel type and no record. It is the one skipped file in the count and
    // the reason for status 3.
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("пусто.dat")), QByteArray()));
    const TRun run = Cli({"import", dir.path()});
    QCOMPARE(run.status, 3);
    QString expected;
#ifdef Q_OS_UNIX
    expected +=
        QStringLiteral("Latin1 \uFFFD\uFFFD.dat: записано в объект \"Latin1 \uFFFD\uFFFD\", "
                       "версия 1\n");
#endif
    // The same line break appears in two forms: the file name is printed with the escape \n, while
    // the site name has U+FFFD in its place, because the register refuses control characters in
    // names.
    expected +=
        QStringLiteral("две\\nстроки.dat: записано в объект \"две\uFFFDстроки\", версия 1\n");
    // The number of recorded files is the number of lines expected so far, 2 on Unix and 1
    // elsewhere. The escaped \n in the file name is a backslash and a letter, so it does not count
    // as a line.
    expected += QStringLiteral("записано файлов: %1, пропущено: 1\n").arg(expected.count(u'\n'));
    QCOMPARE(run.out, expected);
    QCOMPARE(run.err,
             QStringLiteral("пусто.dat: Ошибка в процессе загрузки файла конфигурации.\n"));
    TSiteRegister sites;
    QVERIFY(sites.Open(db.Setting()));
#ifdef Q_OS_UNIX
    const auto latin = sites.SiteByName(QStringLiteral("Latin1 \uFFFD\uFFFD"));
    QVERIFY(latin);
    QCOMPARE(QByteArray(1, char(ptLasta)) + sites.Version(latin->id)->record,
             RecordFile(ptLasta, 3));
#endif
}

// A name stored before control characters were refused keeps the line and tab form of
// the lists: it is printed with escapes.
void TestCliSites::storedControlCharactersStayOnTheirLine() {
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    {
        TSiteRegister sites;
        QVERIFY(sites.Open(db.Setting()));
        QVERIFY(sites.AddSite(
            {0, QStringLiteral("Склад"), QStringLiteral("ул. Мира"), {}, ptLasta, {}}));
        QVERIFY(sites.AddSite({0, QStringLiteral("Гараж"), {}, {}, ptLasta, {}}));
    }
    {
        // Writes to the table directly, since AddSite would refuse these characters.
        QSqlDatabase raw =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("raw"));
        raw.setDatabaseName(db.Setting().sqliteFile);
        QVERIFY(raw.open());
        QSqlQuery query(raw);
        // Puts a line feed in the name, a tab in the address and a backslash before a digit. The
        // backslash checks that the escape character is itself escaped and cannot be read as the
        // start of another escape.
        QVERIFY(query.exec(
            QStringLiteral("UPDATE sites SET name = 'Склад' || char(10) || 'Север', "
                           "address = 'ул.' || char(9) || 'Мира\\1' WHERE name = 'Склад'")));
        raw.close();
    }
    // Comes after the block, when the connection handle and the query no longer exist.
    QSqlDatabase::removeDatabase(QStringLiteral("raw"));
    const TRun run = Cli({"sites"});
    QCOMPARE(run.status, 0);
    // A line feed is printed as \n, a tab as \t and a backslash as \\, so each site stays on one
    // line with four fields. Empty fields keep their tabs, which is why three stand in a row after
    // "Гараж".
    QCOMPARE(run.out, QStringLiteral("Гараж\t\t\tПанель Ласта\n"
                                     "Склад\\nСевер\tул.\\tМира\\\\1\t\tПанель Ласта\n"));
    // The command takes the name as it is stored, with a real line break, not in the escaped form
    // of the list.
    const TRun history = Cli({"history", QStringLiteral("Склад\nСевер")});
    QCOMPARE(history.status, 0);
}

// Covers an empty argument after --site, an option with nothing after it and an empty value after
// the equals sign. The port does not exist, so the name must be checked before any transfer is
// tried.
void TestCliSites::siteOptionNeedsAName_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("read --site \"\"") << QStringList{
        "read", "--port", "%DIR%/no-port", "--type", "lasta", "--site", "", "%DIR%/a.dat"};
    QTest::newRow("read --site last") << QStringList{
        "read", "--port", "%DIR%/no-port", "--type", "lasta", "%DIR%/a.dat", "--site"};
    QTest::newRow("write --site=") << QStringList{"write", "--site=", "%DIR%/in.dat"};
    QTest::newRow("import --site \"\"") << QStringList{"import", "--site", "", "%DIR%"};
}

// An empty site name is a usage error, not a transfer recorded nowhere.
void TestCliSites::siteOptionNeedsAName() {
    QFETCH(QStringList, arguments);
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("in.dat")), RecordFile(ptLasta, 1)));
    arguments.replaceInStrings(QStringLiteral("%DIR%"), dir.path());
    const TRun run = Cli(arguments);
    QCOMPARE(run.status, 2);
    QCOMPARE(run.err, QStringLiteral("zorkan-cli: --site ждёт имя объекта\nСправка: 'zorkan-cli %1 "
                                     "--help'.\n")
                          .arg(arguments.first()));
    // Only the input is left: a.dat was not made by the refused reads.
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"in.dat"});
}

// report --site: the version's record with the site's name, address and contact, the
// version's number and date in the title block; the note and the site's notes in the
// sign-off block on the last page.
void TestCliSites::reportOfASiteVersion() {
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    const QString name = QStringLiteral("Склад № 7");
    {
        TSiteRegister sites;
        QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
        // The id is kept because the versions are added by id, while the command line names the
        // site by its name.
        const std::optional<qint64> id =
            sites.AddSite({0, name, QStringLiteral("ул. Лесная, 3"), QStringLiteral("Петров"),
                           ptTimbra, QStringLiteral("Ключ от щитовой у охраны")});
        QVERIFY(id);
        const std::vector<std::uint8_t> sample = sim::SampleReadRecord(ptTimbra);
        const QByteArray bytes(reinterpret_cast<const char*>(sample.data()),
                               static_cast<qsizetype>(sample.size()));
        // Both versions hold the same bytes, so the contents cannot show which was printed. The
        // report of version 1 has to prove itself by the number in its title block, with a newer
        // version present.
        QVERIFY(sites.AddVersion(*id, ptTimbra, bytes, TVersionSource::Read));
        QVERIFY(sites.AddVersion(*id, ptTimbra, bytes, TVersionSource::Written));
    }
    QTemporaryDir dir;
    const QString pdf = dir.filePath(QStringLiteral("site.pdf"));
    const TRun run =
        Cli({"report", "--site", name, "--version", "1", "--note", "Сдано без замечаний", pdf});
    QCOMPARE(run.err, QString());
    QCOMPARE(run.status, 0);
    QProcess text;
    // Needs the pdftotext program on the machine. The last argument sends the text to the standard
    // output, where it is read page by page.
    text.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    QVERIFY(text.waitForFinished(60000));
    const QStringList pages = QString::fromUtf8(text.readAllStandardOutput()).split(u'\f');
    // The form feed after the last page leaves one empty piece at the end of the split. More than
    // two pieces thus mean at least two pages, so the first and the last are different pages.
    QVERIFY(pages.size() > 2);
    // The layout option pads columns with spaces. simplified reduces each run of white space to
    // one space, so the lines can be searched as plain text.
    const QString first = pages.first().simplified();
    for (const char* line : {"Объект: Склад № 7", "Адрес: ул. Лесная, 3", "Контакт: Петров",
                             "Тип прибора: Панель Тимбра", "Версия: № 1 от"})
        QVERIFY2(first.contains(QString::fromUtf8(line)), line);
    // The text ends with a form feed: the last page is the one before it.
    const QString last = pages.at(pages.size() - 2).simplified();
    for (const char* line :
         {"Монтажник", "Заказчик", "Примечание: Сдано без замечаний", "Ключ от щитовой у охраны"})
        QVERIFY2(last.contains(QString::fromUtf8(line)), line);

    const TRun missing = Cli({"report", "--site", name, "--version", "5", pdf});
    QCOMPARE(missing.status, 3);
    QCOMPARE(missing.err, QStringLiteral("У объекта \"Склад № 7\" нет версии 5.\n"));
    const TRun unknown = Cli({"report", "--site", "Нет такого", pdf});
    QCOMPARE(unknown.status, 3);
    QCOMPARE(unknown.err, QStringLiteral("Объект \"Нет такого\" не найден.\n"));
    // The wrong combination is refused as a usage error, so it does not matter that a.dat does not
    // exist.
    const TRun versionAlone = Cli({"report", "--version", "1", "a.dat", pdf});
    QCOMPARE(versionAlone.status, 2);
    QVERIFY2(versionAlone.err.startsWith(
                 QStringLiteral("zorkan-cli: report: --version только вместе с --site")),
             qPrintable(versionAlone.err));
}

// With no Operator setting and no login variables the version still names its operator:
// the login name from the system's user database.
void TestCliSites::operatorIsTheLoginWithoutItsVariables() {
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    QTemporaryDir dir;
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("Склад.dat")), RecordFile(ptLasta, 1)));
    // The entry lies in storage owned by the C library, which later calls of this family may
    // overwrite. It is used again in the last check, so no such call may come between.
    const passwd* entry = getpwuid(geteuid());
    QVERIFY(entry && *entry->pw_name);
    std::vector<std::pair<const char*, QByteArray>> kept;
    // Remembers only the variables that were set, so that one that was missing is not brought back
    // as an empty one.
    for (const char* variable : {"USER", "LOGNAME", "USERNAME"}) {
        if (qEnvironmentVariableIsSet(variable))
            kept.emplace_back(variable, qgetenv(variable));
        qunsetenv(variable);
    }
    const TRun run = Cli({"import", dir.path()});
    // The environment is restored before the first check of the result. A failed check returns at
    // once and would otherwise leave the later tests without these variables.
    for (const auto& [variable, value] : kept)
        qputenv(variable, value);
    QCOMPARE(run.status, 0);
    TSiteRegister sites;
    QVERIFY(sites.Open(db.Setting()));
    const std::vector<TSiteVersion> versions =
        sites.Versions(sites.SiteByName(QStringLiteral("Склад"))->id);
    QCOMPARE(versions.size(), std::size_t{1});
    QCOMPARE(versions[0].who, QString::fromLocal8Bit(entry->pw_name));
}

// The rows run against a register that already holds "Склад". What the register refuses ends with
// 3 and the common beginning in kept; a blank name or an unknown type ends with 2 and the pointer
// to the help. A name of one space counts as empty, and a type is known by its Latin word, not by
// a Russian one.
void TestCliSites::siteAddMakesASite_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("err");
    const QString kept = "Объект не добавлен: ";
    QTest::newRow("taken") << QStringList{"site-add", "Склад"} << 3
                           << kept + "объект \"Склад\" уже есть\n";
    QTest::newRow("line break")
        << QStringList{"site-add", "Склад\nСевер"} << 3
        << kept + "в имени управляющий символ (перевод строки, табуляция и т. п.)\n";
    QTest::newRow("tab in the address")
        << QStringList{"site-add", "Гараж", "--address", "ул.\tМира"} << 3
        << kept + "в адресе управляющий символ (перевод строки, табуляция и т. п.)\n";
    QTest::newRow("empty name") << QStringList{"site-add", " "} << 2
                                << "zorkan-cli: у объекта нет имени\nСправка: 'zorkan-cli "
                                   "site-add --help'.\n";
    QTest::newRow("unknown type") << QStringList{"site-add", "Гараж", "--type", "ласта"} << 2
                                  << "zorkan-cli: неизвестный тип прибора 'ласта'\nСправка: "
                                     "'zorkan-cli site-add --help'.\n";
}

// site-add: a site with its address, contact and panel type, listed by `sites`; what the
// register refuses says why and adds nothing.
void TestCliSites::siteAddMakesASite() {
    QFETCH(QStringList, arguments);
    QFETCH(int, status);
    QFETCH(QString, err);
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    const TRun added = Cli({"site-add", "Склад", "--address", "ул. Мира, 7", "--contact",
                            "Иван, 8 900 000-00-00", "--type", "orvel"});
    QCOMPARE(added.status, 0);
    QCOMPARE(added.out, QStringLiteral("Объект \"Склад\" добавлен\n"));
    // The panel type is listed by its caption, not by the word given on the command line, so the
    // expected text takes it from the same table of types.
    const QString listed = QStringLiteral("Склад\tул. Мира, 7\tИван, 8 900 000-00-00\t%1\n")
                               .arg(QString::fromUtf8(FindPanelType(ptOrvel)->caption));
    QCOMPARE(Cli({"sites"}).out, listed);

    const TRun run = Cli(arguments);
    QCOMPARE(run.status, status);
    QCOMPARE(run.err, err);
    QCOMPARE(run.out, QString());
    // The same list as before the refused command shows that nothing was added and that the first
    // site was not changed.
    QCOMPARE(Cli({"sites"}).out, listed);
}

// archive and restore, of a site and of one version: out of `sites` and `history`, listed
// by their --archived, and back; a version the site has not and a bad number are refused.
void TestCliSites::archiveAndRestore() {
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    db.StoreInSettings();
    {
        TSiteRegister sites;
        QVERIFY(sites.Open(db.Setting()));
        const qint64 id = *sites.AddSite({0, QStringLiteral("Склад"), {}, {}, ptOrvel, {}});
        QVERIFY(sites.AddSite({0, QStringLiteral("Гараж"), {}, {}, ptOrvel, {}}));
        for (int seed = 0; seed < 2; ++seed)
            QVERIFY(
                sites.AddVersion(id, ptOrvel, RecordFile(ptOrvel, seed), TVersionSource::Saved));
    }
    const QString orvel = QString::fromUtf8(FindPanelType(ptOrvel)->caption);
    const QString garage = QStringLiteral("Гараж\t\t\t%1\n").arg(orvel);
    const QString store = QStringLiteral("Склад\t\t\t%1\n").arg(orvel);
    // Takes the first field of each history line, the version number, so that "2\t...\n1\t..."
    // becomes the list 2, 1. The checks then do not depend on dates or other fields.
    const auto numbers = [](const QString& history) {
        QStringList list;
        for (const QString& line : history.split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            list << line.section(QLatin1Char('\t'), 0, 0);
        return list;
    };

    TRun run = Cli({"archive", "Склад"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Объект \"Склад\" убран в архив\n"));
    QCOMPARE(Cli({"sites"}).out, garage);
    // A search does not bring an archived site back into view: "скл" would match its name.
    QCOMPARE(Cli({"sites", "скл"}).out, QString());
    QCOMPARE(Cli({"sites", "--archived"}).out, store);
    // Still there for its own commands.
    QCOMPARE(numbers(Cli({"history", "Склад"}).out), (QStringList{"2", "1"}));

    // A version can be archived while its site is in the archive. The two states are changed by
    // separate commands, with --version choosing the version and not the site.
    run = Cli({"archive", "Склад", "--version", "2"});
    QCOMPARE(run.status, 0);
    QCOMPARE(run.out, QStringLiteral("Версия 2 объекта \"Склад\" убрана в архив\n"));
    QCOMPARE(numbers(Cli({"history", "Склад"}).out), QStringList{"1"});
    QCOMPARE(numbers(Cli({"history", "--archived", "Склад"}).out), QStringList{"2"});

    run = Cli({"restore", "Склад"});
    QCOMPARE(run.out, QStringLiteral("Объект \"Склад\" возвращён из архива\n"));
    // The restored site returns to its place in the order of names, after "Гараж".
    QCOMPARE(Cli({"sites"}).out, garage + store);
    QCOMPARE(Cli({"sites", "--archived"}).out, QString());
    run = Cli({"restore", "Склад", "--version", "2"});
    QCOMPARE(run.out, QStringLiteral("Версия 2 объекта \"Склад\" возвращена из архива\n"));
    QCOMPARE(numbers(Cli({"history", "Склад"}).out), (QStringList{"2", "1"}));

    struct TRefused {
        QStringList arguments;
        int status;
        QString err;
    };
    // A missing version or site is found out only in the register and gives status 3. Version 0
    // can never exist, as numbers start at 1, so it is a usage error with status 2.
    const TRefused refused[] = {
        {{"archive", "Склад", "--version", "7"}, 3, "У объекта \"Склад\" нет версии 7.\n"},
        {{"restore", "Дача"}, 3, "Объект \"Дача\" не найден.\n"},
        {{"archive", "Склад", "--version", "0"},
         2,
         "zorkan-cli: --version ждёт номер версии (1, 2, ...)\nСправка: 'zorkan-cli archive "
         "--help'.\n"},
    };
    for (const TRefused& wanted : refused) {
        run = Cli(wanted.arguments);
        QCOMPARE(run.status, wanted.status);
        QCOMPARE(run.err, wanted.err);
        QCOMPARE(run.out, QString());
    }
    // Both versions are still listed after the refused commands, so none of them archived anything
    // on the way to its error.
    QCOMPARE(numbers(Cli({"history", "Склад"}).out), (QStringList{"2", "1"}));
}

// Runs the tests with a core application only, so no display is needed. The include below it
// brings in the meta-object code, which must be compiled here because the class is declared in
// this source file.
QTEST_GUILESS_MAIN(TestCliSites)
#include "tst_cli_sites.moc"
