#include "app/uStartup.h"
#include "platform/system/uSingleInstance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLibraryInfo>
#include <QThread>
#include <QTranslator>

#include <csignal>

int main(int argc, char** argv) {
#ifdef SIGXFSZ
    // A save beyond the file-size limit fails with its message instead of ending the
    // program with the user's edits.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    zorkan::TSingleInstance instance;
#ifdef Q_OS_WIN
    // Before any window system is touched: a second start ends without a trace, having
    // passed its file (if any) on. The first one listens once its window is up, so the
    // ask is repeated for a while.
    if (!instance.Acquire(zorkan::InstanceName())) {
        const QCoreApplication app(argc, argv);
        const QString file = zorkan::FileArgument(QCoreApplication::arguments());
        QElapsedTimer clock;
        clock.start();
        while (!(file.isEmpty()
                     ? zorkan::TInstanceChannel::AskToRaise(zorkan::InstanceName())
                     : zorkan::TInstanceChannel::AskToOpen(zorkan::InstanceName(), file)) &&
               !clock.hasExpired(10000))
            QThread::msleep(200);
        return 0;
    }
    const zorkan::TInstanceStart start = zorkan::TInstanceStart::Run;
#else
    // Before any window system is touched: a start that raises the running instance
    // ends without a trace.
    const zorkan::TInstanceStart start = zorkan::StartInstance(instance);
    if (start == zorkan::TInstanceStart::Raised)
        return 0;
#endif
    QApplication app(argc, argv);
    // The interface is Russian; so are the toolkit's own texts (file dialogs, buttons)
    // when the translations are installed.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    if (start == zorkan::TInstanceStart::Blocked) {
        zorkan::ShowInstanceBlocked(instance.HeldLockFile());
        return 1;
    }
    // A file given (opened from the desktop) opens once the main window shows.
    zorkan::SetStartupFile(zorkan::FileArgument(QApplication::arguments()));
    // Later starts are heard once the first window is up: setting up the socket need
    // not hold up the window.
    zorkan::TInstanceChannel channel;
    return zorkan::RunStartup([&channel] {
#ifdef Q_OS_WIN
        channel.Listen(zorkan::InstanceName(), zorkan::RaiseProgramWindow,
                       zorkan::OpenFileInProgramWindow);
#else
        channel.Listen(zorkan::InstanceName(), zorkan::RaiseProgramWindow);
#endif
    });
}
