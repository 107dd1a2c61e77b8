// A character too many or too few on a line without framing: every block map, at its
// first, a middle and its last block, read and write, answered at once and paced at
// 9600 baud. The transfer fails at the block whose reply was wrong, with that block's
// page text, and sends nothing after it; a stale character is never taken as the next
// block's reply.

#include "core/uBlockMap.h"
#include "core/uPanelTypes.h"
#include "link/uTransfer.h"
#include "uPanelTypeRows.h"
#include "uTransferRig.h"

#include <QTest>

#include <atomic>
#include <functional>
#include <thread>
#include <vector>

using namespace zorkan;
using namespace zorkan::test;

namespace {

struct TStrayKind {
    const char* name;
    bool write;
    bool withLaterFault; // a second fault at the last block: the row needs a block after
    std::function<void(sim::TFaults&, int block, int lastBlock)> apply;
};

const std::vector<TStrayKind>& StrayKinds() {
    static const std::vector<TStrayKind> kinds{
        {"one too many in front, read", false, false,
         [](sim::TFaults& f, int b, int) { f.extraFrontBlock = b; }},
        {"one too many at the end, read", false, false,
         [](sim::TFaults& f, int b, int) { f.extraEndBlock = b; }},
        {"reply twice, read", false, false,
         [](sim::TFaults& f, int b, int) { f.duplicateReplyBlock = b; }},
        // The stale character would make up for the one missing later.
        {"one too many, then one missing, read", false, true,
         [](sim::TFaults& f, int b, int last) {
             f.extraEndBlock = b;
             f.shortReplyBlock = last;
         }},
        {"one too many in front, write", true, false,
         [](sim::TFaults& f, int b, int) { f.extraFrontBlock = b; }},
        {"one too many at the end, write", true, false,
         [](sim::TFaults& f, int b, int) { f.extraEndBlock = b; }},
        {"reply twice, write", true, false,
         [](sim::TFaults& f, int b, int) { f.duplicateReplyBlock = b; }},
        {"one too many, then one missing, write", true, true,
         [](sim::TFaults& f, int b, int last) {
             f.extraEndBlock = b;
             f.shortReplyBlock = last;
         }},
        {"one too many, then refused, write", true, true,
         [](sim::TFaults& f, int b, int last) {
             f.extraEndBlock = b;
             f.refuseWriteBlock = last;
         }},
    };
    return kinds;
}

// The paced rows of one block map and direction ("0:read"), as CTest runs them side
// by side; unset: all of them.
bool PacedRowWanted(int code, bool write) {
    const QByteArray wanted = qgetenv("ZORKAN_PACED_ROWS");
    if (wanted.isNull())
        return true;
    return wanted == QByteArray::number(code) + (write ? ":write" : ":read");
}

void AddRows(int baud) {
    QTest::addColumn<int>("code");
    QTest::addColumn<bool>("write");
    QTest::addColumn<sim::TFaults>("faults");
    QTest::addColumn<int>("position"); // of the block that must fail, in transfer order
    QTest::addColumn<int>("baud");
    for (const TPanelTypeInfo& map : OneTypePerBlockMap()) {
        const QList<int> blocks = StepBlocks(map.code);
        const int last = int(blocks.size()) - 1;
        for (const TStrayKind& kind : StrayKinds()) {
            if (baud > 0 && !PacedRowWanted(map.code, kind.write))
                continue;
            for (const auto& [where, position] : QList<QPair<const char*, int>>{
                     {"first", 0}, {"middle", last / 2}, {"last", last}}) {
                if (kind.withLaterFault && position == last)
                    continue;
                sim::TFaults faults;
                kind.apply(faults, blocks[position], blocks[last]);
                QTest::addRow("%s, %s, %s block", map.cliName, kind.name, where)
                    << int(map.code) << kind.write << faults << position << baud;
            }
        }
    }
}

// Busy loops on every core for as long as it lives.
class TBusyCores {
public:
    TBusyCores() {
        const unsigned n = std::max(1u, std::thread::hardware_concurrency());
        for (unsigned i = 0; i < n; ++i)
            threads_.emplace_back([this] {
                while (!stop_.load(std::memory_order_relaxed)) {
                }
            });
    }
    ~TBusyCores() {
        stop_ = true;
        for (auto& t : threads_)
            t.join();
    }
    TBusyCores(const TBusyCores&) = delete;
    TBusyCores& operator=(const TBusyCores&) = delete;

private:
    std::atomic<bool> stop_{false};
    std::vector<std::thread> threads_;
};

} // namespace

class TestStrays : public QObject {
    Q_OBJECT
private slots:
    void atOnce_data() { AddRows(0); }
    void atOnce() { Run(); }
    void pacedMatrix_data() { AddRows(9600); }
    void pacedMatrix() { Run(); }

    // With every core busy the program comes late to its own reads; the character behind
    // a reply is still seen, since the wait ends on what the port holds, not on a clock.
    // The rows are the probe's: a Ласта write with an "O" too many at block 14 and block
    // 15 refused, a Тимбра read with a "0" too many at block 7 and block 21 short.
    void caughtUnderLoad_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("write");
        QTest::addColumn<sim::TFaults>("faults");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("baud");
        sim::TFaults lasta;
        lasta.extraEndBlock = 14;
        lasta.refuseWriteBlock = 15;
        sim::TFaults timbra;
        timbra.extraEndBlock = 7;
        timbra.shortReplyBlock = 21;
        sim::TFaults twice;
        twice.duplicateReplyBlock = 20;
        for (int run = 1; run <= 3; ++run) {
            QTest::addRow("Ласта write, run %d", run)
                << int(ptLasta) << true << lasta << 14 << 9600;
            QTest::addRow("Тимбра read, run %d", run)
                << int(ptTimbra) << false << timbra << int(StepBlocks(ptTimbra).indexOf(7)) << 9600;
            QTest::addRow("Орвел read twice, run %d", run)
                << int(ptOrvel) << false << twice << int(StepBlocks(ptOrvel).indexOf(20)) << 9600;
        }
    }
    void caughtUnderLoad() {
        TBusyCores load;
        Run();
    }

private:
    void Run() {
        QFETCH(int, code);
        QFETCH(bool, write);
        QFETCH(sim::TFaults, faults);
        QFETCH(int, position);
        QFETCH(int, baud);
        TTransferRig rig(code);
        QVERIFY(rig.Start());
        rig.SetMemory(RandomMemory(21));
        rig.f.sim.SetBaudRate(baud);
        rig.f.sim.SetFaults(faults);
        TBytes record = RandomRecord(code, 5);
        const TBytes before = record;

        QVERIFY(write ? !rig.engine.WriteImage(code, record) : !rig.engine.ReadImage(code, record));

        const TBlockMap& map = *FindBlockMap(code);
        const std::vector<TBlockStep> steps = TransferSteps(map);
        const QList<int> blocks = StepBlocks(code);
        QCOMPARE(rig.engine.LastFailure(), TTransferFailure::Line);
        QCOMPARE(rig.engine.LastFailureText(),
                 QString::fromStdString(write ? WriteFailureText(map, steps[position])
                                              : ReadFailureText(map, steps[position])));
        QCOMPARE(rig.Blocks(write ? 0x04 : 0x03), blocks.mid(0, position + 1));
        QCOMPARE(rig.f.sim.Commands().size(), position + 1);
        QCOMPARE(rig.progress.events, TProgressLog::Expected(int(blocks.size()), position));
        if (write || code == ptLasta) // a write only reads it; a Ласта read commits only whole
            QCOMPARE(record, before);
    }
};

QTEST_GUILESS_MAIN(TestStrays)
#include "tst_strays.moc"
