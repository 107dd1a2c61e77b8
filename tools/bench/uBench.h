#pragma once
// What the three benchmarks share: the line's arithmetic, the panels they run, sample
// memories and small statistics.

#include "core/uPanelTypes.h"

#include "uPanelSim.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <vector>

namespace zorkan::bench {

constexpr int kBaud = 9600;
constexpr double kByteSeconds = 10.0 / kBaud; // 8N1: start, 8 data, stop
constexpr double kSelectWaitSeconds = 0.2;
constexpr int kSelectBytes = 3;             // the wait runs while the "O" comes back
constexpr int kReadBytesPerBlock = 3 + 32;  // command out, hex block back
constexpr int kWriteBytesPerBlock = 35 + 1; // command and hex block out, "O" back

// One panel type for each block map, named by its command-line name.
struct TKind {
    const char* name;
    int code;
};

inline std::vector<TKind> BenchKinds() {
    std::vector<TKind> kinds;
    for (const TPanelTypeInfo& type : OneTypePerBlockMap())
        kinds.push_back({type.cliName, type.code});
    return kinds;
}

// A panel memory with an EEPROM plugged in (no 0xFF in block 61).
QByteArray RandomMemory(unsigned seed);

int StepCount(int panelTypeCode);
double BlockWireSeconds(int panelTypeCode, bool write);

constexpr char kSelectCommand = 0x02;
constexpr char kReadCommand = 0x03;
constexpr char kWriteCommand = 0x04;

// What the simulator's exchange times say about the transfers of one kind and direction.
struct TTransferTimes {
    std::vector<double> turnaroundsMs; // a block's reply to the next block's command
    std::vector<double> ratios;        // (wire time + turnarounds) / wire time, per transfer
    std::vector<double> startsMs;      // end of the select wait to the first block command
};

// Adds the transfers in a simulator log, each one after its type selection, to read
// and write.
void CollectTimes(const QList<QByteArray>& commands, const QList<sim::TExchangeTime>& times,
                  int panelTypeCode, TTransferTimes& read, TTransferTimes& write);

double Median(std::vector<double> values);
double Max(const std::vector<double>& values);

// Cyrillic names are wider in bytes than in columns: padded by characters.
QByteArray Padded(const char* name, int width);

struct TArgs {
    int runs = 0;
    bool check = false;
    int replyDelayMs = 0;
    bool atOnce = false; // window: the simulator answers at once instead of pacing
};

int RunLinkBench(const TArgs& args);
// The network port against a minimal socket client, through a local serial server.
int RunNetBench(const TArgs& args);
int RunWindowBench(const TArgs& args);
int RunStartupBench(const TArgs& args, const QString& binDir);
int RunDescribeBench(const TArgs& args);

} // namespace zorkan::bench
