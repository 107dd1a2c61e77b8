// The two-loop panel end to end: the real main window reads the simulated panel over a
// pseudo-terminal, the programming window changes a loop and takes a key from the
// adapter's reader, writes the record back and saves it; the file then reopens with
// the same values.

#include "editors/common/uKeyList.h"
#include "uEndToEnd.h"

#include <QTimer>

using namespace zorkan;
using test::TBytes;
using test::TEndToEndRun;

namespace {

constexpr int kLastaAdapterType = 0;
constexpr int kImageSize = 256; // blocks 0 to 15
constexpr char kUntouched = '\xEE';

// Panel image of a record, row by row of the memory map: record offset, first image
// address, length. Addresses 0 and 204-213 carry no record byte.
QByteArray PanelImage(const TBytes& record, char unused = '\0') {
    QByteArray image(sim::kMemorySize, kUntouched);
    for (int a = 0; a < kImageSize; ++a)
        image[a] = unused;
    const int rows[][3] = {{0, 193, 11},   {11, 1, 60},   {71, 214, 30},
                           {101, 121, 72}, {173, 61, 60}, {233, 244, 12}};
    for (const auto& [offset, address, length] : rows)
        for (int i = 0; i < length; ++i)
            image[address + i] = static_cast<char>(record[static_cast<std::size_t>(offset + i)]);
    return image;
}

TBytes PanelRecord() {
    TBytes record(kLastaRecordSize, 0);
    const std::initializer_list<std::pair<int, std::uint8_t>> bytes{
        {0, 0x0D},
        {1, 0xC0},
        {2, 0x12},
        {3, 0x34},
        {4, 37},
        {5, 0},
        {6, 15},
        {7, 0x8A},
        {8, 128},
        {9, 0x5A},
        {10, 0xA5},
        // owner key 1, response-team key 12, technician key 1
        {11, 0x11},
        {16, 0x06},
        {167, 0x0C},
        {172, 0x0F},
        {173, 0x21},
        {178, 0x07}};
    for (const auto& [offset, value] : bytes)
        record[static_cast<std::size_t>(offset)] = value;
    return record;
}

int KeyPolls(const sim::TPanelSimulator& sim) {
    return static_cast<int>(sim.Commands().count(QByteArray("\x05", 1)));
}

// Reader reply pairs come in reverse: this key reads as 0F0E0D0C0B0A01.
const QByteArray kHeldKey("010A0B0C0D0E0F");

test::TEndToEndCase LastaCase() {
    test::TEndToEndCase c;
    c.panelTypeCode = ptLasta;
    c.adapterType = kLastaAdapterType;
    c.pagesName = "pgcLastaProgramMode";
    c.panelImage = [](const TBytes& record) { return PanelImage(record); };
    c.panel = PanelRecord();
    // The record after the edits: the first store of the device page writes the
    // sounding time 0 as 30 and clears bytes 9 and 10; loop 1 becomes an alarm loop;
    // owner key 4 comes from the reader without its family code.
    c.edited = test::With(c.panel, {{5, 30}, {9, 0}, {10, 0}, {0, 0x0F}});
    const TBytes ownerKey4{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
    std::copy(ownerKey4.begin(), ownerKey4.end(), c.edited.begin() + 11 + 6 * 3);

    c.prepare = [](sim::TPanelSimulator& sim) {
        // Addresses without a record byte hold something else before the write.
        sim.SetMemory(kLastaAdapterType, PanelImage(PanelRecord(), '\x5C'));
        sim.SetKey(kHeldKey);
    };
    c.edit = [](TEndToEndRun& run) {
        const test::TWidgetDriver& w = run.window;
        QCOMPARE(w.Text("ebxLineCode"), QString("37"));
        QCOMPARE(w.Text("ebxSoundSygnalLength"), QString("30"));
        QVERIFY(w.Checked("rbtnSecondDeviceOnLine"));

        // No polling on the device page, although a key is held.
        QTest::qWait(1000);
        QVERIFY(!run.main.KeyCheckTimer()->isActive());
        QCOMPARE(KeyPolls(run.sim), 0);

        w.GoToPage(1);
        w.Click("rbAlertLoopType");

        w.GoToPage(2);
        QVERIFY(run.main.KeyCheckTimer()->isActive());
        auto* owners = w.Get<TKeyList>("vleMasterKeyList");
        owners->setCurrentCell(3, 1);
        QTRY_COMPARE_WITH_TIMEOUT(owners->CodeText(3), QString("0F0E0D0C0B0A01"), 5000);
        QCOMPARE(owners->CodeText(0), QString("06000000001101"));

        // Leaving the key page stops polling at once.
        w.GoToPage(0);
        QVERIFY(!run.main.KeyCheckTimer()->isActive());
        const int polls = KeyPolls(run.sim);
        QTest::qWait(1000);
        QCOMPARE(KeyPolls(run.sim), polls);
        QCOMPARE(owners->CodeText(3), QString("0F0E0D0C0B0A01"));
        run.sim.ClearCommands();
    };
    c.written = [](TEndToEndRun& run) {
        // Unused addresses are written as 0 (the image compared above); blocks past 15
        // are not touched.
        QCOMPARE(run.sim.Commands().first(), QByteArray("\x02"
                                                        "00"));
        QCOMPARE(run.sim.Commands().size(), 1 + 16);
        run.sim.SetKey({});
    };
    c.reopened = [](TEndToEndRun& run) {
        const test::TWidgetDriver& w = run.window;
        QCOMPARE(w.Text("ebxLineCode"), QString("37"));
        QCOMPARE(w.Text("ebxSoundSygnalLength"), QString("30"));
        QCOMPARE(w.Text("ebxConfirmationTime"), QString("15"));
        w.GoToPage(1);
        QVERIFY(w.Checked("rbAlertLoopType"));
        w.ClickRow("lbxLoopList", 1);
        QVERIFY(w.Checked("rb60LoopReaction"));
        QCOMPARE(w.Get<TKeyList>("vleMasterKeyList")->CodeText(3), QString("0F0E0D0C0B0A01"));
        QCOMPARE(w.Get<TKeyList>("vleGZKeyList")->CodeText(11), QString("0F000000000C01"));
        QCOMPARE(w.Get<TKeyList>("vleElectricKeyList")->CodeText(0), QString("07000000002101"));
    };
    return c;
}

} // namespace

class TestLastaEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { test::CloseEverything(); }
    void readEditPollWriteSaveReopen() { test::RunEndToEnd(LastaCase()); }
};

QTEST_MAIN(TestLastaEndToEnd)
#include "tst_lasta_e2e.moc"
