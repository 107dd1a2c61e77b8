#include "app/uStartup.h"
#include "platform/uSingleInstance.h"

#include <QApplication>
#include <QLibraryInfo>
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
    // Before any window system is touched: a second start ends without a trace.
    if (!instance.Acquire(zorkan::InstanceName())) {
        const QCoreApplication app(argc, argv);
        zorkan::TInstanceChannel::AskToRaise(zorkan::InstanceName());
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
    // Later starts are heard once the first window is up: setting up the socket need
    // not hold up the window.
    zorkan::TInstanceChannel channel;
    return zorkan::RunStartup(
        [&channel] { channel.Listen(zorkan::InstanceName(), zorkan::RaiseProgramWindow); });
}
