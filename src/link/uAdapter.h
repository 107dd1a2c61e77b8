#pragma once
// Wire exchanges with the programming adapter (commands 0x01-0x05).

#include "link/uLineTiming.h"
#include "platform/system/uPort.h"

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <functional>
#include <optional>

namespace zorkan {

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

// Work done while a command is on the line: after it went out whole, before its reply
// is read.
using TWhileOnLine = std::function<void()>;

class TAdapterLink {
public:
    explicit TAdapterLink(TPort& port);

    TPort& Port() { return port_; }

    // Start-up probe; selects type "00". Shows nothing: see CheckAdapterWarning.
    // whileOnLine runs while each of its two commands is on the line (the presence probe,
    // then the type selection that follows a reply).
    TCheckResult CheckAdapter(const TWhileOnLine& whileOnLine = {});
    // Command 0x02 with AdapterTypeCode of the code, then a kSelectPauseMs wait that takes the
    // adapter's "O" off the line when it comes within it, so that it cannot end up in
    // front of a later reply. The reply decides nothing: with the port open the result
    // is true. Nothing selected (no code) gives false. whilePausing runs once the reply
    // wait is over, within the pause. After the pause the line is settled (SettleLine).
    bool SelectDeviceType(std::optional<int> panelTypeCode,
                          const std::function<void()>& whilePausing = {});
    // On true ReplyBuffer() holds 32 upper-case hex characters; any other reply fails.
    // The line has no framing: bytes waiting before the command (the tail of an earlier
    // reply), or arriving behind the whole reply before the line has been quiet for
    // kQuietUs (uLineTiming.h), mean a reply longer than its length and fail the block
    // like a short one.
    bool ReadBlock(std::uint8_t index, const TWhileOnLine& whileOnLine = {});
    // data is 32 hex characters. Checked against stray bytes like ReadBlock.
    bool WriteBlock(std::uint8_t index, const QByteArray& data,
                    const TWhileOnLine& whileOnLine = {});
    // Purges and waits until the line has stayed quiet for kQuietUs, purging what comes
    // meanwhile, for at most the read time-out: what every transfer starts from, so that
    // it inherits nothing of an earlier one. False when the line never went quiet or the
    // port failed.
    bool SettleLine();
    // 0 leaves out the wait (only what is in already counts): for the benchmark that
    // weighs what the wait costs, never for a transfer that matters.
    void SetQuietUs(int us) { quietUs_ = us; }
    // Decoded key code (14 characters, pairs reversed), empty when no whole reply of
    // upper-case hex characters arrived.
    QString ReadKeyCode();

    const QByteArray& ReplyBuffer() const { return reply_; }

    // The wait after a type selection ends once pauseMs have passed and the reply has
    // arrived or replyWaitMs have passed. The program waits kSelectPauseMs for both; tests
    // may wait for the reply alone.
    void SetSelectWait(int pauseMs, int replyWaitMs) {
        selectPauseMs_ = pauseMs;
        selectReplyWaitMs_ = replyWaitMs;
    }
    void SetSelectWaitMs(int ms) { SetSelectWait(ms, ms); }

private:
    // Purge, write, and after a whole write read up to replyCount bytes into reply_
    // within replyTimeoutMs: bytes written, -1 on a system-level port error.
    // exact: bytes found by the purge send nothing (0 written) and bytes behind the whole
    // reply set overlong_.
    int Exchange(const QByteArray& command, int replyCount, int replyTimeoutMs,
                 const TWhileOnLine& whileOnLine = {}, bool exact = false);

    TPort& port_;
    QByteArray reply_;
    bool overlong_ = false; // the last exact exchange found bytes it did not ask for
    int quietUs_ = kQuietUs;
    int selectPauseMs_ = kSelectPauseMs;
    int selectReplyWaitMs_ = kSelectPauseMs;
};

} // namespace zorkan
