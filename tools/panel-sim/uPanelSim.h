#pragma once
// Programming adapter with a plugged-in panel, served on a pseudo-terminal or over TCP.
// Runs on its own thread so that the configurator can block on the line in the
// same process (tests) while the simulator answers.

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <memory>

namespace zorkan::sim {

constexpr int kBlockSize = 16;
constexpr int kBlockCount = 256;
constexpr int kMemorySize = kBlockSize * kBlockCount; // 4096
constexpr int kAdapterTypes = 6;                      // adapter type codes 0..5
constexpr int kLateExtraMs = 20;

struct TFaults {
    bool noAdapter = false; // 0x01 gets no reply
    bool noPanel = false;   // 0x02 answered with a byte other than "O"
    // The reply to 0x03 of this block is 31 characters; 0x04 of it is taken into the
    // memory but its "O" is lost.
    int shortReplyBlock = -1;
    int garbledReplyBlock = -1; // 0x03 of this block answers 32 characters outside the hex set
    int missingReplyBlock = -1; // 0x03 of this block gets no reply
    int refuseWriteBlock =
        -1; // 0x04 of this block answered with a byte other than "O", memory unchanged
    // The reply to 0x03 or 0x04 of this block has one character too many: a hex digit
    // ("0") in front of a block read's 32, an "O" with a write's; in front or at the end.
    int extraFrontBlock = -1;
    int extraEndBlock = -1;
    int duplicateReplyBlock = -1; // the reply to 0x03 or 0x04 of this block comes twice
    // The reply to 0x03 or 0x04 of this block is followed by one character too many
    // kLateExtraMs after it, long after the line went quiet.
    int lateExtraBlock = -1;
    int ignoreWriteBlock = -1;    // 0x04 of this block is answered "O", the memory stays as it was
    int dropAfterCommands = -1;   // after this many commands the line goes dead (no replies at all)
    bool lateSelectReply = false; // the "O" to 0x02 comes only in front of the next reply
    int floodAfterCommands = -1;  // after this many commands the line babbles without end
};

// When a command's first byte was read and when its reply's last byte was written, in
// nanoseconds of the monotonic clock; replyNs is 0 for a command without a reply.
struct TExchangeTime {
    std::int64_t commandNs = 0;
    std::int64_t replyNs = 0;
};

class TPanelSimulator {
public:
    TPanelSimulator();
    ~TPanelSimulator(); // stops serving and closes the pty
    TPanelSimulator(const TPanelSimulator&) = delete;
    TPanelSimulator& operator=(const TPanelSimulator&) = delete;

    // Opens a pty pair and serves it on a thread of its own. False when no pty.
    bool Start();
    // Serves as a raw TCP serial server instead: listens on host:port (port 0: any free
    // one) and answers one client at a time; a second is let in and dropped at once.
    // False when it cannot listen there.
    bool StartTcp(const QString& host, quint16 port);
    // The port listened on, 0 when not serving TCP.
    quint16 TcpPort() const;
    void Stop();
    QString SlavePath() const;

    // Panel memory per adapter type code; the one the last 0x02 selected answers
    // (type 0 until the first selection).
    QByteArray Memory(int adapterType) const;
    void SetMemory(int adapterType, const QByteArray& image); // padded/cut to 4096
    QByteArray Block(int adapterType, int block) const;       // 16 bytes
    int SelectedType() const;

    // Key held on the reader as the 14 characters the adapter sends; empty: no key.
    void SetKey(const QByteArray& replyChars);
    void SetFaults(const TFaults& faults);
    // 0: answer at once. Otherwise a reply starts only after the command would have
    // crossed the line at this rate, and its bytes are spaced at it.
    void SetBaudRate(int baud);
    // Holds every reply this long after its last byte and then passes it on in one
    // piece, as the latency timer of a USB-serial converter does. 0: no hold.
    void SetReplyDelayMs(int ms);

    // Every complete command received, in order, byte for byte.
    QList<QByteArray> Commands() const;
    // One entry per command of Commands(), in the same order.
    QList<TExchangeTime> ExchangeTimes() const;
    void ClearCommands(); // clears the exchange times too

private:
    struct TState;
    std::unique_ptr<TState> state_;
};

} // namespace zorkan::sim
