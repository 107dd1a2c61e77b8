/*
 * Carries out the panel's serial dialogue with bare system calls, as a lower bound for the
 * program's timings. The constructor opens the port raw at 9600 baud and the destructor closes it;
 * between them Transfer sends a type selection and then one command per block, each through
 * Exchange, which flushes, writes and collects a reply of known length. The first exchange that
 * fails ends the transfer, and reply bytes are counted but not compared.
 */
#include "uMinimalClient.h"

#include "uBench.h"

#include "core/uBlockMap.h"
#include "core/uBlockText.h"
#include "core/uBytes.h"
#include "link/uLineTiming.h"

#include <fcntl.h>
#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <thread>

namespace zorkan::bench {

TMinimalClient::TMinimalClient(const QString& portPath) {
    fd_ = ::open(portPath.toLocal8Bit().constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    termios tio{};
    if (fd_ >= 0 && ::tcgetattr(fd_, &tio) == 0) {
        ::cfmakeraw(&tio);
        ::cfsetspeed(&tio, B9600);
        ::tcsetattr(fd_, TCSANOW, &tio);
    }
}

TMinimalClient::~TMinimalClient() {
    if (fd_ >= 0)
        ::close(fd_);
}

// Purge, command, reply: what the program does per exchange.
bool TMinimalClient::Exchange(const QByteArray& command, int replyCount) {
    ::tcflush(fd_, TCIOFLUSH);
    if (::write(fd_, command.constData(), size_t(command.size())) != command.size())
        return false;
    char reply[64];
    int got = 0;
    // One deadline covers the whole reply, not each read, so a trickle of bytes cannot extend it.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(kReadTotalTimeoutMs);
    while (got < replyCount) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
                              deadline - std::chrono::steady_clock::now())
                              .count();
        pollfd p{fd_, POLLIN, 0};
        if (left <= 0 || ::poll(&p, 1, int(left) + 1) <= 0)
            return false;
        const ssize_t n = ::read(fd_, reply + got, size_t(replyCount - got));
        if (n <= 0)
            return false;
        got += int(n);
    }
    return true;
}

bool TMinimalClient::Transfer(int panelTypeCode, bool write, const QByteArray& memory) {
    const auto selected = std::chrono::steady_clock::now();
    QByteArray select(1, kSelectCommand);
    select += ByteToHex(AdapterTypeCode(panelTypeCode)).c_str();
    if (!Exchange(select, 1))
        return false;
    // Counted from before the select command went out, so the time its reply took is part of the
    // 0.2 s, not added to it.
    std::this_thread::sleep_until(selected + std::chrono::duration<double>(kSelectWaitSeconds));

    for (const TBlockStep& step : TransferSteps(*FindBlockMap(panelTypeCode))) {
        QByteArray command(1, write ? kWriteCommand : kReadCommand);
        command += ByteToHex(step.block).c_str();
        if (write) {
            TBlockBytes data{};
            // Block n starts at n * kBlockSize, so memory must reach past the highest block in the
            // steps.
            const auto* from =
                reinterpret_cast<const std::uint8_t*>(memory.constData()) + step.block * kBlockSize;
            std::copy(from, from + kBlockSize, data.begin());
            command += EncodeBlockText(data).c_str();
        }
        if (!Exchange(command, write ? 1 : kBlockTextLength))
            return false;
    }
    return true;
}

} // namespace zorkan::bench
