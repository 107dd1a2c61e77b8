#pragma once
// The serial port of the programming adapter: 9600 8N1, no flow control, DTR/RTS off.
// Errors are results: an unplugged device fails a call, it never hangs one.

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <memory>

class QSerialPort;

namespace zorkan {

class TComPort {
public:
    TComPort();
    ~TComPort();
    TComPort(const TComPort&) = delete;
    TComPort& operator=(const TComPort&) = delete;

    // Port name as the user knows it: "COM3", "ttyUSB0" or a full path such as /dev/pts/5.
    void SetPortName(const QString& name);
    QString PortName() const;

    // Opens and applies all settings in one update; false on a system-level error.
    bool Open();
    void Close();
    bool IsOpen() const;
    // True when the driver of the open port passes replies on at once (a USB-serial
    // converter's latency timer is off); false when it refused or has no such flag.
    bool LowLatency() const { return lowLatency_; }

    // Read-interval time-out in ms (-1: no limit, the default). Applied in one update;
    // a read never lasts longer than the 200 ms total limit whatever this is.
    void SetReadIntervalTimeout(int ms);
    int ReadIntervalTimeout() const;

    // Purges both buffers; *discarded (when given) tells whether received bytes were
    // thrown away. False on a system-level error.
    bool Purge(bool* discarded = nullptr);
    // Bytes written, -1 on a system-level error.
    int Write(const QByteArray& data);
    // Reads up to count bytes into buffer; returns as soon as count arrived and at the
    // latest timeoutMs (unless given, the total time-out below) after the call began.
    // Bytes read, -1 on a system-level error.
    int Read(char* buffer, int count, int timeoutMs = kTotalTimeout);

    // Waits for received bytes without taking them: true as soon as some wait (in the
    // toolkit's copy or the system's input buffer), false once at least timeoutUs have
    // passed with none there. The answer is read from the buffers after the wait, not
    // from a clock, so a caller kept from the processor waits longer, never less. False
    // at once when the port is closed. A small call that any kind of port can carry:
    // the link's quiet-line check needs nothing else of the port.
    bool WaitReadable(int timeoutUs);

    // Total limit of a read: 200 ms, the adapter protocol's. Tests that do not test the
    // limit itself give a simulator on a loaded machine more time.
    void SetReadTotalTimeout(int ms) { readTotalTimeout_ = ms; }

    // True when the last call failed at the system level (device gone, cannot configure).
    bool LastCallFailed() const;

    // Names of the serial ports present, sorted as text.
    static QStringList ListPorts();

    static constexpr int kReadTotalTimeoutMs = 200;
    // One character on the line: ten bits at 9600 baud, rounded up.
    static constexpr int kCharTimeUs = 1042;
    // For Read: the port's total time-out.
    static constexpr int kTotalTimeout = -1;
    // What the port keeps of received bytes that nobody has read yet: more than any
    // reply, so a babbling line cannot fill the memory.
    static constexpr qint64 kReadBufferBytes = 4096;

private:
    std::unique_ptr<QSerialPort> port_;
    QString name_;
    int readIntervalTimeout_ = -1;
    int readTotalTimeout_ = kReadTotalTimeoutMs;
    bool lastCallFailed_ = false;
    bool lowLatency_ = false;
};

} // namespace zorkan
