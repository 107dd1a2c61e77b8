// The eight-loop panels end to end, one case per variant: the real main window reads
// the simulated panel over a pseudo-terminal, the programming window edits the device,
// loop, zone, time and response-team key pages and writes the record back, and the whole panel
// memory is compared with the block map's projection of the edited record; the saved file then
// reopens with the same values.

#include "core/uBlockMap.h"
#include "core/uEightLoopLayout.h"
#include "editors/common/uCheckList.h"
#include "uEndToEnd.h"
#include "uSerialServer.h"

#include <array>

using namespace zorkan;
using test::TBytes;
using test::TEndToEndRun;
namespace el = zorkan::eightloop;

namespace {

using TByteList = std::vector<std::pair<int, std::uint8_t>>;

TBytes Apply(TBytes record, const TByteList& bytes) {
    for (const auto& [offset, value] : bytes)
        record[static_cast<std::size_t>(offset)] = value;
    return record;
}

enum { pgDevice, pgLoops, pgZones, pgTimes = 5, pgGZKeys = 9 };

constexpr int kLoop2 = int(el::LoopOffset(1));
constexpr int kZone1 = int(el::ZoneOffset(1));
constexpr int kCode = int(el::kAccessCode);

// Panel memory full of varied bytes, none of them 0xFF where the read checks for the
// memory chip.
QByteArray VariedMemory() {
    QByteArray memory(sim::kMemorySize, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<char>((i * 37 + 11) % 251);
    return memory;
}

std::span<std::uint8_t> Bytes(QByteArray& memory) {
    return {reinterpret_cast<std::uint8_t*>(memory.data()),
            static_cast<std::size_t>(memory.size())};
}

// What one variant's panel holds and what its edits change.
struct TVariantCase {
    PanelTypeCode code;
    int adapterType;
    const char* formName;
    TByteList device; // bytes 0-3 and 847-853 on the panel
    const char* shownCode;
    const char* flagControl; // clicked on the device page
    TByteList deviceAfter;
};

const TByteList kCarried{
    {kCode + 2, 1}, {kCode + 3, 2}, {kCode + 4, 3}, {kCode + 5, 4}, {kCode + 6, 5}};

const std::array<TVariantCase, 4> kCases{{
    {ptTimbra,
     4,
     "frmProgramTimbraForm",
     {{0, 0x01}, {1, 0}, {2, 0}, {3, 0}, {kCode, 0x56}, {kCode + 1, 0x78}},
     "5678",
     "chkSoundByAttention",
     {{0, 0x05}, {kCode, 0x43}, {kCode + 1, 0x21}}},
    // Bit 3 comes from the sound page and stays.
    {ptTimbra2,
     4,
     "frmProgramTimbra2Form",
     {{0, 0x08}, {1, 0}, {2, 0}, {3, 0}, {kCode, 0x56}, {kCode + 1, 0x78}},
     "5678",
     "chkRemoteGuard",
     {{0, 0x0C}, {kCode, 0x43}, {kCode + 1, 0x21}}},
    // The monitoring-system mode with its three boxes; 849-853 are zeroed.
    {ptSormaConsole,
     4,
     "frmProgramSormaForm",
     {{0, 0x13}, {1, 0x05}, {2, 0xD5}, {3, 0x20}, {kCode, 0x12}, {kCode + 1, 0x34}},
     "1234",
     "chkTroubleSygnal",
     {{0, 0x93},
      {kCode, 0x43},
      {kCode + 1, 0x21},
      {kCode + 2, 0},
      {kCode + 3, 0},
      {kCode + 4, 0},
      {kCode + 5, 0},
      {kCode + 6, 0}}},
    // The keyboard variant has its own adapter type.
    {ptSormaKeyboard,
     5,
     "frmProgramSormaForm",
     {{0, 0x22},
      {1, 0},
      {2, 0},
      {3, 0},
      {kCode, '5'},
      {kCode + 1, '6'},
      {kCode + 2, '7'},
      {kCode + 3, '8'},
      {kCode + 4, 0},
      {kCode + 5, 0},
      {kCode + 6, 0}},
     "5678",
     "rbDeviceType32",
     {{0, 0x23}, {kCode, '4'}, {kCode + 1, '3'}, {kCode + 2, '2'}, {kCode + 3, '1'}}},
}};

test::TEndToEndCase EightLoopCase(const TVariantCase& v) {
    test::TEndToEndCase c;
    c.panelTypeCode = v.code;
    c.adapterType = v.adapterType;
    c.pagesName = el::VariantInfo(*el::VariantOfPanelType(v.code)).pageControlName;
    // The core block map writes the record over varied memory: blocks outside the map
    // keep their bytes, so the comparison covers the whole memory.
    const int code = v.code;
    c.panelImage = [code](const TBytes& record) {
        QByteArray memory = VariedMemory();
        RecordToPanelImage(code, record, Bytes(memory));
        return memory;
    };
    QByteArray varied = VariedMemory();
    c.panel = TBytes(kEightLoopRecordSize, 0);
    PanelImageToRecord(code, Bytes(varied), c.panel);
    // The visited items hold values their stores give back unchanged: loops 1 and 2
    // and zones 0 and 1 are plain, zone 1 holding loop 2.
    for (int i = 0; i < 4; ++i)
        c.panel[el::kLoops + std::size_t(i)] = std::uint8_t(i % 2 == 0 ? 0 : i);
    for (int i = 0; i < 10; ++i)
        c.panel[el::kZones + std::size_t(i)] = std::uint8_t(i == 6 ? 0x02 : 0);
    // The response-team list holds one key, in its last slot.
    const TBytes key{0x01, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x0F, 0x00};
    const auto gz = c.panel.begin() + el::kResponseKeyTable;
    std::fill(gz, gz + el::kResponseKeyCount * el::kKeySlotSize, std::uint8_t{0});
    std::copy(key.begin(), key.end(), gz + 15 * el::kKeySlotSize);
    // The Тимбра windows write 0 into the Сорма's two extra time bytes.
    c.panel[el::kTimeSettings + 2] = 0;
    c.panel[el::kTimeSettings + 8] = 0;
    c.panel = Apply(c.panel, v.device);
    // The keyboard code fills 847-853; the others carry bytes after theirs.
    if (code != ptSormaKeyboard)
        c.panel = Apply(c.panel, kCarried);

    // Loop 2 becomes a fire loop (four states come with the type); zone 1 gains loop 1
    // and its disarm button.
    c.edited = test::With(Apply(c.panel, v.deviceAfter),
                          {{kLoop2, 0x13}, {kLoop2 + 1, 0x03}, {kZone1, 0x01}, {kZone1 + 1, 0x03}});
    // And the first response-team key is typed in.
    const TBytes typed{0x01, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x00};
    std::copy(typed.begin(), typed.end(), c.edited.begin() + el::kResponseKeyTable);
    // The buzzer sounds 77 min and the first exit delay is 120 s.
    c.edited[el::kTimeSettings] = 77;
    c.edited[el::kTimeSettings + 3] = 120;

    const QString formName = QString::fromLatin1(v.formName);
    const QString shownCode = QString::fromLatin1(v.shownCode);
    const char* flag = v.flagControl;
    c.edit = [formName, shownCode, flag](TEndToEndRun& run) {
        const test::TWidgetDriver& w = run.window;
        QCOMPARE(w.Window()->objectName(), formName);
        QCOMPARE(w.Text("nebxAccessCode"), shownCode);
        w.Type("nebxAccessCode", "4321");
        w.Click(flag);

        w.GoToPage(pgLoops);
        w.Select("lbxLoopList", 1);
        w.Click("rbFireXXLoopType");

        w.GoToPage(pgZones);
        w.Select("lbxZoneList", 1);
        auto* loops = w.Get<TCheckListBox>("clbxLoopListInZone");
        loops->setFocus();
        loops->setCurrentRow(0);
        QTest::keyClick(loops, Qt::Key_Space);
        w.Click("chkResetButton1");

        w.GoToPage(pgTimes);
        w.Type("ebxBeeperSoundLength", "77");
        w.Type("ebxExit1Delay", "120");

        w.GoToPage(pgGZKeys);
        auto* keys = w.Get<TKeyList>("vleGZKeyList");
        test::TypeKeyCode(keys, 0, "0a0b0c0d0e0f01");
        QCOMPARE(keys->CodeText(0), QString("0A0B0C0D0E0F01"));
    };
    c.reopened = [flag](TEndToEndRun& run) {
        const test::TWidgetDriver& w = run.window;
        QCOMPARE(w.Text("nebxAccessCode"), QString("4321"));
        QVERIFY(w.Checked(flag));
        w.GoToPage(pgLoops);
        w.Select("lbxLoopList", 1);
        QVERIFY(w.Checked("rbFireXXLoopType") && w.Checked("rb4StateLoop"));
        w.GoToPage(pgZones);
        w.Select("lbxZoneList", 1);
        const auto* loops = w.Get<TCheckListBox>("clbxLoopListInZone");
        QVERIFY(loops->IsChecked(0) && loops->IsChecked(1) && !loops->IsChecked(2));
        QVERIFY(w.Checked("chkResetButton1"));
        w.GoToPage(pgTimes);
        QCOMPARE(w.Text("ebxBeeperSoundLength"), QString("77"));
        QCOMPARE(w.Text("ebxExit1Delay"), QString("120"));
        QCOMPARE(w.Get<TKeyList>("vleGZKeyList")->CodeText(0), QString("0A0B0C0D0E0F01"));
        QCOMPARE(w.Get<TKeyList>("vleGZKeyList")->CodeText(15), QString("0FEEDDCCBBAA01"));
    };
    return c;
}

} // namespace

class TestEightLoopEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { test::CloseEverything(); }

    void readEditWriteSaveReopen_data() {
        QTest::addColumn<int>("row");
        QTest::newRow("Тимбра") << 0;
        QTest::newRow("Тимбра (версия 2)") << 1;
        QTest::newRow("Сорма (пульт)") << 2;
        QTest::newRow("Сорма (клавиатура)") << 3;
    }
    void readEditWriteSaveReopen() {
        QFETCH(int, row);
        test::RunEndToEnd(EightLoopCase(kCases[std::size_t(row)]));
    }

    // The same through a real network serial server in front of the simulator.
    void throughNetworkServer_data() {
        QTest::addColumn<bool>("telnet");
        QTest::newRow("raw TCP") << false;
        QTest::newRow("Telnet with COM port control") << true;
    }
    void throughNetworkServer() {
        QFETCH(bool, telnet);
        auto server = std::make_shared<test::TSerialServer>();
        test::TEndToEndCase c = EightLoopCase(kCases[0]);
        c.line = [server, telnet](sim::TPanelSimulator& sim) {
            if (!server->Start(sim.SlavePath()))
                return QString();
            return telnet ? server->TelnetName() : server->RawName();
        };
        test::RunEndToEnd(c);
    }
};

QTEST_MAIN(TestEightLoopEndToEnd)
#include "tst_eightloop_e2e.moc"
