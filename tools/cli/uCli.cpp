/*
 * Turns a command line into work on a panel or its configuration files, and returns the exit
 * status. RunCli offers each line to the site commands first, then hands it to one command
 * function, which parses its options through Parse and stops early on help or a usage error.
 * Commands that talk to a panel load or check their files first, then open a TCliSession, whose
 * callbacks put progress and messages on the error stream. Dumps and comparisons come either as
 * record bytes, made here, or in words, made by a companion process started by RunReportTool,
 * which also makes the PDF report.
 */
#include "uCli.h"

#include "core/uBlockMap.h"
#include "core/uConfigFile.h"
#include "core/uPanelTypes.h"
#include "link/uPanelSession.h"
#include "platform/system/uFileIO.h"
#include "platform/system/uPort.h"
#include "platform/system/uSettings.h"
#include "platform/system/uVersion.h"
#include "uCliFile.h"
#include "uCliSites.h"
#include "uRecordText.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTextStream>
#include <array>
#include <optional>
#include <vector>

namespace zorkan {

namespace {

// The system's own texts.
const QString kSaveFailedText = QStringLiteral("Ошибка в процессе сохранения файла конфигурации.");

// The accepted values of --type, joined as "a, b, c". It serves both the help text and the errors
// of `read`, so the two name the same types.
QString TypeNameList() {
    QStringList names;
    for (const auto& type : PanelTypesInNameOrder())
        names << QString::fromLatin1(type.cliName);
    return names.join(QStringLiteral(", "));
}

// An unknown code gives an empty string rather than an error. The caption is UTF-8, while the
// command-line name of a type is plain Latin-1.
QString Caption(int code) {
    const auto info = FindPanelType(code);
    return info ? QString::fromUtf8(info->caption) : QString();
}

// Also the answer to help about a command that kCommandHelp doesn't list. RunCli appends the site
// commands' help when no command is named, so they aren't repeated in this text.
const QString kGeneralHelp =
    QStringLiteral("Использование: zorkan-cli КОМАНДА [ПАРАМЕТРЫ] ФАЙЛЫ\n"
                   "\n"
                   "Команды:\n"
                   "  read    --type ТИП [--port ПОРТ] FILE.dat   считать прибор в файл\n"
                   "  write   [--port ПОРТ] [--verify] FILE.dat   записать файл в прибор\n"
                   "  verify  [--port ПОРТ] FILE.dat              сравнить прибор с файлом\n"
                   "  dump    [--bytes] FILE.dat                  все параметры файла\n"
                   "  diff    [--bytes] A.dat B.dat               различия двух файлов\n"
                   "  report  [--changed] [--note ТЕКСТ] FILE.dat OUT.pdf\n"
                   "          [--changed] [--note ТЕКСТ] --site ОБЪЕКТ [--version N] OUT.pdf\n"
                   "                                              отчёт о конфигурации (PDF)\n"
                   "\n"
                   "'zorkan-cli КОМАНДА --help' описывает команду, 'zorkan-cli --version'\n"
                   "называет версию программы. ПОРТ по умолчанию:\n"
                   "настройка \"COM port\" конфигуратора. Код выхода: 0 успех, 1 есть\n"
                   "различия (verify, diff), 2 ошибка вызова, 3 сбой связи или файла.\n");

// `text` is UTF-8 and may hold the placeholder %TYPES%, which CommandHelp fills in.
struct TCommandHelp {
    const char* command;
    const char* text;
};
// A command without an entry here still works, but its --help prints the general help. Keep a line
// that may grow past 80 columns in the form "name: words", since WrapHelpLine breaks no other
// line.
constexpr TCommandHelp kCommandHelp[] = {
    {"read", "Использование: zorkan-cli read --type ТИП [--port ПОРТ] FILE.dat\n"
             "Считывает прибор и сохраняет его конфигурацию в FILE.dat.\n"
             "ТИП: %TYPES%.\n"},
    {"write", "Использование: zorkan-cli write [--port ПОРТ] [--verify] FILE.dat\n"
              "Записывает FILE.dat в прибор; тип прибора задаёт байт типа файла.\n"
              "--verify затем считывает прибор и называет различия.\n"},
    {"verify", "Использование: zorkan-cli verify [--port ПОРТ] [--bytes] FILE.dat\n"
               "Считывает прибор и называет блоки и параметры, в которых он\n"
               "отличается от FILE.dat; код выхода 1, если отличается.\n"
               "--bytes: области записи и байты вместо параметров.\n"},
    {"dump", "Использование: zorkan-cli dump [--bytes] FILE.dat\n"
             "Печатает все параметры файла так, как их показывает окно\n"
             "программирования: страница › пункт › группа › параметр: значение.\n"
             "--bytes: области записи, смещения и байты.\n"},
    {"diff", "Использование: zorkan-cli diff [--bytes] A.dat B.dat\n"
             "Печатает каждый параметр, в котором файлы различаются (A → B);\n"
             "код выхода 1, если различаются.\n"
             "--bytes: области записи и байты (A -> B).\n"},
    {"report", "Использование: zorkan-cli report [--changed] [--note ТЕКСТ] FILE.dat OUT.pdf\n"
               "       zorkan-cli report [--changed] [--note ТЕКСТ] --site ОБЪЕКТ [--version N]\n"
               "                         OUT.pdf\n"
               "Пишет отчёт о конфигурации в PDF (A4): все страницы окна\n"
               "программирования, списки по пунктам, ключи таблицами, в конце подписи\n"
               "монтажника и заказчика.\n"
               "--changed: только параметры, отличные от новой конфигурации.\n"
               "--note: примечание в строке под подписями.\n"
               "--site: версия объекта (последняя или --version N) вместо файла; в отчёте\n"
               "имя, адрес и контакт объекта, номер и дата версии, примечания объекта.\n"},
};

// Help lines stay within a terminal's 80 columns: a line longer than that (the list of
// types, as types are added) goes on under its first name.
QString WrapHelpLine(const QString& line) {
    // Counted in QString's UTF-16 units, which for these Cyrillic and Latin texts is one per
    // column.
    constexpr int kColumns = 80;
    // The column after the first ": ". "ТИП: a, b" has it at 3, so the indent is 5; a line without
    // it gives -1 + 2 = 1, which the check below returns unwrapped.
    const int indent = int(line.indexOf(QStringLiteral(": "))) + 2;
    if (line.size() <= kColumns || indent < 2)
        return line;
    // The first line starts as the prefix alone, with its trailing space.
    QStringList lines{line.left(indent)};
    for (const QString& word : line.mid(indent).split(QLatin1Char(' '))) {
        // A line that still holds just its indent takes the next word with no space before it and
        // whatever its length, so an overlong word gets a line of its own instead of being split.
        // Otherwise the space counts too: at 77 characters a word of 2 makes 80 and stays, a word
        // of 3 makes 81 and moves down.
        const bool first = lines.back().size() == indent;
        if (!first && lines.back().size() + 1 + word.size() > kColumns)
            lines << QString(indent, QLatin1Char(' '));
        else if (!first)
            lines.back() += QLatin1Char(' ');
        // After a break, lines.back() is the new line of bare indent, so the word lands under the
        // first name.
        lines.back() += word;
    }
    return lines.join(QLatin1Char('\n'));
}

// Matches the name exactly, with no abbreviations or change of case.
QString CommandHelp(const QString& command) {
    for (const auto& help : kCommandHelp)
        if (command == QLatin1String(help.command)) {
            // The types go in before the split, so that wrapping measures the line with its real
            // list. The text ends in a newline, so the split leaves an empty last item, and the
            // join restores that newline.
            QStringList lines = QString::fromUtf8(help.text)
                                    .replace(QStringLiteral("%TYPES%"), TypeNameList())
                                    .split(QLatin1Char('\n'));
            for (QString& line : lines)
                line = WrapHelpLine(line);
            return lines.join(QLatin1Char('\n'));
        }
    return kGeneralHelp;
}

// Returns kCliUsage so that a caller can report and leave in one statement. With command "read"
// the hint is 'zorkan-cli read --help'; without a command it is 'zorkan-cli --help'.
int UsageError(QTextStream& err, const QString& text, const QString& command = QString()) {
    err << "zorkan-cli: " << text << '\n';
    err << QStringLiteral("Справка: 'zorkan-cli ")
        << (command.isEmpty() ? QString() : command + QLatin1Char(' ')) << "--help'.\n";
    return kCliUsage;
}

// Runs the companion that reads the programming windows; its output goes on to out
// and err, a companion stopped by a signal is a failure.
int RunReportTool(const TCliSettings& settings, const QStringList& arguments, QTextStream& out,
                  QTextStream& err) {
    // The arguments go to the program as a list, with no shell in between, so spaces and quotes in
    // paths or notes need no escaping.
    QProcess tool;
    tool.start(settings.reportTool, arguments);
    // -1 waits without a time limit. A start that fails, for instance because the program is not
    // there, ends here with the system's reason.
    if (!tool.waitForStarted(-1)) {
        err << QStringLiteral("zorkan-cli: не удаётся запустить %1: %2")
                   .arg(settings.reportTool, tool.errorString())
            << '\n';
        return kCliFailure;
    }
    // Ends the companion's standard input, so that a read from it would meet the end of the data
    // instead of waiting for more.
    tool.closeWriteChannel();
    // QProcess collects both streams during the wait, so a long output can't block the companion
    // on a full pipe. The text appears here once it has ended, all of its output before all of its
    // errors.
    tool.waitForFinished(-1);
    out << QString::fromUtf8(tool.readAllStandardOutput());
    err << QString::fromUtf8(tool.readAllStandardError());
    // exitCode() means nothing after a crash, so this check has to come before the return. What
    // the companion printed until then has already been passed on.
    if (tool.exitStatus() != QProcess::NormalExit) {
        err << QStringLiteral("zorkan-cli: %1 прерван")
                   .arg(QFileInfo(settings.reportTool).fileName())
            << '\n';
        return kCliFailure;
    }
    // Passed on unchanged, kCliDiffers and kCliUsage included; callers decide what those mean for
    // their own command.
    return tool.exitCode();
}

// Block progress on stderr, one line rewritten in place.
class TCliProgress : public ITransferProgress {
public:
    TCliProgress(QTextStream& err, bool enabled) : err_(err), enabled_(enabled) {}
    // Has to be set before Begin, which already shows the verb.
    void SetVerb(QString verb) { verb_ = std::move(verb); }
    void Begin(int maximum) override {
        maximum_ = maximum;
        position_ = 0;
        Show();
    }
    void Advance() override {
        ++position_;
        Show();
    }
    // Leaves the rewritten line, so that the next message starts on a line of its own. The count
    // stays as it was until the next Begin.
    void End() override {
        if (enabled_) {
            err_ << '\n';
            err_.flush();
        }
    }

private:
    // With progress disabled the counting goes on and nothing is printed, which keeps carriage
    // returns out of a redirected error stream.
    void Show() {
        if (!enabled_)
            return;
        // The carriage return goes back to the start of the line without erasing it. Between Begin
        // and End the position just grows, so "read 10/40" fully covers "read 9/40". The flush is
        // needed because no newline follows and the stream buffers.
        err_ << '\r' << verb_ << ' ' << position_ << '/' << maximum_;
        err_.flush();
    }
    QTextStream& err_;
    bool enabled_;
    QString verb_;
    int maximum_ = 0;
    int position_ = 0;
};

// The panel session of one command, its progress and messages on stderr.
class TCliSession {
public:
    // The callbacks hold `this`, so an object of this class must stay where it was built: a copy's
    // session would still call into the first object. Pass it by reference, as VerifyPanel does.
    TCliSession(QTextStream& err, const TCliSettings& settings)
        : err_(err), progress_(err, settings.progress),
          session_({[this](TSessionTask task) -> ITransferProgress& {
                        // Chosen anew each time the session asks for its progress, so a write
                        // followed by a verification shows first "write", then "read". Any task
                        // other than Write shows as "read".
                        progress_.SetVerb(task == TSessionTask::Write ? QStringLiteral("write")
                                                                      : QStringLiteral("read"));
                        return progress_;
                    },
                    {},
                    [this](const TSessionMessage& message) {
                        err_ << message.text << '\n';
                        // The page text gets its own line, and none when it is empty.
                        if (!message.pageText.isEmpty())
                            err_ << message.pageText << '\n';
                    },
                    {}}) {}

    // The port opened and the adapter probed as at the configurator's start-up; a probe
    // whose type selection got no answer fails with the command's selectFailedText.
    bool Open(const QString& portName, const char* selectFailedText) {
        // Each result that returns false must have left a message, from here or from the session,
        // because the commands add none and just return kCliFailure.
        switch (session_.Open(portName)) {
        case TCheckResult::Ok:
            return true;
        case TCheckResult::PortError:
            // A port held by another program gets a sentence of its own, since the user can free
            // it; other causes give the general text and the port's name below it.
            if (session_.Port().OpenRefusedAsBusy())
                err_ << QStringLiteral("Порт %1 занят другой программой.").arg(portName) << '\n';
            else
                err_ << kPortFailedText << '\n' << portName << '\n';
            return false;
        case TCheckResult::Failed:
            err_ << selectFailedText << '\n';
            return false;
        case TCheckResult::NoAdapter:
        case TCheckResult::NoPanel:
            return false; // the session has told the warning
        }
        // A result not listed above counts as not opened.
        return false;
    }

    // For use after Open has returned true.
    TPanelSession& Session() { return session_; }

private:
    // The order of these members matters. progress_ is built before session_, whose callbacks
    // refer to it, and is destroyed after it, so a callback during the session's destruction still
    // finds it alive.
    QTextStream& err_;
    TCliProgress progress_;
    TPanelSession session_;
};

// --port wins over the stored setting, even when given as an empty value.
QString PortOf(const QCommandLineParser& parser) {
    if (parser.isSet(QStringLiteral("port")))
        return parser.value(QStringLiteral("port"));
    // A missing key and a key without a value differ: the first gives COM1, the second an empty
    // name, which is passed to Open as it is.
    const TPortSetting setting = ReadPortSetting();
    if (!setting.keyExists)
        return QStringLiteral("COM1");
    return setting.portValue.value_or(QString());
}

// The two records as files for the companion that describes them.
bool DiffInWords(int code, TConstRecordSpan a, TConstRecordSpan b, QTextStream& out,
                 QTextStream& err, const TCliSettings& settings) {
    // Deleted with its files when this function returns. RunReportTool waits for the companion to
    // end, so the files last as long as they are read.
    QTemporaryDir folder;
    const QString pathA = folder.filePath(QStringLiteral("file.dat"));
    const QString pathB = folder.filePath(QStringLiteral("panel.dat"));
    // The folder is checked before either save, and the second record isn't written if the first
    // save failed. Both files get the same type code, so the companion compares two files of one
    // type.
    if (!folder.isValid() || !SaveFileAtomically(pathA, BuildConfigFile(code, a)) ||
        !SaveFileAtomically(pathB, BuildConfigFile(code, b))) {
        err << QStringLiteral("zorkan-cli: не удаётся создать временный файл") << '\n';
        return false;
    }
    // kCliDiffers is the expected answer here, not a failure.
    return RunReportTool(settings, {QStringLiteral("diff"), pathA, pathB}, out, err) != kCliFailure;
}

// Compares the panel with the file block by block as a write would send them, then
// names the settings (or with `bytes` the record bytes) that differ.
int VerifyPanel(TCliSession& session, const TLoadedFile& file, bool bytes, QTextStream& out,
                QTextStream& err, const TCliSettings& settings) {
    // Filled by the read below and then used as the reference for all comparisons in this
    // function.
    std::vector<std::uint8_t> panel;
    if (!session.Session().Read(file.code, panel))
        return kCliFailure;
    // Needs a type code that has a block map, as the pointer isn't checked. The number of steps
    // serves just as the total in the summary, as in "3 of 40 blocks".
    const std::size_t stepCount = TransferSteps(*FindBlockMap(file.code)).size();
    const std::vector<TBlockStep> differingSteps = DifferingSteps(file.code, file.record, panel);
    const std::size_t differing = differingSteps.size();
    // The blocks are named in both modes before any detail. The --bytes text is English, the other
    // Russian, here and in the summary.
    for (const TBlockStep& step : differingSteps) {
        if (bytes) {
            out << "block " << step.block;
            // Tests the first character, so an empty page name leaves out the parenthesis; the
            // pointer itself must not be null.
            if (*step.writePage)
                out << " (page " << QString::fromUtf8(step.writePage) << ')';
            out << " differs\n";
        } else {
            out << QStringLiteral("блок ") << step.block;
            if (*step.writePage)
                out << QStringLiteral(" (страница ") << QString::fromUtf8(step.writePage) << ')';
            out << QStringLiteral(" отличается") << '\n';
        }
    }
    // A matching panel adds nothing to `out`; the exit status alone tells it.
    if (differing == 0)
        return kCliOk;
    // Record bytes that never reach the panel are not differences.
    const std::vector<std::uint8_t> sent = RecordAsWritten(file.code, file.record, panel);
    if (bytes) {
        // `sent` comes first and `panel` second, which gives each line the direction file -> panel
        // named in the summary.
        for (const QString& line : DiffRecords(file.code, sent, panel))
            out << "  " << line << '\n';
        out << differing << " of " << stepCount << " blocks differ (file -> panel)\n";
        return kCliDiffers;
    }
    out << QStringLiteral("отличаются блоков: %1 из %2 (файл → прибор)")
               .arg(differing)
               .arg(stepCount)
        << '\n';
    // Shows the block list before the wait for the companion, whose output comes when it has
    // ended.
    out.flush();
    if (!DiffInWords(file.code, sent, panel, out, err, settings))
        return kCliFailure;
    // Holds even if the companion finds no differing setting, because at least one block did
    // differ.
    return kCliDiffers;
}

// Filled by Parse through a reference, since QCommandLineParser can't be copied or moved. A caller
// returns `status` when it is 0 or more and goes on to use `parser` when it is still -1.
struct TParsed {
    QCommandLineParser parser;
    int status = -1; // set when the command is done (help or usage error)
};

// Parses a command's options; positional arguments must number exactly `positional`.
void Parse(TParsed& parsed, const QString& command, const QStringList& arguments,
           const QList<QCommandLineOption>& options, int positional, QTextStream& out,
           QTextStream& err) {
    QCommandLineParser& parser = parsed.parser;
    // Lets options follow the files, as in "verify FILE.dat --port COM3".
    parser.setOptionsAfterPositionalArgumentsMode(QCommandLineParser::ParseAsOptions);
    parser.addOptions(options);
    // An ordinary option to the parser, so that the help text is CommandHelp's and goes to `out`.
    parser.addOption(QCommandLineOption(QStringList{QStringLiteral("h"), QStringLiteral("help")}));
    // parse() skips the first item as the program's name, hence the added one. Unlike process(),
    // it reports an error by its result and doesn't end the program, so the message and the status
    // stay with the caller.
    if (!parser.parse(QStringList{QStringLiteral("zorkan-cli")} + arguments)) {
        parsed.status = UsageError(err, parser.errorText(), command);
        return;
    }
    // Tested before the files are counted, so that "read --help" works without a file name.
    if (parser.isSet(QStringLiteral("help"))) {
        out << CommandHelp(command);
        parsed.status = kCliOk;
        return;
    }
    // "diff A.dat" has one file where two are needed and ends with "diff: нужно файлов: 2".
    if (parser.positionalArguments().size() != positional)
        parsed.status = UsageError(
            err, QStringLiteral("%1: нужно файлов: %2").arg(command).arg(positional), command);
}

// The value name makes this option take a value; kBytesOption has none and is a plain flag.
// Commands share both objects, so an option is spelled the same in each.
const QCommandLineOption kPortOption(QStringLiteral("port"), QString(), QStringLiteral("PORT"));
const QCommandLineOption kBytesOption(QStringLiteral("bytes"));

// Checks all that can be checked from the command line before it opens the port, then reads the
// whole record, then saves it.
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
    // The parser has no notion of a required option, so a missing --type is caught here, and the
    // error lists the possible types.
    if (!parser.isSet(QStringLiteral("type")))
        return UsageError(err, QStringLiteral("read: нужен --type (%1)").arg(TypeNameList()),
                          QStringLiteral("read"));
    // -1 stands for an unknown name. The type has to come from the user because there is no file
    // yet to take it from.
    const int code = PanelTypeOfName(parser.value(QStringLiteral("type")));
    if (code < 0)
        return UsageError(err,
                          QStringLiteral("неизвестный тип прибора '%1' (%2)")
                              .arg(parser.value(QStringLiteral("type")), TypeNameList()),
                          QStringLiteral("read"));
    // Refused before the panel is read.
    if (const std::optional<int> refused =
            RefuseOutput(QStringLiteral("read"), parser.positionalArguments().first(), err))
        return *refused;
    TCliSession session(err, settings);
    if (!session.Open(PortOf(parser), kReadSelectFailedText))
        return kCliFailure;
    // Saved just after a complete read: if the read fails, the function returns before the save
    // and a file already at that path keeps its content.
    std::vector<std::uint8_t> record;
    if (!session.Session().Read(code, record))
        return kCliFailure;
    const QString path = parser.positionalArguments().first();
    if (!SaveFileAtomically(path, BuildConfigFile(code, record))) {
        err << kSaveFailedText << '\n' << path << '\n';
        return kCliFailure;
    }
    return kCliOk;
}

// --bytes is accepted here for the comparison that --verify adds; without --verify it has no
// effect.
int WriteCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
                 const TCliSettings& settings) {
    TParsed parsed;
    Parse(parsed, QStringLiteral("write"), arguments,
          {kPortOption, QCommandLineOption(QStringLiteral("verify")), kBytesOption}, 1, out, err);
    if (parsed.status >= 0)
        return parsed.status;
    const QCommandLineParser& parser = parsed.parser;
    // Loaded before the port is opened, so a file that can't be loaded ends the command before the
    // panel is touched.
    const std::optional<TLoadedFile> file =
        LoadConfigFile(parser.positionalArguments().first(), err);
    if (!file)
        return kCliFailure;
    TCliSession session(err, settings);
    if (!session.Open(PortOf(parser), kWriteFailedMessage))
        return kCliFailure;
    // The type comes from the file, which is why this command has no --type.
    if (!session.Session().Write(file->code, file->record))
        return kCliFailure;
    if (!parser.isSet(QStringLiteral("verify")))
        return kCliOk;
    // Reads the panel back over the session that is still open. A write that went through can
    // therefore still end with kCliDiffers.
    return VerifyPanel(session, *file, parser.isSet(kBytesOption), out, err, settings);
}

int VerifyCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
                  const TCliSettings& settings) {
    TParsed parsed;
    Parse(parsed, QStringLiteral("verify"), arguments, {kPortOption, kBytesOption}, 1, out, err);
    if (parsed.status >= 0)
        return parsed.status;
    // The file comes first here too: without it there is nothing to compare, and the port stays
    // closed.
    const std::optional<TLoadedFile> file =
        LoadConfigFile(parsed.parser.positionalArguments().first(), err);
    if (!file)
        return kCliFailure;
    TCliSession session(err, settings);
    if (!session.Open(PortOf(parsed.parser), kReadSelectFailedText))
        return kCliFailure;
    return VerifyPanel(session, *file, parsed.parser.isSet(kBytesOption), out, err, settings);
}

int DumpCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
                const TCliSettings& settings) {
    TParsed parsed;
    Parse(parsed, QStringLiteral("dump"), arguments, {kBytesOption}, 1, out, err);
    if (parsed.status >= 0)
        return parsed.status;
    const QString path = parsed.parser.positionalArguments().first();
    // Loaded in both modes: without --bytes this yields the caption and stops on a bad file before
    // the companion is started.
    const std::optional<TLoadedFile> file = LoadConfigFile(path, err);
    if (!file)
        return kCliFailure;
    if (!parsed.parser.isSet(kBytesOption)) {
        out << QFileInfo(path).fileName() << ": " << Caption(file->code) << '\n';
        // Puts the heading out before the wait for the companion, which is given the path and
        // reads the file itself.
        out.flush();
        return RunReportTool(settings, {QStringLiteral("dump"), path}, out, err);
    }
    // Adds the type's code and command-line name to the heading, which the output in words leaves
    // out.
    out << QFileInfo(path).fileName() << ": " << Caption(file->code) << " (type " << file->code
        << ", " << NameOfPanelType(file->code) << "), " << file->record.size() << " record bytes\n";
    for (const QString& line : DumpRecord(file->code, file->record))
        out << line << '\n';
    return kCliOk;
}

int DiffCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
                const TCliSettings& settings) {
    TParsed parsed;
    Parse(parsed, QStringLiteral("diff"), arguments, {kBytesOption}, 2, out, err);
    if (parsed.status >= 0)
        return parsed.status;
    const bool bytes = parsed.parser.isSet(kBytesOption);
    const QStringList paths = parsed.parser.positionalArguments();
    const std::optional<TLoadedFile> a = LoadConfigFile(paths.at(0), err);
    // B is not loaded when A has failed, so the user gets the error of one file at a time.
    const std::optional<TLoadedFile> b = a ? LoadConfigFile(paths.at(1), err) : std::nullopt;
    if (!a || !b)
        return kCliFailure;
    bool differs = false;
    // A different type code is a difference in itself, even if the records match byte for byte.
    if (a->code != b->code) {
        differs = true;
        if (bytes)
            out << "TypeCode: " << a->code << " (" << Caption(a->code) << ") -> " << b->code << " ("
                << Caption(b->code) << ")\n";
        else
            out << QStringLiteral("Тип прибора: %1 → %2").arg(Caption(a->code), Caption(b->code))
                << '\n';
    }
    // `kind` decides whether the records can be compared, not the code: two codes of one kind go
    // on to the comparison below, while different kinds end here.
    if (a->kind != b->kind) {
        out << (bytes ? QStringLiteral(
                            "the records belong to different panel types and are not compared")
                      : QStringLiteral("записи разных типов приборов не сравниваются"))
            << '\n';
        return kCliDiffers;
    }
    // Made in both modes. The output in words doesn't print these lines but needs to know whether
    // there are any. One code serves both records, as their kinds are equal at this point.
    const QStringList lines = DiffRecords(a->code, a->record, b->record);
    differs = differs || !lines.isEmpty();
    if (bytes) {
        for (const QString& line : lines)
            out << line << '\n';
        return differs ? kCliDiffers : kCliOk;
    }
    out.flush();
    const int status =
        RunReportTool(settings, {QStringLiteral("diff"), paths.at(0), paths.at(1)}, out, err);
    // This command line has already been accepted, so a usage error from the companion is no
    // mistake of the user and counts as a failure.
    if (status == kCliFailure || status == kCliUsage)
        return kCliFailure;
    // Bytes that no page shows can still differ: the exit status says so as before.
    if (status == kCliOk && differs && !lines.isEmpty())
        out << QStringLiteral("параметры совпадают; различаются байты, которых окно не "
                              "показывает (--bytes)")
            << '\n';
    // Silence would read as a failure to compare.
    if (status == kCliOk && !differs)
        out << QStringLiteral("Различий нет.") << '\n';
    // Rests on the type codes and bytes compared here, not on the companion's status.
    return differs ? kCliDiffers : kCliOk;
}

int ReportCommand(const QStringList& arguments, QTextStream& out, QTextStream& err,
                  const TCliSettings& settings) {
    const QCommandLineOption note(QStringLiteral("note"), QString(), QStringLiteral("TEXT"));
    const QCommandLineOption site(QStringLiteral("site"), QString(), QStringLiteral("NAME"));
    const QCommandLineOption version(QStringLiteral("version"), QString(), QStringLiteral("N"));
    // Has to be known before parsing, because it sets how many files Parse expects: one with
    // --site, two without. So the raw arguments are searched for both spellings, "--site NAME" and
    // "--site=NAME".
    const bool fromSite =
        arguments.contains(QStringLiteral("--site")) ||
        !arguments.filter(QRegularExpression(QStringLiteral("^--site="))).isEmpty();
    TParsed parsed;
    Parse(parsed, QStringLiteral("report"), arguments,
          {QCommandLineOption(QStringLiteral("changed")), note, site, version}, fromSite ? 1 : 2,
          out, err);
    if (parsed.status >= 0)
        return parsed.status;
    const QCommandLineParser& parser = parsed.parser;
    const QStringList paths = parser.positionalArguments();
    // Built anew instead of passing the user's arguments on. The companion takes options as pairs
    // of separate words ahead of the files, so "OUT.pdf --site=X" becomes "report --site X
    // OUT.pdf".
    QStringList toolArguments{QStringLiteral("report")};
    if (parser.isSet(QStringLiteral("changed")))
        toolArguments << QStringLiteral("--changed");
    if (parser.isSet(note))
        toolArguments << QStringLiteral("--note") << parser.value(note);
    if (fromSite) {
        // The companion tells its two modes apart by whether the site's name is empty, so an empty
        // one must not reach it.
        if (parser.value(site).isEmpty())
            return UsageError(err, QStringLiteral("report: --site ждёт имя объекта"),
                              QStringLiteral("report"));
        toolArguments << QStringLiteral("--site") << parser.value(site);
        if (parser.isSet(version)) {
            // Just a check; the companion gets the text as typed and converts it itself.
            if (!VersionNumberOf(parser.value(version)))
                return UsageError(err,
                                  QStringLiteral("report: --version ждёт номер версии (1, 2, ...)"),
                                  QStringLiteral("report"));
            toolArguments << QStringLiteral("--version") << parser.value(version);
        }
    } else {
        if (parser.isSet(version))
            return UsageError(err, QStringLiteral("report: --version только вместе с --site"),
                              QStringLiteral("report"));
        // The report must never take the place of the configuration it describes.
        const QFileInfo input(paths.at(0));
        const QFileInfo output(paths.at(1));
        // The absolute paths catch the same name written twice, even for a file that doesn't
        // exist. The canonical ones also catch a symbolic link to the input, but they are empty
        // for a missing file, so without the exists() tests two missing files would seem equal.
        if (input.absoluteFilePath() == output.absoluteFilePath() ||
            (input.exists() && output.exists() &&
             input.canonicalFilePath() == output.canonicalFilePath()))
            return UsageError(err,
                              QStringLiteral("report: файл отчёта совпадает с файлом конфигурации"),
                              QStringLiteral("report"));
        // Loaded for its error message alone; the content is dropped, and the companion gets the
        // path.
        if (!LoadConfigFile(paths.at(0), err))
            return kCliFailure;
    }
    // The last path is the PDF in both modes. Refused before the companion is started.
    if (const std::optional<int> refused =
            RefuseOutput(QStringLiteral("report"), paths.last(), err))
        return *refused;
    // The files go last, after the options, as the companion expects.
    toolArguments << paths;
    const int status = RunReportTool(settings, toolArguments, out, err);
    // As in DiffCommand, a usage error from the companion is a failure to the user, whose own
    // command line was accepted above.
    return status == kCliUsage ? kCliFailure : status;
}

} // namespace

// Gives the companion the same help texts, so that both programs describe a command alike.
QString CommandHelpText(const QString& command) {
    return CommandHelp(command);
}

// Returns -1 for an unknown name, which ReadCommand tests as a negative code.
int PanelTypeOfName(const QString& name) {
    const auto info = FindPanelTypeByName(name.toStdString());
    return info ? info->code : -1;
}

// The reverse of PanelTypeOfName; an unknown code gives an empty string.
QString NameOfPanelType(int panelTypeCode) {
    const auto info = FindPanelType(panelTypeCode);
    return info ? QString::fromLatin1(info->cliName) : QString();
}

int RunCli(const QStringList& arguments, QTextStream& out, QTextStream& err,
           const TCliSettings& settings) {
    if (arguments.isEmpty())
        return UsageError(err, QStringLiteral("не задана команда"));
    const QString command = arguments.first();
    const QStringList rest = arguments.mid(1);
    // A value means that the site commands have handled the line; no value lets it go on to the
    // commands below. The callback lets them run a further command line through RunCli with the
    // same streams and settings. It captures by reference, so it is valid just during this call.
    if (const std::optional<int> status =
            RunSiteCommand(command, rest, out, err, [&](const QStringList& line) {
                return RunCli(line, out, err, settings);
            }))
        return *status;
    // Recognised as the first argument alone: after `report`, --version is the option that takes a
    // version number.
    if (command == QLatin1String("--version")) {
        const QString version = ProductVersion();
        out << "zorkan-cli " << (version.isEmpty() ? QStringLiteral("(версия не задана)") : version)
            << '\n';
        return kCliOk;
    }
    if (command == QLatin1String("--help") || command == QLatin1String("-h") ||
        command == QLatin1String("help")) {
        // "help read" prints the help of `read`, as "read --help" does. Without a name, the site
        // commands' help follows the general one.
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
        return DumpCommand(rest, out, err, settings);
    if (command == QLatin1String("diff"))
        return DiffCommand(rest, out, err, settings);
    if (command == QLatin1String("report"))
        return ReportCommand(rest, out, err, settings);
    // Reached when neither the site commands nor the comparisons above knew the name. No command
    // is passed on, so the hint points to the general help.
    return UsageError(err, QStringLiteral("неизвестная команда '%1'").arg(command));
}

} // namespace zorkan
