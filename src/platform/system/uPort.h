#pragma once
// The line to the programming adapter as the link layer sees it: a local serial port or a
// network serial server, picked by the port's name. Errors are results: a vanished device
// or a dropped connection fails a call, it never hangs one.

#include <QByteArray>
#include <QString>
#include <memory>

namespace zorkan {

// The limits of a single read or write. The port names none of them: the link layer,
// which holds the line's timing, gives them.
struct TPortTimeouts {
    int readTotalMs = 0;    // a read returns at the latest this long after it began
    int writeTotalMs = 0;   // a write may take this long ...
    int writePerByteMs = 0; // ... plus this for each byte
    int connectMs = 0;      // a network serial server: connecting and setting the line
    int maxRoundTripMs = 0; // a network serial server: the most a reply may come later
};

class TPort {
public:
    virtual ~TPort() = default;
    explicit TPort(const TPortTimeouts& timeouts) : timeouts_(timeouts) {}
    TPort(const TPort&) = delete;
    TPort& operator=(const TPort&) = delete;

    // Port name as the user knows it: "COM3", "ttyUSB0", /dev/pts/5, tcp://HOST:PORT.
    virtual void SetPortName(const QString& name) = 0;
    virtual QString PortName() const = 0;

    // Opens and applies all settings in one update; false on a system-level error.
    virtual bool Open() = 0;
    virtual void Close() = 0;
    virtual bool IsOpen() const = 0;
    // True when replies are passed on at once (a USB-serial converter's latency timer is
    // off, a socket without send delay); false when the driver refused or has no such flag.
    virtual bool LowLatency() const = 0;

    // Purges both buffers; *discarded (when given) tells whether received bytes were
    // thrown away. False on a system-level error.
    virtual bool Purge(bool* discarded = nullptr) = 0;
    // Throws away what was received and keeps what is still being sent: a command just
    // written may not have left the system's buffer yet. False on a system-level error.
    virtual bool DiscardReceived() = 0;
    // Bytes written, -1 on a system-level error.
    virtual int Write(const QByteArray& data) = 0;
    // Reads up to count bytes into buffer; returns as soon as count arrived and at the
    // latest timeoutMs (unless given, the total time-out below) after the call began, plus
    // whatever the line itself adds (a network's round trip). Bytes read, -1 on a
    // system-level error.
    virtual int Read(char* buffer, int count, int timeoutMs = kTotalTimeout) = 0;

    // Waits for received bytes without taking them: true as soon as some wait (in the
    // port's own copy or the system's input buffer), false once at least timeoutUs have
    // passed with none there. The answer is read from the buffers after the wait, not
    // from a clock, so a caller kept from the processor waits longer, never less: the
    // link's quiet-line check after every reply rests on that. False at once when the
    // port is closed.
    virtual bool WaitReadable(int timeoutUs) = 0;

    // Total limit of a read. Tests that do not test the limit itself give a simulator on
    // a loaded machine more time.
    virtual void SetReadTotalTimeout(int ms) { timeouts_.readTotalMs = ms; }
    const TPortTimeouts& Timeouts() const { return timeouts_; }

    // True when the last call failed at the system level (device gone, cannot configure).
    virtual bool LastCallFailed() const = 0;
    // True when the last Open failed because another program holds the port (its lock
    // or exclusive use), not for want of the device or of permission.
    virtual bool OpenRefusedAsBusy() const { return false; }

    // For Read: the port's total time-out.
    static constexpr int kTotalTimeout = -1;
    // What the port keeps of received bytes that nobody has read yet: more than any
    // reply, so a babbling line cannot fill the memory.
    static constexpr qint64 kReadBufferBytes = 4096;

protected:
    TPortTimeouts timeouts_;
};

// True for the names of network serial servers: tcp://HOST:PORT, rfc2217://HOST:PORT.
bool IsNetworkPortName(const QString& name);
// The serial port or the network port for this name, not opened.
std::unique_ptr<TPort> MakePort(const QString& name, const TPortTimeouts& timeouts);

// The port of a name that may change between opens: the kind of port follows the name
// given last. What the main window and the command-line tool hold.
class TLinePort final : public TPort {
public:
    explicit TLinePort(const TPortTimeouts& timeouts);
    ~TLinePort() override;

    void SetPortName(const QString& name) override;
    QString PortName() const override { return port_->PortName(); }
    bool Open() override;
    void Close() override { port_->Close(); }
    bool IsOpen() const override { return port_->IsOpen(); }
    bool LowLatency() const override { return port_->LowLatency(); }
    bool Purge(bool* discarded = nullptr) override { return port_->Purge(discarded); }
    bool DiscardReceived() override { return port_->DiscardReceived(); }
    int Write(const QByteArray& data) override { return port_->Write(data); }
    int Read(char* buffer, int count, int timeoutMs = kTotalTimeout) override {
        return port_->Read(buffer, count, timeoutMs);
    }
    bool WaitReadable(int timeoutUs) override { return port_->WaitReadable(timeoutUs); }
    bool LastCallFailed() const override { return port_->LastCallFailed(); }
    bool OpenRefusedAsBusy() const override { return port_->OpenRefusedAsBusy(); }
    void SetReadTotalTimeout(int ms) override;

private:
    std::unique_ptr<TPort> port_;
};

} // namespace zorkan
