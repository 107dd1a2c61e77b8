#pragma once
// A transfer through the engine against the simulator on a pseudo-terminal, with the
// progress window as a list of calls, and the panel memories and records it moves.

#include "core/uBlockMap.h"
#include "core/uBytes.h"
#include "core/uPanelTypes.h"
#include "link/uTransfer.h"
#include "uSimFixture.h"

#include <QList>
#include <QStringList>
#include <QTest>

#include <functional>
#include <random>
#include <vector>

Q_DECLARE_METATYPE(zorkan::sim::TFaults)

namespace zorkan::test {

using TBytes = std::vector<std::uint8_t>;

// The progress window as a list of calls.
class TProgressLog : public ITransferProgress {
public:
    void Begin(int maximum) override { events << QString("Begin %1").arg(maximum); }
    void Advance() override {
        events << "Advance";
        if (onAdvance)
            onAdvance(int(events.count("Advance")));
    }
    void Repaint() override { ++repaints; }
    void End() override { events << "End"; }

    static QStringList Expected(int maximum, int advances) {
        QStringList list{QString("Begin %1").arg(maximum)};
        for (int i = 0; i < advances; ++i)
            list << "Advance";
        list << "End";
        return list;
    }
    QStringList events;
    std::function<void(int)> onAdvance; // called with the number of blocks done
    int repaints = 0;
};

// A transfer against the simulator with the panel type selected as the Read command does.
struct TTransferRig {
    explicit TTransferRig(int panelTypeCode) : code(panelTypeCode) {}

    bool Start() {
        if (!f.Start()) {
            qWarning("the simulator's port did not open: %s", qPrintable(f.sim.SlavePath()));
            return false;
        }
        // Returns once the adapter's "O" is in, as the program's selection waits for it.
        if (!f.link.SelectDeviceType(code) || f.link.ReplyBuffer() != "O") {
            qWarning("the type selection got \"%s\"", f.link.ReplyBuffer().toHex().constData());
            return false;
        }
        f.sim.ClearCommands();
        return true;
    }
    int AdapterType() const { return AdapterTypeCode(code); }
    void SetMemory(const TBytes& memory) {
        f.sim.SetMemory(AdapterType(), QByteArray(reinterpret_cast<const char*>(memory.data()),
                                                  qsizetype(memory.size())));
    }
    TBytes Memory() const {
        const QByteArray m = f.sim.Memory(AdapterType());
        return TBytes(m.begin(), m.end());
    }
    // Blocks of the commands the panel received, in order.
    QList<int> Blocks(char command) const {
        QList<int> blocks;
        for (const QByteArray& c : f.sim.Commands())
            if (c.size() >= 3 && c[0] == command)
                blocks << HexToByte(std::string_view(c.constData() + 1, 2));
        return blocks;
    }

    int code;
    test::TSimFixture f;
    TProgressLog progress;
    TTransferEngine engine{f.link, progress};
};

inline TBytes RandomMemory(unsigned seed) {
    std::mt19937 random(seed);
    TBytes memory(kPanelMemorySize);
    for (auto& b : memory)
        b = static_cast<std::uint8_t>(random());
    // An EEPROM is plugged in.
    for (int j = 0; j < 7; ++j)
        if (memory[61 * kBlockSize + j] == 0xFF)
            memory[61 * kBlockSize + j] = 0xFE;
    return memory;
}

inline TBytes RandomRecord(int code, unsigned seed) {
    std::mt19937 random(seed);
    TBytes record(static_cast<std::size_t>(RecordSizeOf(code)));
    for (auto& b : record)
        b = static_cast<std::uint8_t>(random());
    return record;
}

inline QList<int> StepBlocks(int code) {
    QList<int> blocks;
    for (const auto& step : TransferSteps(*FindBlockMap(code)))
        blocks << step.block;
    return blocks;
}

inline int StepCount(int code) {
    return int(StepBlocks(code).size());
}

} // namespace zorkan::test
