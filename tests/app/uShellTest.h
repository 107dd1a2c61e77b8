#pragma once
// Helpers of the application shell's tests: a private settings store and actions that
// run inside the modal loops the shell starts.

#include "uWindowDriver.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <memory>

namespace zorkan::test {

// Points the settings of this process at a fresh folder, whatever XDG_CONFIG_HOME says,
// so that no test touches a real setting.
class TPrivateSettings {
public:
    TPrivateSettings() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, dir_.path());
    }
    // The file the "COM port" value lives in.
    QString FilePath() const {
        return dir_.path() + QStringLiteral("/Zorkan/Zorkan Configuration Manager.conf");
    }
    void Remove() const { QFile::remove(FilePath()); }
    // Writes the settings file as it would be on disk.
    void WriteRaw(const QByteArray& text) const {
        QDir().mkpath(dir_.path() + QStringLiteral("/Zorkan"));
        QFile file(FilePath());
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text);
    }

private:
    QTemporaryDir dir_;
};

// Ends every window a failed test would leave waiting.
inline void CloseEverything() {
    for (int i = 0; i < 10; ++i) {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal)
            break;
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
        else
            modal->close();
    }
    QApplication::closeAllWindows();
}

// Runs action from the event loop as soon as ready() holds; gives up after limitMs,
// closing whatever is open so that the test fails instead of hanging. Polling ends
// when the returned timer goes out of scope.
[[nodiscard]] inline std::unique_ptr<QTimer>
ScopedWhenReady(std::function<bool()> ready, std::function<void()> action, int limitMs = 20000) {
    auto timer = std::make_unique<QTimer>();
    QTimer* raw = timer.get();
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(raw, &QTimer::timeout, [=] {
        if (ready()) {
            raw->stop();
            action();
        } else if (clock->elapsed() > limitMs) {
            raw->stop();
            CloseEverything();
        }
    });
    raw->start(10);
    return timer;
}

// The same with a timer that deletes itself once it has acted or given up.
inline void WhenReady(std::function<bool()> ready, std::function<void()> action,
                      int limitMs = 20000) {
    QTimer* timer = ScopedWhenReady(std::move(ready), std::move(action), limitMs).release();
    QObject::connect(timer, &QTimer::timeout, timer, [timer] {
        if (!timer->isActive())
            timer->deleteLater();
    });
}

template <typename T> T* ActiveModal() {
    return qobject_cast<T*>(QApplication::activeModalWidget());
}

template <typename T> T* TopLevel() {
    for (QWidget* widget : QApplication::topLevelWidgets())
        if (auto* found = qobject_cast<T*>(widget))
            return found;
    return nullptr;
}

// Runs action on the modal window of type T once it shows, then closes the window if
// action left it open (also after a failed check).
template <typename T>
[[nodiscard]] std::unique_ptr<QTimer> WhenModal(std::function<void(T*)> action,
                                                int limitMs = 20000) {
    return ScopedWhenReady([] { return ActiveModal<T>() != nullptr; },
                           [action] {
                               QPointer<T> window = ActiveModal<T>();
                               action(window);
                               if (window && window->isVisible())
                                   window->close();
                           },
                           limitMs);
}

// Runs checks inside the modal programming window of type T once it shows, sets ran,
// then closes the window by its close button whatever the checks found.
template <typename T> void InProgramWindow(std::function<void(T*)> checks, bool& ran) {
    WhenReady([] { return ActiveModal<T>() != nullptr; },
              [checks, &ran] {
                  auto* window = ActiveModal<T>();
                  checks(window);
                  ran = true;
                  QTest::mouseClick(Find<QPushButton>(window, "btnClose"), Qt::LeftButton);
              });
}

} // namespace zorkan::test
