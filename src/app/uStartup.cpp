#include "app/uStartup.h"

#include "app/uAppIcon.h"
#include "app/uCommPortLocked.h"
#include "app/uMain.h"
#include "app/uSetPortForm.h"
#include "platform/uVersion.h"

#include <QApplication>
#include <QEventLoop>

namespace zorkan {

QString InstanceName() {
    return QStringLiteral("Zorkan Configuration Manager 1.0");
}

int RunStartup() {
    // The title stands in for an empty caption (the failed write's message box).
    QCoreApplication::setApplicationName(ApplicationTitle());
    QApplication::setWindowIcon(AppIcon());

    TfrmMainForm mainForm;
    // Created at start-up like the other windows; the menu item makes its own.
    const TfrmSetCOMPortForm portForm(mainForm.PortName(), &mainForm);
    mainForm.Progress();
    TfrmCommPortLocked portFailureForm(mainForm.PortName());

    TComPort& port = mainForm.ComPort();
    // Without the adapter the main window still opens, with the port closed, if asked.
    if (!mainForm.OpenPort() && portFailureForm.exec() != TfrmCommPortLocked::kWorkWithoutAdapter)
        return 0;

    // Its own loop rather than the application's: the run ends with the main window,
    // not with the last window, and the sequence can run again in one process.
    QEventLoop loop;
    QObject::connect(&mainForm, &TfrmMainForm::Closed, &loop, &QEventLoop::quit);
    mainForm.show();
    loop.exec();
    port.Close();
    return 0;
}

void RaiseProgramWindow() {
    QWidget* target = QApplication::activeModalWidget();
    if (!target) {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (qobject_cast<TfrmMainForm*>(widget) && widget->isVisible()) {
                target = widget;
                break;
            }
        }
    }
    if (!target)
        return;
    // A modal window over a minimised main window comes back with it.
    for (QWidget* window = target->window(); window;
         window = window->parentWidget() ? window->parentWidget()->window() : nullptr) {
        if (window->isMinimized())
            window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    }
    target->raise();
    target->activateWindow();
}

} // namespace zorkan
