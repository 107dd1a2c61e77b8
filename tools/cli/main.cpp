#include "uCli.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTextStream>
#include <QTranslator>
#include <csignal>
#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#define isatty _isatty
#define fileno _fileno
#else
#include <unistd.h>
#endif

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A write beyond the file-size limit then fails with its error, which is reported,
    // instead of ending the process by a signal.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QCoreApplication app(argc, argv);
    // The option parser's own texts in Russian too, when the translations are installed.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&toolkitTexts);
    QTextStream out(stdout);
    QTextStream err(stderr);
    zorkan::TCliSettings settings;
    settings.progress = isatty(fileno(stderr)) != 0;
    settings.reportTool =
        QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral(ZORKAN_REPORT_TOOL));
    const int status = zorkan::RunCli(app.arguments().mid(1), out, err, settings);
    out.flush();
    err.flush();
    return status;
}
