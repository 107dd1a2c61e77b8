#pragma once
// The site register: protected sites and the configuration versions each one kept, over
// Qt SQL. One schema for SQLite (a file in the user's data folder, WAL) and PostgreSQL (a
// team's server), built by numbered migrations. Every statement is prepared and takes
// its values bound; a version is written in one transaction.

#include "platform/system/uSettings.h"

#include <QByteArray>
#include <QDateTime>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <atomic>
#include <functional>
#include <map>
#include <mutex>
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
    QString searchKey{}; // as stored: the list's order is (searchKey, id)
    // The port the site's panel is reached on (a network serial server, tcp://HOST:PORT),
    // empty when none is kept.
    QString port{};
    // Put away: kept, but left out of lists and the search unless they ask for it.
    bool archived = false;
};

// Where a page of the site list starts: after (or, backward, before) the anchor row in
// the list's order, skipping that many rows more; from the list's first row without one.
struct TSitePageStart {
    std::optional<TSite> anchor;
    bool backward = false;
    int skip = 0;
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
    // Names the version recorded from a queue, so that it is never recorded twice.
    QString token{};
    bool archived = false;
};

// The folded name and address that the search and the list's order use.
QString SiteSearchKey(const QString& name, const QString& address);

// A control character (line break, tab, ...) that would break a line of a list.
bool HasControlCharacter(const QString& text);
// The text with such characters (and the backslash) written as escapes, so that it stays
// on its line and in its column: \n, \t, \r, \\, \u001b.
QString EscapeControlCharacters(const QString& text);

// The default SQLite file: the program's folder in the user's data location, found at
// the first call (make it on the GUI thread before the register's thread starts).
QString DefaultSiteDatabaseFile();

// True when path is the SQLite file of the register that the setting names, or its -wal,
// -shm or -journal file, also through a link: an output there would destroy it.
bool IsSiteRegisterFile(const QString& path, const TSiteDatabaseSetting& setting);
// The refusal of such an output: "\"<path>\" это файл базы объектов: записать в него
// нельзя"; empty for any other path.
QString SiteRegisterFileRefusal(const QString& path, const TSiteDatabaseSetting& setting);

class TSiteRegister {
public:
    // The longest a server statement may run, and when a silent server counts as gone.
    static constexpr int kStatementTimeoutMs = 10000;

    TSiteRegister();
    ~TSiteRegister();
    TSiteRegister(const TSiteRegister&) = delete;
    TSiteRegister& operator=(const TSiteRegister&) = delete;

    // The schema the last migration builds.
    static int LatestSchema();

    // Opens the database and brings its schema up to upToSchema; the write lock is taken
    // only when a migration is due. False with ErrorText() when it cannot be opened or
    // migrated, or the server refuses.
    bool Open(const TSiteDatabaseSetting& setting, int upToSchema = LatestSchema());
    void Close();
    bool IsOpen() const;
    // The reason of the last failure, as the database gave it.
    QString ErrorText() const { return error_; }
    // True when the last call ended on an error: a list or a lookup that came back empty
    // then says nothing about the register.
    bool Failed() const { return failed_; }
    // True once the file was found damaged (the quick check, or a read that met a bad
    // page); nothing is written into it any more.
    bool Damaged() const { return damaged_; }
    // The server connection broke (the last failure said so); Close() and Open() again.
    bool ConnectionLost() const { return lost_; }
    // Breaks off a statement that waits on the server, from any thread: it fails as a
    // lost connection. False when nothing is connected.
    bool Abort();
    // How long the statement running now has waited on the database (0: none runs); from
    // any thread.
    qint64 WaitingMs() const;
    // Forgets the last failure.
    void ClearError() { Begin(); }
    // "База объектов недоступна: <reason>", or "База объектов повреждена: <reason>".
    QString UnavailableMessage() const;
    // 0 for an empty database.
    int SchemaVersion();

    // Nothing when the name is empty or taken (ErrorText says which).
    std::optional<qint64> AddSite(const TSite& site);
    bool UpdateSite(const TSite& site);
    std::optional<TSite> SiteById(qint64 id);
    std::optional<TSite> SiteByName(const QString& name);
    // Up to limit sites whose name or address holds the filter (any case), in the list's
    // order (by name, then address) from the start given. ErrorText() is empty unless it
    // failed. Archived sites only withArchived.
    std::vector<TSite> FindSites(const QString& filter, int limit, const TSitePageStart& start = {},
                                 bool withArchived = false);
    // How many of the filter's sites come before the site in the list's order.
    std::optional<int> SitePosition(const QString& filter, const TSite& site,
                                    bool withArchived = false);
    // -1 when it cannot be counted.
    int SiteCount(const QString& filter = {}, bool withArchived = false);
    // Puts the site in the archive or brings it back; false (ErrorText) when it is not there.
    bool SetSiteArchived(qint64 siteId, bool archived);

    // Newest first, without the record bytes: up to limit (all when -1) older than the
    // number given (from the newest when 0). ErrorText() is empty unless it failed.
    // Archived versions only withArchived.
    std::vector<TSiteVersion> Versions(qint64 siteId, int olderThan = 0, int limit = -1,
                                       bool withArchived = false);
    // With the record; number 0 is the newest not archived.
    std::optional<TSiteVersion> Version(qint64 siteId, int number = 0);
    // The same for one version of the site; false without Failed() when it has none such.
    bool SetVersionArchived(qint64 siteId, int number, bool archived);
    // The operator that the versions added below name (the caller's setting); empty until
    // set.
    void SetOperatorName(const QString& who) { operator_ = who; }
    // Records a version in one transaction; nothing when it was not recorded.
    std::optional<TSiteVersion> AddVersion(qint64 siteId, int panelType, const QByteArray& record,
                                           TVersionSource source, const QString& comment = {});
    // The version as it was queued (its time, operator and token kept); a token already
    // recorded gives the version recorded then.
    std::optional<TSiteVersion> AddVersion(const TSiteVersion& version);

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
    bool Prepare(QSqlQuery& query, const QString& statement);
    // Prepares and runs a statement without values.
    bool Run(QSqlQuery& query, const QString& statement);
    // A read prepared once per connection; nothing (with ErrorText) when it cannot be.
    QSqlQuery* Prepared(const QString& statement);
    // The site that the condition (with one value) names.
    std::optional<TSite> OneSite(const QString& condition, const QVariant& value);
    QString Dialect(QString statement) const;
    bool VersionByToken(const QString& token, std::optional<TSiteVersion>& found);
    void NoteConnection();
    void QuietUntilClosed();

    QString connection_;
    bool postgres_ = false;
    bool lost_ = false;
    QString error_;
    bool failed_ = false;
    bool damaged_ = false;
    QString file_; // the SQLite file
    QString operator_;
    // The server socket, for Abort() from another thread.
    mutable std::mutex socketLock_;
    int socket_ = -1;
    std::atomic<bool> aborted_{false};
    // Since when the running statement waits (a steady clock's ms); 0 when none runs.
    std::atomic<qint64> busySince_{0};
    std::function<void()> insideVersion_;
    std::map<QString, QSqlQuery> prepared_;
};

} // namespace zorkan
