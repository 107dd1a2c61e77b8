// The four-loop panel end to end: the real main window reads the simulated panel over
// a pseudo-terminal, the programming window edits a page of each kind and writes the
// record back; the saved file then reopens with the same values.

#include "core/uBytes.h"
#include "uEndToEnd.h"

using namespace zorkan;
using test::TBytes;
using test::TEndToEndRun;

namespace {

constexpr int kOrvelAdapterType = 3;
constexpr int kBlock = sim::kBlockSize;

// Panel memory holding a record by the four-loop block map: access code in block 61,
// bytes 2-19 nibble-exchanged in blocks 7 and 8, the key lists in blocks 16-23, 32-39, 40-47.
QByteArray PanelImage(const TBytes& record) {
    QByteArray image(sim::kMemorySize, '\0');
    const auto put = [&](int block, int byte, std::uint8_t value) {
        image[block * kBlock + byte] = static_cast<char>(value);
    };
    put(61, 0, record[0]);
    put(61, 1, record[1]);
    for (int r = 2; r <= 19; ++r)
        put(r < 18 ? 7 : 8, r < 18 ? r - 2 : r - 18, SwapNibbles(record[r]));
    for (const auto& [firstBlock, offset] : {std::pair{16, 20}, {32, 148}, {40, 276}})
        for (int j = 0; j < 128; ++j)
            put(firstBlock + j / kBlock, j % kBlock, record[offset + j]);
    return image;
}

TBytes PanelRecord() {
    TBytes record(kOrvelRecordSize, 0);
    const std::initializer_list<std::pair<int, std::uint8_t>> bytes{
        {0, 0x56},  {1, 0x78},  {2, 0xF0}, {11, 4}, {12, 0xFF}, {13, 0xFF},
        {14, 0x1F}, {15, 0x0F}, {16, 100}, {18, 8}, {19, 150}};
    for (const auto& [offset, value] : bytes)
        record[static_cast<std::size_t>(offset)] = value;
    // Response-team key 15, to see that untouched lists travel unchanged.
    const TBytes key{0x01, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x0F, 0x00};
    std::copy(key.begin(), key.end(), record.begin() + 148 + 8 * 15);
    return record;
}

test::TEndToEndCase OrvelCase() {
    test::TEndToEndCase c;
    c.panelTypeCode = ptOrvel;
    c.adapterType = kOrvelAdapterType;
    c.pagesName = "pgcOrvelProgramMode";
    c.panelImage = PanelImage;
    c.panel = PanelRecord();
    // The expected record after the edits below.
    c.edited = test::With(c.panel, {{0, 0x43},
                                    {1, 0x21},
                                    {16, 209},    // shown line code 81
                                    {2, 0xD0},    // loop 2 ...
                                    {3, 0x02},    // ... a smoke loop
                                    {5, 0x20},    // which has 4 states
                                    {15, 0x4F},   // relay 2 on the ПЦН key
                                    {12, 0xEF}}); // buzzer without the tamper
    const TBytes ownerKey{0x01, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x00};
    std::copy(ownerKey.begin(), ownerKey.end(), c.edited.begin() + 20);

    c.edit = [](TEndToEndRun& run) {
        const test::TWidgetDriver& w = run.window;
        QCOMPARE(w.Text("nebxAccessCode"), QString("5678"));
        w.Type("nebxAccessCode", "4321");
        w.Type("ebxLineCode", "81");

        w.GoToPage(1);
        w.ClickRow("lbxLoopList", 1);
        w.Click("rbFireSmokeLoopType");

        w.GoToPage(2);
        w.ClickRow("lbxRelayList", 1);
        w.Click("rbRelayModeByKeyPCN");
        w.Click("chkTamperMode");

        w.GoToPage(3);
        auto* keys = w.Get<TKeyList>("vleMasterKeyList");
        test::TypeKeyCode(keys, 0, "0a0b0c0d0e0f01");
        QCOMPARE(keys->CodeText(0), QString("0A0B0C0D0E0F01"));
    };
    c.reopened = [](TEndToEndRun& run) {
        const test::TWidgetDriver& w = run.window;
        QCOMPARE(w.Text("nebxAccessCode"), QString("4321"));
        QCOMPARE(w.Text("ebxLineCode"), QString("81"));
        w.GoToPage(1);
        w.ClickRow("lbxLoopList", 1);
        QVERIFY(w.Checked("rbFireSmokeLoopType"));
        w.GoToPage(2);
        w.ClickRow("lbxRelayList", 1);
        QVERIFY(w.Checked("rbRelayModeByKeyPCN"));
        QVERIFY(!w.Checked("chkTamperMode"));
        QCOMPARE(w.Get<TKeyList>("vleMasterKeyList")->CodeText(0), QString("0A0B0C0D0E0F01"));
        QCOMPARE(w.Get<TKeyList>("vleGZKeyList")->CodeText(15), QString("0FEEDDCCBBAA01"));
    };
    return c;
}

} // namespace

class TestOrvelEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { test::CloseEverything(); }
    void readEditWriteSaveReopen() { test::RunEndToEnd(OrvelCase()); }
};

QTEST_MAIN(TestOrvelEndToEnd)
#include "tst_orvel_e2e.moc"
