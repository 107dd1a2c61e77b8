/*
 * Runs the commands that work on the site register: listing, adding and archiving sites, moving
 * versions between files and the register, and recording the file of a read or write as a version.
 * RunSiteCommand picks a handler by name. Arguments are parsed before the register is opened, so a
 * mistyped command line ends without touching the database. Lookups and lists give an empty result
 * both for no match and for a register failure, so Failed is asked before an empty result is taken
 * as an answer. Results go to out, refusals and failures to err.
 */
#include "uCliSites.h"

#include "core/uPanelTypes.h"
#include "platform/system/uFileIO.h"
#include "platform/system/uSettings.h"
#include "sites/uSiteImport.h"
#include "sites/uSiteRegister.h"
#include "sites/uSiteService.h"
#include "storage/files/uConfigStore.h"
#include "uCliFile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace zorkan {

namespace {

// One table serves both kinds of help: usage is the command's line in the general list, text is
// the answer to its --help and to help with its name. The lookups compare command with the name as
// typed.
struct TSiteHelp {
    const char* command;
    const char* usage;
    const char* text;
};
// An entry added here shows up in the general help at once, but the command runs only when
// RunSiteCommand has a branch for it. archive and restore share a handler and still need an entry
// each, because help is found by the typed name.
constexpr TSiteHelp kSiteHelp[] = {
    {"sites", "sites   [--archived] [ПОИСК]                 объекты базы (имя, адрес)",
     "Использование: zorkan-cli sites [--archived] [ПОИСК]\n"
     "Выводит объекты базы по одному в строке: имя, адрес, контакт и тип прибора через\n"
     "табуляцию. С ПОИСКОМ только объекты, в имени или адресе которых он есть (любой\n"
     "регистр). Объекты в архиве не выводятся; с --archived выводятся только они.\n"},
    {"history", "history [--archived] ОБЪЕКТ                  версии объекта, новые первыми",
     "Использование: zorkan-cli history [--archived] ОБЪЕКТ\n"
     "Выводит версии конфигурации объекта, новые первыми: номер, время, откуда,\n"
     "тип прибора, оператор и комментарий через табуляцию. Версии в архиве не\n"
     "выводятся; с --archived выводятся только они.\n"},
    {"archive", "archive ОБЪЕКТ [--version N]                 объект или версия в архив",
     "Использование: zorkan-cli archive ОБЪЕКТ [--version N]\n"
     "Убирает объект (или его версию N) в архив: он остаётся в базе, но не выводится\n"
     "в списках и поиске. Вернуть: zorkan-cli restore.\n"},
    {"restore", "restore ОБЪЕКТ [--version N]                 вернуть из архива",
     "Использование: zorkan-cli restore ОБЪЕКТ [--version N]\n"
     "Возвращает объект (или его версию N) из архива в списки и поиск.\n"},
    {"export", "export  ОБЪЕКТ [--version N] FILE.dat        версия объекта в файл",
     "Использование: zorkan-cli export ОБЪЕКТ [--version N] FILE.dat\n"
     "Сохраняет версию объекта (последнюю или --version N) в файл конфигурации.\n"},
    {"import", "import  [--site ОБЪЕКТ] ПАПКА                файлы *.dat папки как версии",
     "Использование: zorkan-cli import [--site ОБЪЕКТ] ПАПКА\n"
     "Записывает каждый файл конфигурации (*.dat) папки версией объекта с именем файла\n"
     "или объекта ОБЪЕКТ; объект, которого ещё нет, создаётся.\n"},
    {"site-add", "site-add ОБЪЕКТ [--address А] [--contact К] [--type ТИП]  новый объект",
     "Использование: zorkan-cli site-add ОБЪЕКТ [--address АДРЕС] [--contact КОНТАКТ]\n"
     "                                  [--type ТИП]\n"
     "Добавляет объект в базу: имя, адрес, контакт и тип прибора (lasta, orvel, ...).\n"
     "Без --type тип прибора объекта — тип его первой версии.\n"},
};

// Shared by import and by read and write. RecordingCommand and HasSiteOption also compare raw
// arguments with the spelled-out "--site", so a new name has to be changed there too.
const QString kSiteOption = QStringLiteral("site");

// Returns the status as well as printing, so that a caller can report and leave in one statement.
int Usage(QTextStream& err, const QString& command, const QString& text) {
    err << "zorkan-cli: " << text << '\n'
        << QStringLiteral("Справка: 'zorkan-cli %1 --help'.").arg(command) << '\n';
    return kCliUsage;
}

// A code that names no panel type gives an empty text, so a printed row keeps its number of
// columns.
QString PanelCaption(int code) {
    const auto info = FindPanelType(code);
    return info ? QString::fromUtf8(info->caption) : QString();
}

// The register from the settings, or its message on stderr.
bool OpenRegister(TSiteRegister& sites, QTextStream& err) {
    // Set before Open, so the name is in place before a handler can record anything through this
    // register.
    sites.SetOperatorName(OperatorName());
    if (sites.Open(ReadSiteDatabaseSetting()))
        return true;
    err << sites.UnavailableMessage() << '\n';
    return false;
}

// A query that failed: the register's message on stderr, never an empty answer.
bool Failed(TSiteRegister& sites, QTextStream& err) {
    // True means the failure is already on err; callers then leave without adding a message of
    // their own.
    if (!sites.Failed())
        return false;
    err << sites.UnavailableMessage() << '\n';
    return true;
}

// An absent name and a failed lookup both give nothing. Asking Failed first keeps a broken
// register from being reported as a site that does not exist.
std::optional<TSite> FindSite(TSiteRegister& sites, const QString& name, QTextStream& err) {
    const std::optional<TSite> site = sites.SiteByName(name);
    if (!site && !Failed(sites, err))
        err << QStringLiteral("Объект \"%1\" не найден.").arg(name) << '\n';
    return site;
}

// The register opened and the named site in it; nothing when either failed (told on err).
std::optional<TSite> OpenSite(TSiteRegister& sites, const QString& name, QTextStream& err) {
    if (!OpenRegister(sites, err))
        return std::nullopt;
    return FindSite(sites, name, err);
}

// The parser stays available after parsing, because the handlers ask it for their options and
// positional arguments.
struct TParsedSite {
    QCommandLineParser parser;
    // When set, the handler must return it at once; the arguments have not been accepted for use.
    std::optional<int> status; // help shown or a usage error
};

// Fills the caller's struct, since a QCommandLineParser cannot be copied out. With status left
// empty the number of positional arguments lies within the two limits, and the handlers rely on
// that: they index [0] where the minimum is 1, and export indexes [1] with a minimum of 2.
void ParseSiteCommand(TParsedSite& parsed, const QString& command, const QStringList& arguments,
                      const QList<QCommandLineOption>& options, int minPositional,
                      int maxPositional, QTextStream& out, QTextStream& err) {
    QCommandLineParser& parser = parsed.parser;
    // Options may follow positional arguments, as the usage texts show: export ОБЪЕКТ --version 3
    // FILE.dat.
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOptions(options);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    // parse skips the first element as the program name, so one is put in front; otherwise the
    // first real argument would be lost. Unlike process, it returns false on an error and does not
    // end the program, which leaves the exit status to the caller.
    if (!parser.parse(QStringList{QStringLiteral("zorkan-cli")} + arguments)) {
        parsed.status = Usage(err, command, parser.errorText());
        return;
    }
    // Help is answered before the arguments are counted: export --help has no positional argument
    // where two are needed, and still prints its text and ends with kCliOk.
    if (parser.isSet(QStringLiteral("help"))) {
        for (const auto& help : kSiteHelp)
            if (command == QLatin1String(help.command))
                out << help.text;
        parsed.status = kCliOk;
        return;
    }
    const auto count = parser.positionalArguments().size();
    if (count < minPositional || count > maxPositional)
        parsed.status = Usage(err, command, QStringLiteral("неверное число аргументов"));
}

const QCommandLineOption kArchivedOption(QStringLiteral("archived"));

// Prints the register's sites in pages of fixed size, so memory use does not grow with the
// database. Rows go out as their page arrives, so a failure on a later page ends in kCliFailure
// with the earlier rows already printed.
int SitesCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TParsedSite parsed;
    ParseSiteCommand(parsed, QStringLiteral("sites"), arguments, {kArchivedOption}, 0, 1, out, err);
    if (parsed.status)
        return *parsed.status;
    const bool archived = parsed.parser.isSet(kArchivedOption);
    const QStringList positional = parsed.parser.positionalArguments();
    const QString filter = positional.isEmpty() ? QString() : positional.first();
    TSiteRegister sites;
    // The watchdog is given the register, so it is declared after it and therefore destroyed
    // before it. The other handlers keep the same order.
    const TSiteWatchdog watchdog(sites);
    if (!OpenRegister(sites, err))
        return kCliFailure;
    // Page after page, each from the last row of the one before.
    constexpr int kPage = 2000;
    TSitePageStart start;
    for (;;) {
        // The archived flag goes to the query and is compared again for each row, so what is
        // printed does not depend on the query alone. Control characters are escaped because a tab
        // or line break inside a name would split the row.
        std::vector<TSite> page = sites.FindSites(filter, kPage, start, archived);
        // The rows read before a damaged page are printed; the status says they are not all.
        for (const TSite& site : page)
            if (site.archived == archived)
                out << EscapeControlCharacters(site.name) << '\t'
                    << EscapeControlCharacters(site.address) << '\t'
                    << EscapeControlCharacters(site.contact) << '\t' << PanelCaption(site.panelType)
                    << '\n';
        if (Failed(sites, err))
            return kCliFailure;
        // The count is of rows fetched, not of rows printed. A short page is the last one: with
        // 4000 matching sites the pages hold 2000, 2000 and 0 rows, and the empty page leaves here
        // before back() is called on it.
        if (static_cast<int>(page.size()) < kPage)
            break;
        // The row can be moved out, as the page has been printed and is dropped at the end of this
        // pass.
        start.anchor = std::move(page.back());
    }
    return kCliOk;
}

// Prints the versions of one site with the same paging as the site list, but the position is a
// version number and not a row.
int HistoryCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TParsedSite parsed;
    ParseSiteCommand(parsed, QStringLiteral("history"), arguments, {kArchivedOption}, 1, 1, out,
                     err);
    if (parsed.status)
        return *parsed.status;
    const bool archived = parsed.parser.isSet(kArchivedOption);
    TSiteRegister sites;
    const TSiteWatchdog watchdog(sites);
    const std::optional<TSite> site = OpenSite(sites, parsed.parser.positionalArguments()[0], err);
    if (!site)
        return kCliFailure;
    constexpr int kPage = 2000;
    // 0 sets no upper bound, so the first page begins with the newest version; real version
    // numbers start at 1.
    for (int olderThan = 0;;) {
        const std::vector<TSiteVersion> page = sites.Versions(site->id, olderThan, kPage, archived);
        for (const TSiteVersion& version : page)
            if (version.archived == archived)
                out << version.number << '\t'
                    << version.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t'
                    << VersionSourceText(version.source) << '\t' << PanelCaption(version.panelType)
                    << '\t' << EscapeControlCharacters(version.who) << '\t'
                    << EscapeControlCharacters(version.comment) << '\n';
        if (Failed(sites, err))
            return kCliFailure;
        if (static_cast<int>(page.size()) < kPage)
            break;
        // Relies on the newest-first order, in which the last row has the smallest number. With
        // versions 2500 to 1 the first page ends at 501, the next call asks for those older than
        // 501, gets 500 rows and ends the loop.
        olderThan = page.back().number;
    }
    return kCliOk;
}

// Writes the record of one stored version to a configuration file. A successful export prints
// nothing; the exit status is the answer.
int ExportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TParsedSite parsed;
    const QCommandLineOption versionOption(QStringLiteral("version"), QString(),
                                           QStringLiteral("N"));
    ParseSiteCommand(parsed, QStringLiteral("export"), arguments, {versionOption}, 2, 2, out, err);
    if (parsed.status)
        return *parsed.status;
    // 0 asks LoadSiteVersion for the newest version. VersionNumberOf refuses 0, so a typed
    // --version 0 is a usage error and does not pass for the default.
    int number = 0;
    if (parsed.parser.isSet(versionOption)) {
        const std::optional<int> given = VersionNumberOf(parsed.parser.value(versionOption));
        if (!given)
            return Usage(err, QStringLiteral("export"),
                         QStringLiteral("--version ждёт номер версии (1, 2, ...)"));
        number = *given;
    }
    const QStringList positional = parsed.parser.positionalArguments();
    // Checked before the version is loaded, so a refused output path ends as a usage error whether
    // or not the site exists.
    if (const std::optional<int> refused =
            RefuseOutput(QStringLiteral("export"), positional[1], err))
        return *refused;
    const std::optional<TSiteVersionOf> found = LoadSiteVersion(positional[0], number, err);
    if (!found)
        return kCliFailure;
    const TSiteVersion* version = &found->version;
    const QByteArray& bytes = version->record;
    // The span points into the bytes held by found and copies nothing, so found has to stay alive
    // until the file is saved. LoadSiteVersion has already matched the size to the panel type.
    const TConstRecordSpan record(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size()));
    if (!SaveConfigFile(positional[1], version->panelType, record)) {
        err << QStringLiteral("Ошибка в процессе сохранения файла конфигурации.") << '\n'
            << positional[1] << '\n';
        return kCliFailure;
    }
    return kCliOk;
}

// archive and restore: the site, or one version of it, out of the lists or back.
int ArchiveCommand(const QString& command, const QStringList& arguments, QTextStream& out,
                   QTextStream& err) {
    TParsedSite parsed;
    const QCommandLineOption versionOption(QStringLiteral("version"), QString(),
                                           QStringLiteral("N"));
    ParseSiteCommand(parsed, command, arguments, {versionOption}, 1, 1, out, err);
    if (parsed.status)
        return *parsed.status;
    // Here 0 means the site itself, not its newest version as in export.
    int number = 0;
    if (parsed.parser.isSet(versionOption)) {
        const std::optional<int> given = VersionNumberOf(parsed.parser.value(versionOption));
        if (!given)
            return Usage(err, command, QStringLiteral("--version ждёт номер версии (1, 2, ...)"));
        number = *given;
    }
    // RunSiteCommand passes just archive and restore, so whatever is not archive is a restore.
    const bool archive = command == QLatin1String("archive");
    TSiteRegister sites;
    const TSiteWatchdog watchdog(sites);
    const std::optional<TSite> site = OpenSite(sites, parsed.parser.positionalArguments()[0], err);
    if (!site)
        return kCliFailure;
    const QString name = EscapeControlCharacters(site->name);
    // One result serves both cases; the messages below look at number again to tell a version from
    // the whole site.
    const bool done = number > 0 ? sites.SetVersionArchived(site->id, number, archive)
                                 : sites.SetSiteArchived(site->id, archive);
    if (!done) {
        if (!Failed(sites, err))
            err << QStringLiteral("У объекта \"%1\" нет версии %2.").arg(name).arg(number) << '\n';
        return kCliFailure;
    }
    // The number is filled in before the name. The name goes in last, so a percent sign and digit
    // inside it are not taken for a placeholder.
    if (number > 0)
        out << (archive ? QStringLiteral("Версия %1 объекта \"%2\" убрана в архив")
                        : QStringLiteral("Версия %1 объекта \"%2\" возвращена из архива"))
                   .arg(number)
                   .arg(name)
            << '\n';
    else
        out << (archive ? QStringLiteral("Объект \"%1\" убран в архив")
                        : QStringLiteral("Объект \"%1\" возвращён из архива"))
                   .arg(name)
            << '\n';
    return kCliOk;
}

// Checks the name and the type before the register is opened, then adds a site without any
// version.
int SiteAddCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    const QString command = QStringLiteral("site-add");
    TParsedSite parsed;
    const QCommandLineOption addressOption(QStringLiteral("address"), QString(),
                                           QStringLiteral("A"));
    const QCommandLineOption contactOption(QStringLiteral("contact"), QString(),
                                           QStringLiteral("C"));
    const QCommandLineOption typeOption(QStringLiteral("type"), QString(), QStringLiteral("T"));
    ParseSiteCommand(parsed, command, arguments, {addressOption, contactOption, typeOption}, 1, 1,
                     out, err);
    if (parsed.status)
        return *parsed.status;
    const QCommandLineParser& parser = parsed.parser;
    TSite site;
    // Trimmed before the test, so a name made of blanks is refused as empty.
    site.name = parser.positionalArguments()[0].trimmed();
    if (site.name.isEmpty())
        return Usage(err, command, QStringLiteral("у объекта нет имени"));
    site.address = parser.value(addressOption).trimmed();
    site.contact = parser.value(contactOption).trimmed();
    // -1 marks a site with no type given; a type name that is not known is refused below, so it
    // cannot end up stored as "no type".
    site.panelType = -1;
    if (parser.isSet(typeOption)) {
        site.panelType = PanelTypeOfName(parser.value(typeOption));
        if (site.panelType < 0)
            return Usage(err, command,
                         QStringLiteral("неизвестный тип прибора '%1'")
                             .arg(EscapeControlCharacters(parser.value(typeOption))));
    }
    TSiteRegister sites;
    const TSiteWatchdog watchdog(sites);
    if (!OpenRegister(sites, err))
        return kCliFailure;
    // A damaged register is told with its general message; any other refusal carries the
    // register's own reason.
    if (!sites.AddSite(site)) {
        err << (sites.Damaged() ? sites.UnavailableMessage()
                                : QStringLiteral("Объект не добавлен: %1").arg(sites.ErrorText()))
            << '\n';
        return kCliFailure;
    }
    out << QStringLiteral("Объект \"%1\" добавлен").arg(EscapeControlCharacters(site.name)) << '\n';
    return kCliOk;
}

// The constructor copies the bytes, so the result does not depend on the life of the vector.
QByteArray BytesOf(const std::vector<std::uint8_t>& record) {
    return QByteArray(reinterpret_cast<const char*>(record.data()),
                      static_cast<qsizetype>(record.size()));
}

// ImportConfigFolder does the recording and returns a result for each file; this command prints
// them and counts. A file that was not recorded does not hide the results of the others, but it
// turns the exit status into a failure.
int ImportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TParsedSite parsed;
    const QCommandLineOption siteOption(kSiteOption, QString(), QStringLiteral("NAME"));
    ParseSiteCommand(parsed, QStringLiteral("import"), arguments, {siteOption}, 1, 1, out, err);
    if (parsed.status)
        return *parsed.status;
    // value() is empty both for a missing option and for an empty name. Without this test an empty
    // --site would be taken as no site given, and the files would go to sites named after them.
    if (parsed.parser.isSet(siteOption) && parsed.parser.value(siteOption).isEmpty())
        return Usage(err, QStringLiteral("import"), QStringLiteral("--site ждёт имя объекта"));
    const QDir dir(parsed.parser.positionalArguments()[0]);
    if (!dir.exists()) {
        err << QStringLiteral("Папка \"%1\" не найдена.").arg(dir.path()) << '\n';
        return kCliFailure;
    }
    TSiteRegister sites;
    const TSiteWatchdog watchdog(sites);
    if (!OpenRegister(sites, err))
        return kCliFailure;
    int recorded = 0;
    int skipped = 0;
    for (const TImportedFile& file :
         ImportConfigFolder(sites, dir.path(), parsed.parser.value(siteOption))) {
        const QString name = EscapeControlCharacters(file.fileName);
        // Version numbers start at 1, so 0 marks a file that was not recorded, and error then
        // holds the reason.
        if (file.number == 0) {
            err << name << ": " << file.error << '\n';
            ++skipped;
            continue;
        }
        out << name << ": "
            << QStringLiteral("записано в объект \"%1\", версия %2")
                   .arg(EscapeControlCharacters(file.siteName))
                   .arg(file.number)
            << '\n';
        ++recorded;
    }
    // With five files of which one is refused, this prints 4 and 1 and the status is kCliFailure.
    // With no results at all it prints 0 and 0 and the status is kCliOk.
    out << QStringLiteral("записано файлов: %1, пропущено: %2").arg(recorded).arg(skipped) << '\n';
    if (sites.Damaged())
        err << sites.UnavailableMessage() << '\n';
    return skipped > 0 ? kCliFailure : kCliOk;
}

// read and write with --site: the command runs as without it, then its file becomes a
// version of the site. The site is checked first, so that nothing is transferred for a
// version that could not be recorded.
int RecordingCommand(const QString& command, const QStringList& arguments, QTextStream& out,
                     QTextStream& err, const TCliRun& run) {
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption siteOption(kSiteOption, QString(), QStringLiteral("NAME"));
    // These have to match the options of read and write. One that is missing here makes the parse
    // fail, and the command is then run without --site and records nothing; a new option also has
    // to be passed on in the list rebuilt below.
    parser.addOptions({siteOption,
                       QCommandLineOption(QStringLiteral("port"), QString(), QStringLiteral("P")),
                       QCommandLineOption(QStringLiteral("type"), QString(), QStringLiteral("T")),
                       QCommandLineOption(QStringLiteral("verify"))});
    // A missing or empty name would silently record nothing.
    for (int i = 0; i < arguments.size(); ++i)
        if ((arguments[i] == QLatin1String("--site") &&
             (i + 1 == arguments.size() || arguments[i + 1].isEmpty())) ||
            arguments[i] == QLatin1String("--site="))
            return Usage(err, command, QStringLiteral("--site ждёт имя объекта"));
    // Usage errors and help are the command's own: it runs without --site and says them.
    if (!parser.parse(QStringList{QStringLiteral("zorkan-cli")} + arguments) ||
        parser.positionalArguments().size() != 1 || parser.value(siteOption).isEmpty() ||
        arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        // The raw list is filtered by hand, because the parser may have failed on it. The two-part
        // form drops the option and the name after it, the "=" form a single element: --site A
        // --help becomes read --help.
        QStringList without{command};
        for (int i = 0; i < arguments.size(); ++i) {
            if (arguments[i] == QLatin1String("--site"))
                ++i;
            else if (!arguments[i].startsWith(QLatin1String("--site=")))
                without << arguments[i];
        }
        return run(without);
    }
    const QString name = parser.value(siteOption);
    // The register opened here is kept through the transfer and records the version afterwards.
    TSiteRegister sites;
    const TSiteWatchdog watchdog(sites);
    const std::optional<TSite> site = OpenSite(sites, name, err);
    if (!site)
        return kCliFailure;

    // Rebuilt from the parsed values, so each option appears at most once, in its long form and
    // ahead of the path: --port=P is passed on as --port P.
    QStringList without{command};
    if (parser.isSet(QStringLiteral("port")))
        without << QStringLiteral("--port") << parser.value(QStringLiteral("port"));
    if (parser.isSet(QStringLiteral("type")))
        without << QStringLiteral("--type") << parser.value(QStringLiteral("type"));
    if (parser.isSet(QStringLiteral("verify")))
        without << QStringLiteral("--verify");
    const QString path = parser.positionalArguments().first();
    without << path;
    const int status = run(without);
    // Any status but success is handed on unchanged, and no version is recorded.
    if (status != kCliOk)
        return status;

    // The file is loaded from disk for both commands, so the version gets the record in the file,
    // and its panel type comes from there and not from --type.
    const std::optional<TLoadedFile> file = LoadConfigFile(path, err);
    const bool read = command == QLatin1String("read");
    const std::optional<TSiteVersion> version =
        file ? sites.AddVersion(site->id, file->code, BytesOf(file->record),
                                read ? TVersionSource::Read : TVersionSource::Written)
             : std::nullopt;
    // The transfer is done by now; the failure status speaks of the recording. When the file did
    // not load, its reason is already on err and only the path is repeated. The two-argument arg
    // fills both places in one pass, so a percent sign in the name is not read as a placeholder.
    if (!version) {
        err << QStringLiteral("Версия не записана в объект \"%1\": %2")
                   .arg(name, file ? sites.ErrorText() : path)
            << '\n';
        return kCliFailure;
    }
    out << QStringLiteral("записано в объект \"%1\", версия %2").arg(name).arg(version->number)
        << '\n';
    return kCliOk;
}

// Looks at the raw arguments, as the choice of handler comes before any parsing. Both spellings
// count, while a longer option that merely begins with --site does not.
bool HasSiteOption(const QStringList& arguments) {
    for (const QString& argument : arguments)
        if (argument == QLatin1String("--site") || argument.startsWith(QLatin1String("--site=")))
            return true;
    return false;
}

} // namespace

// toInt reports failure for text that is no number and for one too large for an int; the range
// test refuses the rest. "3" gives 3, while "0", "-2" and "3a" give nothing.
std::optional<int> VersionNumberOf(const QString& text) {
    bool ok = false;
    const int number = text.toInt(&ok);
    if (!ok || number < 1)
        return std::nullopt;
    return number;
}

// Opens a register of its own for the one lookup and returns copies of the site and the version,
// so the result stays valid after that register is gone.
std::optional<TSiteVersionOf> LoadSiteVersion(const QString& siteName, int number,
                                              QTextStream& err) {
    TSiteRegister sites;
    const TSiteWatchdog watchdog(sites);
    const std::optional<TSite> site = OpenSite(sites, siteName, err);
    if (!site)
        return std::nullopt;
    const std::optional<TSiteVersion> version = sites.Version(site->id, number);
    // The register's failure is ruled out first; after that an empty result really means that
    // there is no such version.
    if (!version && Failed(sites, err))
        return std::nullopt;
    if (!version) {
        err << (number > 0
                    ? QStringLiteral("У объекта \"%1\" нет версии %2.").arg(site->name).arg(number)
                    : QStringLiteral("У объекта \"%1\" нет версий.").arg(site->name))
            << '\n';
        return std::nullopt;
    }
    // A version holds what it held when it was recorded; a damaged one is not used.
    if (version->record.size() != RecordSizeOf(version->panelType)) {
        err << QStringLiteral("Версия %1 объекта \"%2\" повреждена.")
                   .arg(version->number)
                   .arg(site->name)
            << '\n';
        return std::nullopt;
    }
    return TSiteVersionOf{*site, *version};
}

// Nothing as a result tells the caller that the command is its own to run. That covers read and
// write without --site, and help for a name that is not in the table.
std::optional<int> RunSiteCommand(const QString& command, const QStringList& arguments,
                                  QTextStream& out, QTextStream& err, const TCliRun& run) {
    if (command == QLatin1String("help") && arguments.size() == 1)
        for (const auto& help : kSiteHelp)
            if (arguments[0] == QLatin1String(help.command)) {
                out << help.text;
                return kCliOk;
            }
    if (command == QLatin1String("sites"))
        return SitesCommand(arguments, out, err);
    if (command == QLatin1String("history"))
        return HistoryCommand(arguments, out, err);
    if (command == QLatin1String("export"))
        return ExportCommand(arguments, out, err);
    if (command == QLatin1String("import"))
        return ImportCommand(arguments, out, err);
    if (command == QLatin1String("site-add"))
        return SiteAddCommand(arguments, out, err);
    if (command == QLatin1String("archive") || command == QLatin1String("restore"))
        return ArchiveCommand(command, arguments, out, err);
    // The callback is needed just here: the transfer belongs to the caller, and this side adds the
    // recording.
    if ((command == QLatin1String("read") || command == QLatin1String("write")) &&
        HasSiteOption(arguments))
        return RecordingCommand(command, arguments, out, err, run);
    return std::nullopt;
}

// Reads the database setting and does not open the register. An empty refusal lets the path go on
// to the second test; otherwise its text becomes the usage error.
std::optional<int> RefuseOutput(const QString& command, const QString& path, QTextStream& err) {
    if (const QString refusal = SiteRegisterFileRefusal(path, ReadSiteDatabaseSetting());
        !refusal.isEmpty())
        return Usage(err, command, refusal);
    if (IsOtherThanRegularFile(path))
        return Usage(err, command, NotRegularFileText(path));
    return std::nullopt;
}

QString SiteCommandsHelp() {
    QString text = QStringLiteral("\nОбъекты (база объектов и версий конфигуратора):\n");
    // The indent and the line break are added here, so the table entries carry neither.
    for (const auto& help : kSiteHelp)
        text += QStringLiteral("  ") + QString::fromUtf8(help.usage) + QLatin1Char('\n');
    // read and write have no entry in the table, so their --site form gets its line by hand.
    text += QStringLiteral("  read и write с --site ОБЪЕКТ: файл становится версией объекта.\n");
    return text;
}
} // namespace zorkan
