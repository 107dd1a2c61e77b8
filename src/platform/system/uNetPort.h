#pragma once
// A network serial server as the adapter's line: tcp://HOST:PORT passes bytes as they are
// (the server holds the line at 9600 8N1); rfc2217://HOST:PORT speaks Telnet with the
// COM port control option, sets 9600 8N1 without flow control itself and doubles the
// Telnet escape byte in data. IPv6 literals go in brackets: tcp://[::1]:4001.

#include "platform/system/uPort.h"

#include <QElapsedTimer>
#include <optional>

class QTcpSocket;

namespace zorkan {

struct TNetAddress {
    bool rfc2217 = false;
    QString host;
    quint16 port = 0;
};

// Nothing when the name is no well-formed network port name.
std::optional<TNetAddress> ParseNetAddress(const QString& name);
// HOST:PORT of a network port name as the user typed it ("10.0.0.5:4001", "[::1]:4001").
QString NetAddressText(const QString& name);

class TNetPort final : public TPort {
public:
    explicit TNetPort(const TPortTimeouts& timeouts);
    ~TNetPort() override;

    void SetPortName(const QString& name) override { name_ = name; }
    QString PortName() const override { return name_; }

    // Connects (name lookup included) within the connect time-out and, for rfc2217, has
    // the server set the line within the same time.
    bool Open() override;
    void Close() override;
    bool IsOpen() const override { return open_; }
    bool LowLatency() const override { return open_; }

    bool Purge(bool* discarded = nullptr) override;
    bool DiscardReceived() override;
    int Write(const QByteArray& data) override;
    // A timed read waits the round trip measured at connect longer (within the round-trip
    // limit); until that is measured, by the first reply after the connect, the connect
    // time-out longer.
    int Read(char* buffer, int count, int timeoutMs = kTotalTimeout) override;
    bool WaitReadable(int timeoutUs) override;
    bool LastCallFailed() const override { return lastCallFailed_; }

private:
    // Takes what the socket holds into in_, after waiting up to waitMs for something
    // when it holds nothing. False when the connection is gone or failed.
    bool Fill(int waitMs);
    void Decode(const QByteArray& raw);
    void Option(unsigned char verb, unsigned char option);
    void SubNegotiation();
    void SendRaw(const QByteArray& bytes);
    void SendLineSettings();
    bool Negotiate();
    int Fail();

    std::unique_ptr<QTcpSocket> socket_;
    QString name_;
    TNetAddress address_;
    bool open_ = false;
    bool lastCallFailed_ = false;
    QByteArray in_; // data received and not yet read
    QElapsedTimer sinceWrite_;
    int roundTripMs_ = -1; // measured after connecting, -1 while none is

    // Telnet state.
    enum class TTelnet { Data, Iac, Verb, Sub, SubIac };
    TTelnet telnet_ = TTelnet::Data;
    unsigned char verb_ = 0;
    QByteArray sub_;
    bool weWill_[256] = {};
    bool theyWill_[256] = {};
    bool comPortRefused_ = false;
    bool settingsSent_ = false;
    unsigned settingReplies_ = 0; // bit n: the setting of command n was answered
};

} // namespace zorkan
