#pragma once
// The serial port of the programming adapter: 9600 8N1, no flow control, DTR/RTS off.

#include "platform/system/uPort.h"

#include <QStringList>

class QSerialPort;

namespace zorkan {

// The name the system opens for a port name: on Windows "\\.\COM10" for COM10 and
// above, every other name as it is.
QString SystemPortName(const QString& name);

class TComPort final : public TPort {
public:
    explicit TComPort(const TPortTimeouts& timeouts);
    ~TComPort() override;

    // "COM3", "ttyUSB0" or a full path such as /dev/pts/5.
    void SetPortName(const QString& name) override { name_ = name; }
    QString PortName() const override { return name_; }

    bool Open() override;
    void Close() override;
    bool IsOpen() const override;
    bool OpenRefusedAsBusy() const override { return openRefusedAsBusy_; }
    bool LowLatency() const override { return lowLatency_; }

    bool Purge(bool* discarded = nullptr) override;
    bool DiscardReceived() override;
    int Write(const QByteArray& data) override;
    int Read(char* buffer, int count, int timeoutMs = kTotalTimeout) override;
    bool WaitReadable(int timeoutUs) override;
    bool LastCallFailed() const override;

    // Names of the serial ports present, sorted as text.
    static QStringList ListPorts();

private:
    std::unique_ptr<QSerialPort> port_;
    QString name_;
    bool lastCallFailed_ = false;
    bool lowLatency_ = false;
    bool openRefusedAsBusy_ = false;
#ifdef Q_OS_WIN
    void* handle_ = nullptr;      // the port's file handle, nullptr while closed
    int appliedReadTimeout_ = -2; // the total read time-out the device has, -2: none yet
    bool ApplyReadTimeout(int ms);
#endif
};

} // namespace zorkan
