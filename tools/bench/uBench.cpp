/*
 * Gives the benchmarks repeatable panel memories, the time a transfer's bytes need at the line
 * speed, and figures drawn from the simulator's log. CollectTimes walks the logged commands,
 * splits them into transfers and files each under read or write, using BlockWireSeconds as the
 * unavoidable part. Median and Max then condense the collected lists for the printed tables.
 */
#include "uBench.h"

#include "core/uBlockMap.h"
#include "core/uPanelTypes.h"

#include <algorithm>
#include <random>

namespace zorkan::bench {

// The same seed gives the same bytes on every run, so measurements can be repeated on equal data.
QByteArray RandomMemory(unsigned seed) {
    std::mt19937 random(seed);
    QByteArray memory(kPanelMemorySize, '\0');
    for (auto& b : memory)
        b = char(random() % 0xFF); // never 0xFF: an EEPROM is plugged in
    return memory;
}

int StepCount(int panelTypeCode) {
    return int(TransferSteps(*FindBlockMap(panelTypeCode)).size());
}

// At 10 bits a byte, ten blocks read are 350 bytes, or about 0.365 s.
double BlockWireSeconds(int panelTypeCode, bool write) {
    return StepCount(panelTypeCode) * (write ? kWriteBytesPerBlock : kReadBytesPerBlock) *
           kByteSeconds;
}

void CollectTimes(const QList<QByteArray>& commands, const QList<sim::TExchangeTime>& times,
                  int panelTypeCode, TTransferTimes& read, TTransferTimes& write) {
    qsizetype i = 0;
    // Commands and times are paired by index, so only the part both lists have is used.
    const auto n = std::min(commands.size(), times.size());
    while (i < n) {
        if (commands[i].isEmpty() || commands[i][0] != kSelectCommand) {
            ++i;
            continue;
        }
        const std::int64_t selectNs = times[i].commandNs;
        ++i;
        if (i >= n || (commands[i][0] != kReadCommand && commands[i][0] != kWriteCommand))
            continue; // the list click selects without a transfer
        const char kind = commands[i][0];
        TTransferTimes& into = kind == kReadCommand ? read : write;
        // A first block command 205 ms after the selection leaves 5 ms once the 200 ms wait is
        // taken off.
        into.startsMs.push_back(double(times[i].commandNs - selectNs) / 1e6 -
                                kSelectWaitSeconds * 1e3);
        double sumMs = 0;
        // Pairs each reply with the next command of the same kind: three reads give two
        // turnarounds. The loop stops on the transfer's last block, and the increment after it
        // steps past.
        for (; i + 1 < n && commands[i + 1][0] == kind; ++i) {
            const double ms = double(times[i + 1].commandNs - times[i].replyNs) / 1e6;
            into.turnaroundsMs.push_back(ms);
            sumMs += ms;
        }
        ++i;
        const double wireMs = BlockWireSeconds(panelTypeCode, kind == kWriteCommand) * 1e3;
        // With 1000 ms on the wire and 40 ms of turnarounds the ratio is 1.04.
        into.ratios.push_back((wireMs + sumMs) / wireMs);
    }
}

// Takes a copy because sorting would otherwise reorder the caller's measurements.
double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double Max(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

QByteArray Padded(const char* name, int width) {
    return QString::fromUtf8(name).leftJustified(width).toUtf8();
}

} // namespace zorkan::bench
