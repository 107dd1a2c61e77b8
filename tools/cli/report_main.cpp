// zorkan-cli-report: the commands of zorkan-cli that read the programming windows, run by
// zorkan-cli so that the rest of the tool needs no widgets.
//   zorkan-cli-report report [--changed] [--note TEXT] FILE.dat OUT.pdf
//   zorkan-cli-report report [--changed] [--note TEXT] --site NAME [--version N] OUT.pdf
//   zorkan-cli-report dump FILE.dat
//   zorkan-cli-report diff A.dat B.dat

#include "uCli.h"
#include "uReport.h"

#include <QApplication>
#include <QTextStream>
#include <csignal>

namespace {

const char* const kHelp = "Использование: zorkan-cli-report КОМАНДА ФАЙЛЫ\n"
                          "Команды zorkan-cli, которые читают окна программирования; их запускает\n"
                          "zorkan-cli, чтобы остальным командам не были нужны виджеты.\n"
                          "\n"
                          "Команды:\n"
                          "  report  [--changed] [--note ТЕКСТ] [--site ОБЪЕКТ [--version N]]\n"
                          "          [FILE.dat] OUT.pdf             отчёт о конфигурации (PDF)\n"
                          "  dump    FILE.dat                       все параметры файла\n"
                          "  diff    A.dat B.dat                    различия двух файлов\n";

// The toolkit's notes about the offscreen platform are no failures of the report.
void KeepFailuresOnly(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << text << '\n';
}

} // namespace

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // Beyond the file-size limit the write fails with its error, which is reported.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    qInstallMessageHandler(KeepFailuresOnly);
    // The windows are read, never shown on a screen. Windows has its own platform on
    // every desktop (and the offscreen one would find none of the system's fonts there).
#ifndef Q_OS_WIN
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
#endif
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    QStringList arguments = app.arguments().mid(1);
    const QString mode = arguments.value(0);
    const bool help =
        arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"));
    if (help) {
        const bool command = mode == QLatin1String("report") || mode == QLatin1String("dump") ||
                             mode == QLatin1String("diff");
        out << (command ? zorkan::CommandHelpText(mode) : QString::fromUtf8(kHelp));
        return zorkan::kCliOk;
    }
    if (!arguments.isEmpty())
        arguments.removeFirst();
    const bool changed = arguments.removeAll(QStringLiteral("--changed")) > 0;
    // zorkan-cli has checked the command line; the options come before the files.
    zorkan::TReportRequest request;
    request.changedOnly = changed;
    while (mode == QLatin1String("report") && arguments.size() > 1 &&
           arguments.first().startsWith(QLatin1String("--"))) {
        const QString option = arguments.takeFirst();
        const QString value = arguments.takeFirst();
        if (option == QLatin1String("--note"))
            request.note = value;
        else if (option == QLatin1String("--site"))
            request.siteName = value;
        else if (option == QLatin1String("--version"))
            request.versionNumber = value.toInt();
        else
            arguments.clear();
    }
    int status = zorkan::kCliUsage;
    const qsizetype files = request.siteName.isEmpty() ? 2 : 1;
    if (mode == QLatin1String("report") && arguments.size() == files) {
        request.configPath = files == 2 ? arguments.at(0) : QString();
        request.pdfPath = arguments.last();
        status = zorkan::WriteConfigurationReport(request, err);
    } else if (mode == QLatin1String("dump") && arguments.size() == 1)
        status = zorkan::DumpDescription(arguments.at(0), out, err);
    else if (mode == QLatin1String("diff") && arguments.size() == 2)
        status = zorkan::DiffFileDescriptions(arguments.at(0), arguments.at(1), out, err);
    else
        err << "zorkan-cli-report: report|dump|diff FILE...\n";
    out.flush();
    err.flush();
    return status;
}
