// Preloaded into a program by the start-up benchmark: when the program's main window
// has been exposed and painted, writes the monotonic time and the resident memory to
// the file named by ZORKAN_STARTUP_PROBE and closes that window, which ends the program.

#include <QApplication>
#include <QCoreApplication>
#include <QEvent>
#include <QFile>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QWindow>

#include <ctime>

namespace {

qint64 ResidentKb() {
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine())
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    return -1;
}

qint64 MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

class TProbe : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (done_ || event->type() != QEvent::Expose)
            return false;
        auto* window = qobject_cast<QWindow*>(watched);
        if (!window || !window->isExposed())
            return false;
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (widget->windowHandle() != window || !qobject_cast<QMainWindow*>(widget))
                continue;
            done_ = true;
            // Once the expose has been handled: painted and flushed.
            QPointer<QWidget> shown = widget;
            QTimer::singleShot(0, this, [shown] {
                const qint64 at = MonotonicNs();
                QFile out(qEnvironmentVariable("ZORKAN_STARTUP_PROBE"));
                if (out.open(QIODevice::WriteOnly | QIODevice::Truncate))
                    out.write(QByteArray::number(at) + ' ' + QByteArray::number(ResidentKb()) +
                              '\n');
                out.close();
                if (shown)
                    shown->close();
            });
            break;
        }
        return false;
    }

private:
    bool done_ = false;
};

void InstallProbe() {
    QCoreApplication* app = QCoreApplication::instance();
    app->installEventFilter(new TProbe(app));
}

} // namespace

Q_COREAPP_STARTUP_FUNCTION(InstallProbe)
