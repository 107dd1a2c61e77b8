#pragma once
// The site register: protected sites and the configuration versions each one kept, over
// Qt SQL. One schema for SQLite (a file in the user's data folder, WAL) and PostgreSQL (a
// team's server), built by numbered migrations. Every statement is prepared and takes
// its values bound; a version is written in one transaction.

#include "platform/uSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <functional>
#include <map>
#include <optional>
#include <vector>

namespace zorkan {

// How a version came; the stored codes never change.
enum class TVersionSource { Read, Written, Saved, Imported };
// "считана из прибора", "записана в прибор", "сохранена", "импортирована из файла".
QString VersionSourceText(TVersionSource source);

struct TSite {
    qint64 id = 0;
    QString name;
    QString address;
    QString contact;
    int panelType = -1; // PanelTypeCode, -1 when not chosen
    QString notes;
};

struct TSiteVersion {
    qint64 id = 0;
    qint64 siteId = 0;
    int number = 0; // 1, 2, ... per site
    int panelType = -1;
    QDateTime when; // local time
    TVersionSource source = TVersionSource::Saved;
    QString who;
    QString comment;
    QByteArray record; // empty in lists; filled by Version()
};

// The folded name and address that the search and the list's order use.
QString SiteSearchKey(const QString& name, const QString& address);

// A control character (line break, tab, ...) that would break a line of a list.
bool HasControlCharacter(const QString& text);
// The text with such characters (and the backslash) written as escapes, so that it stays
// on its line and in its column: \n, \t, \r, \\, \u001b.
QString EscapeControlCharacters(const QString& text);

// The default SQLite file: the program's folder in the user's data location.
QString DefaultSiteDatabaseFile();

// True when path is the SQLite file of the register that the settings name, or its -wal,
// -shm or -journal file, also through a link: an output there would destroy it.
bool IsSiteRegisterFile(const QString& path);
// The refusal of such an output: "\"<path>\" это файл базы объектов: записать в него
// нельзя"; empty for any other path.
QString SiteRegisterFileRefusal(const QString& path);

class TSiteRegister {
public:
    static constexpr int kLatestSchema = 2;

    TSiteRegister();
    ~TSiteRegister();
    TSiteRegister(const TSiteRegister&) = delete;
    TSiteRegister& operator=(const TSiteRegister&) = delete;

    // Opens the database and brings its schema up to upToSchema. False with ErrorText()
    // when it cannot be opened, is locked or read-only, or the server refuses.
    bool Open(const TSiteDatabaseSetting& setting, int upToSchema = kLatestSchema);
    // The same from the settings store.
    bool Open() { return Open(ReadSiteDatabaseSetting()); }
    void Close();
    bool IsOpen() const;
    bool IsPostgres() const { return postgres_; }
    // The reason of the last failure, as the database gave it.
    QString ErrorText() const { return error_; }
    // True when the last call ended on an error: a list or a lookup that came back empty
    // then says nothing about the register.
    bool Failed() const { return failed_; }
    // True once the file was found damaged (the quick check, or a read that met a bad
    // page); nothing is written into it any more.
    bool Damaged() const { return damaged_; }
    // "База объектов недоступна: <reason>", or "База объектов повреждена: <reason>".
    QString UnavailableMessage() const;
    // 0 for an empty database.
    int SchemaVersion();

    // Nothing when the name is empty or taken (ErrorText says which).
    std::optional<qint64> AddSite(const TSite& site);
    bool UpdateSite(const TSite& site);
    std::optional<TSite> SiteById(qint64 id);
    std::optional<TSite> SiteByName(const QString& name);
    // Sites whose name or address holds the filter (any case), ordered by name.
    std::vector<TSite> FindSites(const QString& filter, int offset, int limit);
    int SiteCount();

    // Newest first, without the record bytes.
    std::vector<TSiteVersion> Versions(qint64 siteId);
    // With the record; number 0 is the newest.
    std::optional<TSiteVersion> Version(qint64 siteId, int number = 0);
    // Records a version in one transaction; nothing when it was not recorded.
    std::optional<TSiteVersion> AddVersion(qint64 siteId, int panelType, const QByteArray& record,
                                           TVersionSource source, const QString& comment = {});

    // Runs inside AddVersion's transaction once the row is written, before the commit
    // (tests stop the process there).
    void SetInsideVersionHook(std::function<void()> hook) { insideVersion_ = std::move(hook); }

private:
    bool Connect(const TSiteDatabaseSetting& setting, int upToSchema);
    bool Migrate(int upToSchema);
    bool Fail(const QSqlQuery& query);
    bool Fail(const QSqlError& error);
    bool Fail(const QString& reason);
    // Clears the failure of the previous call.
    void Begin();
    // The next row; false at the end or on an error (then failed).
    bool Next(QSqlQuery& query);
    // A write refused at once when the file is damaged.
    bool RefuseWriteIfDamaged();
    // SQLite: the file's quick check, once per file and run of the program.
    bool CheckFile(const QString& file);
    bool Exec(QSqlQuery& query);
    // Prepares and runs a statement without values.
    bool Run(QSqlQuery& query, const QString& statement);
    // A read prepared once per connection; nothing (with ErrorText) when it cannot be.
    QSqlQuery* Prepared(const QString& statement);
    // The site that the condition (with one value) names.
    std::optional<TSite> OneSite(const QString& condition, const QVariant& value);
    bool ProbeWritable();
    QString Dialect(QString statement) const;

    QString connection_;
    bool postgres_ = false;
    QString error_;
    bool failed_ = false;
    bool damaged_ = false;
    QString file_; // the SQLite file
    std::function<void()> insideVersion_;
    std::map<QString, QSqlQuery> prepared_;
};

} // namespace zorkan
