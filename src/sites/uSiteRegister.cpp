/*
 * Keeps sites and the numbered versions of their configurations in an SQLite file or on a
 * PostgreSQL server, behind the same calls. Open connects, checks an SQLite file for damage and
 * brings the schema up to date; until it succeeds there is no connection to work on. Frequent
 * reads go through a cache of prepared statements, and writes first pass RefuseWriteIfDamaged. An
 * empty result can mean "not found" or "failed", and the failure state that Begin clears and Fail
 * sets tells them apart. Work belongs on the connection's thread; Abort, under the socket lock,
 * and WaitingMs, through an atomic, are built to be called from another.
 */
#include "sites/uSiteRegister.h"

#include "platform/system/uFileIO.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QVariant>
#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <climits>
#include <mutex>
#include <set>

// The Windows build keeps the register in SQLite only: it has no PostgreSQL client.
#ifndef Q_OS_WIN
#include <libpq-fe.h>
#include <sys/socket.h>
#endif

namespace zorkan {

namespace {

// One row ties a source to its stored code and its shown text. The codes are in existing
// databases, so a changed code would make old rows read as Saved, while the text can change
// freely.
struct TSourceCode {
    TVersionSource source;
    const char* code; // stored
    const char* text; // shown
};
constexpr std::array<TSourceCode, 4> kSources{{
    {TVersionSource::Read, "read", "считана из прибора"},
    {TVersionSource::Written, "written", "записана в прибор"},
    {TVersionSource::Saved, "saved", "сохранена"},
    {TVersionSource::Imported, "imported", "импортирована из файла"},
}};

// A code missing from the table reads as Saved, so a version with an unknown source still loads
// instead of failing.
TVersionSource SourceOfCode(const QString& code) {
    for (const auto& entry : kSources)
        if (code == QLatin1String(entry.code))
            return entry.source;
    return TVersionSource::Saved;
}

QString CodeOfSource(TVersionSource source) {
    for (const auto& entry : kSources)
        if (entry.source == source)
            return QString::fromLatin1(entry.code);
    return {};
}

// A LIKE pattern that finds the text anywhere; its own wildcards are escaped.
QString ContainsPattern(const QString& text) {
    // The filter is folded the same way as the stored search key, or capitals in it would find
    // nothing. "A_1" becomes "%a!_1%", where the underscore stands for itself and not for any one
    // character.
    QString escaped;
    for (const QChar c : text.toCaseFolded()) {
        if (c == QLatin1Char('!') || c == QLatin1Char('%') || c == QLatin1Char('_'))
            escaped += QLatin1Char('!');
        escaped += c;
    }
    return QLatin1Char('%') + escaped + QLatin1Char('%');
}

// %ID%, %BLOB% and %C% are the only words the two databases spell differently (%C%: the
// server compares the folded keys by code point, as SQLite does, not by a locale).
struct TMigration {
    // Numbers must rise through the list: Migrate stops at the first one above its target, and
    // LatestSchema takes the last entry.
    int number;
    std::vector<const char*> statements;
    // Has Migrate compute the search keys in the program after the statements, because the folding
    // is done by Qt and not by the database.
    bool fillSearchKeys = false;
};

// A database at or past a step's number skips that step, so an edit to an existing step does not
// reach databases that already took it. A schema change goes in as a new entry at the end.
const std::vector<TMigration>& Migrations() {
    static const std::vector<TMigration> migrations{
        {1,
         {"CREATE TABLE schema_version (version INTEGER NOT NULL)",
          "INSERT INTO schema_version (version) VALUES (0)",
          "CREATE TABLE sites (id %ID%, name TEXT NOT NULL UNIQUE, address TEXT NOT NULL, "
          "contact TEXT NOT NULL, panel_type INTEGER NOT NULL, notes TEXT NOT NULL, "
          "created_ms BIGINT NOT NULL)",
          "CREATE TABLE versions (id %ID%, site_id BIGINT NOT NULL REFERENCES sites (id), "
          "number INTEGER NOT NULL, panel_type INTEGER NOT NULL, record %BLOB% NOT NULL, "
          "created_ms BIGINT NOT NULL, source TEXT NOT NULL, operator TEXT NOT NULL, "
          "comment TEXT NOT NULL, UNIQUE (site_id, number))"}},
        // The search and the list's order on a folded key with an index; the version
        // counter on the site row, which also serialises two programs recording at once.
        {2,
         {"ALTER TABLE sites ADD COLUMN search_key TEXT%C% NOT NULL DEFAULT ''",
          "ALTER TABLE sites ADD COLUMN last_version INTEGER NOT NULL DEFAULT 0",
          "UPDATE sites SET last_version = (SELECT COALESCE(MAX(number), 0) FROM versions "
          "WHERE versions.site_id = sites.id)",
          "CREATE INDEX sites_by_search_key ON sites (search_key, id)"},
         true},
        // A version recorded from the local queue carries the queue's token.
        {3,
         {"ALTER TABLE versions ADD COLUMN token TEXT",
          "CREATE UNIQUE INDEX versions_by_token ON versions (token)"}},
        // The port a site is reached on (a network serial server).
        {4, {"ALTER TABLE sites ADD COLUMN port TEXT NOT NULL DEFAULT ''"}},
        // Sites and versions put away, not deleted.
        {5,
         {"ALTER TABLE sites ADD COLUMN archived INTEGER NOT NULL DEFAULT 0",
          "ALTER TABLE versions ADD COLUMN archived INTEGER NOT NULL DEFAULT 0"}},
    };
    return migrations;
}

// Prefers the database's own words, then the driver's, then a fixed text, so the reason is not
// empty. A reply of two lines "a" and "b" comes out as "a; b".
QString ReasonOf(const QSqlError& error) {
    QString reason = error.databaseText().trimmed();
    if (reason.isEmpty())
        reason = error.driverText().trimmed();
    if (reason.isEmpty())
        reason = QStringLiteral("неизвестная ошибка");
    // One line in a status line or a message.
    static const QRegularExpression breaks(QStringLiteral("\\s*\\n\\s*"));
    return reason.replace(breaks, QStringLiteral("; "));
}

// A libpq service name goes into the connection string as it stands.
bool IsPlainName(const QString& text) {
    // Connection options are separated by ";", so a name holding one would begin another option;
    // it does not match here.
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9_.-]+$"));
    return plain.match(text).hasMatch();
}

// Qt keeps connections in one table for the whole process, by name. The counter gives each
// register a name of its own, the first being "zorkan-sites-0".
std::atomic<int> connectionCounter{0};

// SQLite files whose quick check found them whole in this run of the program: the check
// reads the whole file, so it runs once per file and start, not at every reconnect.
std::mutex checkedFilesMutex;
// Callers hold checkedFilesMutex while they use the set, since registers on several threads share
// it.
std::set<QString>& CheckedFiles() {
    static std::set<QString> files;
    return files;
}

// Called when a later query reports damage, so the next Open reads the whole file again instead of
// relying on the earlier good check.
void ForgetCheckedFile(const QString& file) {
    const std::lock_guard lock(checkedFilesMutex);
    CheckedFiles().erase(file);
}

// SQLITE_CORRUPT and SQLITE_NOTADB, with their extended codes: the file itself is bad.
bool IsDamage(const QSqlError& error) {
    bool ok = false;
    // Extended codes keep the basic code in the low byte: 267 is 11 + 256, and masking gives 11.
    // When the text is no number, ok is false and the error does not count as damage.
    const int code = error.nativeErrorCode().toInt(&ok) & 0xff;
    return ok && (code == 11 || code == 26);
}

// The one-line fields that lists and the command line show a line each; the notes may
// hold lines of their own.
QString FieldWithControlCharacter(const TSite& site) {
    // The field words are in the case that the message "в %1 управляющий символ" needs, so they
    // cannot be shown alone.
    const std::pair<const QString*, const char*> fields[] = {{&site.name, "имени"},
                                                             {&site.address, "адресе"},
                                                             {&site.contact, "контакте"},
                                                             {&site.port, "порте"}};
    for (const auto& [text, field] : fields)
        if (HasControlCharacter(*text))
            return QString::fromUtf8(field);
    return {};
}

// An empty text is stored as empty text, never as NULL.
QVariant Text(const QString& text) {
    // A null QString is bound as NULL, which the NOT NULL text columns would refuse.
    return text.isNull() ? QString(QLatin1String("")) : text;
}

} // namespace

// True for control characters such as tab, line feed and U+0085, and for the line and paragraph
// separators U+2028 and U+2029, which break a line without being control characters. Empty text
// gives false.
bool HasControlCharacter(const QString& text) {
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        if (category == QChar::Other_Control || category == QChar::Separator_Line ||
            category == QChar::Separator_Paragraph)
            return true;
    }
    return false;
}

QString EscapeControlCharacters(const QString& text) {
    QString escaped;
    escaped.reserve(text.size());
    for (const QChar c : text) {
        const QChar::Category category = c.category();
        // Doubled, so a backslash followed by "n" in the text stays distinct from an escaped line
        // break.
        if (c == QLatin1Char('\\'))
            escaped += QStringLiteral("\\\\");
        else if (c == QLatin1Char('\n'))
            escaped += QStringLiteral("\\n");
        else if (c == QLatin1Char('\t'))
            escaped += QStringLiteral("\\t");
        else if (c == QLatin1Char('\r'))
            escaped += QStringLiteral("\\r");
        else if (category == QChar::Other_Control || category == QChar::Separator_Line ||
                 category == QChar::Separator_Paragraph)
            escaped += QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0'));
        else
            escaped += c;
    }
    return escaped;
}

// Folded here, alike on both databases (SQLite folds only ASCII letters itself).
QString SiteSearchKey(const QString& name, const QString& address) {
    // The line break keeps a search from matching across the two parts: name "a" with address "b"
    // is not found by "ab". It also sorts below the space, so "дом" comes before "дом 2". AddSite
    // and UpdateSite refuse a line break inside either field.
    return name.toCaseFolded() + QLatin1Char('\n') + address.toCaseFolded();
}

QString VersionSourceText(TVersionSource source) {
    for (const auto& entry : kSources)
        if (entry.source == source)
            return QString::fromUtf8(entry.text);
    return {};
}

QString DefaultSiteDatabaseFile() {
    // The program's own data folder, named as its settings are, whatever the executable.
    // Found once: the names are set for the look, and the register's thread and the
    // windows' saves must not see them change under them.
    static const QString file = [] {
        const QString organisation = QCoreApplication::organizationName();
        const QString application = QCoreApplication::applicationName();
        QCoreApplication::setOrganizationName(QStringLiteral("Zorkan"));
        QCoreApplication::setApplicationName(QStringLiteral("Zorkan Configuration Manager"));
        // The folder is built from the two names, so this call must stay between setting them and
        // restoring them.
        const QString folder = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        QCoreApplication::setOrganizationName(organisation);
        QCoreApplication::setApplicationName(application);
        return QDir(folder).filePath(QStringLiteral("sites.sqlite"));
    }();
    return file;
}

// Tells whether a path is the register's own file, so that an export or save can keep off it. A
// server register has no local file, and an empty setting stands for the default file, as it does
// in Connect.
bool IsSiteRegisterFile(const QString& path, const TSiteDatabaseSetting& setting) {
    if (setting.postgres)
        return false;
    const QString file =
        setting.sqliteFile.isEmpty() ? DefaultSiteDatabaseFile() : setting.sqliteFile;
    // SQLite keeps recent writes in side files next to the database; overwriting one of those can
    // cost data just as overwriting the main file does.
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        if (IsSameFile(path, file + QLatin1String(suffix)))
            return true;
    return false;
}

// An empty result means the path may be written; otherwise it is the message to show.
QString SiteRegisterFileRefusal(const QString& path, const TSiteDatabaseSetting& setting) {
    return IsSiteRegisterFile(path, setting)
               ? QStringLiteral("\"%1\" это файл базы объектов: записать в него нельзя")
                     .arg(QDir::toNativeSeparators(path))
               : QString();
}

int TSiteRegister::LatestSchema() {
    return Migrations().back().number;
}

TSiteRegister::TSiteRegister()
    : connection_(QStringLiteral("zorkan-sites-%1").arg(connectionCounter.fetch_add(1))) {}

TSiteRegister::~TSiteRegister() {
    Close();
}

namespace {

// From when a connection is found lost until it is closed, on its thread: the driver's
// farewell to each prepared statement can only fail, and would say so; that is no news.
thread_local bool closingLost = false;

// The server driver's handle: libpq's connection (named by its struct or its typedef).
bool IsConnectionHandle(const QVariant& handle) {
    const char* name = handle.typeName();
    return handle.isValid() && name &&
           (qstrcmp(name, "PGconn*") == 0 || qstrcmp(name, "pg_conn*") == 0);
}
QtMessageHandler previousHandler = nullptr;

// Drops a message only when this thread is closing a lost connection, the message is a warning and
// it begins with the driver's text on freeing a statement. Others go on to the handler that was
// there before.
void QuietOnLostStatements(QtMsgType type, const QMessageLogContext& context,
                           const QString& message) {
    if (closingLost && type == QtWarningMsg &&
        message.startsWith(QLatin1String("Unable to free statement")))
        return;
    previousHandler(type, context, message);
}

} // namespace

void TSiteRegister::QuietUntilClosed() {
    // One installation per process: a second one would get this very handler back as the previous
    // one, and it would then call itself without end.
    static std::once_flag installed;
    std::call_once(installed,
                   [] { previousHandler = qInstallMessageHandler(QuietOnLostStatements); });
    closingLost = true;
}

// Can be called at any time, also when nothing is open. It leaves error_, failed_ and damaged_
// alone, so the reason for a failed Open is still there afterwards.
void TSiteRegister::Close() {
    if (lost_ || aborted_)
        QuietUntilClosed();
    aborted_ = false;
    // The cached queries hold on to the connection, so they go before it is closed and removed.
    prepared_.clear();
    {
        // Cleared under the lock before the connection closes. The system may hand the same
        // descriptor number to something else afterwards, and Abort would then shut that down.
        const std::lock_guard hold(socketLock_);
        socket_ = -1;
    }
    lost_ = false;
    // A guard, because the function also returns early when there is no connection; the thread's
    // warnings must come back either way.
    const auto quiet = qScopeGuard([] { closingLost = false; });
    if (!QSqlDatabase::contains(connection_))
        return;
    {
        // The inner block ends this handle before removeDatabase, which warns about a connection
        // still in use. The false keeps the lookup from opening the connection again.
        QSqlDatabase db = QSqlDatabase::database(connection_, false);
        db.close();
    }
    QSqlDatabase::removeDatabase(connection_);
}

bool TSiteRegister::IsOpen() const {
    return QSqlDatabase::contains(connection_) &&
           QSqlDatabase::database(connection_, false).isOpen();
}

// Builds on the last error text, so it is meant for right after a failure and before another call
// clears it.
QString TSiteRegister::UnavailableMessage() const {
    return (damaged_ ? QStringLiteral("База объектов повреждена: %1")
                     : QStringLiteral("База объектов недоступна: %1"))
        .arg(error_);
}

// Returns false so that callers can write "return Fail(...)" or "step || Fail(...)". It also looks
// at the connection, because a lost one changes how Close must behave.
bool TSiteRegister::Fail(const QString& reason) {
    error_ = reason;
    failed_ = true;
    NoteConnection();
    return false;
}

// Damage to an SQLite file sets damaged_, which blocks writes until the next Open. Server errors
// are kept out, as their codes follow another scheme than SQLite's numbers.
bool TSiteRegister::Fail(const QSqlError& error) {
    if (!postgres_ && IsDamage(error)) {
        damaged_ = true;
        ForgetCheckedFile(file_);
    }
    Fail(ReasonOf(error));
    // Set by NoteConnection inside the call above, so the test must follow it. The plain reason is
    // then wrapped in the message about the lost connection.
    if (lost_)
        error_ = QStringLiteral("нет связи с сервером (%1)").arg(error_);
    return false;
}

bool TSiteRegister::Fail(const QSqlQuery& query) {
    return Fail(query.lastError());
}

// Asks libpq for the state it already holds, without a round trip to the server. For SQLite, or a
// handle of another type, lost_ stays as it was.
void TSiteRegister::NoteConnection() {
    if (!postgres_ || !QSqlDatabase::contains(connection_))
        return;
    const QVariant handle = QSqlDatabase::database(connection_, false).driver()->handle();
    if (!handle.isValid() || !IsConnectionHandle(handle))
        return;
#ifndef Q_OS_WIN
    // The variant holds the connection pointer itself, so its data is the address of that pointer
    // and needs one more dereference.
    PGconn* connection = *static_cast<PGconn* const*>(handle.constData());
    if (!connection || PQstatus(connection) == CONNECTION_BAD) {
        lost_ = true;
        QuietUntilClosed();
    }
#endif
}

// Breaks off a wait on the server from another thread. It returns false when there is nothing to
// break off, as with SQLite, where socket_ stays -1.
bool TSiteRegister::Abort() {
    const std::lock_guard hold(socketLock_);
    // The waiting read ends at once; libpq then reports the connection as lost.
#ifdef Q_OS_WIN
    aborted_ = false;
#else
    // Shut down, not closed: the descriptor still belongs to libpq, which closes it when the
    // connection ends.
    aborted_ = socket_ >= 0 && ::shutdown(socket_, SHUT_RDWR) == 0;
#endif
    return aborted_;
}

// Clears the result of the previous call but not damaged_ or lost_, which belong to the
// connection. Public operations begin with it, so that Failed() speaks of the latest one.
void TSiteRegister::Begin() {
    failed_ = false;
    error_.clear();
}

// False means either the end of the rows or an error. A caller for whom the two differ must look
// at failed_ after its loop.
bool TSiteRegister::Next(QSqlQuery& query) {
    if (query.next())
        return true;
    // A bad page ends the rows as the last row does; only the error tells them apart.
    if (query.lastError().isValid())
        Fail(query);
    return false;
}

// True means "refuse"; Fail returns false, hence the negation. It also runs Begin, so a write
// calls it before anything else. Reads are not held back and can still rescue what the file
// yields.
bool TSiteRegister::RefuseWriteIfDamaged() {
    Begin();
    return damaged_ && !Fail(QStringLiteral("файл базы повреждён, запись в него запрещена"));
}

namespace {

// The steady clock does not jump when the system time is set, so a measured wait cannot turn
// negative or huge.
qint64 SteadyMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

// Marks the register as waiting on the database while it lives.
class TWaiting {
public:
    // Marks must not be nested: the inner one's end would write 0 while the outer wait goes on.
    // Run therefore leaves the marking to Prepare and Exec, one after the other.
    explicit TWaiting(std::atomic<qint64>& since) : since_(since) { since_ = SteadyMs(); }
    ~TWaiting() { since_ = 0; }
    TWaiting(const TWaiting&) = delete;
    TWaiting& operator=(const TWaiting&) = delete;

private:
    std::atomic<qint64>& since_;
};

} // namespace

qint64 TSiteRegister::WaitingMs() const {
    // Read once into a local, since the working thread may set it to 0 between the test and the
    // subtraction.
    const qint64 since = busySince_;
    // At least 1 while a wait is on: one that began in this same millisecond would otherwise give
    // 0, which means no wait.
    return since == 0 ? 0 : std::max<qint64>(1, SteadyMs() - since);
}

// Does not call Begin, so an error noted by an earlier step of the same operation is kept.
bool TSiteRegister::Exec(QSqlQuery& query) {
    const TWaiting waiting(busySince_);
    return query.exec() || Fail(query);
}

// The server prepares statements too: a wait like any other.
bool TSiteRegister::Prepare(QSqlQuery& query, const QString& statement) {
    const TWaiting waiting(busySince_);
    return query.prepare(statement);
}

QSqlQuery* TSiteRegister::Prepared(const QString& statement) {
    // The same few reads run at every keystroke: the server plans each once.
    auto found = prepared_.find(statement);
    // The key is the statement's text, so values belong in placeholders; written into the text
    // they would add a cache entry for each value. Callers finish() the query after use, because
    // an unfinished read keeps its result open and, in SQLite, its view of the file.
    if (found == prepared_.end()) {
        QSqlQuery query(QSqlDatabase::database(connection_, false));
        // Rows are read once from first to last, so the driver need not keep them for going back.
        query.setForwardOnly(true);
        // A statement that fails to prepare is not stored, and the next call tries it anew.
        if (!Prepare(query, statement)) {
            Fail(query);
            return nullptr;
        }
        found = prepared_.emplace(statement, std::move(query)).first;
    }
    return &found->second;
}

// For statements without placeholders, since there is no chance to bind between the two steps.
bool TSiteRegister::Run(QSqlQuery& query, const QString& statement) {
    return (Prepare(query, statement) || Fail(query)) && Exec(query);
}

QString TSiteRegister::Dialect(QString statement) const {
    statement.replace(QStringLiteral("%ID%"),
                      postgres_
                          ? QStringLiteral("BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                          : QStringLiteral("INTEGER PRIMARY KEY AUTOINCREMENT"));
    // The replacement brings its own leading space: "TEXT%C% NOT NULL" becomes "TEXT COLLATE "C"
    // NOT NULL" on the server and "TEXT NOT NULL" in SQLite.
    statement.replace(QStringLiteral("%C%"),
                      postgres_ ? QStringLiteral(" COLLATE \"C\"") : QString());
    statement.replace(QStringLiteral("%BLOB%"),
                      postgres_ ? QStringLiteral("BYTEA") : QStringLiteral("BLOB"));
    return statement;
}

// Closes what was open and starts clean, the damage mark included. A true result means the schema
// is at least upToSchema; after false the register is closed and holds the reason.
bool TSiteRegister::Open(const TSiteDatabaseSetting& setting, int upToSchema) {
    Close();
    Begin();
    damaged_ = false;
    file_.clear();
    // Closed once the connection's handles here are gone.
    const bool ready = Connect(setting, upToSchema);
    if (!ready)
        Close();
    return ready;
}

bool TSiteRegister::Connect(const TSiteDatabaseSetting& setting, int upToSchema) {
    postgres_ = setting.postgres;
    const QString driver = postgres_ ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE");
    if (!QSqlDatabase::isDriverAvailable(driver))
        return Fail(QStringLiteral("нет драйвера %1").arg(driver));
    QSqlDatabase db = QSqlDatabase::addDatabase(driver, connection_);
    // Empty host, database and user and a port of 0 are left unset, so that libpq fills them from
    // its service file, its environment or its defaults.
    if (postgres_) {
        if (!setting.host.isEmpty())
            db.setHostName(setting.host);
        if (setting.port > 0)
            db.setPort(setting.port);
        if (!setting.database.isEmpty())
            db.setDatabaseName(setting.database);
        if (!setting.user.isEmpty())
            db.setUserName(setting.user);
        // No password here: libpq takes it from its password or service file. A server
        // that stops answering or a network that stops carrying is noticed in seconds.
        QString options = QStringLiteral("connect_timeout=5;keepalives=1;keepalives_idle=5;"
                                         "keepalives_interval=2;keepalives_count=3;"
                                         "tcp_user_timeout=%1;options='-c statement_timeout=%1'")
                              .arg(kStatementTimeoutMs);
        if (!setting.service.isEmpty()) {
            if (!IsPlainName(setting.service))
                return Fail(QStringLiteral("недопустимое имя службы \"%1\"").arg(setting.service));
            options += QStringLiteral(";service=") + setting.service;
        }
        db.setConnectOptions(options);
    } else {
        const QString file =
            setting.sqliteFile.isEmpty() ? DefaultSiteDatabaseFile() : setting.sqliteFile;
        const QString folder = QFileInfo(file).absolutePath();
        // SQLite creates a missing file but not a missing folder. mkpath also succeeds when the
        // folder is already there.
        if (!QDir().mkpath(folder))
            return Fail(QStringLiteral("не удается создать папку %1")
                            .arg(QDir::toNativeSeparators(folder)));
        db.setDatabaseName(file);
        // Made absolute, as it is the key among the checked files: a relative and a full path to
        // one file then share an entry.
        file_ = QFileInfo(file).absoluteFilePath();
        // A second program may be recording: wait for it rather than fail at once.
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=5000"));
    }
    bool opened = false;
    {
        // The mark covers connecting as well, so WaitingMs also shows a server that is slow to
        // accept.
        const TWaiting waiting(busySince_);
        opened = db.open();
    }
    if (!opened)
        return Fail(db.lastError());
    QSqlQuery setup(db);
    // The server branch notes the socket for Abort, which until then finds -1 and does nothing.
    // The SQLite branch turns on foreign_keys, which is a setting of each connection; without it
    // the link from versions to sites would not be enforced.
    if (postgres_) {
        const QVariant handle = db.driver()->handle();
#ifndef Q_OS_WIN
        if (handle.isValid() && IsConnectionHandle(handle)) {
            const std::lock_guard hold(socketLock_);
            socket_ = PQsocket(*static_cast<PGconn* const*>(handle.constData()));
        }
#endif
    } else {
        // Checked before anything is written into the file, the journal mode included.
        if (!Run(setup, QStringLiteral("PRAGMA foreign_keys = ON")) || !CheckFile(file_) ||
            !Run(setup, QStringLiteral("PRAGMA journal_mode")) || !Next(setup))
            return false;
        // Asked first: a file already in WAL is read while another program writes.
        const bool wal = setup.value(0).toString() == QLatin1String("wal");
        // The row just read must be let go first: SQLite does not switch to WAL while a read is
        // still open on the connection.
        setup.finish();
        // The mode is stored in the file, so a later Open finds "wal" and skips this write.
        if (!wal && !Run(setup, QStringLiteral("PRAGMA journal_mode = WAL")))
            return false;
    }
    setup.finish();
    // The schema is read first; the write lock only when a migration is due.
    const int schema = SchemaVersion();
    // The reason is already noted by SchemaVersion.
    if (schema < 0)
        return false;
    // A schema newer than asked for is accepted as it stands; there is no step back.
    return schema >= upToSchema || Migrate(upToSchema);
}

bool TSiteRegister::CheckFile(const QString& file) {
    {
        // Held only for the lookup, not during the check, which can take long on a large file. Two
        // registers may then check one file at the same time, which costs time but changes
        // nothing.
        const std::lock_guard lock(checkedFilesMutex);
        if (CheckedFiles().count(file) > 0)
            return true;
    }
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    // Stops after three problems, enough for a message. A whole file gives the single row "ok".
    if (!Run(query, QStringLiteral("PRAGMA quick_check(3)")))
        return false;
    QStringList problems;
    while (Next(query)) {
        const QString row = query.value(0).toString();
        if (row != QLatin1String("ok"))
            problems << row;
    }
    query.finish();
    // Tested before the problems: a read broken off by an error also ends the loop, possibly with
    // an empty list, and must not pass for a whole file.
    if (failed_)
        return false;
    if (!problems.isEmpty()) {
        damaged_ = true;
        static const QRegularExpression breaks(QStringLiteral("\\s*\\n\\s*"));
        return Fail(problems.join(QStringLiteral("; ")).replace(breaks, QStringLiteral("; ")));
    }
    const std::lock_guard lock(checkedFilesMutex);
    // Reached only when the check ran to its end without a problem, so a damaged file is checked
    // again at the next Open.
    CheckedFiles().insert(file);
    return true;
}

// Gives 0 when the version table is not there, as in a new database, and -1 when the number cannot
// be read.
int TSiteRegister::SchemaVersion() {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    if (!db.tables().contains(QStringLiteral("schema_version")))
        return 0;
    QSqlQuery query(db);
    if (!Run(query, QStringLiteral("SELECT version FROM schema_version")))
        return -1;
    if (!Next(query)) {
        // An empty table is not an error to the driver, so it gets its own message; a failed read
        // keeps the one it has.
        if (!failed_)
            Fail(QStringLiteral("нет номера схемы"));
        return -1;
    }
    return query.value(0).toInt();
}

namespace {

// Runs inside Migrate's transaction, right after the column is added. It may name only columns
// that exist at that step: port, for one, comes later. As a free function it cannot call Fail, so
// it hands the reason back through error.
bool FillSearchKeys(QSqlDatabase& db, QString& error) {
    QSqlQuery read(db);
    read.setForwardOnly(true);
    if (!read.prepare(QStringLiteral("SELECT id, name, address FROM sites")) || !read.exec()) {
        error = ReasonOf(read.lastError());
        return false;
    }
    // Gathered first and written afterwards, so that the table is not updated while a read is
    // still walking through it.
    std::vector<std::pair<qint64, QString>> keys;
    while (read.next())
        keys.emplace_back(read.value(0).toLongLong(),
                          SiteSearchKey(read.value(1).toString(), read.value(2).toString()));
    // The loop also ends on an error; without this test the remaining sites would keep an empty
    // key and drop out of the search.
    if (read.lastError().isValid()) {
        error = ReasonOf(read.lastError());
        return false;
    }
    read.finish();
    QSqlQuery write(db);
    if (!write.prepare(QStringLiteral("UPDATE sites SET search_key = ? WHERE id = ?"))) {
        error = ReasonOf(write.lastError());
        return false;
    }
    for (const auto& [id, key] : keys) {
        write.bindValue(0, key);
        write.bindValue(1, id);
        if (!write.exec()) {
            error = ReasonOf(write.lastError());
            return false;
        }
    }
    return true;
}

} // namespace

// Takes each step in a transaction of its own, so an interruption leaves the database at the last
// finished number and the next Open goes on from there.
bool TSiteRegister::Migrate(int upToSchema) {
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    for (const TMigration& migration : Migrations()) {
        if (migration.number > upToSchema)
            break;
        // Two programs may meet an old schema at once: the first migrates, the second
        // finds the work done once it gets the lock.
        QSqlQuery query(db);
        // The server's advisory lock lasts until the transaction ends, by commit or rollback.
        // SQLite gets BEGIN IMMEDIATE as a statement, because db.transaction() sends a plain
        // BEGIN, which does not take the write lock yet.
        if (postgres_) {
            if (!db.transaction())
                return Fail(db.lastError());
            if (!Run(query, QStringLiteral("SELECT pg_advisory_xact_lock(27027)"))) {
                db.rollback();
                return false;
            }
        } else if (!Run(query, QStringLiteral("BEGIN IMMEDIATE"))) {
            return false;
        }
        query.finish();
        // Read again under the lock. If another program moved the schema from 1 to 2 during the
        // wait, this gives 2, step 2 is skipped and an empty transaction is committed.
        const int current = SchemaVersion();
        bool done = current >= 0;
        if (done && current < migration.number) {
            // The schema's own statements hold no values (and the server prepares no DDL).
            for (const char* statement : migration.statements) {
                // Fail returns false, so the second half does not change the condition; it is
                // there to note the error.
                if (!query.exec(Dialect(QString::fromLatin1(statement))) && !Fail(query)) {
                    done = false;
                    break;
                }
            }
            if (done && migration.fillSearchKeys) {
                QString error;
                done = FillSearchKeys(db, error) || Fail(error);
            }
            if (done) {
                // The number changes in the same transaction as the tables, so the two cannot
                // disagree after a failure.
                done = query.prepare(QStringLiteral("UPDATE schema_version SET version = ?")) ||
                       Fail(query);
                query.bindValue(0, migration.number);
                done = done && Exec(query);
            }
        }
        query.finish();
        if (!done) {
            // Both databases undo CREATE and ALTER in a rollback, so a half-done step leaves no
            // trace.
            db.rollback();
            return false;
        }
        if (!db.commit())
            return Fail(db.lastError());
    }
    return true;
}

namespace {

// Reads by position: the indexes follow the column order in kSiteColumns, and the two must change
// together.
TSite SiteOf(const QSqlQuery& query) {
    TSite site;
    site.id = query.value(0).toLongLong();
    site.name = query.value(1).toString();
    site.address = query.value(2).toString();
    site.contact = query.value(3).toString();
    site.panelType = query.value(4).toInt();
    site.notes = query.value(5).toString();
    // Taken as stored rather than computed anew, since paging compares it with the same column.
    site.searchKey = query.value(6).toString();
    site.port = query.value(7).toString();
    site.archived = query.value(8).toInt() != 0;
    return site;
}

const QString kControlCharacterReason =
    QStringLiteral("в %1 управляющий символ (перевод строки, табуляция и т. п.)");

// Ends with a space so that a condition or an order can follow directly.
const QString kSiteColumns =
    QStringLiteral("SELECT id, name, address, contact, panel_type, notes, search_key, port, "
                   "archived FROM sites ");
// Has no FROM, so that Version can add the record as one more column, at index 10.
const QString kVersionColumns =
    QStringLiteral("SELECT id, site_id, number, panel_type, created_ms, source, operator, "
                   "comment, token, archived");

// withRecord may be true only for a query that selects the record as column 10. Lists pass false
// and so do not load the contents of versions they merely name.
TSiteVersion VersionOf(const QSqlQuery& query, bool withRecord) {
    TSiteVersion version;
    version.id = query.value(0).toLongLong();
    version.siteId = query.value(1).toLongLong();
    version.number = query.value(2).toInt();
    version.panelType = query.value(3).toInt();
    version.when = QDateTime::fromMSecsSinceEpoch(query.value(4).toLongLong()).toLocalTime();
    version.source = SourceOfCode(query.value(5).toString());
    version.who = query.value(6).toString();
    version.comment = query.value(7).toString();
    version.token = query.value(8).toString();
    version.archived = query.value(9).toInt() != 0;
    if (withRecord)
        version.record = query.value(10).toByteArray();
    return version;
}

} // namespace

// Returns the id the database gave the new site. The site's own id, searchKey and archived fields
// are not used: the key is computed here and a new site starts unarchived by the column's default.
std::optional<qint64> TSiteRegister::AddSite(const TSite& site) {
    if (RefuseWriteIfDamaged())
        return std::nullopt;
    if (site.name.trimmed().isEmpty()) {
        Fail(QStringLiteral("у объекта нет имени"));
        return std::nullopt;
    }
    if (const QString field = FieldWithControlCharacter(site); !field.isEmpty()) {
        Fail(kControlCharacterReason.arg(field));
        return std::nullopt;
    }
    // Gives a clear message for the usual case. Another program may still add the name before the
    // insert below; the UNIQUE column then refuses it and the database's error is reported.
    if (SiteByName(site.name)) {
        Fail(QStringLiteral("объект \"%1\" уже есть").arg(site.name));
        return std::nullopt;
    }
    // SiteByName also returns nothing when the read fails, which must not be taken for a free
    // name.
    if (failed_)
        return std::nullopt;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!Prepare(query,
                 QStringLiteral(
                     "INSERT INTO sites (name, address, contact, panel_type, notes, created_ms, "
                     "search_key, port, last_version) VALUES (?, ?, ?, ?, ?, ?, ?, ?, 0) "
                     "RETURNING id"))) {
        Fail(query);
        return std::nullopt;
    }
    query.bindValue(0, Text(site.name));
    query.bindValue(1, Text(site.address));
    query.bindValue(2, Text(site.contact));
    query.bindValue(3, site.panelType);
    query.bindValue(4, Text(site.notes));
    query.bindValue(5, QDateTime::currentMSecsSinceEpoch());
    query.bindValue(6, SiteSearchKey(site.name, site.address));
    query.bindValue(7, Text(site.port));
    // RETURNING makes the insert yield a row, so the id is fetched as from a read. No row and no
    // error still counts as a failure and gets its own message.
    if (!Exec(query) || !Next(query)) {
        if (!failed_)
            Fail(QStringLiteral("объект не записан"));
        return std::nullopt;
    }
    return query.value(0).toLongLong();
}

// Replaces the editable fields. The archive mark and the version counter are not in the statement,
// so an older copy of the site cannot set them back.
bool TSiteRegister::UpdateSite(const TSite& site) {
    if (RefuseWriteIfDamaged())
        return false;
    if (site.name.trimmed().isEmpty())
        return Fail(QStringLiteral("у объекта нет имени"));
    if (const QString field = FieldWithControlCharacter(site); !field.isEmpty())
        return Fail(kControlCharacterReason.arg(field));
    // The site may keep its own name; only another site holding it is a conflict.
    if (const auto other = SiteByName(site.name); other && other->id != site.id)
        return Fail(QStringLiteral("объект \"%1\" уже есть").arg(site.name));
    if (failed_)
        return false;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!Prepare(query, QStringLiteral(
                            "UPDATE sites SET name = ?, address = ?, contact = ?, "
                            "panel_type = ?, notes = ?, search_key = ?, port = ? WHERE id = ?")))
        return Fail(query);
    query.bindValue(0, Text(site.name));
    query.bindValue(1, Text(site.address));
    query.bindValue(2, Text(site.contact));
    query.bindValue(3, site.panelType);
    query.bindValue(4, Text(site.notes));
    // Computed anew along with name and address, otherwise the search and the sort would go on
    // using the old ones.
    query.bindValue(5, SiteSearchKey(site.name, site.address));
    query.bindValue(6, Text(site.port));
    query.bindValue(7, site.id);
    return Exec(query);
}

// The condition must be fixed text with one placeholder, as it becomes part of the cache key.
// Nothing is returned both for a missing site and for a failure; Failed() tells which.
std::optional<TSite> TSiteRegister::OneSite(const QString& condition, const QVariant& value) {
    Begin();
    QSqlQuery* prepared = Prepared(kSiteColumns + condition);
    if (!prepared)
        return std::nullopt;
    QSqlQuery& query = *prepared;
    query.bindValue(0, value);
    std::optional<TSite> site;
    if (Exec(query) && Next(query))
        site = SiteOf(query);
    // The cached statement lives on, so its result is released here, after the site has been
    // copied out.
    query.finish();
    return site;
}

std::optional<TSite> TSiteRegister::SiteById(qint64 id) {
    return OneSite(QStringLiteral("WHERE id = ?"), id);
}

// The name must match exactly, capitals included, unlike in the folded search.
std::optional<TSite> TSiteRegister::SiteByName(const QString& name) {
    return OneSite(QStringLiteral("WHERE name = ?"), name);
}

namespace {

// The escape character must stay the one that ContainsPattern writes.
const QString kFilterCondition = QStringLiteral("search_key LIKE ? ESCAPE '!'");
const QString kShownCondition = QStringLiteral("archived = 0");
// A range of the index on (search_key, id) that one row ends.
const QString kAfterCondition = QStringLiteral("search_key >= ? AND (search_key > ? OR id > ?)");
// The mirror of the condition above, both in the order by key and then id. From the row ("дом",
// 7), ("дом", 5) lies before and ("дом", 9) after, while the row itself is in neither. The first
// comparison bounds the index range and the bracket settles equal keys.
const QString kBeforeCondition = QStringLiteral("search_key <= ? AND (search_key < ? OR id < ?)");

// Leaves out the word WHERE when there is no condition; otherwise it ends with a space so that
// ORDER BY can follow.
QString WhereOf(const QStringList& conditions) {
    return conditions.isEmpty() ? QString()
                                : QStringLiteral("WHERE ") +
                                      conditions.join(QStringLiteral(" AND ")) + QLatin1Char(' ');
}

// The rows a list shows: those of the search, the archived ones only when asked for.
QStringList ListConditions(const QString& filter, bool withArchived) {
    // The filter comes first because it holds a placeholder: callers bind its pattern at index 0
    // and the key after it. The archive condition has none and does not shift the count.
    QStringList conditions;
    if (!filter.isEmpty())
        conditions << kFilterCondition;
    if (!withArchived)
        conditions << kShownCondition;
    return conditions;
}

// Fills the three placeholders of either key condition, the key twice and then the id, and moves
// index past them.
void BindKey(QSqlQuery& query, int& index, const TSite& site) {
    query.bindValue(index++, site.searchKey);
    query.bindValue(index++, site.searchKey);
    query.bindValue(index++, site.id);
}

} // namespace

// Returns up to limit sites in list order, after the anchor or, going backward, those just before
// it. Without an anchor it starts from the end of the list that the order gives. After an error
// the result may be empty or cut short, so callers check Failed().
std::vector<TSite> TSiteRegister::FindSites(const QString& filter, int limit,
                                            const TSitePageStart& start, bool withArchived) {
    Begin();
    std::vector<TSite> sites;
    const bool filtered = !filter.isEmpty();
    QStringList conditions = ListConditions(filter, withArchived);
    if (start.anchor)
        conditions << (start.backward ? kBeforeCondition : kAfterCondition);
    // The index's order serves the sort; a page goes on from the row before it, so no
    // page reads the pages before it again (skip is for a jump of the scroll bar).
    const QString order = start.backward ? QStringLiteral("ORDER BY search_key DESC, id DESC ")
                                         : QStringLiteral("ORDER BY search_key, id ");
    QSqlQuery* prepared =
        Prepared(kSiteColumns + WhereOf(conditions) + order + QStringLiteral("LIMIT ? OFFSET ?"));
    if (!prepared)
        return sites;
    QSqlQuery& query = *prepared;
    // Binding follows the order of the text: the pattern, the anchor's key, the limit, the offset.
    // Parts left out of the text must be left out here too.
    int index = 0;
    if (filtered)
        query.bindValue(index++, ContainsPattern(filter));
    if (start.anchor)
        BindKey(query, index, *start.anchor);
    // Kept from going negative: SQLite reads a negative LIMIT as no limit, and the server rejects
    // it.
    query.bindValue(index++, std::max(0, limit));
    query.bindValue(index, std::max(0, start.skip));
    if (!Exec(query))
        return sites;
    while (Next(query))
        sites.push_back(SiteOf(query));
    query.finish();
    // Going backward the nearest rows come first: before row 100 a limit of 50 gives 99, 98 and
    // down to 50. Turned round, they run from 50 to 99 as the list shows them.
    if (start.backward)
        std::reverse(sites.begin(), sites.end());
    return sites;
}

// Counts the listed rows that sort before the site, which equals its zero-based row. The site
// itself is not looked for, so the caller must know that it matches the filter and the archive
// choice.
std::optional<int> TSiteRegister::SitePosition(const QString& filter, const TSite& site,
                                               bool withArchived) {
    Begin();
    const bool filtered = !filter.isEmpty();
    QStringList conditions = ListConditions(filter, withArchived);
    conditions << kBeforeCondition;
    QSqlQuery* prepared =
        Prepared(QStringLiteral("SELECT COUNT(*) FROM sites ") + WhereOf(conditions));
    if (!prepared)
        return std::nullopt;
    QSqlQuery& query = *prepared;
    int index = 0;
    if (filtered)
        query.bindValue(index++, ContainsPattern(filter));
    BindKey(query, index, site);
    std::optional<int> position;
    if (Exec(query) && Next(query))
        position = query.value(0).toInt();
    query.finish();
    return position;
}

// Gives -1 on failure, so that 0 keeps its meaning of an empty list.
int TSiteRegister::SiteCount(const QString& filter, bool withArchived) {
    Begin();
    const bool filtered = !filter.isEmpty();
    const QStringList conditions = ListConditions(filter, withArchived);
    QSqlQuery* prepared =
        Prepared(QStringLiteral("SELECT COUNT(*) FROM sites ") + WhereOf(conditions));
    if (!prepared)
        return -1;
    QSqlQuery& query = *prepared;
    if (filtered)
        query.bindValue(0, ContainsPattern(filter));
    int count = -1;
    if (Exec(query) && Next(query))
        count = query.value(0).toInt();
    query.finish();
    return count;
}

// Newest first and without the records. Of versions 1 to 30 with a limit of 10, olderThan 0 gives
// 30 to 21, and olderThan 21 then gives 20 to 11.
std::vector<TSiteVersion> TSiteRegister::Versions(qint64 siteId, int olderThan, int limit,
                                                  bool withArchived) {
    Begin();
    std::vector<TSiteVersion> versions;
    // By the (site_id, number) index: a page goes on below the last number shown.
    QSqlQuery* prepared = Prepared(
        kVersionColumns + QStringLiteral(" FROM versions WHERE site_id = ? AND number < ? ") +
        (withArchived ? QString() : QStringLiteral("AND archived = 0 ")) +
        QStringLiteral("ORDER BY number DESC LIMIT ?"));
    if (!prepared)
        return versions;
    QSqlQuery& query = *prepared;
    query.bindValue(0, siteId);
    // Zero or less means from the newest; a negative limit means no limit, while 0 gives no rows.
    query.bindValue(1, olderThan > 0 ? olderThan : INT_MAX);
    query.bindValue(2, limit < 0 ? INT_MAX : limit);
    if (!Exec(query))
        return versions;
    while (Next(query))
        versions.push_back(VersionOf(query, false));
    query.finish();
    return versions;
}

// Loads one version with its record. A positive number finds the version even when archived; zero
// or less takes the newest one that is not archived.
std::optional<TSiteVersion> TSiteRegister::Version(qint64 siteId, int number) {
    Begin();
    // Not taken from the cache: the query ends with the call, so no stored statement holds on to
    // the record's bytes.
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    query.setForwardOnly(true);
    const QString columns = kVersionColumns + QStringLiteral(", record FROM versions ");
    const bool ok =
        number > 0 ? Prepare(query, columns + QStringLiteral("WHERE site_id = ? AND number = ?"))
                   : Prepare(query, columns + QStringLiteral("WHERE site_id = ? AND archived = 0 "
                                                             "ORDER BY number DESC LIMIT 1"));
    // The comma notes the error and then yields the empty result.
    if (!ok)
        return Fail(query), std::nullopt;
    query.bindValue(0, siteId);
    if (number > 0)
        query.bindValue(1, number);
    if (!Exec(query) || !Next(query))
        return std::nullopt;
    return VersionOf(query, true);
}

// Marks only the site row; its versions keep their own marks. Setting the state it already has
// succeeds too, because the row still counts as affected.
bool TSiteRegister::SetSiteArchived(qint64 siteId, bool archived) {
    if (RefuseWriteIfDamaged())
        return false;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!Prepare(query, QStringLiteral("UPDATE sites SET archived = ? WHERE id = ?")))
        return Fail(query);
    query.bindValue(0, archived ? 1 : 0);
    query.bindValue(1, siteId);
    if (!Exec(query))
        return false;
    // No row affected means no such site, which here is a failure with a message, unlike in
    // SetVersionArchived.
    return query.numRowsAffected() == 1 || Fail(QStringLiteral("объект не найден"));
}

bool TSiteRegister::SetVersionArchived(qint64 siteId, int number, bool archived) {
    if (RefuseWriteIfDamaged())
        return false;
    QSqlQuery query(QSqlDatabase::database(connection_, false));
    if (!Prepare(query, QStringLiteral(
                            "UPDATE versions SET archived = ? WHERE site_id = ? AND number = ?")))
        return Fail(query);
    query.bindValue(0, archived ? 1 : 0);
    query.bindValue(1, siteId);
    query.bindValue(2, number);
    if (!Exec(query))
        return false;
    // No such version is no failure of the register: Failed() stays false.
    return query.numRowsAffected() == 1;
}

// Fills in the operator and the present time and hands over to the other AddVersion. The token
// stays empty, so a repeated call records a second version.
std::optional<TSiteVersion> TSiteRegister::AddVersion(qint64 siteId, int panelType,
                                                      const QByteArray& record,
                                                      TVersionSource source,
                                                      const QString& comment) {
    TSiteVersion version;
    version.siteId = siteId;
    version.panelType = panelType;
    version.source = source;
    version.who = operator_;
    version.comment = comment;
    version.record = record;
    version.when = QDateTime::currentDateTime();
    return AddVersion(version);
}

// The return value says whether the read worked, and found whether there is such a version. It
// does not call Begin, since it runs in the middle of AddVersion.
bool TSiteRegister::VersionByToken(const QString& token, std::optional<TSiteVersion>& found) {
    QSqlQuery* prepared =
        Prepared(kVersionColumns + QStringLiteral(" FROM versions WHERE token = ?"));
    if (!prepared)
        return false;
    QSqlQuery& query = *prepared;
    query.bindValue(0, token);
    if (!Exec(query))
        return false;
    if (Next(query))
        found = VersionOf(query, false);
    query.finish();
    return !failed_;
}

// Records a version in one transaction: raise the site's counter, look for the token, read the new
// number, insert, commit. Raising the counter comes first because it locks the site row on the
// server. From a counter of 4 the version gets 5; a rollback puts the counter back to 4, so a
// failed attempt leaves no gap.
std::optional<TSiteVersion> TSiteRegister::AddVersion(const TSiteVersion& wanted) {
    if (RefuseWriteIfDamaged())
        return std::nullopt;
    QSqlDatabase db = QSqlDatabase::database(connection_, false);
    // Without this test the calls below would fail with the driver's less telling message.
    if (!db.isOpen()) {
        Fail(QStringLiteral("база не открыта"));
        return std::nullopt;
    }
    TSiteVersion version = wanted;
    // The id and number of the wanted version are ignored; both are assigned here.
    version.id = 0;
    version.number = 0;
    const qint64 when = version.when.isValid() ? version.when.toMSecsSinceEpoch()
                                               : QDateTime::currentMSecsSinceEpoch();
    // Built back from the stored milliseconds, so the returned time equals the one a later read
    // gives.
    version.when = QDateTime::fromMSecsSinceEpoch(when).toLocalTime();

    QSqlQuery query(db);
    // SQLite: the write lock from the start, so the counter is read under it.
    bool begun = false;
    {
        const TWaiting waiting(busySince_);
        // The server needs no stronger start, since the update below locks the row. In SQLite a
        // plain BEGIN would take the write lock only at the first write.
        begun = postgres_ ? db.transaction()
                          : query.prepare(QStringLiteral("BEGIN IMMEDIATE")) && query.exec();
    }
    if (!begun) {
        Fail(postgres_ ? db.lastError() : query.lastError());
        return std::nullopt;
    }
    // Ends the open statement before undoing the transaction. The error is noted before this runs
    // and stays, and the empty result lets callers return it directly.
    const auto rollback = [&] {
        query.finish();
        db.rollback();
        return std::nullopt;
    };
    // The site row's counter: a second program waits on the row until this one commits.
    // A site with no panel type takes the first one recorded.
    if (!Prepare(query, QStringLiteral("UPDATE sites SET last_version = last_version + 1, "
                                       "panel_type = CASE WHEN panel_type < 0 THEN ? ELSE "
                                       "panel_type END WHERE id = ?")))
        return Fail(query), rollback();
    query.bindValue(0, version.panelType);
    query.bindValue(1, version.siteId);
    if (!Exec(query))
        return rollback();
    // An update that matches no row is no error to the database, so a missing site is caught by
    // the count.
    if (query.numRowsAffected() != 1)
        return Fail(QStringLiteral("объект не найден")), rollback();
    // Under the row's lock: a queued version whose commit was not heard of is there once.
    if (!version.token.isEmpty()) {
        std::optional<TSiteVersion> recorded;
        if (!VersionByToken(version.token, recorded))
            return rollback();
        if (recorded) {
            query.finish();
            // Undoes the raised counter, since no new number is used. The earlier version is
            // returned with its own id and number but without its record.
            db.rollback();
            return recorded;
        }
    }
    if (!Prepare(query, QStringLiteral("SELECT last_version FROM sites WHERE id = ?")))
        return Fail(query), rollback();
    query.bindValue(0, version.siteId);
    if (!Exec(query) || !Next(query))
        return failed_ ? rollback() : (Fail(QStringLiteral("объект не найден")), rollback());
    // This transaction's own raised value: the row stays locked, so no other program can get the
    // same number.
    version.number = query.value(0).toInt();
    query.finish();
    if (!Prepare(
            query,
            QStringLiteral(
                "INSERT INTO versions (site_id, number, panel_type, record, created_ms, source, "
                "operator, comment, token) VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?) RETURNING id")))
        return Fail(query), rollback();
    query.bindValue(0, version.siteId);
    query.bindValue(1, version.number);
    query.bindValue(2, version.panelType);
    query.bindValue(3, version.record);
    query.bindValue(4, when);
    query.bindValue(5, CodeOfSource(version.source));
    query.bindValue(6, Text(version.who));
    query.bindValue(7, Text(version.comment));
    // Versions without a token store NULL. The unique index accepts many NULLs but would refuse a
    // second empty text.
    query.bindValue(8, version.token.isEmpty() ? QVariant(QMetaType::fromType<QString>())
                                               : QVariant(version.token));
    if (!Exec(query) || !Next(query))
        return failed_ ? rollback() : (Fail(QStringLiteral("версия не записана")), rollback());
    version.id = query.value(0).toLongLong();
    query.finish();
    // An optional hook, called while the version is inserted but not yet committed, so what it
    // does falls inside the transaction.
    if (insideVersion_)
        insideVersion_();
    bool committed = false;
    {
        const TWaiting waiting(busySince_);
        committed = db.commit();
    }
    // When the connection breaks here, the server may have committed without the answer arriving.
    // A repeat with the same token then finds that version instead of recording it twice.
    if (!committed) {
        Fail(db.lastError());
        db.rollback();
        return std::nullopt;
    }
    return version;
}

} // namespace zorkan
