#include "link/uAdapter.h"

#include "core/uBytes.h"
#include "core/uPanelTypes.h"
#include "platform/system/uPort.h"

#include <QElapsedTimer>
#include <QThread>

#include <algorithm>

namespace zorkan {

namespace {
constexpr char kAck = 'O';
constexpr int kBlockChars = 32;
constexpr int kKeyChars = 14;

constexpr char kCmdProbe = 0x01;
constexpr char kCmdSelect = 0x02;
constexpr char kCmdReadBlock = 0x03;
constexpr char kCmdWriteBlock = 0x04;
constexpr char kCmdReadKey = 0x05;

// A reply is waited for as long as the port's read time-out.
constexpr int kReplyTimeoutMs = TPort::kTotalTimeout;

// The line has no checksum: the digit set is the only check a reply gets.
bool IsUpperHex(const QByteArray& text) {
    return std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

QByteArray Command(char command, std::uint8_t argument) {
    QByteArray bytes(1, command);
    bytes += ByteToHex(argument).c_str();
    return bytes;
}
} // namespace

QString CheckAdapterWarning(TCheckResult result) {
    switch (result) {
    case TCheckResult::NoAdapter:
        return QStringLiteral("Внимание! Адаптер программирования не обнаружен.");
    case TCheckResult::NoPanel:
        return QStringLiteral("Внимание! Прибор не подключен к адаптеру программирования.");
    default:
        return {};
    }
}

TAdapterLink::TAdapterLink(TPort& port) : port_(port) {}

// Purges both buffers, writes the command, and when it went out whole reads up to
// replyCount bytes into reply_. Returns the count written; -1 when the port failed at
// the system level.
int TAdapterLink::Exchange(const QByteArray& command, int replyCount, int replyTimeoutMs,
                           const TWhileOnLine& whileOnLine, bool exact) {
    reply_.clear();
    overlong_ = false;
    bool stray = false;
    if (!port_.Purge(&stray))
        return -1;
    if (exact && stray) {
        overlong_ = true;
        return 0;
    }
    const int written = port_.Write(command);
    if (written < 0)
        return -1;
    // A command that did not go out whole has failed: no reply is waited for.
    if (replyCount > 0 && written == command.size()) {
        if (whileOnLine)
            whileOnLine();
        reply_.resize(replyCount);
        const int got = port_.Read(reply_.data(), replyCount, replyTimeoutMs);
        reply_.resize(got < 0 ? 0 : got);
        if (got < 0)
            return -1;
        // The line has no framing: a reply is whole only once the line stays quiet behind
        // it. The port answers from its input buffer after the wait, so a late program
        // only waits longer and still sees a character that came behind the reply.
        overlong_ = exact && got == replyCount && port_.WaitReadable(quietUs_);
    }
    return written;
}

TCheckResult TAdapterLink::CheckAdapter(const TWhileOnLine& whileOnLine) {
    if (!port_.IsOpen())
        return TCheckResult::PortError;

    int written = Exchange(QByteArray(1, kCmdProbe), 1, kReplyTimeoutMs, whileOnLine);
    if (written < 0)
        return TCheckResult::PortError;
    if (written < 1 || reply_.size() < 1 || reply_[0] != kAck) {
        port_.Close();
        return TCheckResult::NoAdapter;
    }

    // The first list entry (Ласта) is selected at start-up.
    written =
        Exchange(Command(kCmdSelect, AdapterTypeCode(ptLasta)), 1, kReplyTimeoutMs, whileOnLine);
    if (written < 0)
        return TCheckResult::PortError;
    if (written != 3 || reply_.isEmpty())
        return TCheckResult::Failed;
    if (reply_[0] == kAck)
        return TCheckResult::Ok;
    port_.Close();
    return TCheckResult::NoPanel;
}

bool TAdapterLink::SelectDeviceType(std::optional<int> panelTypeCode,
                                    const std::function<void()>& whilePausing) {
    if (!port_.IsOpen() || !panelTypeCode)
        return false;
    QElapsedTimer clock;
    clock.start();
    // The "O" is read within the wait: left on the line, a late one would survive the
    // next purge and shift that command's reply by one character.
    if (Exchange(Command(kCmdSelect, AdapterTypeCode(*panelTypeCode)), 1, selectReplyWaitMs_) < 0)
        return false;
    if (whilePausing)
        whilePausing();
    const qint64 left = selectPauseMs_ - clock.elapsed();
    if (left > 0)
        QThread::msleep(static_cast<unsigned long>(left));
    // The transfer that follows starts from a purged, quiet line: what an earlier one left
    // on it (a late character) is no block's. A line that never goes quiet fails the first
    // block instead.
    SettleLine();
    return true;
}

bool TAdapterLink::ReadBlock(std::uint8_t index, const TWhileOnLine& whileOnLine) {
    if (!port_.IsOpen())
        return false;
    return Exchange(Command(kCmdReadBlock, index), kBlockChars, kReplyTimeoutMs, whileOnLine,
                    true) == 3 &&
           !overlong_ && reply_.size() == kBlockChars && IsUpperHex(reply_);
}

bool TAdapterLink::WriteBlock(std::uint8_t index, const QByteArray& data,
                              const TWhileOnLine& whileOnLine) {
    if (!port_.IsOpen())
        return false;
    const QByteArray command = Command(kCmdWriteBlock, index) + data;
    return Exchange(command, 1, kReplyTimeoutMs, whileOnLine, true) == command.size() &&
           !overlong_ && reply_.size() == 1 && reply_[0] == kAck;
}

bool TAdapterLink::SettleLine() {
    QElapsedTimer clock;
    clock.start();
    do {
        // Only what came in: on a pseudo-terminal (and a UART) a purge of the output
        // would also drop a select command that has not left the buffer yet.
        if (!port_.DiscardReceived())
            return false;
        // The whole wait each time, then what the buffers hold: a babbling line is purged
        // every two character times, not in a busy loop.
        QThread::usleep(kQuietUs);
        if (!port_.WaitReadable(0))
            return true;
    } while (clock.elapsed() < kReadTotalTimeoutMs);
    return false;
}

QString TAdapterLink::ReadKeyCode() {
    if (!port_.IsOpen())
        return {};
    if (Exchange(QByteArray(1, kCmdReadKey), kKeyChars, kReplyTimeoutMs) != 1 ||
        reply_.size() != kKeyChars || !IsUpperHex(reply_))
        return {};
    QString code;
    for (int pair = kKeyChars / 2 - 1; pair >= 0; --pair) {
        const std::string_view chars(reply_.constData() + 2 * pair, 2);
        code += QString::fromLatin1(ByteToHex(HexToByte(chars)).c_str());
    }
    return code;
}

} // namespace zorkan
