#pragma once
// Real databases for the site register's tests: an SQLite file in a temporary folder, or
// a database of its own on the PostgreSQL server that the test command starts
// (pg_virtualenv puts PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE in the
// environment). Outside the test command, without that server, the PostgreSQL cases
// are skipped and say so loudly; under it (ZORKAN_REQUIRE_POSTGRES) a missing server
// fails them.

#include "platform/system/uSettings.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QSettings>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QString>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace zorkan::test {

inline bool PostgresAvailable() {
    return qEnvironmentVariableIsSet("PGHOST") || qEnvironmentVariableIsSet("PGPORT") ||
           qEnvironmentVariableIsSet("PGSERVICE");
}

inline bool PostgresRequired() {
    return qEnvironmentVariableIsSet("ZORKAN_REQUIRE_POSTGRES");
}

// One database for one test: dropped again by the destructor.
class TTestSiteDatabase {
public:
    // postgres: a fresh database on the server; otherwise a fresh SQLite file.
    explicit TTestSiteDatabase(bool postgres) {
        setting_.postgres = postgres;
        if (!postgres) {
            setting_.sqliteFile = folder_.filePath(QStringLiteral("sites.sqlite"));
            ready_ = folder_.isValid();
            return;
        }
        if (!PostgresAvailable()) {
            error_ = QStringLiteral("no PostgreSQL server in the environment (PGHOST/PGPORT)");
            return;
        }
        name_ = QStringLiteral("zorkan_test_%1")
                    .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
        ready_ = RunOnServer(QStringLiteral("CREATE DATABASE ") + name_);
        setting_.database = name_;
    }
    ~TTestSiteDatabase() {
        if (!name_.isEmpty() && ready_)
            RunOnServer(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(name_));
    }
    TTestSiteDatabase(const TTestSiteDatabase&) = delete;
    TTestSiteDatabase& operator=(const TTestSiteDatabase&) = delete;

    bool Ready() const { return ready_; }
    QString Error() const { return error_; }
    const TSiteDatabaseSetting& Setting() const { return setting_; }
    QString Folder() const { return folder_.path(); }

    // The program's settings store pointed at this database.
    void StoreInSettings() const { Store(setting_); }
    // The program's settings store pointed at that database.
    static void Store(const TSiteDatabaseSetting& setting) {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zorkan"),
                           QStringLiteral("Zorkan Configuration Manager"));
        settings.setValue(QStringLiteral("Sites/Database"), setting.postgres
                                                                ? QStringLiteral("postgresql")
                                                                : QStringLiteral("sqlite"));
        settings.setValue(QStringLiteral("Sites/SQLite file"), setting.sqliteFile);
        settings.setValue(QStringLiteral("Sites/Name"), setting.database);
        settings.setValue(QStringLiteral("Sites/Host"), setting.host);
        if (setting.port > 0)
            settings.setValue(QStringLiteral("Sites/Port"), setting.port);
        else
            settings.remove(QStringLiteral("Sites/Port"));
        settings.setValue(QStringLiteral("Sites/User"), setting.user);
        settings.sync();
    }

private:
    // The statement names a database made up here, not outside text.
    bool RunOnServer(const QString& statement) {
        const QString connection = QStringLiteral("zorkan-test-admin-") + name_;
        bool ok = false;
        {
            QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), connection);
            if (db.open()) {
                QSqlQuery query(db);
                ok = query.exec(statement);
                if (!ok)
                    error_ = query.lastError().text();
            } else {
                error_ = db.lastError().text();
            }
            db.close();
        }
        QSqlDatabase::removeDatabase(connection);
        return ok;
    }

    QTemporaryDir folder_;
    TSiteDatabaseSetting setting_;
    QString name_;
    QString error_;
    bool ready_ = false;
};

// The leaf pages of a table of an SQLite file, in file order (table order for a table
// filled in order); empty when they cannot be read. Every connection to the file must be
// closed first, so that nothing is left in its write-ahead log.
inline QList<int> LeafPages(const QString& file, const QString& table) {
    QList<int> pages;
    const QString connection = QStringLiteral("zorkan-test-pages");
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection);
        db.setDatabaseName(file);
        if (db.open()) {
            QSqlQuery query(db);
            query.prepare(QStringLiteral("SELECT pageno FROM dbstat WHERE name = ? AND "
                                         "pagetype = 'leaf' ORDER BY pageno"));
            query.addBindValue(table);
            if (query.exec())
                while (query.next())
                    pages << query.value(0).toInt();
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(connection);
    return pages;
}

// Overwrites one page (numbered from 1, 4096 bytes) of the file with bytes no page holds.
inline bool OverwritePage(const QString& file, int page) {
    QFile data(file);
    if (!data.open(QIODevice::ReadWrite) || !data.seek(qint64(page - 1) * 4096))
        return false;
    return data.write(QByteArray(4096, char(0x5A))) == 4096 && data.flush();
}

// For a data-driven test's "postgres" column: nothing when the case can run.
#define ZORKAN_REQUIRE_DATABASE(db)                                                                \
    do {                                                                                           \
        if (!(db).Ready()) {                                                                       \
            if ((db).Setting().postgres && !zorkan::test::PostgresAvailable() &&                   \
                !zorkan::test::PostgresRequired())                                                 \
                QSKIP("*** PostgreSQL cases SKIPPED: no server in the environment (PGHOST/PGPORT)" \
                      " -- scripts/test.sh starts one with pg_virtualenv ***");                    \
            QFAIL(qPrintable(QStringLiteral("test database not ready: ") + (db).Error()));         \
        }                                                                                          \
    } while (false)

} // namespace zorkan::test
