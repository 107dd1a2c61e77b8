#include "link/uAdapter.h"

#include "core/uBytes.h"
#include "core/uPanelTypes.h"
#include "platform/uComPort.h"

#include <QThread>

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

TAdapterLink::TAdapterLink(TComPort& port) : port_(port) {}

// Purges both buffers, writes the command, and when it went out whole reads up to
// replyCount bytes into reply_. Returns the count written; -1 when the port failed at
// the system level.
int TAdapterLink::Exchange(const QByteArray& command, int replyCount) {
    reply_.clear();
    if (!port_.Purge())
        return -1;
    const int written = port_.Write(command);
    if (written < 0)
        return -1;
    // A command that did not go out whole has failed: no reply is waited for.
    if (replyCount > 0 && written == command.size()) {
        reply_.resize(replyCount);
        const int got = port_.Read(reply_.data(), replyCount);
        reply_.resize(got < 0 ? 0 : got);
        if (got < 0)
            return -1;
    }
    return written;
}

TCheckResult TAdapterLink::CheckAdapter() {
    if (!port_.IsOpen())
        return TCheckResult::PortError;

    int written = Exchange(QByteArray(1, kCmdProbe), 1);
    if (written < 0)
        return TCheckResult::PortError;
    if (written < 1 || reply_.size() < 1 || reply_[0] != kAck) {
        port_.Close();
        return TCheckResult::NoAdapter;
    }

    // The first list entry (Ласта) is selected at start-up.
    written = Exchange(Command(kCmdSelect, AdapterTypeCode(ptLasta)), 1);
    if (written < 0)
        return TCheckResult::PortError;
    if (written != 3 || reply_.isEmpty())
        return TCheckResult::Failed;
    if (reply_[0] == kAck)
        return TCheckResult::Ok;
    port_.Close();
    return TCheckResult::NoPanel;
}

bool TAdapterLink::SelectDeviceType(std::optional<int> panelTypeCode) {
    if (!port_.IsOpen() || !panelTypeCode)
        return false;
    // The adapter's "O" stays in the input buffer until the next purge.
    if (Exchange(Command(kCmdSelect, AdapterTypeCode(*panelTypeCode)), 0) < 0)
        return false;
    if (selectWaitMs_ > 0)
        QThread::msleep(static_cast<unsigned long>(selectWaitMs_));
    return true;
}

bool TAdapterLink::ReadBlock(std::uint8_t index) {
    if (!port_.IsOpen())
        return false;
    return Exchange(Command(kCmdReadBlock, index), kBlockChars) == 3 &&
           reply_.size() == kBlockChars;
}

bool TAdapterLink::WriteBlock(std::uint8_t index, const QByteArray& data) {
    if (!port_.IsOpen())
        return false;
    const QByteArray command = Command(kCmdWriteBlock, index) + data;
    return Exchange(command, 1) == command.size() && reply_.size() == 1 && reply_[0] == kAck;
}

QString TAdapterLink::ReadKeyCode() {
    if (!port_.IsOpen())
        return {};
    if (Exchange(QByteArray(1, kCmdReadKey), kKeyChars) != 1 || reply_.size() != kKeyChars)
        return {};
    QString code;
    for (int pair = kKeyChars / 2 - 1; pair >= 0; --pair) {
        const std::string_view chars(reply_.constData() + 2 * pair, 2);
        code += QString::fromLatin1(ByteToHex(HexToByte(chars)).c_str());
    }
    return code;
}

} // namespace zorkan
