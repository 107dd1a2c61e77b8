#include "app/uStartup.h"

#include "app/uAppIcon.h"
#include "app/uCommPortLocked.h"
#include "app/uMain.h"
#include "app/uSetPortForm.h"
#include "platform/system/uSingleInstance.h"
#include "platform/system/uVersion.h"
#include "platform/widgets/uMessages.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QFileInfo>
#include <QThread>
#include <QTimer>
#include <functional>
#include <utility>

namespace zorkan {

namespace {

// The port selection window made at start-up like the others (the menu item makes its
// own), and the progress window after it.
void MakeAuxiliaryWindows(TfrmMainForm& mainForm) {
    new TfrmSetCOMPortForm(mainForm.PortName(), &mainForm);
    mainForm.Progress();
}

// Runs an action once, from the event loop, after the widget's first paint.
class TAfterFirstPaint : public QObject {
public:
    TAfterFirstPaint(QWidget* widget, std::function<void()> action)
        : QObject(widget), action_(std::move(action)) {
        widget->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint) {
            watched->removeEventFilter(this);
            QTimer::singleShot(0, this, [this] {
                action_();
                deleteLater();
            });
        }
        return false;
    }

private:
    std::function<void()> action_;
};

QString& StartupFile() {
    static QString path;
    return path;
}

TfrmMainForm* VisibleMainForm() {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (auto* form = qobject_cast<TfrmMainForm*>(widget); form && form->isVisible())
            return form;
    }
    return nullptr;
}

} // namespace

QString InstanceName() {
    return QStringLiteral("Zorkan Configuration Manager 1.0");
}

TInstanceStart StartInstance(TSingleInstance& instance, int waitMs) {
    const QString name = InstanceName();
    if (TInstanceChannel::AskToRaise(name))
        return TInstanceStart::Raised;
    if (instance.Acquire(name))
        return TInstanceStart::Run;
    QElapsedTimer clock;
    clock.start();
    while (!clock.hasExpired(waitMs)) {
        QThread::msleep(100);
        if (TInstanceChannel::AskToRaise(name))
            return TInstanceStart::Raised;
    }
    return TInstanceStart::Blocked;
}

void ShowInstanceBlocked(const QString& lockFile) {
    ShowMessageBox(QStringLiteral("Программа уже запущена, но не отвечает.\n"
                                  "Файл блокировки занят другим процессом:\n%1")
                       .arg(lockFile),
                   QStringLiteral("Предупреждение"), TMsgIcon::Warning);
}

int RunStartup(const std::function<void()>& sideWork) {
    // The title stands in for an empty caption (the failed write's message box).
    QCoreApplication::setApplicationName(ApplicationTitle());
    // Wayland matches the window to the installed desktop entry by this name.
    QGuiApplication::setDesktopFileName(QStringLiteral("example.zorkan.configurator"));
    QApplication::setWindowIcon(AppIcon());

    TfrmMainForm::TCheckAtStart check;
    TfrmMainForm mainForm(check);
    TPort& port = mainForm.ComPort();
    if (check.portOpened) {
        // The windows that list the serial ports are not needed before the main window
        // shows, and listing the ports takes longer than showing it.
        new TAfterFirstPaint(&mainForm, [&mainForm, sideWork] {
            MakeAuxiliaryWindows(mainForm);
            if (sideWork)
                sideWork();
        });
    } else {
        MakeAuxiliaryWindows(mainForm);
        if (sideWork)
            sideWork();
        TfrmCommPortLocked portFailureForm(mainForm.PortName());
        // Without the adapter the main window still opens, with the port closed, if asked.
        if (portFailureForm.exec() != TfrmCommPortLocked::kWorkWithoutAdapter)
            return 0;
    }

    // Its own loop rather than the application's: the run ends with the main window,
    // not with the last window, and the sequence can run again in one process.
    QEventLoop loop;
    QObject::connect(&mainForm, &TfrmMainForm::Closed, &loop, &QEventLoop::quit);
    mainForm.show();
    if (!StartupFile().isEmpty()) {
        QTimer::singleShot(0, &mainForm, [&mainForm] {
            const QString path = std::exchange(StartupFile(), QString());
            mainForm.OpenFileArgument(path);
        });
    }
    loop.exec();
    port.Close();
    return 0;
}

void RaiseProgramWindow() {
    QWidget* target = QApplication::activeModalWidget();
    if (!target)
        target = VisibleMainForm();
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

void SetStartupFile(const QString& path) {
    StartupFile() = path;
}

void OpenFileInProgramWindow(const QString& path) {
    RaiseProgramWindow();
    TfrmMainForm* mainForm = VisibleMainForm();
    if (!mainForm) {
        // Still starting (the port failure window): the main window opens it.
        StartupFile() = path;
        return;
    }
    if (QApplication::activeModalWidget()) {
        ShowMessageBox(QStringLiteral("Файл \"%1\" не открыт: сначала закройте открытое окно "
                                      "программы.")
                           .arg(QDir::toNativeSeparators(path)),
                       QStringLiteral("Внимание"), TMsgIcon::Information);
        return;
    }
    // From the event loop: the request that brought the file is answered first.
    QTimer::singleShot(0, mainForm, [mainForm, path] { mainForm->OpenFileArgument(path); });
}

QString FileArgument(const QStringList& arguments) {
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (!arguments.at(i).startsWith(QLatin1Char('-')) && !arguments.at(i).isEmpty())
            return QFileInfo(arguments.at(i)).absoluteFilePath();
    }
    return {};
}

} // namespace zorkan
