#pragma once
// The floor the window path is held against: the same type selection and block
// exchanges as the program, written directly on the port with nothing around them
// (no toolkit, no progress window, no checks), on the same simulator and machine.

#include <QByteArray>
#include <QString>

namespace zorkan::bench {

class TMinimalClient {
public:
    explicit TMinimalClient(const QString& portPath);
    ~TMinimalClient();
    TMinimalClient(const TMinimalClient&) = delete;
    TMinimalClient& operator=(const TMinimalClient&) = delete;

    bool IsOpen() const { return fd_ >= 0; }
    // Selects the panel type, waits out the selection as the program does, then reads
    // (or writes back) every block of its transfer. False when a reply did not come.
    bool Transfer(int panelTypeCode, bool write, const QByteArray& memory);

private:
    bool Exchange(const QByteArray& command, int replyCount);

    int fd_ = -1;
};

} // namespace zorkan::bench
