// zorkan-cli's site commands as a user runs them: the real executable on the register
// that the settings name (an SQLite file, the test command's PostgreSQL server) and the
// panel simulator on a pseudo-terminal.

#include "core/uBlockMap.h"
#include "core/uConfigFile.h"
#include "core/uPanelTypes.h"
#include "sites/uSiteRegister.h"
#include "uCliRun.h"
#include "uPanelSim.h"
#include "uSiteTestDb.h"

#include <QFile>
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

QByteArray PatternMemory(int seed) {
    QByteArray memory(kPanelMemorySize, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<char>((i * 13 + seed) % 249);
    return memory;
}

QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

bool WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

QByteArray RecordFile(int code, int seed) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSizeOf(code)));
    for (std::size_t i = 0; i < record.size(); ++i)
        record[i] = static_cast<std::uint8_t>(i * 3 + static_cast<std::size_t>(seed));
    return BuildConfigFile(code, record);
}

} // namespace

class TestCliSites : public QObject {
    Q_OBJECT
private slots:
    void readWriteExportAndHistory_data();
    void readWriteExportAndHistory();
    void importNamesSitesByFile_data() { readWriteExportAndHistory_data(); }
    void importNamesSitesByFile();
    void unavailableRegister();
};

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
    db.StoreInSettings();
    const QString name = QStringLiteral("Гараж \"Север\"; --'");
    {
        TSiteRegister sites;
        QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
        QVERIFY(sites.AddSite(
            {0, name, QStringLiteral("ул. Мира, 1"), QStringLiteral("Ким"), ptOrvel, {}}));
    }
    sim::TPanelSimulator sim;
    QVERIFY(sim.Start());
    const QByteArray memory = PatternMemory(3);
    sim.SetMemory(AdapterTypeCode(ptOrvel), memory);
    QTemporaryDir dir;
    const QString readFile = dir.filePath(QStringLiteral("read.dat"));

    const TRun read =
        Cli({"read", "--port", sim.SlavePath(), "--type", "orvel", "--site", name, readFile});
    QCOMPARE(read.err, QString());
    QCOMPARE(read.out, QStringLiteral("записано в объект \"%1\", версия 1\n").arg(name));
    QCOMPARE(read.status, 0);

    const QString writeFile = dir.filePath(QStringLiteral("edited.dat"));
    QVERIFY(WriteFile(writeFile, RecordFile(ptOrvel, 5)));
    const TRun write = Cli({"write", "--site=" + name, "--port", sim.SlavePath(), writeFile});
    QCOMPARE(write.err, QString());
    QCOMPARE(write.out, QStringLiteral("записано в объект \"%1\", версия 2\n").arg(name));
    QCOMPARE(write.status, 0);

    const TRun history = Cli({"history", name});
    QCOMPARE(history.status, 0);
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
    QCOMPARE(Cli({"export", name, exported}).status, 0);
    QCOMPARE(ReadFile(exported), ReadFile(writeFile));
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
        QSqlDatabase holder =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(db.Setting().sqliteFile);
        QVERIFY(holder.open());
        {
            QSqlQuery lock(holder);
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
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }

    // An unknown site: nothing is read.
    const TRun unknown = Cli({"read", "--port", sim.SlavePath(), "--type", "orvel", "--site",
                              "Нет такого", dir.filePath(QStringLiteral("x.dat"))});
    QCOMPARE(unknown.status, 3);
    QCOMPARE(unknown.err, QStringLiteral("Объект \"Нет такого\" не найден.\n"));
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
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("short.dat")), QByteArray("\x03\x01", 2)));
    QVERIFY(WriteFile(dir.filePath(QStringLiteral("notes.txt")), "x"));

    const TRun run = Cli({"import", dir.path()});
    QCOMPARE(run.status, 3); // the short file
    QCOMPARE(run.out, QStringLiteral("Склад.dat: записано в объект \"Склад\", версия 1\n"
                                     "Школа №1.dat: записано в объект \"Школа №1\", версия 1\n"));
    QVERIFY2(run.err ==
                 QStringLiteral("short.dat: Ошибка в процессе загрузки файла конфигурации.\n"),
             qPrintable(run.err));

    // Into one chosen site: the versions follow on.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("short.dat"))));
    const TRun into = Cli({"import", "--site", "Склад", dir.path()});
    QCOMPARE(into.status, 0);
    TSiteRegister sites;
    QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
    const TSite store = *sites.SiteByName(QStringLiteral("Склад"));
    QCOMPARE(store.panelType, int(ptMelorn));
    const std::vector<TSiteVersion> versions = sites.Versions(store.id);
    QCOMPARE(versions.size(), std::size_t{3});
    QCOMPARE(versions[0].source, TVersionSource::Imported);
    QCOMPARE(versions[0].comment, QStringLiteral("Школа №1.dat"));
    QCOMPARE(versions[0].panelType, int(ptLasta));
    QCOMPARE(QByteArray(1, char(ptLasta)) + sites.Version(store.id, 3)->record,
             RecordFile(ptLasta, 1));
}

void TestCliSites::unavailableRegister() {
    QTemporaryDir dir;
    TTestSiteDatabase db(false);
    TSiteDatabaseSetting setting = db.Setting();
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zorkan"),
                       QStringLiteral("Zorkan Configuration Manager"));
    settings.setValue(QStringLiteral("Sites/Database"), QStringLiteral("sqlite"));
    settings.setValue(QStringLiteral("Sites/SQLite file"), dir.path()); // a folder
    settings.sync();
    const TRun run = Cli({"sites"});
    QCOMPARE(run.status, 3);
    QVERIFY2(run.err.startsWith(QStringLiteral("База объектов недоступна: ")) &&
                 run.err.size() > 30,
             qPrintable(run.err));
    // Files still work.
    const QString file = dir.filePath(QStringLiteral("a.dat"));
    QVERIFY(WriteFile(file, RecordFile(ptOrvel, 1)));
    QCOMPARE(Cli({"dump", file}).status, 0);
    settings.remove(QStringLiteral("Sites"));
}

QTEST_GUILESS_MAIN(TestCliSites)
#include "tst_cli_sites.moc"
