// The link layer alone: select and transfer against the simulator pacing at 9600 baud,
// the time taken against the time the bytes need on the line, with the quiet-line check
// after every reply and without it (its cost against the wire time).

#include "uBench.h"

#include "core/uBlockMap.h"
#include "link/uAdapter.h"
#include "link/uTransfer.h"
#include "platform/system/uComPort.h"
#include "uPanelSim.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>

namespace zorkan::bench {

namespace {

// Highest accepted ratio of measured time to wire time: a transfer may take 5 % longer than its
// bytes and the select wait need.
constexpr double kGoal = 1.05;

// The transfer engine reports to a progress object; this one does nothing, so no window work
// enters the measured time.
class TNoProgress : public ITransferProgress {
public:
    void Begin(int) override {}
    void Advance() override {}
    void End() override {}
};

} // namespace

// Runs each bench kind in both directions over one simulator and one open port. Returns 1 if
// either cannot be opened, a transfer fails or a read record is wrong; a missed goal changes the
// status under --check alone.
int RunLinkBench(const TArgs& args) {
    sim::TPanelSimulator sim;
    if (!sim.Start()) {
        std::fprintf(stderr, "no pseudo-terminal for the simulator\n");
        return 1;
    }
    sim.SetBaudRate(kBaud);
    sim.SetReplyDelayMs(args.replyDelayMs);
    TComPort port{kPortTimeouts};
    port.SetPortName(sim.SlavePath());
    if (!port.Open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(sim.SlavePath()));
        return 1;
    }
    TAdapterLink link(port);
    TNoProgress progress;
    TTransferEngine engine(link, progress);

    if (args.replyDelayMs > 0)
        std::printf("link layer, every reply held %d ms as by a USB converter's latency timer\n",
                    args.replyDelayMs);
    else
        std::printf("link layer\n");
    // The turnaround columns: the link layer without the windows around it.
    std::printf("%-11s %-5s %6s %11s %11s %7s %13s %10s %9s %9s %8s\n", "record", "dir", "blocks",
                "measured s", "wire s", "ratio", "", "median ms", "worst ms", "checked", "cost");
    bool allMet = true;
    bool allCorrect = true;
    double checkCostMax = 0;
    for (const TKind& kind : BenchKinds()) {
        const int steps = StepCount(kind.code);
        const int adapterType = AdapterTypeCode(kind.code);
        std::vector<std::uint8_t> record(std::size_t(RecordSizeOf(kind.code)));
        for (const bool write : {false, true}) {
            // The least time the line allows: 0.2 s select wait, 3 bytes at 10/9600 s each (about
            // 3.1 ms), then the blocks of this direction. Measured times are divided by it.
            const double wire = kSelectWaitSeconds + kSelectBytes * kByteSeconds +
                                BlockWireSeconds(kind.code, write);
            std::vector<double> ratios;
            std::vector<double> checkedRatios;
            TTransferTimes times;
            TTransferTimes unused;
            // Passes come in pairs that share a run number and so the same random memory: passes 4
            // and 5 are both run 2, the first with the quiet-line check, the second without it.
            for (int pass = 0; pass < 2 * args.runs; ++pass) {
                // Alternately with the check (as the program runs) and without it.
                const bool checked = pass % 2 == 0;
                const int run = pass / 2;
                link.SetQuietUs(checked ? kQuietUs : 0);
                const QByteArray memory = RandomMemory(unsigned(kind.code * 100 + run));
                const TConstRecordSpan image{
                    reinterpret_cast<const std::uint8_t*>(memory.constData()),
                    std::size_t(memory.size())};
                sim.SetMemory(adapterType, memory);
                sim.ClearCommands();
                // Cleared before each pass, so a read cannot be judged right on bytes left from
                // the pass before.
                std::fill(record.begin(), record.end(), std::uint8_t(0));
                if (write)
                    PanelImageToRecord(kind.code, image, record);
                QElapsedTimer clock;
                clock.start();
                // As the Read command and WriteConfiguration do: select, then transfer.
                bool ok = link.SelectDeviceType(kind.code);
                ok = ok && (write ? engine.WriteImage(kind.code, record)
                                  : engine.ReadImage(kind.code, record));
                (checked ? checkedRatios : ratios)
                    .push_back(double(clock.nsecsElapsed()) / 1e9 / wire);
                // Turnarounds are taken from the passes without the check. CollectTimes sorts a
                // log into reads and writes; the list for the direction not under test goes to
                // unused.
                if (!checked)
                    CollectTimes(sim.Commands(), sim.ExchangeTimes(), kind.code,
                                 write ? unused : times, write ? times : unused);
                if (!ok) {
                    std::fprintf(stderr, "%s %s failed: %s\n", kind.name, write ? "write" : "read",
                                 qPrintable(engine.LastFailureText()));
                    allCorrect = false;
                }
                // The expected record is built from the memory given to the simulator, by the same
                // conversion a write starts from, and must match in every byte. Writes are judged
                // by the engine's result.
                if (!write) {
                    std::vector<std::uint8_t> expected(record.size(), 0);
                    PanelImageToRecord(kind.code, image, expected);
                    if (expected != record) {
                        std::fprintf(stderr, "%s read gave a wrong record\n", kind.name);
                        allCorrect = false;
                    }
                }
            }
            const double ratio = Median(ratios);
            const double checked = Median(checkedRatios);
            allMet = allMet && Max(ratios) <= kGoal;
            // Both are ratios to the wire time, so medians of 1.04 with and 1.01 without the check
            // give a cost of 0.03 of the wire time.
            checkCostMax = std::max(checkCostMax, checked - ratio);
            std::printf("%s %-5s %6d %11.3f %11.3f %7.3f  (worst %.3f) %10.3f %9.3f %9.3f %+8.3f\n",
                        Padded(kind.name, 11).constData(), write ? "write" : "read", steps,
                        ratio * wire, wire, ratio, Max(ratios), Median(times.turnaroundsMs),
                        Max(times.turnaroundsMs), checked, checked - ratio);
        }
    }
    std::printf("the quiet-line check (%.3f ms after every reply) costs up to %.3f of the wire "
                "time\n",
                kQuietUs / 1000.0, checkCostMax);
    // With held replies the ratio includes the delay asked for, so the goal is neither printed nor
    // allowed to affect the exit status.
    if (args.replyDelayMs == 0)
        std::printf("goal: ratio <= %.2f for every transfer, the check aside: %s\n", kGoal,
                    allMet ? "met" : "NOT met");
    port.Close();
    sim.Stop();
    if (!allCorrect)
        return 1;
    return args.check && args.replyDelayMs == 0 && !allMet ? 1 : 0;
}

} // namespace zorkan::bench
