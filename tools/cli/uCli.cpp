#include "uCli.h"

#include "core/uBlockMap.h"
#include "core/uConfigFile.h"
#include "core/uPanelTypes.h"
#include "link/uAdapter.h"
#include "link/uTransfer.h"
#include "platform/uComPort.h"
#include "platform/uFileIO.h"
#include "platform/uSettings.h"
#include "uCliFile.h"
#include "uCliSites.h"
#include "uRecordText.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QProcess>
#include <QTextStream>
#include <array>
#include <optional>
#include <vector>

namespace zorkan {

namespace {

// The system's own texts.
const QString kPortFailedText = QStringLiteral("Внимание! Ошибка инициализации COM порта.");
const QString kReadSelectFailedText = QStringLiteral("Ошибка в процессе считывания конфигурации.");
const QString kWriteSelectFailedText = QStringLiteral("Ошибка в процессе записи конфигурации.");
const QString kSaveFailedText = QStringLiteral("Ошибка в процессе сохранения файла конфигурации.");

constexpr int kTransferIntervalTimeoutMs = 2000;

struct TTypeName {
    const char* name;
    PanelTypeCode code;
};
constexpr std::array<TTypeName, 7> kTypeNames{{
    {"lasta", ptLasta},
    {"orvel", ptOrvel},
    {"melorn", ptMelorn},
    {"timbra", ptTimbra},
    {"timbra2", ptTimbra2},
    {"sorma-console", ptSormaConsole},
    {"sorma-keyboard", ptSormaKeyboard},
}};

QString TypeNameList() {
    QStringList names;
    for (const auto& entry : kTypeNames)
        names << QString::fromLatin1(entry.name);
    return names.join(QStringLiteral(", "));
}

QString Caption(int code) {
    const auto info = FindPanelType(code);
    return info ? QString::fromUtf8(info->caption) : QString();
}

const QString kGeneralHelp = QStringLiteral(
    "Usage: zorkan-cli COMMAND [OPTIONS] ARGUMENTS\n"
    "\n"
    "Commands:\n"
    "  read    --type TYPE [--port PORT] FILE.dat   read a panel into a configuration file\n"
    "  write   [--port PORT] [--verify] FILE.dat    write a configuration file into the panel\n"
    "  verify  [--port PORT] FILE.dat               compare the panel with a file\n"
    "  dump    FILE.dat                             print a file region by region\n"
    "  diff    A.dat B.dat                          print the regions in which two files differ\n"
    "  report  FILE.dat OUT.pdf                     render the programming window's pages to PDF\n"
    "\n"
    "'zorkan-cli COMMAND --help' describes a command. PORT defaults to the configurator's\n"
    "\"COM port\" setting. Exit status: 0 success, 1 a difference (verify, diff), 2 a usage\n"
    "error, 3 a link or file failure.\n");

struct TCommandHelp {
    const char* command;
    const char* text;
};
constexpr TCommandHelp kCommandHelp[] = {
    {"read", "Usage: zorkan-cli read --type TYPE [--port PORT] FILE.dat\n"
             "Reads the panel plugged into the adapter and saves its configuration as FILE.dat.\n"
             "TYPE is one of: %TYPES%.\n"},
    {"write", "Usage: zorkan-cli write [--port PORT] [--verify] FILE.dat\n"
              "Writes FILE.dat into the panel; the panel type is the file's type byte.\n"
              "--verify reads the panel back afterwards and reports the blocks that differ.\n"},
    {"verify", "Usage: zorkan-cli verify [--port PORT] FILE.dat\n"
               "Reads the panel and reports the blocks and record regions in which it\n"
               "differs from FILE.dat; exit status 1 when it does. Nothing is written.\n"},
    {"dump", "Usage: zorkan-cli dump FILE.dat\n"
             "Prints the file's record region by region: offsets, bytes, items, key lists\n"
             "as key codes, the access code as its digits.\n"},
    {"diff", "Usage: zorkan-cli diff A.dat B.dat\n"
             "Prints every item, byte or key in which the records differ, by region name\n"
             "(A -> B); exit status 1 when they differ.\n"},
    {"report", "Usage: zorkan-cli report FILE.dat OUT.pdf\n"
               "Renders every page of the panel type's programming window, filled from the\n"
               "file, into a PDF: one page per tab, headed with the panel type, the file\n"
               "name and the date.\n"},
};

QString CommandHelp(const QString& command) {
    for (const auto& help : kCommandHelp)
        if (command == QLatin1String(help.command))
            return QString::fromLatin1(help.text).replace(QStringLiteral("%TYPES%"),
                                                          TypeNameList());
    return kGeneralHelp;
}

int UsageError(QTextStream& err, const QString& text, const QString& command = QString()) {
    err << "zorkan-cli: " << text << '\n';
    err << "Try 'zorkan-cli " << (command.isEmpty() ? QString() : command + QLatin1Char(' '))
        << "--help'.\n";
    return kCliUsage;
}

// Block progress on stderr, one line rewritten in place.
class TCliProgress : public ITransferProgress {
public:
    TCliProgress(QTextStream& err, bool enabled, QString verb)
        : err_(err), enabled_(enabled), verb_(std::move(verb)) {}
    void Begin(int maximum) override {
        maximum_ = maximum;
        position_ = 0;
        Show();
    }
    void Advance() override {
        ++position_;
        Show();
    }
    void End() override {
        if (enabled_) {
            err_ << '\n';
            err_.flush();
        }
    }

private:
    void Show() {
        if (!enabled_)
            return;
        err_ << '\r' << verb_ << ' ' << position_ << '/' << maximum_;
        err_.flush();
    }
    QTextStream& err_;
    bool enabled_;
    QString verb_;
    int maximum_ = 0;
    int position_ = 0;
};

// The port opened and the adapter probed as at the configurator's start-up, with the
// transfer time-outs for the length of the command.
class TPanelSession {
public:
    ~TPanelSession() {
        if (port_.IsOpen()) {
            port_.SetReadIntervalTimeout(0);
            port_.Close();
        }
    }

    bool Open(const QString& portName, QTextStream& err, const QString& selectFailedText) {
        port_.SetPortName(portName);
        if (!port_.Open()) {
            err << kPortFailedText << '\n' << portName << '\n';
            return false;
        }
        const TCheckResult check = link_.CheckAdapter();
        switch (check) {
        case TCheckResult::Ok:
            break;
        case TCheckResult::PortError:
            err << kPortFailedText << '\n' << portName << '\n';
            return false;
        case TCheckResult::Failed:
            err << selectFailedText << '\n';
            return false;
        case TCheckResult::NoAdapter:
        case TCheckResult::NoPanel:
            err << CheckAdapterWarning(check) << '\n';
            return false;
        }
        port_.SetReadIntervalTimeout(kTransferIntervalTimeoutMs);
        return true;
    }

    TAdapterLink& Link() { return link_; }

private:
    TComPort port_;
    TAdapterLink link_{port_};
};

QString PortOf(const QCommandLineParser& parser) {
    if (parser.isSet(QStringLiteral("port")))
        return parser.value(QStringLiteral("port"));
    const TPortSetting setting = ReadPortSetting();
    if (!setting.keyExists)
        return QStringLiteral("COM1");
    return setting.portValue.value_or(QString());
}

bool ReadPanel(TPanelSession& session, int code, std::vector<std::uint8_t>& record,
               QTextStream& err, const TCliSettings& settings) {
    if (!session.Link().SelectDeviceType(code)) {
        err << kReadSelectFailedText << '\n';
        return false;
    }
    TCliProgress progress(err, settings.progress, QStringLiteral("read"));
    TTransferEngine engine(session.Link(), progress);
    record.assign(static_cast<std::size_t>(RecordSizeOf(code)), 0);
    if (engine.ReadImage(code, record))
        return true;
    err << kReadFailedMessage << '\n' << engine.LastFailureText() << '\n';
    return false;
}

// Compares the panel with the file block by block as a write would send them, then
// names the record bytes that differ.
int VerifyPanel(TPanelSession& session, const TLoadedFile& file, QTextStream& out, QTextStream& err,
                const TCliSettings& settings) {
    std::vector<std::uint8_t> panel;
    if (!ReadPanel(session, file.code, panel, err, settings))
        return kCliFailure;
    const TBlockMap& map = *FindBlockMap(file.code);
    const std::vector<TBlockStep> steps = TransferSteps(map);
    int differing = 0;
    for (const TBlockStep& step : steps) {
        if (EncodeBlock(map, step.block, file.record) == EncodeBlock(map, step.block, panel))
            continue;
        ++differing;
        out << "block " << step.block;
        if (*step.writePage)
            out << " (page " << QString::fromUtf8(step.writePage) << ')';
        out << " differs\n";
    }
    if (differing == 0)
        return kCliOk;
    // Record bytes that never reach the panel are not differences.
    std::vector<std::uint8_t> memory(kPanelMemorySize, 0);
    RecordToPanelImage(file.code, file.record, memory);
    std::vector<std::uint8_t> sent = panel;
    PanelImageToRecord(file.code, memory, sent);
    for (const QString& line : DiffRecords(file.code, sent, panel))
        out << "  " << line << '\n';
    out << differing << " of " << steps.size() << " blocks differ (file -> panel)\n";
    return kCliDiffers;
}

struct TParsed {
    QCommandLineParser parser;
    int status = -1; // set when the command is done (help or usage error)
};

// Parses a command's options; positional arguments must number exactly `positional`.
void Parse(TParsed& parsed, const QString& command, const QStringList& arguments,
           const QList<QCommandLineOption>& options, int positional, QTextStream& out,
           QTextStream& err) {
    QCommandLineParser& parser = parsed.parser;
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOptions(options);
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    if (!parser.parse(QStringList{QStringLiteral("zorkan-cli")} + arguments)) {
        parsed.status = UsageError(err, parser.errorText(), command);
        return;
    }
    if (parser.isSet(QStringLiteral("help"))) {
        out << CommandHelp(command);
        parsed.status = kCliOk;
        return;
    }
    if (parser.positionalArguments().size() != positional)
        parsed.status = UsageError(err,
                                   QStringLiteral("%1 expects %2 file argument%3")
                                       .arg(command)
                                       .arg(positional)
                                       .arg(positional == 1 ? QString() : QStringLiteral("s")),
                                   command);
}

const QCommandLineOption kPortOption(QStringLiteral("port"), QString(), QStringLiteral("PORT"));

int ReadCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
                const TCliSettings& settings) {
    TParsed parsed;
    Parse(parsed, QStringLiteral("read"), arguments,
          {kPortOption,
           QCommandLineOption(QStringLiteral("type"), QString(), QStringLiteral("TYPE"))},
          1, out, err);
    if (parsed.status >= 0)
        return parsed.status;
    const QCommandLineParser& parser = parsed.parser;
    if (!parser.isSet(QStringLiteral("type")))
        return UsageError(err, QStringLiteral("read needs --type (%1)").arg(TypeNameList()),
                          QStringLiteral("read"));
    const int code = PanelTypeOfName(parser.value(QStringLiteral("type")));
    if (code < 0)
        return UsageError(err,
                          QStringLiteral("unknown panel type '%1' (%2)")
                              .arg(parser.value(QStringLiteral("type")), TypeNameList()),
                          QStringLiteral("read"));
    TPanelSession session;
    if (!session.Open(PortOf(parser), err, kReadSelectFailedText))
        return kCliFailure;
    std::vector<std::uint8_t> record;
    if (!ReadPanel(session, code, record, err, settings))
        return kCliFailure;
    const QString path = parser.positionalArguments().first();
    if (!SaveFileAtomically(path, BuildConfigFile(code, record))) {
        err << kSaveFailedText << '\n' << path << '\n';
        return kCliFailure;
    }
    return kCliOk;
}

int WriteCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
                 const TCliSettings& settings) {
    TParsed parsed;
    Parse(parsed, QStringLiteral("write"), arguments,
          {kPortOption, QCommandLineOption(QStringLiteral("verify"))}, 1, out, err);
    if (parsed.status >= 0)
        return parsed.status;
    const QCommandLineParser& parser = parsed.parser;
    const std::optional<TLoadedFile> file =
        LoadConfigFile(parser.positionalArguments().first(), err);
    if (!file)
        return kCliFailure;
    TPanelSession session;
    if (!session.Open(PortOf(parser), err, kWriteSelectFailedText))
        return kCliFailure;
    if (!session.Link().SelectDeviceType(file->code)) {
        err << kWriteSelectFailedText << '\n';
        return kCliFailure;
    }
    {
        TCliProgress progress(err, settings.progress, QStringLiteral("write"));
        TTransferEngine engine(session.Link(), progress);
        if (!engine.WriteImage(file->code, file->record)) {
            err << kWriteFailedMessage << '\n' << engine.LastFailureText() << '\n';
            return kCliFailure;
        }
    }
    if (!parser.isSet(QStringLiteral("verify")))
        return kCliOk;
    return VerifyPanel(session, *file, out, err, settings);
}

int VerifyCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
                  const TCliSettings& settings) {
    TParsed parsed;
    Parse(parsed, QStringLiteral("verify"), arguments, {kPortOption}, 1, out, err);
    if (parsed.status >= 0)
        return parsed.status;
    const std::optional<TLoadedFile> file =
        LoadConfigFile(parsed.parser.positionalArguments().first(), err);
    if (!file)
        return kCliFailure;
    TPanelSession session;
    if (!session.Open(PortOf(parsed.parser), err, kReadSelectFailedText))
        return kCliFailure;
    return VerifyPanel(session, *file, out, err, settings);
}

int DumpCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TParsed parsed;
    Parse(parsed, QStringLiteral("dump"), arguments, {}, 1, out, err);
    if (parsed.status >= 0)
        return parsed.status;
    const QString path = parsed.parser.positionalArguments().first();
    const std::optional<TLoadedFile> file = LoadConfigFile(path, err);
    if (!file)
        return kCliFailure;
    out << QFileInfo(path).fileName() << ": " << Caption(file->code) << " (type " << file->code
        << ", " << NameOfPanelType(file->code) << "), " << file->record.size() << " record bytes\n";
    for (const QString& line : DumpRecord(file->code, file->record))
        out << line << '\n';
    return kCliOk;
}

int DiffCommand(const QStringList& arguments, QTextStream& out, QTextStream& err) {
    TParsed parsed;
    Parse(parsed, QStringLiteral("diff"), arguments, {}, 2, out, err);
    if (parsed.status >= 0)
        return parsed.status;
    const QStringList paths = parsed.parser.positionalArguments();
    const std::optional<TLoadedFile> a = LoadConfigFile(paths.at(0), err);
    const std::optional<TLoadedFile> b = a ? LoadConfigFile(paths.at(1), err) : std::nullopt;
    if (!a || !b)
        return kCliFailure;
    bool differs = false;
    if (a->code != b->code) {
        differs = true;
        out << "TypeCode: " << a->code << " (" << Caption(a->code) << ") -> " << b->code << " ("
            << Caption(b->code) << ")\n";
    }
    if (a->kind != b->kind) {
        out << "the records belong to different panel types and are not compared\n";
        return kCliDiffers;
    }
    const QStringList lines = DiffRecords(a->code, a->record, b->record);
    for (const QString& line : lines)
        out << line << '\n';
    return differs || !lines.isEmpty() ? kCliDiffers : kCliOk;
}

int ReportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
                  const TCliSettings& settings) {
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << CommandHelp(QStringLiteral("report"));
        return kCliOk;
    }
    out.flush();
    err.flush();
    // The report needs the widgets; the rest of the tool runs without them.
    const int status = QProcess::execute(settings.reportTool, arguments);
    if (status < 0) {
        err << "zorkan-cli: cannot run " << settings.reportTool << '\n';
        return kCliFailure;
    }
    return status;
}

} // namespace

int PanelTypeOfName(const QString& name) {
    for (const auto& entry : kTypeNames)
        if (name == QLatin1String(entry.name))
            return entry.code;
    return -1;
}

QString NameOfPanelType(int panelTypeCode) {
    for (const auto& entry : kTypeNames)
        if (entry.code == panelTypeCode)
            return QString::fromLatin1(entry.name);
    return QString();
}

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err,
           const TCliSettings& settings) {
    if (arguments.isEmpty())
        return UsageError(err, QStringLiteral("no command given"));
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    if (const std::optional<int> status =
            RunSiteCommand(command, rest, out, err, [&](const QStringList& line) {
                return RunCli(line, out, err, settings);
            }))
        return *status;
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        out << (rest.isEmpty() ? kGeneralHelp + SiteCommandsHelp() : CommandHelp(rest.first()));
        return kCliOk;
    }
    if (command == QLatin1String("read"))
        return ReadCommand(rest, out, err, settings);
    if (command == QLatin1String("write"))
        return WriteCommand(rest, out, err, settings);
    if (command == QLatin1String("verify"))
        return VerifyCommand(rest, out, err, settings);
    if (command == QLatin1String("dump"))
        return DumpCommand(rest, out, err);
    if (command == QLatin1String("diff"))
        return DiffCommand(rest, out, err);
    if (command == QLatin1String("report"))
        return ReportCommand(rest, out, err, settings);
    return UsageError(err, QStringLiteral("unknown command '%1'").arg(command));
}

} // namespace zorkan
