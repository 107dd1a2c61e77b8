// The site register on real databases: SQLite files in temporary folders and the
// PostgreSQL server of the test command. The child processes are this executable again.

#include "core/uPanelTypes.h"
#include "sites/uSiteRegister.h"
#include "sites/uSiteService.h"
#ifndef Q_OS_WIN
#include "uPrivatePostgres.h"
#endif
#include "uSiteTestDb.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>
#include <QThread>
#include <csignal>
#include <cstdio>
#include <set>

using namespace zorkan;
using zorkan::test::TTestSiteDatabase;

namespace {

// What a child records: every byte follows from its tag and index, so a torn or mixed
// version shows.
QByteArray ChildRecord(const QString& tag, int index) {
    // The 854 zero bytes are only the size; the loop below fills each of them. Other tests cut or
    // replace the record when they need one of another length.
    QByteArray record(854, '\0');
    // The hash is taken without a random seed, so a child and the parent, being one executable,
    // compute the same record for the same tag and index. The unsigned product wraps modulo 2^32,
    // and as the multiplier is odd, different indexes of one tag always give different seeds.
    // Index 0 leaves the plain hash of the tag.
    const uint seed = qHash(tag) ^ static_cast<uint>(index * 2654435761u);
    // The shift runs from 0 to 23 and so stays below the 32 bits of the seed. The added i * 7
    // keeps the bytes from simply repeating every 24: byte 25 is the seed shifted by 1 plus 175,
    // cut to its low eight bits, while byte 1 has the same shift but plus 7.
    for (int i = 0; i < record.size(); ++i)
        record[i] = static_cast<char>((seed >> (i % 24)) + static_cast<uint>(i * 7));
    return record;
}

// Hands a child its orders as environment variables, which RunChild reads back under the same
// names. Of the database setting only the kind, the SQLite file and the database name cross over;
// the other fields keep their defaults in the child. A variable added here needs its reading
// there.
QStringList ChildEnvironment(const TSiteDatabaseSetting& setting, const QString& mode,
                             qint64 siteId, const QString& tag, int count) {
    // The parent's own environment comes first, so whatever the PostgreSQL client takes from it,
    // such as PGPASSWORD, reaches the child too.
    QStringList env = QProcess::systemEnvironment();
    // The presence of this variable is what makes main run the child's part. Without it the
    // started process would run the whole test suite again, which would start children of its own.
    env << QStringLiteral("ZORKAN_SITES_CHILD=") + mode
        << QStringLiteral("ZORKAN_SITES_PG=%1").arg(setting.postgres ? 1 : 0)
        << QStringLiteral("ZORKAN_SITES_FILE=") + setting.sqliteFile
        << QStringLiteral("ZORKAN_SITES_DBNAME=") + setting.database
        << QStringLiteral("ZORKAN_SITES_SITE=%1").arg(siteId)
        << QStringLiteral("ZORKAN_SITES_TAG=") + tag
        << QStringLiteral("ZORKAN_SITES_COUNT=%1").arg(count);
    return env;
}

// "record": COUNT versions one after the other. "hang": one version, stopped inside its
// transaction after telling the parent so.
int RunChild() {
    // The exit code tells the parent how far the child came: 2 when the register did not open, 3
    // when a version was refused, 0 when all COUNT versions were recorded. The reason goes to
    // stderr.
    TSiteDatabaseSetting setting;
    setting.postgres = qEnvironmentVariableIntValue("ZORKAN_SITES_PG") != 0;
    setting.sqliteFile = qEnvironmentVariable("ZORKAN_SITES_FILE");
    setting.database = qEnvironmentVariable("ZORKAN_SITES_DBNAME");
    // Site ids are 64 bits wide, so this one is read as text and converted; the integer helper
    // used for the other numbers returns only an int.
    const qint64 site = qEnvironmentVariable("ZORKAN_SITES_SITE").toLongLong();
    const QString tag = qEnvironmentVariable("ZORKAN_SITES_TAG");
    const int count = qEnvironmentVariableIntValue("ZORKAN_SITES_COUNT");
    TSiteRegister sites;
    if (!sites.Open(setting)) {
        std::fprintf(stderr, "child: %s\n", qPrintable(sites.ErrorText()));
        return 2;
    }
    // The hook has to be in place before the loop, because the first AddVersion is the call that
    // must stop inside its transaction.
    if (qEnvironmentVariable("ZORKAN_SITES_CHILD") == QLatin1String("hang")) {
        sites.SetInsideVersionHook([] {
            std::printf("inside\n");
            // With stdout connected to a pipe the C library holds output back until its buffer
            // fills. Without the flush the word would stay in the child and the parent would go on
            // waiting for it.
            std::fflush(stdout);
            // The hook never returns, so the transaction can neither commit nor roll back by
            // itself, and the child ends only when the parent kills it.
            for (;;)
                QThread::sleep(1);
        });
    }
    for (int i = 0; i < count; ++i) {
        // The comment "tag:index", for example "a:17", carries all that is needed to compute the
        // record again, so a reader can check any stored version without knowing which child wrote
        // it.
        if (!sites.AddVersion(site, 4, ChildRecord(tag, i), TVersionSource::Written,
                              QStringLiteral("%1:%2").arg(tag).arg(i))) {
            std::fprintf(stderr, "child: %s\n", qPrintable(sites.ErrorText()));
            return 3;
        }
    }
    return 0;
}

// Starts this executable in its child role and returns at once, without waiting for it to run. The
// process belongs to the given parent object, so callers do not delete it; they do have to wait
// for its start or its end themselves.
QProcess* StartChild(const TSiteDatabaseSetting& setting, const QString& mode, qint64 siteId,
                     const QString& tag, int count, QObject* parent) {
    auto* child = new QProcess(parent);
    // Only stderr is passed through to the test's own output, where a child's error can be read.
    // Stdout stays with the QProcess, since the kill test reads the word "inside" from it.
    child->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child->setEnvironment(ChildEnvironment(setting, mode, siteId, tag, count));
    child->start(QCoreApplication::applicationFilePath(), {});
    return child;
}

} // namespace

// Qt Test calls the private slots in the order of their declaration and runs a test once for each
// row of the slot with the same name plus "_data". A test without such a slot runs once. Each test
// makes its own database, so none depends on rows left by another.
class TestSiteRegister : public QObject {
    Q_OBJECT
private slots:
    void migrationsFromEmpty_data();
    void migrationsFromEmpty();
    // Qt Test finds the rows by the slot's name, so every test that runs on both databases needs
    // its own slot, even though all of them forward to one table.
    void migrationsFromFirstSchema_data() { migrationsFromEmpty_data(); }
    void migrationsFromFirstSchema();
    void pagesGoOnFromTheirLastRow_data() { migrationsFromEmpty_data(); }
    void pagesGoOnFromTheirLastRow();
    void queuedVersionIsRecordedOnce_data() { migrationsFromEmpty_data(); }
    void queuedVersionIsRecordedOnce();
    void archiveHidesAndRestoreBringsBack_data() { migrationsFromEmpty_data(); }
    void archiveHidesAndRestoreBringsBack();
    void hostileTextStoredExactly_data() { migrationsFromEmpty_data(); }
    void hostileTextStoredExactly();
    void killInsideVersionLeavesItWholeOrAbsent_data() { migrationsFromEmpty_data(); }
    void killInsideVersionLeavesItWholeOrAbsent();
    void twoProgramsRecordingAtOnceLoseNothing_data() { migrationsFromEmpty_data(); }
    void twoProgramsRecordingAtOnceLoseNothing();
    // Has no rows for the two databases: it goes through SQLite files and PostgreSQL servers in
    // one run, with one register object opened again after each failure.
    void unavailableDatabaseSaysWhy();
    void stoppedServerEndsTheStatement();
    void damagedPageIsNeverReadAsEmpty_data();
    void damagedPageIsNeverReadAsEmpty();
    void controlCharactersAreRefused();
};

// The one column decides which kind of database TTestSiteDatabase sets up. The row names show up
// in the test's output.
void TestSiteRegister::migrationsFromEmpty_data() {
    QTest::addColumn<bool>("postgres");
    QTest::newRow("sqlite") << false;
    QTest::newRow("postgresql") << true;
}

// Goes once through the basic life of a register: a new database reaches the latest schema, takes
// a site and two versions, gives them back by number and by search, and can be opened a second
// time.
void TestSiteRegister::migrationsFromEmpty() {
    QFETCH(bool, postgres);
    TTestSiteDatabase db(postgres);
    ZORKAN_REQUIRE_DATABASE(db);
    TSiteRegister sites;
    QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
    QCOMPARE(sites.SchemaVersion(), TSiteRegister::LatestSchema());
    if (!postgres) {
        // A connection of its own name looks at the file from outside the register. SQLite keeps
        // the WAL mode in the file itself, so a fresh connection sees the mode the register has
        // set.
        QSqlDatabase check =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("zorkan-check"));
        check.setDatabaseName(db.Setting().sqliteFile);
        QVERIFY(check.open());
        {
            // The inner block destroys the query before the connection is closed; a live query
            // would keep the connection in use.
            QSqlQuery query(check);
            QVERIFY(query.exec(QStringLiteral("PRAGMA journal_mode")) && query.next());
            QCOMPARE(query.value(0).toString(), QStringLiteral("wal"));
        }
        check.close();
        // Assigning an empty object drops the last handle to the connection.
        // QSqlDatabase::removeDatabase expects that no handle is left and warns otherwise.
        check = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("zorkan-check"));
    }
    // The fields are id, name, address, contact, panel type and notes. The id given is 0; the real
    // one is what AddSite returns.
    const auto id = sites.AddSite({0, QStringLiteral("Склад"), QStringLiteral("ул. Ленина, 1"),
                                   QStringLiteral("Иванов"), 4, QStringLiteral("ключ у охраны")});
    QVERIFY2(id, qPrintable(sites.ErrorText()));
    // The same name a second time is refused, though the address and the other fields differ. The
    // panel type -1 is not the cause, as the test of the first schema adds a site with it.
    QVERIFY(!sites.AddSite({0, QStringLiteral("Склад"), {}, {}, -1, {}}));
    const QByteArray record = ChildRecord(QStringLiteral("a"), 1);
    // The two versions differ in length, 854 bytes against 10, and in source, so a mix-up of the
    // rows would show in the checks below.
    const auto first = sites.AddVersion(*id, 4, record, TVersionSource::Read);
    const auto second = sites.AddVersion(*id, 4, record.left(10), TVersionSource::Saved,
                                         QStringLiteral("после правки"));
    QVERIFY(first && second);
    QCOMPARE(first->number, 1);
    QCOMPARE(second->number, 2);
    const std::vector<TSiteVersion> versions = sites.Versions(*id);
    // Numbers count from 1 while the list runs newest first, so versions[0] is number 2 and
    // versions[1] is number 1.
    QCOMPARE(versions.size(), std::size_t{2});
    QCOMPARE(versions[0].number, 2); // newest first
    QCOMPARE(versions[0].source, TVersionSource::Saved);
    QCOMPARE(versions[0].comment, QStringLiteral("после правки"));
    QCOMPARE(versions[1].source, TVersionSource::Read);
    QCOMPARE(VersionSourceText(versions[1].source), QStringLiteral("считана из прибора"));
    QCOMPARE(sites.Version(*id, 1)->record, record);
    // Without a number Version gives the newest one, here the record of 10 bytes. A number the
    // site does not have, such as 3 below, gives an empty result.
    QCOMPARE(sites.Version(*id)->record, record.left(10));
    QVERIFY(!sites.Version(*id, 3));
    // The search ignores case for Cyrillic letters too and looks in the address as well as in the
    // name.
    QCOMPARE(sites.FindSites(QStringLiteral("ЛЕНИНА"), 10).size(), std::size_t{1});
    QCOMPARE(sites.FindSites(QStringLiteral("склад"), 10).size(), std::size_t{1});
    // "Иванов" stands only in the contact, and the contact is not searched.
    QCOMPARE(sites.FindSites(QStringLiteral("Иванов"), 10).size(), std::size_t{0});
    // Opened again: nothing migrates twice.
    TSiteRegister again;
    // Opened while the first register still holds its connection. One site is counted, so the
    // refused duplicate left no row.
    QVERIFY2(again.Open(db.Setting()), qPrintable(again.ErrorText()));
    QCOMPARE(again.SiteCount(), 1);
}

// A database made by the first schema, with its rows, is brought up to date.
void TestSiteRegister::migrationsFromFirstSchema() {
    // Builds a database at schema 1, fills it with plain SQL and then opens it in the normal way,
    // so that the migrations run over rows that already exist.
    QFETCH(bool, postgres);
    TTestSiteDatabase db(postgres);
    ZORKAN_REQUIRE_DATABASE(db);
    const QByteArray record = ChildRecord(QStringLiteral("old"), 0);
    {
        TSiteRegister old;
        // The second argument stops the migrations at schema 1 instead of the latest one.
        QVERIFY2(old.Open(db.Setting(), 1), qPrintable(old.ErrorText()));
        QCOMPARE(old.SchemaVersion(), 1);
        // The rows as the first schema's program wrote them.
        QSqlDatabase raw = QSqlDatabase::database(
            QSqlDatabase::connectionNames().filter(QStringLiteral("zorkan-sites")).first(), false);
        // The raw handle shares the register's own connection, found by its name, and the false
        // above keeps it from being opened anew. Locals go in reverse order, so the query and this
        // handle are gone before the old register is.
        QSqlQuery query(raw);
        // Only columns of the first schema are named. Nothing that a later schema adds is filled
        // in here, so the migrations have to supply it.
        QVERIFY(query.prepare(QStringLiteral(
            "INSERT INTO sites (name, address, contact, panel_type, notes, created_ms) VALUES "
            "(?, ?, '', 7, '', 0)")));
        query.addBindValue(QStringLiteral("Школа №3"));
        query.addBindValue(QStringLiteral("Проспект Мира, 12"));
        QVERIFY(query.exec());
        QVERIFY(query.exec(QStringLiteral("SELECT id FROM sites")) && query.next());
        const qint64 id = query.value(0).toLongLong();
        // Numbers 1 and 2 are written directly, without the register taking any part in the
        // counting. This is what makes the expected 3 further down meaningful.
        for (int number : {1, 2}) {
            QVERIFY(query.prepare(QStringLiteral(
                "INSERT INTO versions (site_id, number, panel_type, record, created_ms, source, "
                "operator, comment) VALUES (?, ?, 7, ?, 0, 'read', 'петров', '')")));
            query.addBindValue(id);
            query.addBindValue(number);
            query.addBindValue(record);
            QVERIFY(query.exec());
        }
    }
    TSiteRegister sites;
    QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
    QCOMPARE(sites.SchemaVersion(), TSiteRegister::LatestSchema());
    // The row was written by plain SQL, yet "мира" must find "Проспект Мира, 12": a migrated row
    // is searchable without regard to case just like one added through the register.
    const std::vector<TSite> found = sites.FindSites(QStringLiteral("мира"), 10);
    QCOMPARE(found.size(), std::size_t{1});
    QCOMPARE(found[0].name, QStringLiteral("Школа №3"));
    QCOMPARE(sites.Version(found[0].id, 2)->record, record);
    QCOMPARE(sites.Version(found[0].id, 2)->who, QStringLiteral("петров"));
    // The counter continues from the versions that were there.
    const auto next = sites.AddVersion(found[0].id, 7, record, TVersionSource::Written);
    QVERIFY2(next, qPrintable(sites.ErrorText()));
    // Versions 1 and 2 came with the old rows, so the next is 3. A counter begun anew would give 1
    // and collide with them.
    QCOMPARE(next->number, 3);
    // A site from before ports were kept has none; one given is kept.
    QCOMPARE(found[0].port, QString());
    // A copy of the row as read keeps its id, by which UpdateSite finds it, and the fields that
    // are not meant to change.
    TSite withPort = found[0];
    withPort.port = QStringLiteral("rfc2217://[2001:db8::5]:4002");
    QVERIFY2(sites.UpdateSite(withPort), qPrintable(sites.ErrorText()));
    QCOMPARE(sites.FindSites(QStringLiteral("мира"), 10).at(0).port, withPort.port);
    // The braces end at the notes, so the port is set afterwards. This covers a port given on
    // adding, where the lines above cover one given on an update.
    TSite added{0, QStringLiteral("Гараж"), {}, {}, -1, {}};
    added.port = QStringLiteral("tcp://10.0.0.5:4001");
    const auto addedId = sites.AddSite(added);
    QVERIFY2(addedId, qPrintable(sites.ErrorText()));
    QCOMPARE(sites.FindSites(QStringLiteral("гараж"), 10).at(0).port, added.port);
}

// Pages by the sort key and id: names that fold alike (one key, two rows) are neither
// lost nor repeated at a page's edge, forward or back, and every row's position is its
// index in the whole list.
void TestSiteRegister::pagesGoOnFromTheirLastRow() {
    // Compares three ways through the list, pages forward, pages backward and single positions,
    // with one unpaged reading of it.
    QFETCH(bool, postgres);
    TTestSiteDatabase db(postgres);
    ZORKAN_REQUIRE_DATABASE(db);
    TSiteRegister sites;
    QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
    // Three of the seven names fold to "склад" and two to "аптека", and they are added out of
    // order, so the order of the list cannot come from the order of adding alone.
    for (const char* name : {"склад", "Аптека", "СКЛАД", "Склад", "ёлка", "Банк", "АПТЕКА"})
        QVERIFY(sites.AddSite({0, QString::fromUtf8(name), QStringLiteral("ул. Мира"), {}, 4, {}}));
    const std::vector<TSite> all = sites.FindSites({}, 100);
    QCOMPARE(all.size(), std::size_t{7});
    QCOMPARE(sites.SiteCount(), 7);
    QStringList names;
    for (const TSite& site : all)
        names << site.name;
    // Both spellings have one sort key, so the id decides: "Аптека" was added second and "АПТЕКА"
    // last. "Банк" follows because the key is compared before the id.
    QCOMPARE(names.mid(0, 3), (QStringList{"Аптека", "АПТЕКА", "Банк"}));
    // The limits put the page edges in different places, also between names with one key. Seven
    // rows make pages of 2, 2, 2, 1 or of 3, 3, 1; with a limit of 1 seven full pages are followed
    // by an empty one.
    for (int limit : {1, 2, 3}) {
        std::vector<TSite> forward;
        TSitePageStart start;
        for (;;) {
            const std::vector<TSite> page = sites.FindSites({}, limit, start);
            forward.insert(forward.end(), page.begin(), page.end());
            // A page shorter than the limit is the last. As the loop ends here, back() and front()
            // are only ever called on a full page, never on an empty one.
            if (static_cast<int>(page.size()) < limit)
                break;
            start.anchor = page.back();
        }
        std::vector<TSite> backward;
        // The fields are the anchor row, the direction (true goes back) and the number of rows to
        // skip. The anchor itself is not part of its page, so this walk gives the six rows before
        // the last one.
        start = {all.back(), true, 0};
        for (;;) {
            const std::vector<TSite> page = sites.FindSites({}, limit, start);
            // A backward page still has its rows in list order. It therefore goes in front of what
            // was collected, and its first row is the anchor for the page before it.
            backward.insert(backward.begin(), page.begin(), page.end());
            if (static_cast<int>(page.size()) < limit)
                break;
            start.anchor = page.front();
        }
        // The row the walk began from was on none of the pages; adding it makes the two lists
        // comparable.
        backward.push_back(all.back());
        for (std::size_t i = 0; i < all.size(); ++i) {
            QCOMPARE(forward.at(i).id, all[i].id);
            QCOMPARE(backward.at(i).id, all[i].id);
        }
        // The loop above checks only the first seven entries; the sizes show that no row was
        // repeated after them.
        QCOMPARE(forward.size(), all.size());
        QCOMPARE(backward.size(), all.size());
    }
    for (std::size_t i = 0; i < all.size(); ++i)
        QCOMPARE(sites.SitePosition({}, all[i]), std::optional<int>(static_cast<int>(i)));
    // A jump: two rows on from the first.
    QCOMPARE(sites.FindSites({}, 1, {all[0], false, 2}).at(0).id, all[3].id);
    // Filtered: the same order, its own positions.
    const std::vector<TSite> stores = sites.FindSites(QStringLiteral("склад"), 100);
    QCOMPARE(stores.size(), std::size_t{3});
    QCOMPARE(sites.SiteCount(QStringLiteral("склад")), 3);
    // Positions count only the rows that match the filter, from 0, so the last of three is 2
    // wherever it stands in the full list.
    QCOMPARE(sites.SitePosition(QStringLiteral("склад"), stores[2]), std::optional<int>(2));
    QCOMPARE(sites.FindSites(QStringLiteral("склад"), 5, {stores[0], false, 0}).size(),
             std::size_t{2});

    // A site's versions a page at a time, newest first.
    const qint64 id = all[0].id;
    for (int i = 0; i < 5; ++i)
        QVERIFY(sites.AddVersion(id, 4, QByteArray(10, char(i)), TVersionSource::Saved));
    QStringList pages;
    // The bound 0 means from the newest on; any other value gives versions below that number only.
    // The walk is 5,4, then below 4 gives 3,2, then below 2 gives 1, and that short page ends it.
    for (int olderThan = 0;;) {
        const std::vector<TSiteVersion> page = sites.Versions(id, olderThan, 2);
        QStringList numbers;
        for (const TSiteVersion& version : page)
            numbers << QString::number(version.number);
        pages << numbers.join(QLatin1Char(','));
        if (page.size() < 2)
            break;
        olderThan = page.back().number;
    }
    QCOMPARE(pages, (QStringList{"5,4", "3,2", "1"}));
}

// A queued version sent again (its first commit never heard of) is there once.
void TestSiteRegister::queuedVersionIsRecordedOnce() {
    // Sends one TSiteVersion twice, as a queue does that never learned whether its first attempt
    // was committed, and expects the second to report the number of the first.
    QFETCH(bool, postgres);
    TTestSiteDatabase db(postgres);
    ZORKAN_REQUIRE_DATABASE(db);
    TSiteRegister sites;
    QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
    const qint64 id = *sites.AddSite({0, QStringLiteral("Гараж"), {}, {}, 4, {}});
    TSiteVersion queued;
    queued.siteId = id;
    queued.panelType = 4;
    queued.source = TVersionSource::Read;
    // A fixed moment in the past, so that a register which stored its own current time would be
    // noticed.
    queued.when = QDateTime::fromMSecsSinceEpoch(1700000000000);
    queued.who = QStringLiteral("петров");
    queued.record = ChildRecord(QStringLiteral("q"), 0);
    queued.token = QStringLiteral("3f0c7a52-6c1e-4a57-9d2e-0d4f4c1b9a11");
    const auto first = sites.AddVersion(queued);
    QVERIFY2(first, qPrintable(sites.ErrorText()));
    const auto again = sites.AddVersion(queued);
    QVERIFY2(again, qPrintable(sites.ErrorText()));
    // Both calls pass the same object, token included. The second succeeds rather than fails,
    // since for the sender the version is recorded.
    QCOMPARE(again->number, first->number);
    // The same bytes without the queued token make a new version, so two in all: equal content
    // alone does not count as a repeat.
    QVERIFY(sites.AddVersion(id, 4, queued.record, TVersionSource::Saved));
    const std::vector<TSiteVersion> versions = sites.Versions(id);
    QCOMPARE(versions.size(), std::size_t{2});
    // The queue's time and operator, not the sending's.
    const TSiteVersion stored = *sites.Version(id, 1);
    QCOMPARE(stored.when, queued.when);
    QCOMPARE(stored.who, QStringLiteral("петров"));
    QCOMPARE(stored.record, queued.record);
}

void TestSiteRegister::archiveHidesAndRestoreBringsBack() {
    QFETCH(bool, postgres);
    TTestSiteDatabase db(postgres);
    ZORKAN_REQUIRE_DATABASE(db);
    TSiteRegister sites;
    QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
    const qint64 first = *sites.AddSite({0, QStringLiteral("Склад 1"), {}, {}, 4, {}});
    const qint64 second = *sites.AddSite({0, QStringLiteral("Склад 2"), {}, {}, 4, {}});
    const qint64 third = *sites.AddSite({0, QStringLiteral("Склад 3"), {}, {}, 4, {}});
    // Versions 1, 2 and 3 hold the records of index 0, 1 and 2, so a number is always one more
    // than its index.
    for (int i = 0; i < 3; ++i)
        QVERIFY(
            sites.AddVersion(first, 4, ChildRecord(QStringLiteral("a"), i), TVersionSource::Saved));
    // The middle site and the outer versions are archived. A gap inside the list, a hidden newest
    // and a hidden oldest entry are thus all covered.
    QVERIFY2(sites.SetSiteArchived(second, true), qPrintable(sites.ErrorText()));
    QVERIFY(sites.SetVersionArchived(first, 3, true));
    QVERIFY(sites.SetVersionArchived(first, 1, true));

    // Turns a result into names that compare in one step, with a star on archived sites, so a
    // missing mark fails the test just like a missing row.
    const auto names = [](const std::vector<TSite>& found) {
        QStringList list;
        for (const TSite& site : found)
            list << site.name + (site.archived ? QStringLiteral("*") : QString());
        return list;
    };
    // Does the same for versions, where a minus sign marks an archived one: -3 is version 3,
    // archived.
    const auto numbers = [](const std::vector<TSiteVersion>& found) {
        QList<int> list;
        for (const TSiteVersion& version : found)
            list << (version.archived ? -version.number : version.number);
        return list;
    };
    // Hidden from the list, its pages, the search and the counts; shown when asked, marked.
    QCOMPARE(names(sites.FindSites({}, 10)), (QStringList{"Склад 1", "Склад 3"}));
    QCOMPARE(names(sites.FindSites(QStringLiteral("склад"), 10)),
             (QStringList{"Склад 1", "Склад 3"}));
    const TSite firstSite = *sites.SiteById(first);
    // The next row after "Склад 1" is "Склад 3" directly. If the archived site were removed only
    // after the page was cut, this page of one would come back empty.
    QCOMPARE(names(sites.FindSites({}, 1, {firstSite, false, 0})), QStringList{"Склад 3"});
    QCOMPARE(sites.SiteCount(), 2);
    // The text "2" occurs only in the archived site's name, so the filtered count is 0.
    QCOMPARE(sites.SiteCount(QStringLiteral("2")), 0);
    // "Склад 3" stands at 1 while the archived site is hidden and at 2 when it is counted, as the
    // call with true shows below. Position and list have to be asked with the same flag to agree.
    QCOMPARE(*sites.SitePosition({}, *sites.SiteById(third)), 1);
    QCOMPARE(names(sites.FindSites({}, 10, {}, true)),
             (QStringList{"Склад 1", "Склад 2*", "Склад 3"}));
    QCOMPARE(sites.SiteCount({}, true), 3);
    QCOMPARE(*sites.SitePosition({}, *sites.SiteById(third), true), 2);
    // Kept: found by name, its versions recordable.
    QVERIFY(sites.SiteByName(QStringLiteral("Склад 2"))->archived);

    QCOMPARE(numbers(sites.Versions(first)), QList<int>{2});
    // The arguments after the site are 0 for no upper bound, -1 for no limit and true to include
    // archived versions.
    QCOMPARE(numbers(sites.Versions(first, 0, -1, true)), (QList<int>{-3, 2, -1}));
    // The newest version is the newest one shown; an archived one opens by its number.
    QCOMPARE(sites.Version(first)->number, 2);
    // Version 3 was added with i = 2, hence the record of index 2.
    QCOMPARE(sites.Version(first, 3)->record, ChildRecord(QStringLiteral("a"), 2));
    // A new version takes the next number after the archived ones.
    QCOMPARE(sites.AddVersion(first, 4, ChildRecord(QStringLiteral("a"), 3), TVersionSource::Saved)
                 ->number,
             4);

    QVERIFY(sites.SetSiteArchived(second, false));
    QVERIFY(sites.SetVersionArchived(first, 3, false));
    QCOMPARE(names(sites.FindSites({}, 10)), (QStringList{"Склад 1", "Склад 2", "Склад 3"}));
    // Version 1 was not restored and stays hidden, while 4 is the one added after the archiving.
    QCOMPARE(numbers(sites.Versions(first)), (QList<int>{4, 3, 2}));
    // A version the site does not have: false, and no failure of the register.
    QVERIFY(!sites.SetVersionArchived(first, 9, true));
    QVERIFY(!sites.Failed());
    // An unknown site is treated differently from an unknown version: here Failed() is set as
    // well. A caller that only looks at the returned false cannot tell the two apart.
    QVERIFY(!sites.SetSiteArchived(third + 100, true));
    QVERIFY(sites.Failed());
}

// Puts each text into every text field of a site and into a version's comment, then asks for
// exactly the same characters back.
void TestSiteRegister::hostileTextStoredExactly() {
    QFETCH(bool, postgres);
    TTestSiteDatabase db(postgres);
    ZORKAN_REQUIRE_DATABASE(db);
    TSiteRegister sites;
    QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
    // Between them the texts hold both kinds of quotes, statement ends, SQL comments,
    // placeholders, LIKE wildcards, backslashes, a combining accent, a character outside the
    // 16-bit range and a mark that reverses the writing direction.
    const QStringList texts{
        QStringLiteral("O'Brien \"дом\"; DROP TABLE sites; --"),
        QStringLiteral("Robert'); DELETE FROM versions;--"),
        QStringLiteral("100% _скидка_ !важно! \\ \\' $1 ?"),
        QStringLiteral("Ёлка «Склад» — №5 \u00e9\u0301 \U0001F525 \u202etxt"),
    };
    std::vector<qint64> ids;
    for (const QString& text : texts) {
        const auto id = sites.AddSite({0, text, text, text, 5, text});
        QVERIFY2(id, qPrintable(sites.ErrorText()));
        ids.push_back(*id);
        // The length 5 is given because the first byte is zero; without it the array would end
        // there and be empty. A record is stored as bytes, so neither the zero nor the quotes may
        // shorten or change it.
        QVERIFY(sites.AddVersion(*id, 5, QByteArray("\0\x01'\";", 5), TVersionSource::Saved, text));
    }
    // All four sites are still there, so none of the statements inside the texts was carried out.
    QCOMPARE(sites.SiteCount(), texts.size());
    for (std::size_t i = 0; i < ids.size(); ++i) {
        // Looked up by the exact name, which passes the same characters through a query's
        // condition as well as through an insert.
        const TSite site = *sites.SiteByName(texts[int(i)]);
        QCOMPARE(site.id, ids[i]);
        QCOMPARE(site.address, texts[int(i)]);
        QCOMPARE(site.contact, texts[int(i)]);
        QCOMPARE(site.notes, texts[int(i)]);
        const TSiteVersion version = *sites.Version(site.id);
        QCOMPARE(version.comment, texts[int(i)]);
        QCOMPARE(version.record, QByteArray("\0\x01'\";", 5));
    }
    // Wildcards in the search are plain characters.
    QCOMPARE(sites.FindSites(QStringLiteral("%"), 10).size(), std::size_t{1});
    // Taken as a LIKE wildcard the underscore would match any character and so all four sites.
    // Only the third text really contains one.
    QCOMPARE(sites.FindSites(QStringLiteral("_"), 10).size(), std::size_t{1});
    QCOMPARE(sites.FindSites(QStringLiteral("!"), 10).size(), std::size_t{1});
    // Found as "Ёлка" in the last text, so folding case works for this letter too.
    QCOMPARE(sites.FindSites(QStringLiteral("ёлка"), 10).size(), std::size_t{1});
    QCOMPARE(sites.FindSites(QStringLiteral("'); delete"), 10).size(), std::size_t{1});
    // Edited to another hostile name, still one row each.
    TSite site = *sites.SiteById(ids[0]);
    site.name = QStringLiteral("'; UPDATE sites SET name = 'x'; --");
    QVERIFY(sites.UpdateSite(site));
    QCOMPARE(sites.SiteById(ids[0])->name, site.name);
    // The neighbouring row keeps its name: the update changed the one row with the given id.
    QCOMPARE(sites.SiteById(ids[1])->name, texts[1]);
}

// Kills a child between writing a version's row and its commit, then opens the database anew and
// expects to find only what was committed before.
void TestSiteRegister::killInsideVersionLeavesItWholeOrAbsent() {
    QFETCH(bool, postgres);
    TTestSiteDatabase db(postgres);
    ZORKAN_REQUIRE_DATABASE(db);
    qint64 id = 0;
    {
        // The block ends this register before the child starts, so the child and the later reading
        // each work on a connection of their own.
        TSiteRegister sites;
        QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
        id = *sites.AddSite({0, QStringLiteral("Котельная"), {}, {}, 4, {}});
        QVERIFY(sites.AddVersion(id, 4, ChildRecord(QStringLiteral("k"), 0), TVersionSource::Read));
    }
    QProcess* child =
        StartChild(db.Setting(), QStringLiteral("hang"), id, QStringLiteral("k"), 1, this);
    QVERIFY(child->waitForStarted());
    // The child says so once its version's row is written and the commit is next.
    QByteArray said;
    // Output may come in pieces, so it is gathered until the word is complete. The loop also ends
    // when the child stops running, and the check after it tells a child that died early from one
    // that reached the hook.
    while (!said.contains("inside") && child->state() == QProcess::Running)
        if (child->waitForReadyRead(10000))
            said += child->readAllStandardOutput();
    QVERIFY2(said.contains("inside"), said.constData());
    child->kill(); // SIGKILL, or TerminateProcess on Windows
    // The process must be gone before the database is opened again, for only then are its file
    // locks and its connection released.
    QVERIFY(child->waitForFinished());
    // CrashExit shows that the kill ended the child. A normal exit would mean that it left the
    // hook and perhaps finished its transaction.
    QCOMPARE(child->exitStatus(), QProcess::CrashExit);

    TSiteRegister sites;
    QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
    const std::vector<TSiteVersion> versions = sites.Versions(id);
    // Only version 1, recorded before the child started, is left; the row the child had written
    // was never committed.
    QCOMPARE(versions.size(), std::size_t{1});
    QCOMPARE(sites.Version(id, 1)->record, ChildRecord(QStringLiteral("k"), 0));
    if (!postgres) {
        QSqlDatabase raw = QSqlDatabase::database(
            QSqlDatabase::connectionNames().filter(QStringLiteral("zorkan-sites")).first(), false);
        QSqlQuery query(raw);
        QVERIFY(query.exec(QStringLiteral("PRAGMA integrity_check")) && query.next());
        QCOMPARE(query.value(0).toString(), QStringLiteral("ok"));
    }
    // The killed version's number was never taken.
    const auto next =
        sites.AddVersion(id, 4, ChildRecord(QStringLiteral("k"), 1), TVersionSource::Written);
    QVERIFY2(next, qPrintable(sites.ErrorText()));
    // The number went back with the transaction: 2 is given now although the child had already
    // written a row for it.
    QCOMPARE(next->number, 2);
}

void TestSiteRegister::twoProgramsRecordingAtOnceLoseNothing() {
    QFETCH(bool, postgres);
    TTestSiteDatabase db(postgres);
    ZORKAN_REQUIRE_DATABASE(db);
    qint64 id = 0;
    {
        TSiteRegister sites;
        QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
        id = *sites.AddSite({0, QStringLiteral("Общий объект"), {}, {}, 4, {}});
    }
    // With two children that makes 120 versions, for which the checks below expect the numbers 1
    // to 120.
    constexpr int kEach = 60;
    // Both children are started before either is waited for, so that their transactions overlap.
    // Waiting for the first one here would have them write one after the other.
    QProcess* a =
        StartChild(db.Setting(), QStringLiteral("record"), id, QStringLiteral("a"), kEach, this);
    QProcess* b =
        StartChild(db.Setting(), QStringLiteral("record"), id, QStringLiteral("b"), kEach, this);
    for (QProcess* child : {a, b}) {
        QVERIFY(child->waitForFinished(120000));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        // A child that gave up on a refused version ends with 3, so a write that failed because
        // the other program was busy is noticed here and not only in the count.
        QCOMPARE(child->exitCode(), 0);
    }
    TSiteRegister sites;
    QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
    const std::vector<TSiteVersion> versions = sites.Versions(id);
    QCOMPARE(versions.size(), std::size_t{2 * kEach});
    // 120 different numbers, the smallest 1 and the largest 120, leave no room for a gap or a
    // double. The 120 different comments show in the same way that no child's version was stored
    // twice in place of another.
    std::set<int> numbers;
    std::set<QString> comments;
    for (const TSiteVersion& listed : versions) {
        numbers.insert(listed.number);
        comments.insert(listed.comment);
        const TSiteVersion version = *sites.Version(id, listed.number);
        // "b:7" splits into the tag "b" and the index 7, from which the expected record is
        // computed. A record joined with the comment of another version would not match.
        const QStringList parts = version.comment.split(QLatin1Char(':'));
        QCOMPARE(parts.size(), 2);
        QCOMPARE(version.record, ChildRecord(parts[0], parts[1].toInt()));
    }
    QCOMPARE(numbers.size(), std::size_t{2 * kEach});
    QCOMPARE(*numbers.begin(), 1);
    QCOMPARE(*numbers.rbegin(), 2 * kEach);
    QCOMPARE(comments.size(), std::size_t{2 * kEach});
}

// Goes through the ways an opening or a write can fail and checks that the message has the common
// opening words and a cause after them.
void TestSiteRegister::unavailableDatabaseSaysWhy() {
#ifdef Q_OS_WIN
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QPSQL")))
        QSKIP("this build has no PostgreSQL driver (the Windows build keeps the register in "
              "SQLite)");
#endif
    const QString prefix = QStringLiteral("База объектов недоступна: ");
    QTemporaryDir folder;
    TSiteDatabaseSetting setting;
    // A folder where the file should be.
    setting.sqliteFile = folder.path();
    TSiteRegister sites;
    QVERIFY(!sites.Open(setting));
    QVERIFY(sites.UnavailableMessage().startsWith(prefix));
    // Being longer than the prefix means that a reason follows it.
    QVERIFY(sites.UnavailableMessage().size() > prefix.size());
    QVERIFY(!sites.IsOpen());
    // A file that is no database.
    setting.sqliteFile = folder.filePath(QStringLiteral("junk.sqlite"));
    {
        // The block closes the file, which writes the buffered bytes out before the register opens
        // it.
        QFile junk(setting.sqliteFile);
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'x'));
    }
    QVERIFY(!sites.Open(setting));
    // These are SQLite's own words, passed on in the register's error text.
    QVERIFY2(sites.ErrorText().contains(QStringLiteral("not a database"), Qt::CaseInsensitive),
             qPrintable(sites.ErrorText()));
    // A file another program holds the write lock of: read, but not written.
    setting.sqliteFile = folder.filePath(QStringLiteral("locked.sqlite"));
    QVERIFY(sites.Open(setting));
    QVERIFY(sites.AddSite({0, QStringLiteral("Склад"), {}, {}, 4, {}}));
    sites.Close();
    {
        QSqlDatabase holder =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(setting.sqliteFile);
        QVERIFY(holder.open());
        QSqlQuery lock(holder);
        // In WAL mode an exclusive transaction keeps other writers out but lets readers go on. The
        // opening and the list below therefore work, and only AddVersion fails.
        QVERIFY(lock.exec(QStringLiteral("BEGIN EXCLUSIVE")));
        // The file already has the latest schema, so opening it gets by without the write lock
        // that the holder has.
        QVERIFY2(sites.Open(setting), qPrintable(sites.ErrorText()));
        QCOMPARE(sites.FindSites({}, 10).size(), std::size_t{1});
        QVERIFY(!sites.AddVersion(sites.FindSites({}, 10)[0].id, 4, QByteArray(10, 'x'),
                                  TVersionSource::Saved));
        QVERIFY2(sites.ErrorText().contains(QStringLiteral("locked")),
                 qPrintable(sites.ErrorText()));
        sites.Close();
        lock.exec(QStringLiteral("ROLLBACK"));
        // The query lets go of its statement before the connection closes, and both objects end
        // with the block, so that removeDatabase after it finds no handle in use.
        lock.finish();
        holder.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("holder"));

    // A server that is not there: a port nobody listens on.
    QTcpServer probe;
    // Listening without a port number lets the system choose a free one. It is read before the
    // probe closes, after which connections to it are refused.
    QVERIFY(probe.listen(QHostAddress::LocalHost));
    TSiteDatabaseSetting server;
    server.postgres = true;
    server.host = QStringLiteral("127.0.0.1");
    server.port = probe.serverPort();
    probe.close();
    QVERIFY(!sites.Open(server));
    QVERIFY2(sites.UnavailableMessage().startsWith(prefix) &&
                 sites.ErrorText().contains(QStringLiteral("127.0.0.1")),
             qPrintable(sites.UnavailableMessage()));

    // The test command's server with a wrong password.
    if (!zorkan::test::PostgresAvailable())
        return;
    // The password is put back right after the attempt and before the check, because a failing
    // QVERIFY leaves the function at once and later connections would go on with the wrong one.
    const QByteArray password = qgetenv("PGPASSWORD");
    qputenv("PGPASSWORD", "wrong" + password);
    const bool opened = sites.Open(TSiteDatabaseSetting{true, {}, {}, -1, {}, {}, {}});
    qputenv("PGPASSWORD", password);
    QVERIFY(!opened);
    QVERIFY2(sites.ErrorText().contains(QStringLiteral("password")), qPrintable(sites.ErrorText()));
}

// The two tables are read in opposite directions, so each needs its own choice of the page to
// overwrite.
void TestSiteRegister::damagedPageIsNeverReadAsEmpty_data() {
    QTest::addColumn<QString>("table");
    QTest::newRow("sites page") << QStringLiteral("sites");
    QTest::newRow("versions page") << QStringLiteral("versions");
}

// One overwritten page of the file: the list that meets it ends on an error, not as a
// shorter list; the damage is named, nothing more is written, and the next opening's
// check refuses the file.
void TestSiteRegister::damagedPageIsNeverReadAsEmpty() {
    // Fills a database, overwrites one leaf page of the chosen table and follows the register
    // through the short reading, the refused writes and the refused opening.
    QFETCH(QString, table);
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    const QString file = db.Setting().sqliteFile;
    // Enough rows to spread either table over several leaf pages; the 60 records alone are about
    // 51 KB. The check for at least three pages below depends on these numbers.
    constexpr int kSites = 300;
    constexpr int kVersions = 60;
    qint64 site = 0;
    {
        TSiteRegister sites;
        QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
        for (int i = 1; i <= kSites; ++i) {
            // The number is padded to four digits, as in "Объект 0001", so sorting by name gives
            // the order of adding. Without the padding 10 would sort before 2, and the last page
            // of the table would no longer be the end of the list.
            const auto id = sites.AddSite({0,
                                           QStringLiteral("Объект %1").arg(i, 4, 10, QChar(u'0')),
                                           QStringLiteral("ул. Заводская, дом %1, корпус 2").arg(i),
                                           QStringLiteral("Иванов И. И."),
                                           ptTimbra,
                                           {}});
            QVERIFY(id);
            // Keeps the id of the first site, which gets all the versions.
            site = i == 1 ? *id : site;
        }
        for (int i = 0; i < kVersions; ++i)
            QVERIFY(sites.AddVersion(site, ptTimbra, ChildRecord(QStringLiteral("v"), i),
                                     TVersionSource::Saved));
    }
    const QList<int> pages = zorkan::test::LeafPages(file, table);
#ifdef Q_OS_WIN
    if (pages.isEmpty())
        QSKIP("the Windows build's SQLite has no dbstat table to find the pages with");
#endif
    QVERIFY2(pages.size() >= 3, qPrintable(QString::number(pages.size())));
    // The sites are listed in the table's order, the versions against it: either way the
    // damaged page comes after rows that read well.
    QVERIFY(zorkan::test::OverwritePage(file, table == QLatin1String("sites") ? pages.last()
                                                                              : pages.first()));
    QFile damaged(file);
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    // Taken after the overwriting, to be compared at the end with what the register has left of
    // the file.
    const QByteArray before = damaged.readAll();
    damaged.close();

    // Checked whole earlier in this run, so the reads themselves meet the damage.
    TSiteRegister sites;
    QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
    const QString prefix = QStringLiteral("База объектов повреждена: ");
    if (table == QLatin1String("sites")) {
        // The limit of 1000 is well above the 300 sites, so only the damage can make the list
        // shorter. It must not be empty either, since the rows before the bad page read well.
        const std::vector<TSite> found = sites.FindSites({}, 1000);
        QVERIFY2(!found.empty() && found.size() < std::size_t{kSites},
                 qPrintable(QString::number(found.size())));
    } else {
        // The sites table is intact in this row, so the site itself is still found and only the
        // list of its versions breaks off.
        QVERIFY(sites.SiteById(site));
        const std::vector<TSiteVersion> versions = sites.Versions(site);
        QVERIFY2(!versions.empty() && versions.size() < std::size_t{kVersions},
                 qPrintable(QString::number(versions.size())));
    }
    // A short list looks like a good one to its caller; Failed() is what tells them apart and has
    // to be asked after reading. Damaged() then separates this case from a database that is merely
    // out of reach.
    QVERIFY(sites.Failed());
    QVERIFY(sites.Damaged());
    QVERIFY2(sites.UnavailableMessage().startsWith(prefix) &&
                 sites.ErrorText().contains(QStringLiteral("malformed")),
             qPrintable(sites.UnavailableMessage()));
    // Nothing more goes into it.
    QVERIFY(!sites.AddVersion(site, ptTimbra, ChildRecord(QStringLiteral("new"), 0),
                              TVersionSource::Saved));
    QVERIFY(!sites.AddSite({0, QStringLiteral("Новый"), {}, {}, ptLasta, {}}));
    QVERIFY(!sites.UpdateSite({site, QStringLiteral("Другое имя"), {}, {}, ptLasta, {}}));
    // The refused writes have not replaced the message about the damage with one of their own.
    QVERIFY(sites.UnavailableMessage().startsWith(prefix));
    sites.Close();
    // Opened again, the file is checked again and refused.
    QVERIFY(!sites.Open(db.Setting()));
    QVERIFY2(sites.UnavailableMessage().startsWith(prefix), qPrintable(sites.UnavailableMessage()));
    QVERIFY(!sites.IsOpen());
    QVERIFY(damaged.open(QIODevice::ReadOnly));
    // Neither the refused writes nor the second opening changed a byte of the file.
    QVERIFY(damaged.readAll() == before);
}

// A line break or a tab in a name, address or contact would break the lines of a list.
void TestSiteRegister::controlCharactersAreRefused() {
    TTestSiteDatabase db(false);
    ZORKAN_REQUIRE_DATABASE(db);
    TSiteRegister sites;
    QVERIFY2(sites.Open(db.Setting()), qPrintable(sites.ErrorText()));
    // One proper site is needed as the target of the updates below and as the only row expected at
    // the end.
    const auto id = sites.AddSite({0, QStringLiteral("Склад"), {}, {}, ptLasta, {}});
    QVERIFY(id);
    // Besides line feed, tab and carriage return there are the escape character that begins a
    // terminal command, the Unicode line separator and the next-line control, which many programs
    // also take as line ends.
    const QString bad[] = {QStringLiteral("a\nb"),     QStringLiteral("a\tb"),
                           QStringLiteral("a\rb"),     QStringLiteral("a\x1b[2Jb"),
                           QStringLiteral("a\u2028b"), QStringLiteral("a\u0085b")};
    // Each text is tried as a name and an address on adding and as a contact on updating, so both
    // ways of writing are covered. The error must name the field concerned.
    for (const QString& text : bad) {
        QVERIFY(!sites.AddSite({0, text, {}, {}, ptLasta, {}}));
        QVERIFY2(
            sites.ErrorText() ==
                QStringLiteral("в имени управляющий символ (перевод строки, табуляция и т. п.)"),
            qPrintable(sites.ErrorText()));
        QVERIFY(!sites.AddSite({0, QStringLiteral("Имя"), text, {}, ptLasta, {}}));
        QVERIFY(sites.ErrorText().startsWith(QStringLiteral("в адресе ")));
        QVERIFY(!sites.UpdateSite({*id, QStringLiteral("Склад"), {}, text, ptLasta, {}}));
        QVERIFY(sites.ErrorText().startsWith(QStringLiteral("в контакте ")));
    }
    // Still one row: none of the refused calls left a site behind.
    QCOMPARE(sites.FindSites({}, 10).size(), std::size_t{1});
    // The notes keep their lines.
    QVERIFY(sites.UpdateSite({*id,
                              QStringLiteral("Склад"),
                              {},
                              {},
                              ptLasta,
                              QStringLiteral("строка 1\nстрока 2\tконец")}));
    QCOMPARE(EscapeControlCharacters(QStringLiteral("a\\b\nc\td\re\x1b\u2028")),
             QStringLiteral("a\\\\b\\nc\\td\\re\\u001b\\u2028"));
}

// A server stopped dead mid-session (no statement limit of its own can end anything):
// the watchdog breaks the statement off, the connection counts as lost, and once the
// server goes on the register opens again.
void TestSiteRegister::stoppedServerEndsTheStatement() {
#ifdef Q_OS_WIN
    QSKIP("the Windows build has no PostgreSQL client");
#else
    // The server is frozen as a whole, so the test uses one of its own and not the server the
    // other tests share.
    zorkan::test::TPrivatePostgres server;
    if (!server.Ready()) {
        // A missing server only skips the test, unless the run demands PostgreSQL; then it counts
        // as a failure.
        if (!zorkan::test::PostgresRequired())
            QSKIP(
                qPrintable(QStringLiteral("*** no private PostgreSQL server: ") + server.Error()));
        QFAIL(qPrintable(server.Error()));
    }
    TSiteRegister sites;
    QVERIFY2(sites.Open(server.Setting()), qPrintable(sites.ErrorText()));
    // One stored site makes the two readings below differ: none while the server is frozen, one
    // after it goes on.
    QVERIFY(sites.AddSite({0, QStringLiteral("Склад"), {}, {}, 4, {}}));
    QElapsedTimer clock;
    {
        // Guards the register only until the end of this block.
        const TSiteWatchdog watchdog(sites);
        QVERIFY(server.Freeze());
        // Started after the freezing, so the time measured is that of the statement and not of
        // stopping the server.
        clock.start();
        // The broken-off statement gives an empty list, the same as a register without sites. Only
        // the checks of Failed() and ConnectionLost() below show the difference.
        QCOMPARE(sites.FindSites({}, 10).size(), std::size_t{0});
    }
    const qint64 waited = clock.elapsed();
    // The server goes on before the remaining checks, any of which may leave the function when it
    // fails.
    QVERIFY(server.Resume());
    QVERIFY(sites.Failed());
    QVERIFY2(sites.ConnectionLost(), qPrintable(sites.ErrorText()));
    QVERIFY2(sites.UnavailableMessage().startsWith(QStringLiteral("База объектов недоступна: ")),
             qPrintable(sites.UnavailableMessage()));
    // Not before the limit, and not much after it. The register's clock and this one each
    // count whole milliseconds from their own start, so they may part by one.
    QVERIFY2(waited >= TSiteService::kAbortMs - 1 && waited < TSiteService::kAbortMs + 10000,
             qPrintable(QString::number(waited)));
    // The lost connection is closed first; the second opening then makes a new one and finds the
    // site stored before the freeze.
    sites.Close();
    QVERIFY2(sites.Open(server.Setting()), qPrintable(sites.ErrorText()));
    QCOMPARE(sites.FindSites({}, 10).size(), std::size_t{1});
#endif
}

int main(int argc, char** argv) {
    // Created for both roles: the SQL drivers need an application object, and StartChild asks it
    // for the path of this executable.
    QCoreApplication app(argc, argv);
    // Decided before any test object exists, so a child does its recording and ends with its own
    // exit code.
    if (qEnvironmentVariableIsSet("ZORKAN_SITES_CHILD"))
        return RunChild();
    TestSiteRegister test;
    // The result is the number of failed tests, so 0 means that all passed. The arguments are
    // handed on so that Qt Test's own options work.
    return QTest::qExec(&test, argc, argv);
}

#include "tst_siteregister.moc"
