#include "platform/system/uComPort.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSerialPort>
#include <QSerialPortInfo>

#include <algorithm>
#include <cerrno>

#ifdef Q_OS_LINUX
#include <linux/serial.h>
#include <sys/ioctl.h>
#endif
#ifdef Q_OS_UNIX
#include <poll.h>
#include <time.h>
#else
#include <QThread>
#endif

namespace zorkan {

QString SystemPortName(const QString& name) {
#ifdef Q_OS_WIN
    // COM1 to COM9 are names in the DOS device space; from COM10 on the port is reached
    // only through the device namespace.
    static const QRegularExpression comName(QStringLiteral("^COM([0-9]+)$"),
                                            QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = comName.match(name);
    if (match.hasMatch() && match.captured(1).toInt() >= 10)
        return QStringLiteral("\\\\.\\") + name;
#endif
    return name;
}

#ifndef Q_OS_WIN
// Windows: uComPortWin.cpp, on the system's serial calls.

namespace {

// An error that means the device or its driver failed, not a plain time-out.
bool IsSystemError(QSerialPort::SerialPortError error) {
    return error != QSerialPort::NoError && error != QSerialPort::TimeoutError;
}
// USB-serial converters hold a short reply for their latency timer (16 ms on the most
// common chips) before passing it on: the driver is asked to pass it on at once. A
// device that refuses (a pseudo-terminal, a driver without the flag, no permission)
// works as before. True when the flag is set.
bool RequestLowLatency([[maybe_unused]] QSerialPort& port) {
#ifdef Q_OS_LINUX
    serial_struct serial{};
    if (::ioctl(port.handle(), TIOCGSERIAL, &serial) != 0)
        return false;
    if (serial.flags & ASYNC_LOW_LATENCY)
        return true;
    serial.flags |= ASYNC_LOW_LATENCY;
    return ::ioctl(port.handle(), TIOCSSERIAL, &serial) == 0;
#else
    return false;
#endif
}
} // namespace

TComPort::TComPort(const TPortTimeouts& timeouts)
    : TPort(timeouts), port_(std::make_unique<QSerialPort>()) {}

TComPort::~TComPort() {
    Close();
}

bool TComPort::Open() {
    Close();
    lastCallFailed_ = false;
    // QSerialPort takes "ttyUSB0" as /dev/ttyUSB0 and a full path as it is. The line
    // settings given before open() reach the device in one configuration at open().
    port_->setPortName(name_);
    port_->setBaudRate(QSerialPort::Baud9600);
    port_->setDataBits(QSerialPort::Data8);
    port_->setParity(QSerialPort::NoParity);
    port_->setStopBits(QSerialPort::OneStop);
    port_->setFlowControl(QSerialPort::NoFlowControl);
    // Once full, the port stops taking bytes off the line until they are read or purged.
    port_->setReadBufferSize(kReadBufferBytes);
    openRefusedAsBusy_ = false;
    if (name_.isEmpty() || !port_->open(QIODevice::ReadWrite)) {
        lastCallFailed_ = true;
        // The toolkit reports a lock held by another process and a device in exclusive
        // use as a permission error; a device this user may open is then busy.
        if (port_->error() == QSerialPort::PermissionError) {
#ifdef Q_OS_WIN
            // Windows denies access to a COM port only while another program has it.
            openRefusedAsBusy_ = true;
#else
            const QFileInfo info(
                name_.contains(QLatin1Char('/')) ? name_ : QStringLiteral("/dev/") + name_);
            openRefusedAsBusy_ = info.exists() && info.isReadable() && info.isWritable();
#endif
        }
        return false;
    }
    // Pseudo-terminals refuse the modem lines although they carry data; that is no failure.
    port_->setDataTerminalReady(false);
    port_->setRequestToSend(false);
    lowLatency_ = RequestLowLatency(*port_);
    port_->clearError();
    return true;
}

void TComPort::Close() {
    if (port_->isOpen())
        port_->close();
    lowLatency_ = false;
    port_->clearError();
}

bool TComPort::IsOpen() const {
    return port_->isOpen();
}

bool TComPort::Purge(bool* discarded) {
    port_->clearError();
    if (discarded)
        *discarded = WaitReadable(0);
    lastCallFailed_ = !port_->isOpen() || !port_->clear(QSerialPort::AllDirections);
    return !lastCallFailed_;
}

bool TComPort::DiscardReceived() {
    port_->clearError();
    lastCallFailed_ = !port_->isOpen() || !port_->clear(QSerialPort::Input);
    return !lastCallFailed_;
}

int TComPort::Write(const QByteArray& data) {
    port_->clearError();
    lastCallFailed_ = false;
    if (!port_->isOpen() || port_->write(data) < 0) {
        lastCallFailed_ = true;
        return -1;
    }
    QDeadlineTimer deadline(timeouts_.writeTotalMs + timeouts_.writePerByteMs * int(data.size()));
    while (port_->bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        if (!port_->waitForBytesWritten(int(left)) && IsSystemError(port_->error())) {
            lastCallFailed_ = true;
            return -1;
        }
    }
    return int(data.size() - port_->bytesToWrite());
}

int TComPort::Read(char* buffer, int count, int timeoutMs) {
    port_->clearError();
    lastCallFailed_ = false;
    if (!port_->isOpen()) {
        lastCallFailed_ = true;
        return -1;
    }
    QDeadlineTimer deadline(timeoutMs == kTotalTimeout ? timeouts_.readTotalMs
                                                       : std::max(timeoutMs, 0));
    int got = 0;
    for (;;) {
        const qint64 n = port_->read(buffer + got, count - got);
        if (n < 0) {
            lastCallFailed_ = true;
            return -1;
        }
        got += int(n);
        if (got >= count)
            return got;
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            return got;
        // A vanished device makes this return false at once with an error other than a
        // time-out: stop there instead of spinning until the deadline.
        if (!port_->waitForReadyRead(int(left)) && IsSystemError(port_->error())) {
            lastCallFailed_ = true;
            return -1;
        }
    }
}

bool TComPort::WaitReadable(int timeoutUs) {
    if (!port_->isOpen())
        return false;
    if (port_->bytesAvailable() > 0)
        return true;
#ifdef Q_OS_UNIX
    // The toolkit waits in whole milliseconds; this wait is shorter than one.
    pollfd device{int(port_->handle()), POLLIN, 0};
    const timespec limit{timeoutUs / 1'000'000, long(timeoutUs % 1'000'000) * 1000};
    int ready = 0;
    do {
        ready = ::ppoll(&device, 1, &limit, nullptr);
    } while (ready < 0 && errno == EINTR);
    return ready > 0 && (device.revents & POLLIN);
#else
    QThread::usleep(static_cast<unsigned long>(std::max(timeoutUs, 0)));
    port_->waitForReadyRead(0);
    return port_->bytesAvailable() > 0;
#endif
}

bool TComPort::LastCallFailed() const {
    return lastCallFailed_;
}

#endif

QStringList TComPort::ListPorts() {
    QStringList names;
    for (const QSerialPortInfo& info : QSerialPortInfo::availablePorts())
        names << info.portName();
    names.sort();
    return names;
}

} // namespace zorkan
