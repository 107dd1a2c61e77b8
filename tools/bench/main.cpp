// Reads and writes every record kind against the in-process simulator pacing at
// 9600 baud and compares the time taken with the time the bytes need on the line.

#include "core/uBlockMap.h"
#include "core/uPanelTypes.h"
#include "link/uAdapter.h"
#include "link/uTransfer.h"
#include "platform/uComPort.h"
#include "uPanelSim.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>

#include <algorithm>
#include <cstdio>
#include <random>
#include <vector>

namespace {

using namespace zorkan;

constexpr int kBaud = 9600;
constexpr double kByteSeconds = 10.0 / kBaud; // 8N1: start, 8 data, stop
constexpr double kSelectWaitSeconds = 0.2;
constexpr int kSelectBytes = 3;
constexpr int kReadBytesPerBlock = 3 + 32;  // command out, hex block back
constexpr int kWriteBytesPerBlock = 35 + 1; // command and hex block out, "O" back
constexpr double kGoal = 1.05;

class TNoProgress : public ITransferProgress {
public:
    void Begin(int) override {}
    void Advance() override {}
    void End() override {}
};

struct TKind {
    const char* name;
    int code;
};

constexpr TKind kKinds[] = {
    {"Ласта", ptLasta}, {"Орвел", ptOrvel}, {"Мелорн", ptMelorn}, {"eight-loop", ptTimbra}};

QByteArray RandomMemory(unsigned seed) {
    std::mt19937 random(seed);
    QByteArray memory(kPanelMemorySize, '\0');
    for (auto& b : memory)
        b = char(random() % 0xFF); // never 0xFF: an EEPROM is plugged in
    return memory;
}

struct TResult {
    double measured = 0;
    double wire = 0;
    double Ratio() const { return wire > 0 ? measured / wire : 0; }
};

int Usage() {
    std::fprintf(stderr,
                 "usage: zorkan-transfer-bench [--runs N] [--check]\n"
                 "  --runs N  transfers of each kind and direction (default 3)\n"
                 "  --check   exit with 1 when a ratio exceeds %.2f\n",
                 kGoal);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    int runs = 3;
    bool check = false;
    const QStringList args = app.arguments();
    for (int i = 1; i < args.size(); ++i) {
        if (args[i] == "--runs" && i + 1 < args.size()) {
            bool ok = false;
            runs = args[++i].toInt(&ok);
            if (!ok || runs < 1)
                return Usage();
        } else if (args[i] == "--check") {
            check = true;
        } else {
            return Usage();
        }
    }

    sim::TPanelSimulator sim;
    if (!sim.Start()) {
        std::fprintf(stderr, "no pseudo-terminal for the simulator\n");
        return 1;
    }
    sim.SetBaudRate(kBaud);
    TComPort port;
    port.SetPortName(sim.SlavePath());
    if (!port.Open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(sim.SlavePath()));
        return 1;
    }
    TAdapterLink link(port);
    TNoProgress progress;
    TTransferEngine engine(link, progress);

    std::printf("%-11s %-5s %6s %11s %11s %7s\n", "record", "dir", "blocks", "measured s", "wire s",
                "ratio");
    bool allMet = true;
    bool allCorrect = true;
    for (const TKind& kind : kKinds) {
        const int steps = int(TransferSteps(*FindBlockMap(kind.code)).size());
        const int adapterType = AdapterTypeCode(kind.code);
        std::vector<std::uint8_t> record(std::size_t(RecordSizeOf(kind.code)));
        for (const bool write : {false, true}) {
            TResult best;
            best.wire = kSelectWaitSeconds + kSelectBytes * kByteSeconds +
                        steps * (write ? kWriteBytesPerBlock : kReadBytesPerBlock) * kByteSeconds;
            double total = 0;
            double worst = 0;
            for (int run = 0; run < runs; ++run) {
                const QByteArray memory = RandomMemory(unsigned(kind.code * 100 + run));
                sim.SetMemory(adapterType, memory);
                std::fill(record.begin(), record.end(), std::uint8_t(0));
                if (write)
                    PanelImageToRecord(kind.code,
                                       {reinterpret_cast<const std::uint8_t*>(memory.constData()),
                                        std::size_t(memory.size())},
                                       record);
                QElapsedTimer clock;
                clock.start();
                // As the Read command and WriteConfiguration do: select, then transfer.
                bool ok = link.SelectDeviceType(kind.code);
                ok = ok && (write ? engine.WriteImage(kind.code, record)
                                  : engine.ReadImage(kind.code, record));
                const double seconds = double(clock.nsecsElapsed()) / 1e9;
                if (!ok) {
                    std::fprintf(stderr, "%s %s failed: %s\n", kind.name, write ? "write" : "read",
                                 qPrintable(engine.LastFailureText()));
                    allCorrect = false;
                }
                if (!write) {
                    std::vector<std::uint8_t> expected(record.size(), 0);
                    PanelImageToRecord(kind.code,
                                       {reinterpret_cast<const std::uint8_t*>(memory.constData()),
                                        std::size_t(memory.size())},
                                       expected);
                    if (expected != record) {
                        std::fprintf(stderr, "%s read gave a wrong record\n", kind.name);
                        allCorrect = false;
                    }
                }
                total += seconds;
                worst = std::max(worst, seconds);
            }
            best.measured = total / runs;
            const double worstRatio = worst / best.wire;
            allMet = allMet && worstRatio <= kGoal;
            // Cyrillic names are wider in bytes than in columns: pad by hand.
            const QString name = QString::fromUtf8(kind.name).leftJustified(11);
            std::printf("%s %-5s %6d %11.3f %11.3f %7.3f  (worst %.3f)\n",
                        name.toUtf8().constData(), write ? "write" : "read", steps, best.measured,
                        best.wire, best.Ratio(), worstRatio);
        }
    }
    std::printf("goal: ratio <= %.2f for every transfer: %s\n", kGoal, allMet ? "met" : "NOT met");
    port.Close();
    sim.Stop();
    if (!allCorrect)
        return 1;
    return check && !allMet ? 1 : 0;
}
