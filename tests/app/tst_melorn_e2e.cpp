// The four-loop radio panel end to end: the real main window reads the simulated panel
// over a pseudo-terminal, the programming window edits every kind of page and writes
// the record back; the saved file then reopens with the same values.

#include "core/uBytes.h"
#include "uEndToEnd.h"

#include <tuple>

using namespace zorkan;
using test::TBytes;
using test::TEndToEndRun;

namespace {

constexpr int kMelornAdapterType = 2;
constexpr int kBlock = sim::kBlockSize;

enum { pgDevice, pgLoops, pgRelays, pgAlarmSystem, pgMasterKeys, pgGZKeys, pgElectricKeys };

// Panel memory holding a record by the radio panel's block map: access code in block 61,
// bytes 2-29 nibble-exchanged in blocks 7 and 8 with byte 30 direct in block 8 byte 12,
// the key lists in blocks 16-23 (the last one half used), 32-36 and 40-45.
QByteArray PanelImage(const TBytes& record) {
    QByteArray image(sim::kMemorySize, '\0');
    const auto put = [&](int block, int byte, std::uint8_t value) {
        image[block * kBlock + byte] = static_cast<char>(value);
    };
    put(61, 0, record[0]);
    put(61, 1, record[1]);
    for (int r = 2; r <= 29; ++r)
        put(r < 18 ? 7 : 8, r < 18 ? r - 2 : r - 18, SwapNibbles(record[r]));
    put(8, 12, record[30]);
    for (const auto& [firstBlock, offset, size] :
         {std::tuple{16, 31, 120}, std::tuple{32, 151, 80}, std::tuple{40, 231, 96}})
        for (int j = 0; j < size; ++j)
            put(firstBlock + j / kBlock, j % kBlock, record[offset + j]);
    return image;
}

TBytes Bytes(std::initializer_list<std::pair<int, std::uint8_t>> bytes, TBytes record) {
    for (const auto& [offset, value] : bytes)
        record[static_cast<std::size_t>(offset)] = value;
    return record;
}

TBytes PanelRecord() {
    // PIMA mode; byte 28 is not two-digit decimal and must survive untouched.
    TBytes record =
        Bytes({{0, 0x56},  {1, 0x78},  {2, 0xF0},  {6, 0x04},  {7, 0x12},  {10, 0x30}, {11, 5},
               {12, 0x13}, {13, 0x21}, {14, 0x14}, {15, 0x88}, {16, 0x40}, {17, 0x14}, {18, 0x14},
               {20, 0x04}, {21, 0x10}, {22, 0x03}, {23, 0x05}, {24, 0x03}, {25, 0x03}, {26, 0x14},
               {27, 0x06}, {28, 0x0A}, {29, 0xE1}, {30, 0x90}},
              TBytes(kMelornRecordSize, 0));
    // Response-team key 10, to see that untouched lists travel unchanged.
    const TBytes key{0x01, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x0F, 0x00};
    std::copy(key.begin(), key.end(), record.begin() + 151 + 8 * 9);
    return record;
}

test::TEndToEndCase MelornCase() {
    test::TEndToEndCase c;
    c.panelTypeCode = ptMelorn;
    c.adapterType = kMelornAdapterType;
    c.pagesName = "pgcMelornProgramMode";
    c.panelImage = PanelImage;
    c.panel = PanelRecord();
    // The expected record after the edits below.
    c.edited = Bytes({{0, 0x00},
                      {1, 0x42}, // access code "42"
                      {2, 0xB0},
                      {3, 0x04}, // loop 3 smoke ...
                      {5, 0x40}, // ... with four states
                      {6, 0x21}, // confirmation 30 s for zone 1
                      {12, 0x00},
                      {16, 0x41}, // relay 1 "Разряд АКБ"
                      {22, 0x00},
                      {23, 0x00},
                      {24, 0x12},
                      {25, 0x07}, // RF
                      {29, 0x02}},
                     c.panel);
    const TBytes technicianKey{0x01, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x00};
    std::copy(technicianKey.begin(), technicianKey.end(), c.edited.begin() + 231 + 8 * 11);

    c.edit = [](TEndToEndRun& run) {
        const test::TWidgetDriver& w = run.window;
        QCOMPARE(w.Window()->windowTitle(),
                 QString("Режим программирования - Мелорн (версия 2.014)"));
        QCOMPARE(w.Text("nebxAccessCode"), QString("5678"));
        QVERIFY(w.Checked("rbtnPIMAMode"));
        QCOMPARE(w.Text("nebxTimeAbsendControlTamper"), QString());
        w.Type("nebxAccessCode", "42");
        w.Click("rbtnRFMode");

        w.GoToPage(pgLoops);
        w.ClickRow("lbxLoopList", 2);
        w.Click("rbFireSmokeLoopType");

        w.GoToPage(pgRelays);
        QVERIFY(w.Checked("rbRelayModeByAlert"));
        w.Click("rbRelayModeByBatteryLow");
        w.Pick("cbxConfirmationButtonTime", 2);
        w.Click("chkConfirmationButtonZone1");

        w.GoToPage(pgAlarmSystem);
        QCOMPARE(w.Text("umNumberPackets"), QString("03"));
        w.Type("umNumberPackets", "12");
        w.Type("umRFPacketsRepeat", "7");

        w.GoToPage(pgElectricKeys);
        auto* keys = w.Get<TKeyList>("vleElectricKeyList");
        test::TypeKeyCode(keys, 11, "0a0b0c0d0e0f01");
        QCOMPARE(keys->CodeText(11), QString("0A0B0C0D0E0F01"));
    };
    c.reopened = [](TEndToEndRun& run) {
        const test::TWidgetDriver& w = run.window;
        QCOMPARE(w.Text("nebxAccessCode"), QString("0042"));
        QVERIFY(w.Checked("rbtnRFMode"));
        w.GoToPage(pgLoops);
        w.ClickRow("lbxLoopList", 2);
        QVERIFY(w.Checked("rbFireSmokeLoopType"));
        QVERIFY(w.Checked("rb4StateLoop"));
        w.GoToPage(pgRelays);
        QVERIFY(w.Checked("rbRelayModeByBatteryLow"));
        QCOMPARE(w.Combo("cbxConfirmationButtonTime")->currentText(),
                 QString("Время подтверждения 30 сек."));
        QVERIFY(w.Checked("chkConfirmationButtonZone1"));
        w.GoToPage(pgAlarmSystem);
        QCOMPARE(w.Text("umNumberPackets"), QString("12"));
        QCOMPARE(w.Text("umRFPacketsRepeat"), QString("07"));
        QCOMPARE(w.Get<TKeyList>("vleElectricKeyList")->CodeText(11), QString("0A0B0C0D0E0F01"));
        QCOMPARE(w.Get<TKeyList>("vleGZKeyList")->CodeText(9), QString("0FEEDDCCBBAA01"));
    };
    return c;
}

} // namespace

class TestMelornEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { test::CloseEverything(); }
    void readEditWriteSaveReopen() { test::RunEndToEnd(MelornCase()); }
};

QTEST_MAIN(TestMelornEndToEnd)
#include "tst_melorn_e2e.moc"
