#include "uCliSites.h"

#include "core/uConfigFile.h"
#include "core/uPanelTypes.h"
#include "platform/uFileIO.h"
#include "sites/uSiteImport.h"
#include "sites/uSiteRegister.h"
#include "uCliFile.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace zorkan {

namespace {

struct TSiteHelp {
    const char* command;
    const char* usage;
    const char* text;
};
constexpr TSiteHelp kSiteHelp[] = {
    {"sites", "sites   [SEARCH]                             list the sites (name, address)",
     "Usage: zorkan-cli sites [SEARCH]\n"
     "Lists the sites of the register, one a line: name, address, contact and panel type,\n"
     "separated by tabs. SEARCH keeps the sites whose name or address holds it (any case).\n"},
    {"history", "history SITE                                 the site's versions, newest first",
     "Usage: zorkan-cli history SITE\n"
     "Lists the configuration versions of the site, newest first: number, time, how it\n"
     "came, panel type, operator and comment, separated by tabs.\n"},
    {"export", "export  SITE [--version N] FILE.dat          a version (default: newest) as a file",
     "Usage: zorkan-cli export SITE [--version N] FILE.dat\n"
     "Saves a version of the site (the newest unless --version N) as a configuration file.\n"},
    {"import", "import  [--site NAME] DIR                    every *.dat file of DIR as a version",
     "Usage: zorkan-cli import [--site NAME] DIR\n"
     "Records every configuration file (*.dat) of DIR as a version of the site named by the\n"
     "file's name, or of the site NAME; a site that is not there yet is created.\n"},
};

const QString kSiteOption = QStringLiteral("site");

int Usage(QTextStream& err, const QString& command, const QString& text) {
    err << "zorkan-cli: " << text << '\n' << "Try 'zorkan-cli " << command << " --help'.\n";
    return kCliUsage;
}

QString PanelCaption(int code) {
    const auto info = FindPanelType(code);
    return info ? QString::fromUtf8(info->caption) : QString();
}

// The register from the settings, or its message on stderr.
bool OpenRegister(TSiteRegister& sites, QTextStream& err) {
    if (sites.Open())
        return true;
    err << sites.UnavailableMessage() << '\n';
    return false;
}

std::optional<TSite> FindSite(TSiteRegister& sites, const QString& name, QTextStream& err) {
    const std::optional<TSite> site = sites.SiteByName(name);
    if (!site)
        err << QStringLiteral("Объект \"%1\" не найден.").arg(name) << '\n';
    return site;
}

struct TParsedSite {
    QCommandLineParser parser;
    std::optional<int> status; // help shown or a usage error
};

void ParseSiteCommand(TParsedSite& parsed, const QString& command, const QStringList& arguments,
                      const QList<QCommandLineOption>& options, int minPositional,
                      int maxPositional, QTextStream& out, QTextStream& err) {
    QCommandLineParser& parser = parsed.parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOptions(options);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    if (!parser.parse(QStringList{QStringLiteral("zorkan-cli")} + arguments)) {
        parsed.status = Usage(err, command, parser.errorText());
        return;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        for (const auto& help : kSiteHelp)
            if (command == QLatin1String(help.command))
                out << help.text;
        parsed.status = kCliOk;
        return;
    }
    const auto count = parser.positionalArguments().size();
    if (count < minPositional || count > maxPositional)
        parsed.status = Usage(err, command, QStringLiteral("wrong number of arguments"));
}

int SitesCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TParsedSite parsed;
    ParseSiteCommand(parsed, QStringLiteral("sites"), arguments, {}, 0, 1, out, err);
    if (parsed.status)
        return *parsed.status;
    const QStringList positional = parsed.parser.positionalArguments();
    const QString filter = positional.isEmpty() ? QString() : positional.first();
    TSiteRegister sites;
    if (!OpenRegister(sites, err))
        return kCliFailure;
    constexpr int kPage = 500;
    for (int offset = 0;; offset += kPage) {
        const std::vector<TSite> page = sites.FindSites(filter, offset, kPage);
        for (const TSite& site : page)
            out << site.name << '\t' << site.address << '\t' << site.contact << '\t'
                << PanelCaption(site.panelType) << '\n';
        if (static_cast<int>(page.size()) < kPage)
            break;
    }
    return kCliOk;
}

int HistoryCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TParsedSite parsed;
    ParseSiteCommand(parsed, QStringLiteral("history"), arguments, {}, 1, 1, out, err);
    if (parsed.status)
        return *parsed.status;
    TSiteRegister sites;
    if (!OpenRegister(sites, err))
        return kCliFailure;
    const std::optional<TSite> site = FindSite(sites, parsed.parser.positionalArguments()[0], err);
    if (!site)
        return kCliFailure;
    for (const TSiteVersion& version : sites.Versions(site->id))
        out << version.number << '\t'
            << version.when.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) << '\t'
            << VersionSourceText(version.source) << '\t' << PanelCaption(version.panelType) << '\t'
            << version.who << '\t' << version.comment << '\n';
    return kCliOk;
}

int ExportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TParsedSite parsed;
    const QCommandLineOption versionOption(QStringLiteral("version"), QString(),
                                           QStringLiteral("N"));
    ParseSiteCommand(parsed, QStringLiteral("export"), arguments, {versionOption}, 2, 2, out, err);
    if (parsed.status)
        return *parsed.status;
    int number = 0;
    if (parsed.parser.isSet(versionOption)) {
        bool ok = false;
        number = parsed.parser.value(versionOption).toInt(&ok);
        if (!ok || number < 1)
            return Usage(err, QStringLiteral("export"),
                         QStringLiteral("--version takes a version number (1, 2, ...)"));
    }
    const QStringList positional = parsed.parser.positionalArguments();
    TSiteRegister sites;
    if (!OpenRegister(sites, err))
        return kCliFailure;
    const std::optional<TSite> site = FindSite(sites, positional[0], err);
    if (!site)
        return kCliFailure;
    const std::optional<TSiteVersion> version = sites.Version(site->id, number);
    if (!version) {
        err << (number > 0
                    ? QStringLiteral("У объекта \"%1\" нет версии %2.").arg(site->name).arg(number)
                    : QStringLiteral("У объекта \"%1\" нет версий.").arg(site->name))
            << '\n';
        return kCliFailure;
    }
    // A version holds what it held when it was recorded; a damaged one is not exported.
    if (version->record.size() != RecordSizeOf(version->panelType)) {
        err << QStringLiteral("Версия %1 объекта \"%2\" повреждена.")
                   .arg(version->number)
                   .arg(site->name)
            << '\n';
        return kCliFailure;
    }
    const QByteArray& bytes = version->record;
    const TConstRecordSpan record(reinterpret_cast<const std::uint8_t*>(bytes.constData()),
                                  static_cast<std::size_t>(bytes.size()));
    if (!SaveFileAtomically(positional[1], BuildConfigFile(version->panelType, record))) {
        err << QStringLiteral("Ошибка в процессе сохранения файла конфигурации.") << '\n'
            << positional[1] << '\n';
        return kCliFailure;
    }
    return kCliOk;
}

QByteArray BytesOf(const std::vector<std::uint8_t>& record) {
    return QByteArray(reinterpret_cast<const char*>(record.data()),
                      static_cast<qsizetype>(record.size()));
}

int ImportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TParsedSite parsed;
    const QCommandLineOption siteOption(kSiteOption, QString(), QStringLiteral("NAME"));
    ParseSiteCommand(parsed, QStringLiteral("import"), arguments, {siteOption}, 1, 1, out, err);
    if (parsed.status)
        return *parsed.status;
    const QDir dir(parsed.parser.positionalArguments()[0]);
    if (!dir.exists()) {
        err << QStringLiteral("Папка \"%1\" не найдена.").arg(dir.path()) << '\n';
        return kCliFailure;
    }
    TSiteRegister sites;
    if (!OpenRegister(sites, err))
        return kCliFailure;
    int status = kCliOk;
    for (const TImportedFile& file :
         ImportConfigFolder(sites, dir.path(), parsed.parser.value(siteOption))) {
        if (file.number == 0) {
            err << file.fileName << ": " << file.error << '\n';
            status = kCliFailure;
            continue;
        }
        out << file.fileName << ": "
            << QStringLiteral("записано в объект \"%1\", версия %2")
                   .arg(file.siteName)
                   .arg(file.number)
            << '\n';
    }
    return status;
}

// read and write with --site: the command runs as without it, then its file becomes a
// version of the site. The site is checked first, so that nothing is transferred for a
// version that could not be recorded.
int RecordingCommand(const QString& command, const QStringList& arguments, QTextStream& out,
                     QTextStream& err, const TCliRun& run) {
    QCommandLineParser parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    const QCommandLineOption siteOption(kSiteOption, QString(), QStringLiteral("NAME"));
    parser.addOptions({siteOption,
                       QCommandLineOption(QStringLiteral("port"), QString(), QStringLiteral("P")),
                       QCommandLineOption(QStringLiteral("type"), QString(), QStringLiteral("T")),
                       QCommandLineOption(QStringLiteral("verify"))});
    // Errors and help are the command's own.
    if (!parser.parse(QStringList{QStringLiteral("zorkan-cli")} + arguments) ||
        parser.positionalArguments().size() != 1 || parser.value(siteOption).isEmpty()) {
        QStringList without;
        for (int i = 0; i < arguments.size(); ++i) {
            if (arguments[i] == QLatin1String("--site")) {
                ++i;
                continue;
            }
            if (!arguments[i].startsWith(QLatin1String("--site=")))
                without << arguments[i];
        }
        if (arguments.contains(QStringLiteral("--help")) ||
            arguments.contains(QStringLiteral("-h")))
            return run(QStringList{command} + without);
        return Usage(err, command, QStringLiteral("--site needs a site name and one FILE.dat"));
    }
    const QString name = parser.value(siteOption);
    TSiteRegister sites;
    if (!OpenRegister(sites, err))
        return kCliFailure;
    const std::optional<TSite> site = FindSite(sites, name, err);
    if (!site)
        return kCliFailure;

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
    if (status != kCliOk)
        return status;

    const std::optional<TLoadedFile> file = LoadConfigFile(path, err);
    const bool read = command == QLatin1String("read");
    const std::optional<TSiteVersion> version =
        file ? sites.AddVersion(site->id, file->code, BytesOf(file->record),
                                read ? TVersionSource::Read : TVersionSource::Written)
             : std::nullopt;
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

bool HasSiteOption(const QStringList& arguments) {
    for (const QString& argument : arguments)
        if (argument == QLatin1String("--site") || argument.startsWith(QLatin1String("--site=")))
            return true;
    return false;
}

} // namespace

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
    if ((command == QLatin1String("read") || command == QLatin1String("write")) &&
        HasSiteOption(arguments))
        return RecordingCommand(command, arguments, out, err, run);
    return std::nullopt;
}

QString SiteCommandsHelp() {
    QString text = QStringLiteral("\nSites (the configurator's register of sites and versions):\n");
    for (const auto& help : kSiteHelp)
        text += QStringLiteral("  ") + QString::fromUtf8(help.usage) + QLatin1Char('\n');
    text += QStringLiteral("  read and write take --site NAME: the file becomes a version of "
                           "the site.\n");
    return text;
}
} // namespace zorkan
