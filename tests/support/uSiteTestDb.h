#pragma once
// Real databases for the site register's tests: an SQLite file in a temporary folder, or
// a database of its own on the PostgreSQL server that the test command starts
// (pg_virtualenv puts PGHOST, PGPORT, PGUSER, PGPASSWORD and PGDATABASE in the
// environment). Outside the test command, without that server, the PostgreSQL cases
// are skipped and say so loudly; under it (ZORKAN_REQUIRE_POSTGRES) a missing server
// fails them.

#include "platform/uSettings.h"

#include <QDir>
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
    void StoreInSettings() const {
        QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zorkan"),
                           QStringLiteral("Zorkan Configuration Manager"));
        settings.setValue(QStringLiteral("Sites/Database"), setting_.postgres
                                                                ? QStringLiteral("postgresql")
                                                                : QStringLiteral("sqlite"));
        settings.setValue(QStringLiteral("Sites/SQLite file"), setting_.sqliteFile);
        settings.setValue(QStringLiteral("Sites/Name"), setting_.database);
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
