#include "platform/system/uNetPort.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>

#include <algorithm>
#include <cstring>

namespace zorkan {

namespace {

constexpr char kRawScheme[] = "tcp://";
constexpr char kTelnetScheme[] = "rfc2217://";

// Telnet (RFC 854) and its COM port control option (RFC 2217).
constexpr unsigned char kIac = 255, kDont = 254, kDo = 253, kWont = 252, kWill = 251, kSb = 250,
                        kSe = 240;
constexpr unsigned char kBinary = 0, kSuppressGoAhead = 3, kComPort = 44;
constexpr unsigned char kSetBaudRate = 1, kSetDataSize = 2, kSetParity = 3, kSetStopSize = 4,
                        kSetControl = 5;
constexpr unsigned char kParityNone = 1, kStopOne = 1, kControlNoFlow = 1, kControlDtrOff = 9,
                        kControlRtsOff = 12;
constexpr int kServerReplyBase = 100;
// The server has answered baud rate, data size, parity, stop size and flow control (it
// may leave the modem lines unanswered where its device has none).
constexpr unsigned kAllSettingsAnswered = 0b111110;

QByteArray Bytes(std::initializer_list<unsigned char> bytes) {
    QByteArray out;
    for (const unsigned char b : bytes)
        out += char(b);
    return out;
}

bool Accepted(unsigned char option) {
    return option == kBinary || option == kSuppressGoAhead || option == kComPort;
}

QString Rest(const QString& name) {
    for (const char* scheme : {kRawScheme, kTelnetScheme})
        if (name.startsWith(QLatin1String(scheme), Qt::CaseInsensitive))
            return name.mid(int(std::strlen(scheme)));
    return {};
}
} // namespace

std::optional<TNetAddress> ParseNetAddress(const QString& name) {
    if (!IsNetworkPortName(name))
        return std::nullopt;
    TNetAddress address;
    address.rfc2217 = name.startsWith(QLatin1String(kTelnetScheme), Qt::CaseInsensitive);
    const QString rest = Rest(name);
    qsizetype colon = -1;
    if (rest.startsWith('[')) {
        const qsizetype close = rest.indexOf(']');
        if (close < 0 || close + 1 >= rest.size() || rest[close + 1] != ':')
            return std::nullopt;
        address.host = rest.mid(1, close - 1);
        colon = close + 1;
    } else {
        colon = rest.lastIndexOf(':');
        if (colon < 0)
            return std::nullopt;
        address.host = rest.left(colon);
        // A bare IPv6 literal cannot be told from its port.
        if (address.host.contains(':'))
            return std::nullopt;
    }
    const QString portText = rest.mid(colon + 1);
    if (address.host.isEmpty() ||
        address.host.contains(QRegularExpression(QStringLiteral("[\\s/?#@\\[\\]]"))) ||
        portText.isEmpty() || portText.size() > 5 ||
        !std::all_of(portText.begin(), portText.end(), [](QChar c) { return c.isDigit(); }))
        return std::nullopt;
    const int port = portText.toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    address.port = quint16(port);
    return address;
}

QString NetAddressText(const QString& name) {
    return Rest(name);
}

TNetPort::TNetPort(const TPortTimeouts& timeouts)
    : TPort(timeouts), socket_(std::make_unique<QTcpSocket>()) {}

TNetPort::~TNetPort() {
    Close();
}

int TNetPort::Fail() {
    lastCallFailed_ = true;
    return -1;
}

bool TNetPort::Open() {
    Close();
    lastCallFailed_ = true;
    const auto address = ParseNetAddress(name_);
    if (!address)
        return false;
    address_ = *address;
    socket_ = std::make_unique<QTcpSocket>();
    // Every command is one small write that waits for its reply: no send delay.
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    socket_->setSocketOption(QAbstractSocket::KeepAliveOption, 1);
    socket_->connectToHost(address_.host, address_.port);
    if (!socket_->waitForConnected(timeouts_.connectMs)) {
        socket_->abort();
        return false;
    }
    socket_->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    in_.clear();
    telnet_ = TTelnet::Data;
    std::fill(std::begin(weWill_), std::end(weWill_), false);
    std::fill(std::begin(theyWill_), std::end(theyWill_), false);
    comPortRefused_ = settingsSent_ = false;
    settingReplies_ = 0;
    roundTripMs_ = -1;
    if (address_.rfc2217 && !Negotiate()) {
        socket_->abort();
        return false;
    }
    open_ = true;
    lastCallFailed_ = false;
    return true;
}

void TNetPort::Close() {
    if (socket_->state() != QAbstractSocket::UnconnectedState)
        socket_->abort();
    open_ = false;
    in_.clear();
}

void TNetPort::SendRaw(const QByteArray& bytes) {
    socket_->write(bytes);
}

// Asks for binary data both ways and offers the COM port option; the line is set once
// the server takes the option.
bool TNetPort::Negotiate() {
    QByteArray offer;
    for (const unsigned char option : {kBinary, kSuppressGoAhead, kComPort}) {
        offer += Bytes({kIac, kWill, option});
        weWill_[option] = true;
    }
    for (const unsigned char option : {kBinary, kSuppressGoAhead}) {
        offer += Bytes({kIac, kDo, option});
        theyWill_[option] = true;
    }
    SendRaw(offer);
    const QDeadlineTimer deadline(timeouts_.connectMs);
    while (settingReplies_ != kAllSettingsAnswered) {
        if (comPortRefused_)
            return false;
        socket_->flush();
        const qint64 left = deadline.remainingTime();
        if (left <= 0 || !Fill(int(left)))
            return false;
    }
    // Data that came with the negotiation belongs to no command of ours.
    in_.clear();
    return true;
}

void TNetPort::SendLineSettings() {
    if (settingsSent_)
        return;
    settingsSent_ = true;
    auto sub = [](unsigned char command, const QByteArray& value) {
        QByteArray bytes;
        bytes += char(kIac);
        bytes += char(kSb);
        bytes += char(kComPort);
        bytes += char(command);
        for (const char c : value) {
            bytes += c;
            if (static_cast<unsigned char>(c) == kIac)
                bytes += c;
        }
        bytes += char(kIac);
        bytes += char(kSe);
        return bytes;
    };
    constexpr quint32 baud = 9600;
    const QByteArray baudBytes =
        Bytes({(baud >> 24) & 0xFF, (baud >> 16) & 0xFF, (baud >> 8) & 0xFF, baud & 0xFF});
    SendRaw(sub(kSetBaudRate, baudBytes) + sub(kSetDataSize, QByteArray(1, 8)) +
            sub(kSetParity, QByteArray(1, char(kParityNone))) +
            sub(kSetStopSize, QByteArray(1, char(kStopOne))) +
            sub(kSetControl, QByteArray(1, char(kControlNoFlow))) +
            sub(kSetControl, QByteArray(1, char(kControlDtrOff))) +
            sub(kSetControl, QByteArray(1, char(kControlRtsOff))));
}

void TNetPort::Option(unsigned char verb, unsigned char option) {
    auto reply = [this, option](unsigned char answer) { SendRaw(Bytes({kIac, answer, option})); };
    switch (verb) {
    case kDo:
        if (!Accepted(option)) {
            reply(kWont);
        } else if (!weWill_[option]) {
            weWill_[option] = true;
            reply(kWill);
        }
        if (option == kComPort && Accepted(option))
            SendLineSettings();
        break;
    case kDont:
        weWill_[option] = false;
        if (option == kComPort)
            comPortRefused_ = true;
        break;
    case kWill:
        // An echo of our own commands, or anything else we did not ask for, is refused.
        if (!Accepted(option) || option == kComPort) {
            reply(kDont);
        } else if (!theyWill_[option]) {
            theyWill_[option] = true;
            reply(kDo);
        }
        break;
    case kWont:
        theyWill_[option] = false;
        break;
    default:
        break;
    }
}

void TNetPort::SubNegotiation() {
    if (sub_.size() >= 2 && static_cast<unsigned char>(sub_[0]) == kComPort &&
        static_cast<unsigned char>(sub_[1]) > kServerReplyBase &&
        static_cast<unsigned char>(sub_[1]) <= kServerReplyBase + kSetControl)
        settingReplies_ |= 1u << (static_cast<unsigned char>(sub_[1]) - kServerReplyBase);
}

void TNetPort::Decode(const QByteArray& raw) {
    if (!address_.rfc2217) {
        in_ += raw;
        return;
    }
    for (const char c : raw) {
        const auto b = static_cast<unsigned char>(c);
        switch (telnet_) {
        case TTelnet::Data:
            if (b == kIac)
                telnet_ = TTelnet::Iac;
            else
                in_ += c;
            break;
        case TTelnet::Iac:
            telnet_ = TTelnet::Data;
            if (b == kIac) {
                in_ += c;
            } else if (b >= kWill && b <= kDont) {
                verb_ = b;
                telnet_ = TTelnet::Verb;
            } else if (b == kSb) {
                sub_.clear();
                telnet_ = TTelnet::Sub;
            }
            break;
        case TTelnet::Verb:
            Option(verb_, b);
            telnet_ = TTelnet::Data;
            break;
        case TTelnet::Sub:
            if (b == kIac)
                telnet_ = TTelnet::SubIac;
            else if (sub_.size() < 64)
                sub_ += c;
            break;
        case TTelnet::SubIac:
            if (b == kSe) {
                SubNegotiation();
                telnet_ = TTelnet::Data;
            } else {
                if (b == kIac && sub_.size() < 64)
                    sub_ += c;
                telnet_ = TTelnet::Sub;
            }
            break;
        }
    }
}

bool TNetPort::Fill(int waitMs) {
    // Once full, nothing more is taken off the connection until it is read or purged.
    if (in_.size() >= kReadBufferBytes)
        return true;
    if (socket_->bytesAvailable() == 0 && waitMs >= 0 &&
        socket_->state() == QAbstractSocket::ConnectedState && !socket_->waitForReadyRead(waitMs) &&
        waitMs > 0 && socket_->state() == QAbstractSocket::ConnectedState)
        // The answer is what the system holds after the wait, not what the clock says:
        // bytes that came as the wait ended are taken too.
        socket_->waitForReadyRead(0);
    if (socket_->bytesAvailable() > 0) {
        Decode(socket_->read(kReadBufferBytes - in_.size()));
        return true;
    }
    return socket_->state() == QAbstractSocket::ConnectedState;
}

bool TNetPort::Purge(bool* discarded) {
    lastCallFailed_ = false;
    if (!open_) {
        Fail();
        return false;
    }
    const bool alive = Fill(0);
    if (discarded)
        *discarded = !in_.isEmpty();
    in_.clear();
    if (!alive)
        Fail();
    return alive;
}

// Nothing sent can be taken back from a socket: purging is dropping what came in.
bool TNetPort::DiscardReceived() {
    return Purge();
}

int TNetPort::Write(const QByteArray& data) {
    lastCallFailed_ = false;
    if (!open_ || socket_->state() != QAbstractSocket::ConnectedState)
        return Fail();
    QByteArray bytes = data;
    if (address_.rfc2217)
        bytes.replace(QByteArray(1, char(kIac)), QByteArray(2, char(kIac)));
    if (socket_->write(bytes) < 0)
        return Fail();
    QDeadlineTimer deadline(timeouts_.writeTotalMs + timeouts_.writePerByteMs * int(data.size()));
    while (socket_->bytesToWrite() > 0) {
        const qint64 left = deadline.remainingTime();
        if (left <= 0)
            break;
        if (!socket_->waitForBytesWritten(int(left)) &&
            socket_->state() != QAbstractSocket::ConnectedState)
            return Fail();
    }
    sinceWrite_.start();
    const qint64 unsent = socket_->bytesToWrite();
    return unsent == 0 ? int(data.size()) : int(std::max<qint64>(0, data.size() - unsent));
}

int TNetPort::Read(char* buffer, int count, int timeoutMs) {
    lastCallFailed_ = false;
    if (!open_)
        return Fail();
    int limit = timeoutMs == kTotalTimeout ? timeouts_.readTotalMs : std::max(timeoutMs, 0);
    const bool measuring = roundTripMs_ < 0 && sinceWrite_.isValid();
    if (limit > 0)
        limit += measuring ? timeouts_.connectMs : roundTripMs_ < 0 ? 0 : roundTripMs_;
    const QDeadlineTimer deadline(limit);
    int got = 0;
    for (;;) {
        const int n = std::min(count - got, int(in_.size()));
        if (n > 0) {
            if (measuring && roundTripMs_ < 0)
                roundTripMs_ =
                    int(std::min<qint64>(sinceWrite_.elapsed(), timeouts_.maxRoundTripMs));
            std::memcpy(buffer + got, in_.constData(), std::size_t(n));
            in_.remove(0, n);
            got += n;
        }
        if (got >= count)
            return got;
        const qint64 left = deadline.remainingTime();
        // What already came is taken even when the connection is gone meanwhile.
        if (!Fill(int(std::max<qint64>(left, 0))) && in_.isEmpty())
            return Fail();
        if (left <= 0 && in_.isEmpty())
            return got;
    }
}

bool TNetPort::WaitReadable(int timeoutUs) {
    if (!open_)
        return false;
    if (!in_.isEmpty())
        return true;
    // The socket waits in whole milliseconds: at least the time asked for.
    Fill((std::max(timeoutUs, 0) + 999) / 1000);
    return !in_.isEmpty();
}

} // namespace zorkan
