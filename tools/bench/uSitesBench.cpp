// The sites window at a team's scale: a register of 10 000 sites and 100 000 versions
// (an SQLite file, or with --postgres a database on the server the PG* variables name),
// then through the real main window: "Объекты…" until the sites window is painted, and
// each keystroke of a search until its result is painted. See scripts/bench-sites.sh.

#include "app/uMain.h"
#include "app/uSites.h"
#include "core/uPanelTypes.h"
#include "sites/uSiteListModel.h"
#include "sites/uSiteRegister.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

using namespace zorkan;

namespace {

constexpr double kOpenGoalMs = 200;
constexpr double kSearchGoalMs = 50;

struct TOptions {
    bool postgres = false;
    int sites = 10000;
    int versions = 100000;
    int runs = 5;
};

const char* const kStreets[] = {"Ленина",     "Мира",     "Садовая", "Советская", "Гагарина",
                                "Молодёжная", "Школьная", "Лесная",  "Заводская", "Полевая"};
const char* const kKinds[] = {"Магазин",   "Школа", "Склад", "Офис", "Аптека",
                              "Котельная", "Гараж", "Кафе",  "Банк", "Детский сад"};

bool Fail(const char* what, const QSqlError& error) {
    std::fprintf(stderr, "%s: %s\n", what, qPrintable(error.text()));
    return false;
}

// The schema from the register itself, the rows in one transaction on a connection of
// the benchmark's own.
bool Fill(const TSiteDatabaseSetting& setting, const TOptions& options) {
    {
        TSiteRegister sites;
        if (!sites.Open(setting)) {
            std::fprintf(stderr, "%s\n", qPrintable(sites.UnavailableMessage()));
            return false;
        }
    }
    bool ok = false;
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(setting.postgres ? QStringLiteral("QPSQL")
                                                                     : QStringLiteral("QSQLITE"),
                                                    QStringLiteral("fill"));
        db.setDatabaseName(setting.postgres ? setting.database : setting.sqliteFile);
        if (!db.open())
            return Fail("open", db.lastError());
        db.transaction();
        QSqlQuery site(db);
        site.prepare(QStringLiteral(
            "INSERT INTO sites (name, address, contact, panel_type, notes, created_ms, "
            "search_key, last_version) VALUES (?, ?, ?, ?, '', 0, ?, ?) RETURNING id"));
        QSqlQuery version(db);
        version.prepare(QStringLiteral(
            "INSERT INTO versions (site_id, number, panel_type, record, created_ms, source, "
            "operator, comment) VALUES (?, ?, ?, ?, ?, 'read', 'bench', '')"));
        QRandomGenerator random(27);
        const int perSite = options.versions / options.sites;
        int left = options.versions;
        for (int i = 0; i < options.sites; ++i) {
            const QString name = QStringLiteral("%1 №%2")
                                     .arg(QString::fromUtf8(kKinds[random.bounded(10)]))
                                     .arg(i + 1);
            const QString address = QStringLiteral("г. Минск, ул. %1, д. %2")
                                        .arg(QString::fromUtf8(kStreets[random.bounded(10)]))
                                        .arg(random.bounded(1, 200));
            const auto& type = kPanelTypes[static_cast<std::size_t>(random.bounded(7))];
            const int count = i + 1 == options.sites ? left : std::min(left, perSite);
            left -= count;
            site.bindValue(0, name);
            site.bindValue(1, address);
            site.bindValue(2, QStringLiteral("+375 29 %1").arg(random.bounded(1000000, 9999999)));
            site.bindValue(3, static_cast<int>(type.code));
            site.bindValue(4, SiteSearchKey(name, address));
            site.bindValue(5, count);
            if (!site.exec() || !site.next())
                return Fail("site", site.lastError());
            const qint64 id = site.value(0).toLongLong();
            site.finish();
            QByteArray record(type.recordSize, '\0');
            for (int n = 1; n <= count; ++n) {
                record[n % record.size()] = static_cast<char>(n);
                version.bindValue(0, id);
                version.bindValue(1, n);
                version.bindValue(2, static_cast<int>(type.code));
                version.bindValue(3, record);
                version.bindValue(4, qint64(1700000000000) + n * 60000);
                if (!version.exec())
                    return Fail("version", version.lastError());
            }
        }
        ok = db.commit() || Fail("commit", db.lastError());
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("fill"));
    return ok;
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values[values.size() / 2];
}

double Worst(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

double Ms(const QElapsedTimer& clock) {
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

// Until what was asked is on the screen: the events posted by it, its paint included.
void Settle(QWidget* window) {
    QCoreApplication::processEvents();
    window->repaint();
}

void Report(const char* what, const std::vector<double>& values, double goal) {
    std::printf("  %-34s median %7.1f ms  worst %7.1f ms  goal %4.0f ms  ratio %.2f\n", what,
                Median(values), Worst(values), goal, Worst(values) / goal);
}

int Run(const TOptions& options) {
    QTemporaryDir folder;
    TSiteDatabaseSetting setting;
    setting.postgres = options.postgres;
    QString databaseName;
    if (options.postgres) {
        databaseName = QStringLiteral("zorkan_bench_%1")
                           .arg(QRandomGenerator::global()->generate(), 8, 16, QLatin1Char('0'));
        QSqlDatabase admin =
            QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), QStringLiteral("admin"));
        if (!admin.open() ||
            !QSqlQuery(admin).exec(QStringLiteral("CREATE DATABASE ") + databaseName)) {
            std::fprintf(stderr, "no PostgreSQL server: %s (run under pg_virtualenv)\n",
                         qPrintable(admin.lastError().text()));
            return 1;
        }
        setting.database = databaseName;
    } else {
        setting.sqliteFile = folder.filePath(QStringLiteral("sites.sqlite"));
    }
    QElapsedTimer fillClock;
    fillClock.start();
    if (!Fill(setting, options))
        return 1;
    std::printf("%s: %d sites, %d versions (filled in %.1f s)\n",
                options.postgres ? "PostgreSQL" : "SQLite", options.sites, options.versions,
                Ms(fillClock) / 1000);
    if (!options.postgres) {
        // The file's check that every start runs once, on a file the cache has not seen.
        QElapsedTimer checkClock;
        checkClock.start();
        {
            QSqlDatabase check =
                QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("check"));
            check.setDatabaseName(setting.sqliteFile);
            QSqlQuery query(check);
            if (!check.open() || !query.exec(QStringLiteral("PRAGMA quick_check(3)")) ||
                !query.next() || query.value(0).toString() != QLatin1String("ok"))
                std::fprintf(stderr, "the quick check failed\n");
        }
        QSqlDatabase::removeDatabase(QStringLiteral("check"));
        std::printf("  %-34s %7.1f ms (%.1f MB)\n", "quick check of the file", Ms(checkClock),
                    static_cast<double>(QFileInfo(setting.sqliteFile).size()) / 1e6);
    }

    // The program's settings name the database.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder.path());
    {
        QSettings store(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zorkan"),
                        QStringLiteral("Zorkan Configuration Manager"));
        store.setValue(QStringLiteral("COM port"), QStringLiteral("none"));
        store.setValue(QStringLiteral("Sites/Database"),
                       options.postgres ? QStringLiteral("postgresql") : QStringLiteral("sqlite"));
        store.setValue(QStringLiteral("Sites/SQLite file"), setting.sqliteFile);
        store.setValue(QStringLiteral("Sites/Name"), setting.database);
    }

    const QStringList queries{QStringLiteral("садовая, д. 1"), QStringLiteral("аптека №77"),
                              QStringLiteral("нет такого")};
    std::vector<double> opens;
    std::vector<double> keystrokes;
    std::vector<double> versions;
    for (int run = 0; run < options.runs; ++run) {
        TfrmMainForm main;
        main.show();
        Settle(&main);
        QElapsedTimer clock;
        clock.start();
        main.mnuMainMenu_Action_SitesClick();
        TfrmSites* sites = main.SitesWindow();
        if (!sites || !sites->isVisible()) {
            std::fprintf(stderr, "the sites window did not open\n");
            return 1;
        }
        Settle(sites);
        opens.push_back(Ms(clock));
        if (sites->SiteList()->rowCount() != TSiteListModel::kPageSize) {
            std::fprintf(stderr, "the list shows %d sites\n", sites->SiteList()->rowCount());
            return 1;
        }

        auto* search = sites->findChild<QLineEdit*>(QStringLiteral("ebxSearch"));
        for (const QString& query : queries) {
            search->clear();
            Settle(sites);
            for (const QChar c : query) {
                clock.restart();
                QTest::sendKeyEvent(QTest::Click, search, Qt::Key_unknown, QString(c), {});
                Settle(sites);
                keystrokes.push_back(Ms(clock));
            }
        }
        // A site chosen: its versions shown.
        search->clear();
        Settle(sites);
        auto* list = sites->findChild<QAbstractItemView*>(QStringLiteral("lvSites"));
        clock.restart();
        list->setCurrentIndex(sites->SiteList()->index(run, 0));
        Settle(sites);
        versions.push_back(Ms(clock));
        sites->close();
        main.close();
    }
    Report("sites window opened and painted", opens, kOpenGoalMs);
    Report("search: a keystroke to its result", keystrokes, kSearchGoalMs);
    Report("a site's versions shown", versions, kSearchGoalMs);
    const bool met = Worst(opens) <= kOpenGoalMs && Worst(keystrokes) <= kSearchGoalMs;
    if (options.postgres) {
        QSqlDatabase admin = QSqlDatabase::database(QStringLiteral("admin"));
        QSqlQuery(admin).exec(
            QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(databaseName));
    }
    return met ? 0 : 2;
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    TOptions options;
    const QStringList arguments = app.arguments();
    for (int i = 1; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        const auto next = [&] { return i + 1 < arguments.size() ? arguments[++i].toInt() : 0; };
        if (argument == QLatin1String("--postgres"))
            options.postgres = true;
        else if (argument == QLatin1String("--sites"))
            options.sites = std::max(1, next());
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
