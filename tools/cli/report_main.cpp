// zorkan-cli-report FILE.dat OUT.pdf: the report command of zorkan-cli, which runs it so
// that the rest of the tool needs no widgets.

#include "uCli.h"
#include "uReport.h"

#include <QApplication>
#include <QTextStream>

namespace {

// The toolkit's notes about the offscreen platform are no failures of the report.
void KeepFailuresOnly(QtMsgType type, const QMessageLogContext&, const QString& text) {
    if (type == QtCriticalMsg || type == QtFatalMsg)
        QTextStream(stderr) << text << '\n';
}

} // namespace

int main(int argc, char** argv) {
    qInstallMessageHandler(KeepFailuresOnly);
    // The windows are drawn into the PDF, never on a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QTextStream out(stdout);
    QTextStream err(stderr);
    const QStringList arguments = app.arguments().mid(1);
    if (arguments.contains(QStringLiteral("--help")) || arguments.contains(QStringLiteral("-h"))) {
        out << "Usage: zorkan-cli report FILE.dat OUT.pdf\n";
        return zorkan::kCliOk;
    }
    if (arguments.size() != 2) {
        err << "zorkan-cli: report expects 2 file arguments\nTry 'zorkan-cli report --help'.\n";
        return zorkan::kCliUsage;
    }
    return zorkan::WriteConfigurationReport(arguments.at(0), arguments.at(1), err);
}
