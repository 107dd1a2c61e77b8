// The site register at a team's scale: 100 000 sites and about 1 000 000 versions (an
// SQLite file, or with --postgres a server of the benchmark's own), then
//  - zorkan-cli sites and history against one plain query of the same rows (goal 1.5 x);
//  - through the real main window: the sites window opened, a search keystroke, a site's
//    10 000 versions shown, "Новый объект" for a name that sorts last: the time to the
//    result and the longest the GUI thread was busy meanwhile (goal 100 ms);
//  - the longest GUI-thread busy period while the server is stopped (SIGSTOP), cut off
//    (a proxy that holds), restarted, or, on SQLite, the file locked by another program
//    through a search and a recorded version (goal 100 ms).
// The rows are made by SQL (the benchmark measures reads); the version records are 16
// bytes, as no list reads them. See scripts/bench-sites.sh.

#include "app/uMain.h"
#include "app/uSiteEdit.h"
#include "app/uSiteRecorder.h"
#include "app/uSites.h"
#include "sites/uSiteListModel.h"
#include "sites/uSiteRegister.h"
#include "uPrivatePostgres.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

using namespace zorkan;

namespace {

// Both goals are upper limits used for printing: the command-line one for a ratio of two times,
// the GUI one for milliseconds without an event loop turn. Missing them does not change the exit
// status.
constexpr double kCliGoal = 1.5;
constexpr double kBusyGoalMs = 100;
constexpr int kBigSiteVersions = 10000;

// The defaults give 1000000 / 100000 = 10 versions to each site; site 1 is then filled up
// separately.
struct TOptions {
    bool postgres = false;
    int sites = 100000;
    int versions = 1000000;
    int runs = 3;
};

double Ms(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Sorts its own copy. For an even count it takes the upper of the two middle values, 3 for {1, 2,
// 3, 4}, and for none 0.
double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

// Until the condition holds; a benchmark that waited in vain says so.
template <class F> void Wait(F condition, int ms) {
    // Processes events while waiting. After a timeout it prints and returns, so the caller goes on
    // and the time it records then contains the full wait.
    if (!QTest::qWaitFor(condition, ms))
        std::fprintf(stderr, "waited %d ms in vain\n", ms);
}

// The longest the event loop went without a turn: a timer that fires as often as it can.
class TBusyWatch {
public:
    // An interval of 0 makes the timer fire once per turn of the event loop, so the gap between
    // two timeouts is the time one turn took. The lambda holds this; the QTimer member already
    // keeps the watch from being copied.
    TBusyWatch() {
        timer_.setInterval(0);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            longest_ = std::max(longest_, Ms(clock_));
            clock_.restart();
        });
    }
    void Start() {
        longest_ = 0;
        clock_.restart();
        timer_.start();
    }
    double Stop() {
        timer_.stop();
        // The stretch since the last timeout counts too; a block that ended just before Stop would
        // otherwise be missed.
        return std::max(longest_, Ms(clock_));
    }
    // After the benchmark's own blocking step (a server stopped or started).
    void Skip() { clock_.restart(); }

private:
    QElapsedTimer clock_;
    QTimer timer_;
    double longest_ = 0;
};

bool Exec(QSqlDatabase& db, const QString& statement) {
    QSqlQuery query(db);
    if (query.exec(statement))
        return true;
    std::fprintf(stderr, "%s\n%s\n", qPrintable(statement), qPrintable(query.lastError().text()));
    return false;
}

// Every name and address is lower case: the search key is then the two joined.
bool Fill(const TSiteDatabaseSetting& setting, const TOptions& options, int& versions) {
    {
        // The inserts below create no tables; they rely on this opening to have left the schema in
        // the new database. The block ends the register's life before the fill connection starts.
        TSiteRegister sites;
        if (!sites.Open(setting)) {
            std::fprintf(stderr, "%s\n", qPrintable(sites.UnavailableMessage()));
            return false;
        }
    }
    const bool pg = setting.postgres;
    // Whole division, at least 1: 1000000 / 100000 gives 10. The total is then 10 * 100000 plus
    // the 9990 that site 1 still lacks, 1009990.
    const int perSite = std::max(1, options.versions / options.sites);
    versions = perSite * options.sites + std::max(0, kBigSiteVersions - perSite);
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(
            pg ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), QStringLiteral("fill"));
        if (pg) {
            db.setHostName(setting.host);
            db.setPort(setting.port);
            db.setUserName(setting.user);
            db.setDatabaseName(setting.database);
        } else {
            db.setDatabaseName(setting.sqliteFile);
        }
        if (!db.open()) {
            std::fprintf(stderr, "fill: %s\n", qPrintable(db.lastError().text()));
            return false;
        }
        // A query yielding 1 to N as column i, in each database's own way. The %1 stays open here
        // and is filled with a different N for each use.
        const QString numbers =
            pg ? QStringLiteral("SELECT i FROM generate_series(1, %1) i")
               : QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                                "WHERE i < %1) SELECT i FROM n");
        // Six digits with leading zeros make text order agree with number order up to 999999. Site
        // 1 becomes "школа 000001", the name Run looks up.
        const QString padded =
            pg ? QStringLiteral("lpad(i::text, 6, '0')") : QStringLiteral("printf('%06d', i)");
        const QString newline = pg ? QStringLiteral("E'\\n'") : QStringLiteral("char(10)");
        const QString record =
            pg ? QStringLiteral("decode(repeat('00', 16), 'hex')") : QStringLiteral("zeroblob(16)");
        // last_version must agree with the rows added to versions: 10000 for site 1, perSite for
        // the others. The two-argument arg does not rescan what it inserts, so %06d in the SQLite
        // text is not taken for a place marker; the % of the modulo is left alone because a space
        // follows it.
        const QString sites =
            QStringLiteral(
                "INSERT INTO sites (id, name, address, contact, panel_type, notes, created_ms, "
                "search_key, last_version) SELECT i, nm, ad, '+375 29 ' || (1000000 + i), 4, "
                "'', 0, nm || %1 || ad, CASE WHEN i = 1 THEN %2 ELSE %3 END FROM (SELECT i, "
                "(CASE i % 5 WHEN 0 THEN 'магазин' WHEN 1 THEN 'школа' WHEN 2 THEN 'склад' "
                "WHEN 3 THEN 'аптека' ELSE 'котельная' END) || ' ' || %4 AS nm, 'ул. ' || "
                "(CASE i % 4 WHEN 0 THEN 'садовая' WHEN 1 THEN 'ленина' WHEN 2 THEN 'мира' "
                "ELSE 'лесная' END) || ', д. ' || (i % 200 + 1) AS ad FROM (%5) q) r")
                .arg(newline)
                .arg(std::max(perSite, kBigSiteVersions))
                .arg(perSite)
                .arg(padded, numbers.arg(options.sites));
        // Pairs each site with the numbers 1 to perSite. Version i is stamped i minutes after a
        // fixed start, so creation times rise with the version numbers.
        const QString allVersions =
            QStringLiteral("INSERT INTO versions (site_id, number, panel_type, record, created_ms, "
                           "source, operator, comment) SELECT s.id, v.i, 4, %1, "
                           "1700000000000 + v.i * 60000, 'read', 'bench', '' FROM sites s CROSS "
                           "JOIN (%2) v")
                .arg(record, numbers.arg(perSite));
        // Site 1 already has versions 1 to perSite; the condition adds the rest without repeating
        // a number, 11 to 10000 in the default case, and none if perSite is 10000 or more.
        const QString bigSite =
            QStringLiteral("INSERT INTO versions (site_id, number, panel_type, record, created_ms, "
                           "source, operator, comment) SELECT 1, v.i, 4, %1, "
                           "1700000000000 + v.i * 60000, 'read', 'bench', '' FROM (%2) v WHERE "
                           "v.i > %3")
                .arg(record, numbers.arg(kBigSiteVersions))
                .arg(perSite);
        // One transaction for the three inserts, and commit is reached only if each of them
        // succeeded.
        ok = db.transaction() && Exec(db, sites) && Exec(db, allVersions) && Exec(db, bigSite) &&
             db.commit();
        // Rows inserted with ids of their own do not advance a PostgreSQL sequence. Without setval
        // the next site to draw its id from it would collide with an existing one. ANALYZE gives
        // the planner statistics on the new rows.
        if (ok && pg)
            ok = Exec(db, QStringLiteral("SELECT setval(pg_get_serial_sequence('sites', 'id'), "
                                         "(SELECT MAX(id) FROM sites))")) &&
                 Exec(db, QStringLiteral("SELECT setval(pg_get_serial_sequence('versions', 'id'), "
                                         "(SELECT MAX(id) FROM versions))")) &&
                 Exec(db, QStringLiteral("ANALYZE"));
        if (ok && !pg)
            ok = Exec(db, QStringLiteral("ANALYZE"));
        db.close();
    }
    // Qt wants no QSqlDatabase or query of a connection alive when it is removed; the inner block
    // has ended them by now.
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

// One plain query of the rows, read through Qt SQL as the command line reads them.
double PlainQuery(const TSiteDatabaseSetting& setting, const QString& statement) {
    double ms = 0;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(setting.postgres ? QStringLiteral("QPSQL")
                                                                     : QStringLiteral("QSQLITE"),
                                                    QStringLiteral("plain"));
        if (setting.postgres) {
            db.setHostName(setting.host);
            db.setPort(setting.port);
            db.setUserName(setting.user);
            db.setDatabaseName(setting.database);
        } else {
            db.setDatabaseName(setting.sqliteFile);
        }
        // The clock takes in opening the connection, as the command-line run it is compared with
        // has to open one too.
        QElapsedTimer clock;
        clock.start();
        if (db.open()) {
            QSqlQuery query(db);
            query.setForwardOnly(true);
            QString line;
            if (query.exec(statement))
                while (query.next())
                    for (int i = 0; i < query.record().count(); ++i)
                        line = query.value(i).toString();
        }
        ms = Ms(clock);
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("plain"));
    return ms;
}

// Milliseconds from starting the program to its end, process start included. lines receives the
// number of line ends printed, which the caller compares with the rows expected.
double CliRun(const QStringList& arguments, int& lines) {
    QProcess cli;
    QElapsedTimer clock;
    clock.start();
    cli.start(QCoreApplication::applicationDirPath() + QStringLiteral("/zorkan-cli"), arguments);
    QByteArray out;
    // waitForReadyRead also returns false after 60 silent seconds; the state tells that from a
    // program that has ended. What arrived with the end is read after the loop.
    while (cli.waitForReadyRead(60000) || cli.state() == QProcess::Running)
        out += cli.readAllStandardOutput();
    cli.waitForFinished();
    out += cli.readAllStandardOutput();
    const double ms = Ms(clock);
    lines = static_cast<int>(out.count('\n'));
    if (cli.exitCode() != 0)
        std::fprintf(stderr, "zorkan-cli %s: %s\n", qPrintable(arguments.join(u' ')),
                     cli.readAllStandardError().constData());
    return ms;
}

// The ratio is the worst value over the goal: 1.2 against 1.5 prints 0.80, and above 1 the goal is
// missed.
void Report(const char* what, double median, double worst, double goal, const char* unit) {
    std::printf("  %-46s median %8.1f %s  worst %8.1f %s  goal %5.1f  ratio %.2f\n", what, median,
                unit, worst, unit, goal, worst / goal);
}

// Result times are given as a median, but the busy time as the worst of the samples, since one
// long stall is enough to miss the goal.
void ReportBusy(const char* what, const std::vector<double>& result,
                const std::vector<double>& busy) {
    std::printf("  %-46s result %8.1f ms  GUI busy at most %6.1f ms  goal %3.0f  ratio %.2f\n",
                what, Median(result), Worst(busy), kBusyGoalMs, Worst(busy) / kBusyGoalMs);
}

// Run hands the database to the main window and to zorkan-cli through the settings file, so this
// must come before either starts. sync writes it out at once, for another process to find. Run has
// to redirect the settings path first, or the user's own settings would be overwritten.
void StoreSetting(const TSiteDatabaseSetting& setting) {
    QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zorkan"),
                    QStringLiteral("Zorkan Configuration Manager"));
    store.setValue(QStringLiteral("COM port"), QStringLiteral("none"));
    store.setValue(QStringLiteral("Sites/Database"),
                   setting.postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
    store.setValue(QStringLiteral("Sites/SQLite file"), setting.sqliteFile);
    store.setValue(QStringLiteral("Sites/Name"), setting.database);
    store.setValue(QStringLiteral("Sites/Host"), setting.host);
    store.setValue(QStringLiteral("Sites/Port"), setting.port);
    store.setValue(QStringLiteral("Sites/User"), setting.user);
    store.sync();
}

// The main window with its sites window open and its first page shown.
struct TWindow {
    // main owns its window; the three pointers below own nothing and are null until Open has set
    // them.
    std::unique_ptr<TfrmMainForm> main = std::make_unique<TfrmMainForm>();
    TfrmSites* sites = nullptr;
    TSiteListModel* model = nullptr;
    QLineEdit* search = nullptr;

    // rows must be the exact number of sites in the register: with another count the wait runs its
    // full 60 s and Open fails.
    bool Open(int rows, double& result, double& busy) {
        main->show();
        QTest::qWait(50);
        TBusyWatch watch;
        QElapsedTimer clock;
        watch.Start();
        clock.start();
        main->mnuMainMenu_Action_SitesClick();
        sites = main->SitesWindow();
        model = sites ? sites->SiteList() : nullptr;
        const bool shown = model && QTest::qWaitFor(
                                        [&] {
                                            // The row count alone is not enough: the first row
                                            // must also have data, as a list may know its length
                                            // before its rows are loaded.
                                            return model->rowCount() == rows &&
                                                   !model->data(model->index(0, 0)).isNull();
                                        },
                                        60000);
        result = Ms(clock);
        busy = watch.Stop();
        if (!shown)
            std::fprintf(stderr, "the sites window shows %d sites\n",
                         model ? model->rowCount() : -1);
        search = sites ? sites->findChild<QLineEdit*>(QStringLiteral("ebxSearch")) : nullptr;
        return shown;
    }
    // Each keystroke until the list shows its answer.
    bool Type(const QString& text, std::vector<double>& results, std::vector<double>& busy) {
        for (const QChar c : text) {
            TBusyWatch watch;
            QElapsedTimer clock;
            watch.Start();
            clock.start();
            // The character travels as the event's text, which is what a line edit inserts, so the
            // key code can stay unknown.
            QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, QString(c), {});
            // Relies on the list being in its loading state once the key event has been handled;
            // qWaitFor tests the condition first and would otherwise return at once.
            if (!QTest::qWaitFor([&] { return !model->Loading(); }, 60000))
                return false;
            results.push_back(Ms(clock));
            busy.push_back(watch.Stop());
        }
        return true;
    }
};

int Run(const TOptions& options) {
    QTemporaryDir folder;
    // Settings and data go to a temporary folder that disappears with this function. The
    // environment variables reach the zorkan-cli processes started later; setPath does the same
    // for QSettings in this process.
    qputenv("XDG_CONFIG_HOME", folder.filePath(QStringLiteral("config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", folder.filePath(QStringLiteral("data")).toLocal8Bit());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope,
                       folder.filePath(QStringLiteral("config")));
    std::unique_ptr<test::TPrivatePostgres> server;
    TSiteDatabaseSetting setting;
    if (options.postgres) {
        server = std::make_unique<test::TPrivatePostgres>();
        if (!server->Ready()) {
            std::fprintf(stderr, "no PostgreSQL server: %s\n", qPrintable(server->Error()));
            return 1;
        }
        setting = server->Setting();
    } else {
        setting.sqliteFile = folder.filePath(QStringLiteral("sites.sqlite"));
    }
    QElapsedTimer fillClock;
    fillClock.start();
    int versions = 0;
    if (!Fill(setting, options, versions))
        return 1;
    std::printf("%s: %d sites, %d versions, one site with %d (made by SQL in %.1f s)\n",
                options.postgres ? "PostgreSQL" : "SQLite", options.sites, versions,
                kBigSiteVersions, Ms(fillClock) / 1000);
    if (!options.postgres) {
        // The file's check that every start runs once.
        QElapsedTimer checkClock;
        checkClock.start();
        const double ms = PlainQuery(setting, QStringLiteral("PRAGMA quick_check(3)"));
        std::printf("  %-46s %8.1f ms (%.1f MB)\n", "quick check of the file", ms,
                    static_cast<double>(QFileInfo(setting.sqliteFile).size()) / 1e6);
    }
    StoreSetting(setting);
    const QString bigSite = QStringLiteral("школа 000001");

    // The command line against one plain query of the same rows.
    std::vector<double> cliSites;
    std::vector<double> plainSites;
    std::vector<double> cliHistory;
    std::vector<double> plainHistory;
    // The command and its plain query take turns, so that both halves of a run's ratio meet
    // similar machine conditions. A wrong line count is printed but does not stop the run.
    for (int run = 0; run < options.runs; ++run) {
        int lines = 0;
        cliSites.push_back(CliRun({QStringLiteral("sites")}, lines));
        if (lines != options.sites)
            std::fprintf(stderr, "zorkan-cli sites printed %d lines\n", lines);
        plainSites.push_back(PlainQuery(
            setting, QStringLiteral("SELECT name, address, contact, panel_type FROM sites ORDER "
                                    "BY search_key, id")));
        cliHistory.push_back(CliRun({QStringLiteral("history"), bigSite}, lines));
        if (lines != kBigSiteVersions)
            std::fprintf(stderr, "zorkan-cli history printed %d lines\n", lines);
        plainHistory.push_back(PlainQuery(
            setting, QStringLiteral("SELECT number, created_ms, source, panel_type, operator, "
                                    "comment FROM versions WHERE site_id = 1 ORDER BY number "
                                    "DESC")));
    }
    std::vector<double> sitesRatio;
    std::vector<double> historyRatio;
    for (std::size_t i = 0; i < cliSites.size(); ++i) {
        sitesRatio.push_back(cliSites[i] / plainSites[i]);
        historyRatio.push_back(cliHistory[i] / plainHistory[i]);
    }
    std::printf("  zorkan-cli sites: %.0f ms, the plain query %.0f ms; history: %.0f ms, %.0f ms\n",
                Median(cliSites), Median(plainSites), Median(cliHistory), Median(plainHistory));
    Report("zorkan-cli sites / plain query", Median(sitesRatio), Worst(sitesRatio), kCliGoal, "x ");
    Report("zorkan-cli history / plain query", Median(historyRatio), Worst(historyRatio), kCliGoal,
           "x ");

    // The window.
    std::vector<double> openResult, openBusy, keyResult, keyBusy, versionResult, versionBusy,
        newResult, newBusy;
    for (int run = 0; run < options.runs; ++run) {
        TWindow window;
        double result = 0;
        double busy = 0;
        // Each earlier run has added one site, so run 2 expects 100002 rows by default.
        if (!window.Open(options.sites + run, result, busy))
            return 1;
        openResult.push_back(result);
        openBusy.push_back(busy);
        // One text occurs in addresses, the other in names. Their 13 and 11 characters give 24
        // keystroke samples per run.
        for (const QString& text :
             {QStringLiteral("садовая, д. 1"), QStringLiteral("аптека 0777")}) {
            window.search->clear();
            Wait([&] { return !window.model->Loading(); }, 60000);
            if (!window.Type(text, keyResult, keyBusy))
                return 1;
        }
        window.search->clear();
        Wait([&] { return !window.model->Loading(); }, 60000);
        // The site with 10 000 versions: found by its name, then chosen.
        window.search->setText(bigSite);
        // The name holds the site's number, so the search leaves one row, and row 0 is the big
        // site.
        Wait([&] { return !window.model->Loading() && window.model->rowCount() == 1; }, 60000);
        auto* list = window.sites->findChild<QAbstractItemView*>(QStringLiteral("lvSites"));
        auto* versionList = window.sites->findChild<QTreeWidget*>(QStringLiteral("lvVersions"));
        {
            TBusyWatch watch;
            QElapsedTimer clock;
            watch.Start();
            clock.start();
            list->setCurrentIndex(window.model->index(0, 0));
            Wait([&] { return versionList->topLevelItemCount() > 0; }, 60000);
            versionResult.push_back(Ms(clock));
            versionBusy.push_back(watch.Stop());
        }
        // "Новый объект" with a name that sorts last.
        {
            // The letter я is the last of the alphabet, so the new site goes behind the others.
            // Run numbers of one digit keep each new name behind the earlier ones.
            const QString name = QStringLiteral("яяя новый %1").arg(run);
            // Queued before the click, since the click brings up a modal form and may not return
            // until it is closed. The lambda runs once events are processed again, enters the name
            // and presses Return; without such a form it does nothing.
            QTimer::singleShot(0, [name] {
                auto* form = qobject_cast<TfrmSiteEdit*>(QApplication::activeModalWidget());
                if (!form)
                    return;
                form->findChild<QLineEdit*>(QStringLiteral("ebxName"))->setText(name);
                QTest::keyClick(form, Qt::Key_Return);
            });
            TBusyWatch watch;
            QElapsedTimer clock;
            watch.Start();
            clock.start();
            window.sites->findChild<QPushButton*>(QStringLiteral("btnNewSite"))->click();
            // Zero-based: options.sites + run sites stand before the new one, so it lands in row
            // 100000 in the first run by default.
            const int last = options.sites + run;
            Wait(
                [&] {
                    return list->currentIndex().row() == last &&
                           window.model->data(window.model->index(last, 0)).toString() == name;
                },
                60000);
            newResult.push_back(Ms(clock));
            newBusy.push_back(watch.Stop());
        }
    }
    ReportBusy("sites window opened, first page shown", openResult, openBusy);
    ReportBusy("search: a keystroke to its result", keyResult, keyBusy);
    ReportBusy("a site's 10 000 versions shown", versionResult, versionBusy);
    ReportBusy("\"Новый объект\" sorting last, shown", newResult, newBusy);

    // Faults: the window and a search typed meanwhile, until the register answers again.
    const int rows = options.sites + options.runs;
    // Opens a window on the database given by through, breaks the connection with start, types a
    // search, waits for the unavailable message, holds the fault 3 s more, mends it with end and
    // waits for the list to recover. One watch spans everything after the opening, so a stall
    // while typing, waiting or recovering shows in the result.
    const auto fault = [&](const char* what, const std::function<void()>& start,
                           const std::function<void()>& end, const TSiteDatabaseSetting& through) {
        StoreSetting(through);
        TWindow window;
        double result = 0;
        double busy = 0;
        if (!window.Open(rows, result, busy))
            return;
        TBusyWatch watch;
        QElapsedTimer clock;
        watch.Start();
        clock.start();
        start();
        // Leaves the time spent in start out of the busy figure. clock is not restarted, so the
        // "said in" time does include it.
        watch.Skip();
        for (const QChar c : QStringLiteral("склад"))
            QTest::sendKeyEvent(QTest::Click, window.search, Qt::Key_unknown, QString(c), {});
        Wait(
            [&] {
                return window.sites->StatusText().startsWith(
                    QStringLiteral("База объектов недоступна: "));
            },
            30000);
        const double said = Ms(clock);
        QTest::qWait(3000);
        end();
        watch.Skip();
        const bool back = QTest::qWaitFor(
            [&] { return !window.model->Loading() && window.sites->StatusText().isEmpty(); },
            60000);
        const double longest = watch.Stop();
        std::printf(
            "  %-46s said in %6.0f ms%s  GUI busy at most %6.1f ms  goal %3.0f  ratio %.2f\n", what,
            said, back ? "" : " (not back)", longest, kBusyGoalMs, longest / kBusyGoalMs);
        StoreSetting(setting);
    };
    if (options.postgres) {
        fault(
            "server stopped (SIGSTOP)", [&] { server->Freeze(); }, [&] { server->Resume(); },
            setting);
        test::TTcpProxy proxy(server->Port());
        fault(
            "network cut off (a proxy that holds)", [&] { proxy.Hold(); }, [&] { proxy.Carry(); },
            server->Setting(proxy.Port()));
        fault(
            "server restarted", [&] { server->Stop(); }, [&] { server->Start(); }, setting);
    } else {
        // Another program's write transaction through a search and a recorded version.
        StoreSetting(setting);
        TWindow window;
        double result = 0;
        double busy = 0;
        if (!window.Open(rows, result, busy))
            return 1;
        QSqlDatabase holder =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("holder"));
        holder.setDatabaseName(setting.sqliteFile);
        holder.open();
        auto lock = std::make_unique<QSqlQuery>(holder);
        // Until ROLLBACK, an exclusive transaction keeps other connections from writing to the
        // file, so the recorded version has to wait.
        lock->exec(QStringLiteral("BEGIN EXCLUSIVE"));
        TBusyWatch watch;
        watch.Start();
        TSite site;
        site.id = 1;
        site.name = bigSite;
        window.main->Sites().SetCurrent(site);
        const std::vector<std::uint8_t> record(16, 0);
        // Record returns a note while the file is locked; the version itself counts as recorded
        // when Queued falls to 0 after the rollback.
        const TRecordNote note = window.main->Sites().Record(4, record, TVersionSource::Read);
        for (const QChar c : QStringLiteral("склад"))
            QTest::sendKeyEvent(QTest::Click, window.search, Qt::Key_unknown, QString(c), {});
        QTest::qWait(7000);
        lock->exec(QStringLiteral("ROLLBACK"));
        const bool recorded =
            QTest::qWaitFor([&] { return window.main->Sites().Queued() == 0; }, 30000);
        const double longest = watch.Stop();
        std::printf("  %-46s \"%s\"%s  GUI busy at most %6.1f ms  goal %3.0f  ratio %.2f\n",
                    "file locked 7 s: a search, a version", qPrintable(note.text),
                    recorded ? ", recorded after" : ", NOT recorded", longest, kBusyGoalMs,
                    longest / kBusyGoalMs);
        // The query must go before the connection, and the holder copy before removeDatabase,
        // which expects no user of the name to be left.
        lock.reset();
        holder.close();
        holder = QSqlDatabase();
        QSqlDatabase::removeDatabase(QStringLiteral("holder"));
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TOptions options;
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        // Moves i on to the option's value. A missing or unreadable number gives 0, which the
        // limits below lift to 2 sites, 0 versions or 1 run.
        const auto next = [&] { return i + 1 < arguments.size() ? arguments[++i].toInt() : 0; };
        if (argument == QLatin1String("--postgres"))
            options.postgres = true;
        else if (argument == QLatin1String("--sites"))
            options.sites = std::max(2, next());
        else if (argument == QLatin1String("--versions"))
            options.versions = std::max(0, next());
        else if (argument == QLatin1String("--runs"))
            options.runs = std::max(1, next());
        else {
            std::fprintf(stderr,
                         "usage: zorkan-sites-bench [--postgres] [--sites N] [--versions N] "
                         "[--runs N]\n");
            return 2;
        }
    }
    return Run(options);
}
