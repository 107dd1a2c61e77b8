// The network port alone: the turnaround of one block exchange through a real serial
// server (raw TCP and Telnet with COM port control) in front of the simulator answering
// at once, against a minimal client doing the same exchange on a socket of its own to
// the same server, in the same run.

#include "uBench.h"
#include "uSerialServer.h"

#include "core/uBytes.h"
#include "link/uAdapter.h"
#include "platform/system/uNetPort.h"
#include "uPanelSim.h"

#include <QElapsedTimer>
#include <QTcpSocket>
#include <QThread>

#include <cstdio>

namespace zorkan::bench {

namespace {

constexpr int kExchanges = 300;
constexpr int kReplyChars = 32;

QByteArray ReadCommand(int block) {
    return QByteArray(1, '\x03') + ByteToHex(std::uint8_t(block)).c_str();
}

// Milliseconds per block read through the program's link and network port; quietUs is
// the wait for the line to stay quiet behind each reply. Empty when a read failed.
std::vector<double> ProgramExchanges(const QString& name, int quietUs) {
    TNetPort port{kPortTimeouts};
    port.SetPortName(name);
    std::vector<double> times;
    if (!port.Open())
        return times;
    TAdapterLink link(port);
    link.SetQuietUs(quietUs);
    if (link.CheckAdapter() != TCheckResult::Ok)
        return times;
    for (int i = 0; i < kExchanges; ++i) {
        QElapsedTimer clock;
        clock.start();
        if (!link.ReadBlock(std::uint8_t(i % 256)))
            return {};
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return times;
}

// The same reads written straight on a socket: discard what is waiting, send, take the
// reply's characters (a Telnet server's option bytes skipped), nothing else.
std::vector<double> MinimalExchanges(quint16 port, bool telnet) {
    QTcpSocket socket;
    std::vector<double> times;
    socket.connectToHost(QHostAddress::LocalHost, port);
    if (!socket.waitForConnected(3000))
        return times;
    socket.setSocketOption(QAbstractSocket::LowDelayOption, 1);
    // The server's greeting (its Telnet options) is no reply.
    while (socket.waitForReadyRead(200))
        socket.readAll();
    for (int i = 0; i < kExchanges; ++i) {
        QElapsedTimer clock;
        clock.start();
        socket.readAll();
        socket.write(ReadCommand(i % 256));
        socket.flush();
        int got = 0;
        enum { Data, Iac, Option, Sub, SubIac } state = Data;
        while (got < kReplyChars) {
            if (socket.bytesAvailable() == 0 && !socket.waitForReadyRead(1000))
                return {};
            for (const char c : socket.readAll()) {
                const auto b = static_cast<unsigned char>(c);
                if (!telnet) {
                    ++got;
                    continue;
                }
                switch (state) {
                case Data:
                    state = b == 255 ? Iac : Data;
                    got += b == 255 ? 0 : 1;
                    break;
                case Iac:
                    state = b >= 251 && b <= 254 ? Option : b == 250 ? Sub : Data;
                    got += b == 255 ? 1 : 0;
                    break;
                case Option:
                    state = Data;
                    break;
                case Sub:
                    state = b == 255 ? SubIac : Sub;
                    break;
                case SubIac:
                    state = b == 240 ? Data : Sub;
                    break;
                }
            }
        }
        times.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    return times;
}

} // namespace

int RunNetBench(const TArgs& args) {
    sim::TPanelSimulator sim;
    test::TSerialServer server;
    if (!sim.Start() || !server.Start(sim.SlavePath())) {
        std::fprintf(stderr, "no simulator or no serial server (is ser2net installed?)\n");
        return 1;
    }
    std::printf("network port: one block read through a local serial server, the simulator "
                "answering at once\n");
    std::printf("%-8s %12s %15s %12s %10s %13s\n", "mode", "program ms", "without quiet ms",
                "minimal ms", "ratio", "ratio w/o q.");
    bool allCorrect = true;
    for (const bool telnet : {false, true}) {
        // The server lets go of the device shortly after the last client of the other
        // accepter left; until then it refuses this one.
        if (telnet)
            QThread::msleep(1000);
        const QString name = telnet ? server.TelnetName() : server.RawName();
        const quint16 port = quint16(name.section(':', -1).toUInt());
        std::vector<double> program, bare, minimal;
        for (int run = 0; run < args.runs; ++run) {
            const auto p = ProgramExchanges(name, kQuietUs);
            const auto b = ProgramExchanges(name, 0);
            const auto m = MinimalExchanges(port, telnet);
            if (p.empty() || b.empty() || m.empty()) {
                std::fprintf(stderr, "%s: an exchange failed\n", telnet ? "telnet" : "raw");
                allCorrect = false;
                break;
            }
            program.push_back(Median(p));
            bare.push_back(Median(b));
            minimal.push_back(Median(m));
        }
        if (program.empty())
            continue;
        std::printf("%-8s %12.3f %15.3f %12.3f %10.2f %13.2f\n", telnet ? "rfc2217" : "raw",
                    Median(program), Median(bare), Median(minimal),
                    Median(program) / Median(minimal), Median(bare) / Median(minimal));
    }
    std::printf("(medians of %d runs of %d exchanges; the program waits %.1f ms after each "
                "reply for the line to stay quiet)\n",
                args.runs, kExchanges, kQuietUs / 1000.0);
    return allCorrect ? 0 : 1;
}

} // namespace zorkan::bench
