#include "app/uStartup.h"
#include "platform/uSingleInstance.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QTranslator>

int main(int argc, char** argv) {
    // Before any window system is touched: a second start ends without a trace.
    zorkan::TSingleInstance instance;
    if (!instance.Acquire(zorkan::InstanceName())) {
        // Still no window and no message: the running instance shows its own.
        const QCoreApplication app(argc, argv);
        zorkan::TInstanceChannel::AskToRaise(zorkan::InstanceName());
        return 0;
    }
    QApplication app(argc, argv);
    // The interface is Russian; so are the toolkit's own texts (file dialogs, buttons)
    // when the translations are installed.
    QTranslator toolkitTexts;
    if (toolkitTexts.load(QStringLiteral("qtbase_ru"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&toolkitTexts);
    // Later starts are heard once the first window is up: setting up the socket need
    // not hold up the window.
    zorkan::TInstanceChannel channel;
    return zorkan::RunStartup(
        [&channel] { channel.Listen(zorkan::InstanceName(), zorkan::RaiseProgramWindow); });
}
