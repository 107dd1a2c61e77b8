#pragma once
// Wire exchanges with the programming adapter (commands 0x01-0x05).

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>

namespace zorkan {

class TComPort;

enum class TCheckResult {
    Ok,        // adapter and panel answered
    NoAdapter, // port closed; the user is warned
    NoPanel,   // port closed; the user is warned
    Failed,    // no message (short write or no reply to the type selection)
    PortError, // system-level port error: the start-up shows the port failure window
};

// The warning the user is shown for a probe result (caption "Предупреждение"), empty
// when there is none.
QString CheckAdapterWarning(TCheckResult result);

class TAdapterLink {
public:
    explicit TAdapterLink(TComPort& port);

    TComPort& Port() { return port_; }

    // Start-up probe; selects type "00". Shows nothing: see CheckAdapterWarning.
    TCheckResult CheckAdapter();
    // Command 0x02 with AdapterTypeCode of the code, then 200 ms wait; no reply read.
    // Nothing selected (no code) gives false.
    bool SelectDeviceType(std::optional<int> panelTypeCode);
    // On true ReplyBuffer() holds 32 hex characters.
    bool ReadBlock(std::uint8_t index);
    // data is 32 hex characters.
    bool WriteBlock(std::uint8_t index, const QByteArray& data);
    // Decoded key code (14 characters, pairs reversed), empty when none arrived.
    QString ReadKeyCode();

    const QByteArray& ReplyBuffer() const { return reply_; }

    // Duration of the wait after a type selection; tests of other layers may shorten it.
    void SetSelectWaitMs(int ms) { selectWaitMs_ = ms; }

private:
    // Purge, write, and after a whole write read up to replyCount bytes into reply_:
    // bytes written, -1 on a system-level port error.
    int Exchange(const QByteArray& command, int replyCount);

    TComPort& port_;
    QByteArray reply_;
    int selectWaitMs_ = 200;
};

} // namespace zorkan
