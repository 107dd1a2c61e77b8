// The four-loop radio panel's programming window, driven through its widgets over a
// stand-in main window; every check ends in record bytes or shown texts.

#include "controls/umEdit.h"
#include "core/uDefaultRecords.h"
#include "editors/common/uKeyList.h"
#include "editors/fourloop/uProgrammMelorn.h"
#include "platform/widgets/uPageControl.h"
#include "uTestHost.h"
#include "uTestUtil.h"
#include "uWindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTest>

#include <memory>

using namespace zorkan;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Drives the panel's programming window with typed text, clicks and page changes, then compares
// the record bytes it leaves behind or the texts it shows. A test builds a TMelorn over a record,
// often the default one patched through With, and reads the result from host.record. Edits reach
// the record when a page is left or another loop or relay is selected, so byte checks follow such
// a move. Where the display of stored bytes matters, a second window is opened over them. The enum
// values are tab indexes and must follow the order of the tabs.
enum { pgDevice, pgLoops, pgRelays, pgAlarmSystem, pgMasterKeys, pgGZKeys, pgElectricKeys };

// Zero-fills the record before the defaults go in, so a test starts from known bytes. It returns a
// fresh copy each time, so patching one test's record cannot affect another.
TBytes DefaultRecord() {
    TBytes record(kMelornRecordSize, 0);
    FillDefaultRecord(record, PackAccessCode("1234"));
    return record;
}

using test::With;

// The window over a record.
struct TMelorn : test::TWindowDriver<TfrmProgramMelornForm> {
    // The default argument is evaluated at each call, so a window made without a record gets its
    // own new default one.
    explicit TMelorn(const TBytes& record = DefaultRecord())
        : TWindowDriver(ptMelorn, "pgcMelornProgramMode", record) {}
    // A page change can be refused, as a key page does for a code of the wrong length. Checking
    // the index here keeps a test from going on against the wrong page.
    void GoToPage(int index) const {
        TWindowDriver::GoToPage(index);
        QCOMPARE(Pages()->currentIndex(), index);
    }
    // Stores the active page by moving to another one and back.
    void StoreActivePage() const {
        // Any other page will do as the detour. The device page cannot be its own detour, since
        // moving to the current page would not leave it, so it goes through the loop page.
        const int page = Pages()->currentIndex();
        GoToPage(page == pgDevice ? pgLoops : pgDevice);
        GoToPage(page);
    }
    // Replaces the whole text of an edit box by typing, erasing it first.
    void Type(const char* name, const char* text) const {
        // Real key events let the box refuse characters as it does for a user. The Backspace
        // matters when the text is empty: typing nothing over a selection would leave the old text
        // in place.
        auto* edit = Get<QLineEdit>(name);
        edit->setFocus();
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClicks(edit, QString::fromLatin1(text));
    }
};

// The controls that a loop of the disabled type must grey out, delays included. The type buttons
// are not listed because they stay usable to bring the loop back.
const char* const kLoopPropertyControls[] = {
    "rbLoopReaction70", "rbLoopReaction750", "rbLoopToZone1",     "rbLoopToZone2",   "rb3StateLoop",
    "rb4StateLoop",     "chkLoopLinkBypass", "cbxEnterDelayList", "cbxExitDelayList"};
// All seven mode buttons of the relay page. No relay offers every one of them: relays 1 to 4 each
// have some disabled, and relay 5 has them all disabled.
const char* const kRelayModes[] = {"rbRelayModeDisabled",          "rbRelayModeByAlert",
                                   "rbRelayModeByKeyPCN",          "rbRelayModeByFailure",
                                   "rbRelayModeBySmokePowerReset", "rbRelayModeBySetOnGuard",
                                   "rbRelayModeByBatteryLow"};
// Box N stands for bit N-1 in the low nibble of a relay's byte, so boxes 1 and 4 together give
// 0x09.
const char* const kEventBoxes[] = {"chkEventForLoop1", "chkEventForLoop2", "chkEventForLoop3",
                                   "chkEventForLoop4"};

} // namespace

// Qt Test runs each private slot as a test. A slot with the suffix _data only fills the table for
// the slot of the same name, which then runs once per row and reads its columns with QFETCH.
class TestMelorn : public QObject {
    Q_OBJECT
private slots:
    void windowPagesListsAndSize() {
        TMelorn w;
        QCOMPARE(w.form->objectName(), QString("frmProgramMelornForm"));
        QCOMPARE(w.form->windowTitle(), QString("Режим программирования - Мелорн (версия 2.014)"));
        const QStringList captions{
            "Прибор",       "Шлейфы",          "Реле", "Система оповещения", "Ключи \"Хозяин\"",
            "Ключи \"ГЗ\"", "Ключи \"Монтер\""};
        QCOMPARE(w.Pages()->count(), captions.size());
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(w.Pages()->tabText(i), captions[i]);
        // What the window asks for must fit a 1024x768 screen with its title bar.
        const QSize size = w.form->sizeHint();
        QVERIFY2(size.width() <= 1000 && size.height() <= 700,
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));

        // List rows count from 0 and the shown numbers from 1, so row 4 is relay 5.
        QCOMPARE(w.Get<QListWidget>("lbxRelayList")->item(4)->text(), QString("Реле  № 5"));
        QCOMPARE(w.Get<QListWidget>("lbxLoopList")->item(3)->text(), QString("Шлейф № 4"));
        // Collects the texts in index order, because the index is the value kept in the record and
        // a shifted entry would change the meaning of stored bytes.
        const auto items = [&](const char* name) {
            QStringList texts;
            for (int i = 0; i < w.Combo(name)->count(); ++i)
                texts << w.Combo(name)->itemText(i);
            return texts;
        };
        QCOMPARE(items("cbxConfirmationButtonTime"),
                 QStringList({"Кнопка не используется", "Время подтверждения 15 сек.",
                              "Время подтверждения 30 сек.", "Время подтверждения 1 мин.",
                              "Время подтверждения 2 мин."}));
        // Delays go in steps of 15 seconds and must fit a nibble, hence 16 entries. Index 4 is 60
        // seconds and index 15 is 225 seconds, or 3 min 45 s.
        const QStringList exits = items("cbxExitDelayList");
        QCOMPARE(exits.size(), 16);
        QCOMPARE(exits[0], QString("Без задержки на выход"));
        QCOMPARE(exits[4], QString("Задержка на выход 1 мин."));
        QCOMPARE(exits[15], QString("Задержка на выход 3 мин. 45 сек."));
        // The entry list uses the same 15-second step: index 5 is 75 seconds. These are the texts
        // for a loop that is not a smoke loop.
        const QStringList entries = items("cbxEnterDelayList");
        QCOMPARE(entries[0], QString("Без задержки на вход"));
        QCOMPARE(entries[5], QString("Задержка на вход 1 мин. 15 сек."));
        // The sounding time goes in steps of 30 seconds: index 20 is 600 seconds, or 10 minutes,
        // and index 63 is 1890 seconds, or 31 min 30 s.
        const QStringList sounding = items("cbxSyreneMode");
        QCOMPARE(sounding.size(), 64);
        QCOMPARE(sounding.mid(0, 4),
                 QStringList({"Сирена и зуммер отключены", "30 сек.", "1 мин.", "1 мин. 30 сек."}));
        QCOMPARE(sounding[20], QString("10 мин."));
        QCOMPARE(sounding[63], QString("31 мин. 30 сек."));
    }

    // What a new configuration shows, and that visiting every page of valid records in
    // each mode stores them back unchanged (but for the bit that relay stores clear).
    void recordsStoreBackUnchanged_data() {
        // Rows travel as QByteArray, a type Qt Test can already store in a column, and are turned
        // back into a vector in the test itself.
        QTest::addColumn<QByteArray>("record");
        const TBytes defaults = DefaultRecord();
        const auto row = [](const char* name, const TBytes& r) {
            QTest::newRow(name) << QByteArray(reinterpret_cast<const char*>(r.data()),
                                              static_cast<qsizetype>(r.size()));
        };
        // The default row is standalone, a mode whose store leaves the packet bytes 22 to 25
        // alone, so their default values may stay.
        row("default", defaults);
        // Bytes 2 and 3 give each loop another type: 0x84 makes loop 4 guard and loop 3 alarm,
        // 0x21 makes loop 2 heat and loop 1 smoke. Bytes 24 and 25 must be 0 because a PIMA store
        // zeroes them. Byte 30 has bits 1-3 clear for a similar reason: the device page stores
        // them as 0.
        row("PIMA",
            With(defaults, {{0, 0x98},  {1, 0x76},  {2, 0x84},  {3, 0x21},  {4, 0xA5},  {5, 0x53},
                            {6, 0x2B},  {7, 0x3F},  {10, 0xC2}, {11, 63},   {12, 0x85}, {13, 0x2A},
                            {14, 0x13}, {15, 0x4C}, {16, 0xFE}, {17, 0x99}, {18, 0x01}, {19, 0x12},
                            {20, 0x34}, {21, 0x99}, {22, 0x20}, {23, 0x30}, {26, 0x30}, {27, 0x20},
                            {28, 0x10}, {24, 0},    {25, 0},    {29, 0xF9}, {30, 0xF1}}));
        // RF keeps its packet settings in bytes 24 and 25 and zeroes 22 and 23. Bit 0 of byte 16
        // also puts relay 1 in the battery mode here, which goes with an empty byte 12.
        row("RF",
            With(defaults,
                 {{16, 0x81}, {21, 0x00}, {24, 0x19}, {25, 0x29}, {29, 0x1A}, {22, 0}, {23, 0}}));
        // This mode uses byte 22 alone of the four packet bytes. In 0x9C the low three bits are
        // mode 4, bit 7 is the two-frequency flag, and bits 5 and 6 are clear because the store
        // would clear them.
        row("МАЯК", With(defaults, {{29, 0x9C}, {22, 0x07}, {23, 0}, {24, 0}, {25, 0}}));
    }
    void recordsStoreBackUnchanged() {
        QFETCH(QByteArray, record);
        const TBytes bytes(record.begin(), record.end());
        TMelorn w(bytes);
        // Starting at the second row makes the first selection a real change, and ending at 0
        // brings every loop on screen and back to the first.
        for (int loop : {1, 2, 3, 0})
            w.Select("lbxLoopList", loop);
        for (int relay : {1, 2, 3, 4, 0})
            w.Select("lbxRelayList", relay);
        // The device page is the starting page, so it comes last; beginning with it would change
        // nothing.
        for (int page :
             {pgLoops, pgRelays, pgAlarmSystem, pgMasterKeys, pgGZKeys, pgElectricKeys, pgDevice})
            w.GoToPage(page);
        w.StoreActivePage();
        // Only bit 2 of byte 6 may differ. The default 0x04 becomes 0x00, while 0x2B in the PIMA
        // row has the bit clear already and stays as it is.
        TBytes expected = bytes;
        expected[6] &= 0xFB;
        QCOMPARE(w.host.record, expected);
    }

    // Checks the display alone, with no edit and no store, so a failure here points at the
    // defaults or at how they are read.
    void newRecordShows() {
        TMelorn w;
        QCOMPARE(w.Text("nebxAccessCode"), QString("1234"));
        QVERIFY(w.Checked("rbtnStandAloneMode") && w.Checked("rbtnElectronicKey"));
        QCOMPARE(w.Text("nebxTimeAbsendControlPower"), QString("14"));
        QCOMPARE(w.Text("nebxTimeControlBattery"), QString("06"));
        QCOMPARE(w.Text("nebxTimeAbsendControlTamper"), QString("01"));
        QVERIFY(w.Checked("rbGuardLoopType") && w.Checked("rb3StateLoop"));
        QCOMPARE(w.Get<QGroupBox>("gbxLoopParameters")->title(), QString(" Параметры шлейфа № 1 "));
        QCOMPARE(w.Get<QGroupBox>("gbxRelaySettings")->title(), QString(" Параметры реле № 1 "));
        QVERIFY(w.Checked("rbRelayModeDisabled"));
        QCOMPARE(w.Combo("cbxConfirmationButtonTime")->currentIndex(), 0);
        // Zones can be chosen only once a confirmation time is set, and the default time is index
        // 0, the unused button.
        QVERIFY(!w.Enabled("chkConfirmationButtonZone1"));
        QCOMPARE(w.Combo("cbxSyreneMode")->currentText(), QString("30 сек."));
        QCOMPARE(w.Get<TKeyList>("vleGZKeyList")->rowCount(), 10);
        QCOMPARE(w.Get<TKeyList>("vleElectricKeyList")->rowCount(), 12);
    }

    // ---- Device page ----

    void accessCode_data() {
        // The code is packed two digits to a byte, high digits first, and padded on the left with
        // zeros: "7" becomes 0x00 0x07.
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("byte0");
        QTest::addColumn<int>("byte1");
        QTest::addColumn<QString>("shownBack");
        QTest::newRow("one digit") << "7" << 0x00 << 0x07 << "0007";
        QTest::newRow("empty") << "" << 0x00 << 0x00 << "0000";
        QTest::newRow("four digits") << "9081" << 0x90 << 0x81 << "9081";
        // The letters never enter the box, so "1a2b" leaves "12", which is stored as 0x00 0x12.
        QTest::newRow("letters refused as typed") << "1a2b" << 0x00 << 0x12 << "0012";
    }
    void accessCode() {
        QFETCH(QString, typed);
        QFETCH(int, byte0);
        QFETCH(int, byte1);
        QFETCH(QString, shownBack);
        TMelorn w;
        w.Type("nebxAccessCode", typed.toLatin1().constData());
        w.StoreActivePage();
        QCOMPARE(int(w.Byte(0)), byte0);
        QCOMPARE(int(w.Byte(1)), byte1);
        // A second window over the stored bytes shows the padded form, which proves that it came
        // from the record and not from the typed text.
        TMelorn again(w.host.record);
        QCOMPARE(again.Text("nebxAccessCode"), shownBack);
    }

    // Times are stored as decimal digits in a byte, not as binary numbers, and an empty box counts
    // as 0. Reopening shows both digits, so a typed "9" comes back as "09".
    void timeBoxes() {
        TMelorn w;
        w.Type("nebxTimeAbsendControlPower", "");
        w.Type("nebxTimeControlBattery", "9");
        w.Type("nebxTimeAbsendControlTamper", "11"); // above 10: the "1" stays
        QCOMPARE(w.Text("nebxTimeAbsendControlTamper"), QString("1"));
        w.StoreActivePage();
        QCOMPARE(int(w.Byte(26)), 0x00);
        QCOMPARE(int(w.Byte(27)), 0x09);
        QCOMPARE(int(w.Byte(28)), 0x01);
        TMelorn again(w.host.record);
        QCOMPARE(again.Text("nebxTimeAbsendControlPower"), QString("00"));
        QCOMPARE(again.Text("nebxTimeControlBattery"), QString("09"));
    }

    void deviceFlags() {
        // Byte 16 bits 0, 6, 7 belong to other pages; byte 30 bits 1-3 are cleared.
        TMelorn w(With(DefaultRecord(), {{16, 0xC1}, {29, 0x18}, {30, 0x0E}}));
        // These ten controls start unset and fill five bits in each of two bytes: bits 1-5 of byte
        // 16, and bits 0 and 4-7 of byte 30.
        for (const char* name : {"rbtnMechanicKey", "chkLoopAutorepair", "chkAutorepairInAlarm",
                                 "chkMasterToGZKey", "chkUDCutOutControl", "chkUseSZUAsIndic",
                                 "chkBlockIndic", "chkInstanceVolt", "chkSZUKey", "chkKvitGSM"})
            w.Click(name);
        w.Click("rbtnRFMode");
        w.StoreActivePage();
        // 0xC1 with bits 1-5 added gives 0xFF, so the bits of the other pages came through. In
        // byte 30 the stray 0x0E is gone, which leaves 0xF1.
        QCOMPARE(int(w.Byte(16)), 0xFF);
        QCOMPARE(int(w.Byte(30)), 0xF1);
        // The mode takes the low three bits of byte 29 and the 0x18 above them is kept: RF is code
        // 2, giving 0x1A, and the next mode is code 4, giving 0x1C.
        QCOMPARE(int(w.Byte(29)), 0x1A);
        w.Click("rbtnElectronicKey");
        w.Click("chkLoopAutorepair");
        w.Click("chkKvitGSM");
        w.Click("rbtnMAYAKMode");
        w.StoreActivePage();
        // Going back on three of the choices clears two bits here, 0xFF to 0xEB, and one in byte
        // 30, 0xF1 to 0xF0. The bits of the untouched controls stay set.
        QCOMPARE(int(w.Byte(16)), 0xEB);
        QCOMPARE(int(w.Byte(30)), 0xF0);
        QCOMPARE(int(w.Byte(29)), 0x1C);
    }

    // Which notification controls each mode enables, from the record and by a click.
    void modeEnableRules_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QStringList>("enabled");
        // The three lists are added up per mode, so a control missing from a row's sum must be
        // disabled in that mode, not merely left unchecked by the test.
        const QStringList always{"chk2FrequencyAtOnce", "cbxSyreneMode"};
        const QStringList common{"nebxStationNumber", "nebxDeviceNumber", "umAutoTestTime",
                                 "chkAutoTestTimeInHours", "umNumberPackets"};
        const QStringList pima{"umRepeatAlarmTime", "rbPC512Type", "rbCMSType", "chk2ObjectNumber"};
        QTest::newRow("standalone") << 0 << "rbtnStandAloneMode" << always;
        QTest::newRow("PIMA") << 1 << "rbtnPIMAMode" << always + common + pima;
        QTest::newRow("RF") << 2 << "rbtnRFMode"
                            << always + common + QStringList{"umRFPacketsRepeat"};
        QTest::newRow("МАЯК") << 4 << "rbtnMAYAKMode" << always + common;
        // Code 3 has no button, so it can come only from a record. It enables the same controls as
        // code 4.
        QTest::newRow("code 3") << 3 << "" << always + common;
    }
    void modeEnableRules() {
        QFETCH(int, code);
        QFETCH(QString, button);
        QFETCH(QStringList, enabled);
        const QStringList all{"nebxStationNumber",   "nebxDeviceNumber",
                              "umAutoTestTime",      "chkAutoTestTimeInHours",
                              "umNumberPackets",     "umRepeatAlarmTime",
                              "rbPC512Type",         "rbCMSType",
                              "chk2ObjectNumber",    "umRFPacketsRepeat",
                              "chk2FrequencyAtOnce", "cbxSyreneMode"};
        // Compares in both directions: a listed control must be enabled and an unlisted one
        // disabled. The name is the failure message, since the loop would otherwise hide which
        // control was wrong.
        const auto check = [&](const TMelorn& w) {
            for (const QString& name : all)
                QVERIFY2(w.Enabled(qPrintable(name)) == enabled.contains(name), qPrintable(name));
        };
        TMelorn fromRecord(With(DefaultRecord(), {{29, static_cast<std::uint8_t>(code)}}));
        check(fromRecord);
        // With no button to click, the second half cannot run. What can be checked instead is that
        // no mode button claims the unknown code.
        if (button.isEmpty()) {
            for (const char* name :
                 {"rbtnStandAloneMode", "rbtnPIMAMode", "rbtnRFMode", "rbtnMAYAKMode"})
                QVERIFY(!fromRecord.Checked(name));
            return;
        }
        // The starting mode must differ from the clicked one, or the click would change nothing
        // and the rules would only be tested from the record again. Standalone therefore starts
        // from code 4 and the others from 0.
        TMelorn clicked(
            With(DefaultRecord(), {{29, code == 0 ? std::uint8_t(4) : std::uint8_t(0)}}));
        clicked.Click(qPrintable(button));
        check(clicked);
    }

    // ---- Loop page ----

    void loopFieldsAndDelays() {
        // Each loop has its own delay byte from 7 on, with the entry delay in the high nibble and
        // the exit delay in the low one: 0x12 is entry 1 and exit 2.
        TMelorn w(With(DefaultRecord(), {{7, 0x12}, {8, 0x50}}));
        w.GoToPage(pgLoops);
        QCOMPARE(w.Combo("cbxEnterDelayList")->currentIndex(), 1);
        QCOMPARE(w.Combo("cbxExitDelayList")->currentIndex(), 2);
        w.Pick("cbxEnterDelayList", 0);
        // The exit delay is moved away and back to 2, so the last choice must be what gets stored:
        // entry 0 and exit 2 give 0x02.
        w.Pick("cbxExitDelayList", 1);
        w.Pick("cbxExitDelayList", 2);
        w.Select("lbxLoopList", 1); // stores loop 1, shows loop 2
        QCOMPARE(int(w.Byte(7)), 0x02);
        QCOMPARE(w.Get<QGroupBox>("gbxLoopParameters")->title(), QString(" Параметры шлейфа № 2 "));
        QCOMPARE(w.Combo("cbxEnterDelayList")->currentIndex(), 5);

        // Loop 2: alarm type, 750 ms, zone 2, four states, pass-through.
        for (const char* name : {"rbAlertLoopType", "rbLoopReaction750", "rbLoopToZone2",
                                 "rb4StateLoop", "chkLoopLinkBypass"})
            w.Click(name);
        w.Pick("cbxEnterDelayList", 15);
        w.Select("lbxLoopList", 2);
        // Byte 2 holds guard loops in the high nibble and alarm loops in the low one. From 0xF0,
        // loop 2 loses bit 5 and gains bit 1, giving 0xD2.
        QCOMPARE(int(w.Byte(2)), 0xD2); // loop 2 moved from guard to alarm
        QCOMPARE(int(w.Byte(3)), 0x00);
        // Four properties share bytes 4 and 5, one nibble for each. Loop 2 is bit 1 of a nibble,
        // so with all four set both bytes read 0x22.
        QCOMPARE(int(w.Byte(4)), 0x22);
        QCOMPARE(int(w.Byte(5)), 0x22);
        QCOMPARE(int(w.Byte(8)), 0xF0);

        // Loop 3: heat; loop 4 disabled; left through the page change.
        w.Click("rbFireHeatLoopType");
        w.Select("lbxLoopList", 3);
        w.Click("rbDisabledLoopType");
        w.GoToPage(pgDevice);
        // Loop 3 left bit 6 and loop 4 left bit 7 of the guard nibble, so 0xD2 becomes 0x12. Heat
        // loops sit in the high nibble of byte 3, where loop 3 is 0x40. The disabled loop has no
        // bit in either byte.
        QCOMPARE(int(w.Byte(2)), 0x12);
        QCOMPARE(int(w.Byte(3)), 0x40);
        // Leaving the page stores the shown loop but does not reset the selection.
        QCOMPARE(w.form->ShownLoop(), 3);
    }

    // A smoke loop uses the entry nibble as a verification time. The list changes its texts but
    // must keep its index, so 3 reads as 45 seconds of verification and, back on guard, as 45
    // seconds of entry delay.
    void smokeTypeSwitchesTheEntryList() {
        TMelorn w(With(DefaultRecord(), {{7, 0x30}}));
        w.GoToPage(pgLoops);
        QVERIFY(w.Checked("rb3StateLoop"));
        w.Click("rbFireSmokeLoopType");
        QComboBox* entry = w.Combo("cbxEnterDelayList");
        QCOMPARE(entry->currentIndex(), 3);
        QCOMPARE(entry->currentText(), QString("Время верификации 45 сек."));
        QCOMPARE(entry->itemText(0), QString("Без верификации"));
        QCOMPARE(w.Get<QLabel>("lblDelayText")->text(), QString("Время верификации:"));
        // Clicking the smoke type moves the choice to four states and locks out three, along with
        // the exit delay and the pass-through box, which a smoke loop does not offer.
        QVERIFY(w.Checked("rb4StateLoop") && !w.Enabled("rb3StateLoop"));
        QVERIFY(entry->isEnabled() && !w.Enabled("cbxExitDelayList") &&
                !w.Enabled("chkLoopLinkBypass"));
        w.Click("rbGuardLoopType");
        QCOMPARE(entry->currentIndex(), 3);
        QCOMPARE(entry->currentText(), QString("Задержка на вход 45 сек."));
        QCOMPARE(w.Get<QLabel>("lblDelayText")->text(), QString("Задержка на  вход:"));
        QVERIFY(w.Enabled("rb3StateLoop") && w.Enabled("rb4StateLoop"));

        // A smoke loop stored with three states shows them checked and disabled.
        TMelorn stored(With(DefaultRecord(), {{2, 0xE0}, {3, 0x01}, {7, 0x20}}));
        QVERIFY(stored.Checked("rbFireSmokeLoopType"));
        QVERIFY(stored.Checked("rb3StateLoop") && !stored.Enabled("rb3StateLoop"));
        QCOMPARE(stored.Combo("cbxEnterDelayList")->currentText(),
                 QString("Время верификации 30 сек."));
    }

    void disabledLoopDisablesItsProperties() {
        // 0xE0 takes loop 1 out of the guard nibble and puts it in no other, which is how a
        // disabled loop is stored.
        TMelorn w(With(DefaultRecord(), {{2, 0xE0}}));
        QVERIFY(w.Checked("rbDisabledLoopType"));
        for (const char* name : kLoopPropertyControls)
            QVERIFY2(!w.Enabled(name), name);
        w.GoToPage(pgLoops);
        w.Select("lbxLoopList", 1);
        w.Click("rbFireHeatLoopType");
        // A heat loop still has a reaction time but no entry delay, so coming back from disabled
        // does not simply enable everything.
        QVERIFY(w.Enabled("rbLoopReaction750") && !w.Enabled("cbxEnterDelayList"));
        w.Click("rbDisabledLoopType");
        for (const char* name : kLoopPropertyControls)
            QVERIFY2(!w.Enabled(name), name);
        w.Select("lbxLoopList", 0);
        // Loop 2 was heat only on screen and was disabled again before the store. The record shows
        // just the final state: guard bit 5 cleared, 0xE0 to 0xC0, and no heat bit in byte 3.
        QCOMPARE(int(w.Byte(2)), 0xC0);
        QCOMPARE(int(w.Byte(3)), 0x00);
    }

    // ---- Relay page ----

    void relayEnableRules() {
        TMelorn w;
        w.GoToPage(pgRelays);
        // The modes each relay does not offer, indexed by relay. Relays 3 and 4 lack alert and
        // failure because their codes 1 and 2 mean guard and battery there.
        const QStringList off[] = {
            {"rbRelayModeBySetOnGuard"},
            {"rbRelayModeBySetOnGuard", "rbRelayModeByBatteryLow"},
            {"rbRelayModeByAlert", "rbRelayModeByFailure"},
            {"rbRelayModeByAlert", "rbRelayModeByFailure"},
        };
        for (int relay = 0; relay < 4; ++relay) {
            w.Select("lbxRelayList", relay);
            for (const char* name : kRelayModes)
                QVERIFY2(w.Enabled(name) != off[relay].contains(QLatin1String(name)), name);
            for (const char* name : kEventBoxes)
                QVERIFY(w.Enabled(name));
            QVERIFY(!w.Enabled("chkRelay5ByNoPower"));
        }
        // Relay 5 has neither a mode nor loop events, just its own box. The confirmation button
        // settings belong to the panel and not to a relay, so they stay enabled.
        w.Select("lbxRelayList", 4);
        QCOMPARE(w.Get<QGroupBox>("gbxRelaySettings")->title(), QString(" Параметры реле № 5 "));
        for (const char* name : kRelayModes)
            QVERIFY2(!w.Enabled(name) && !w.Checked(name), name);
        for (const char* name : kEventBoxes)
            QVERIFY2(!w.Enabled(name) && !w.Checked(name), name);
        QVERIFY(w.Enabled("chkRelay5ByNoPower"));
        QVERIFY(w.Enabled("cbxConfirmationButtonTime"));
    }

    void relayModesShowByPair() {
        // Codes 1 and 2 name different buttons on relays 1-2 and 3-4.
        TMelorn w(With(DefaultRecord(), {{12, 0x13}, {13, 0x25}, {14, 0x1F}, {15, 0x28}}));
        w.GoToPage(pgRelays);
        QVERIFY(w.Checked("rbRelayModeByAlert") && w.Checked("chkEventForLoop1") &&
                w.Checked("chkEventForLoop2") && !w.Checked("chkEventForLoop3"));
        w.Select("lbxRelayList", 1);
        QVERIFY(w.Checked("rbRelayModeByFailure"));
        w.Select("lbxRelayList", 2);
        QVERIFY(w.Checked("rbRelayModeBySetOnGuard"));
        w.Select("lbxRelayList", 3);
        QVERIFY(w.Checked("rbRelayModeByBatteryLow") && w.Checked("chkEventForLoop4"));
        w.Click("rbRelayModeByKeyPCN");
        w.Select("lbxRelayList", 2);
        // Relay 4 had 0x28, code 2 with loop 4. The new mode has code 4 and the loop bit is
        // untouched, giving 0x48.
        QCOMPARE(int(w.Byte(15)), 0x48);
        w.Click("rbRelayModeBySmokePowerReset");
        w.Click("chkEventForLoop2");
        w.Select("lbxRelayList", 0);
        // Relay 3 goes from 0x1F to 0x8D: code 8 replaces code 1, and unchecking loop 2 takes bit
        // 1 out of the low nibble.
        QCOMPARE(int(w.Byte(14)), 0x8D);
    }

    // Relay 1 cannot keep this mode in byte 12, where code 2 already means failure on its side. It
    // uses bit 0 of byte 16 instead, and byte 12 is then stored as 0.
    void relay1BatteryLow() {
        // Starting with 0x1F has all four event boxes checked, so the test can see the mode
        // uncheck them. Bit 6 of byte 16, relay 5's bit, must survive.
        TMelorn w(With(DefaultRecord(), {{12, 0x1F}, {16, 0x40}}));
        w.GoToPage(pgRelays);
        w.Click("rbRelayModeByBatteryLow");
        for (const char* name : kEventBoxes)
            QVERIFY2(!w.Checked(name), name);
        w.Click("chkEventForLoop2"); // relay 1 in this mode has no loop events
        QVERIFY(!w.Checked("chkEventForLoop2"));
        w.Select("lbxRelayList", 1);
        QCOMPARE(int(w.Byte(16)), 0x41);
        QCOMPARE(int(w.Byte(12)), 0x00);

        // Shown again, from the record with stray event bits too.
        TMelorn again(With(w.host.record, {{12, 0x05}}));
        QVERIFY(again.Checked("rbRelayModeByBatteryLow"));
        for (const char* name : kEventBoxes)
            QVERIFY2(!again.Checked(name), name);

        // Another mode clears the flag.
        again.GoToPage(pgRelays);
        again.Click("rbRelayModeByAlert");
        again.Click("chkEventForLoop3");
        again.GoToPage(pgDevice);
        // Both places change together: the flag leaves byte 16, 0x41 to 0x40, and byte 12 gets
        // alert with loop 3, 0x14.
        QCOMPARE(int(again.Byte(16)), 0x40);
        QCOMPARE(int(again.Byte(12)), 0x14);
    }

    // On relay 3 the same button has a code of its own, 2, so it also keeps its loops: loops 1 and
    // 4 give 0x29. Byte 16 is tried with bit 0 clear and set, because that flag is relay 1's and
    // must not move either way.
    void relay3BatteryLowKeepsByte16() {
        for (const std::uint8_t flags : {std::uint8_t(0x00), std::uint8_t(0x01)}) {
            TMelorn w(With(DefaultRecord(), {{16, flags}}));
            w.GoToPage(pgRelays);
            w.Select("lbxRelayList", 2);
            w.Click("rbRelayModeByBatteryLow");
            w.Click("chkEventForLoop1");
            w.Click("chkEventForLoop4");
            w.Select("lbxRelayList", 3);
            QCOMPARE(int(w.Byte(14)), 0x29);
            QCOMPARE(int(w.Byte(16)), int(flags));
        }
    }

    void relay5StoresOnlyItsBitAndTheButton() {
        // The four relay bytes all differ from zero, so a store that wrote relay 5 over one of
        // them would show in the comparison.
        const TBytes record =
            With(DefaultRecord(),
                 {{6, 0x2B}, {12, 0x11}, {13, 0x22}, {14, 0x44}, {15, 0x88}, {16, 0x80}});
        TMelorn w(record);
        w.GoToPage(pgRelays);
        w.Select("lbxRelayList", 4);
        QVERIFY(!w.Checked("chkRelay5ByNoPower"));
        w.Click("chkRelay5ByNoPower");
        w.GoToPage(pgDevice);
        w.GoToPage(pgRelays);
        TBytes expected = record;
        // Relay 5 has no byte of its own, only bit 6 of byte 16: 0x80 becomes 0xC0.
        expected[16] = 0xC0;
        expected[6] = 0x2B; // bit 3 kept, zones kept
        QCOMPARE(w.host.record, expected);
        QCOMPARE(w.form->ShownRelay(), 4);
    }

    void unknownRelayCodeShowsNoMode() {
        // Code 3 names no button on relay 2. The loop bits are shown all the same: the low nibble
        // 5 is loops 1 and 3. Relay 1 comes first with a known code, so a button left checked from
        // it would be caught.
        TMelorn w(With(DefaultRecord(), {{12, 0x21}, {13, 0x35}}));
        w.GoToPage(pgRelays);
        QVERIFY(w.Checked("rbRelayModeByFailure"));
        w.Select("lbxRelayList", 1);
        for (const char* name : kRelayModes)
            QVERIFY2(!w.Checked(name), name);
        QVERIFY(w.Checked("chkEventForLoop1") && w.Checked("chkEventForLoop3"));
    }

    // Byte 6 has the time index in its high nibble and the zones in bits 0 and 1. The button is
    // stored with any relay, so selecting another one is enough to write it.
    void confirmationButton() {
        TMelorn w;
        w.GoToPage(pgRelays);
        // A time without a zone is no time.
        w.Pick("cbxConfirmationButtonTime", 3);
        QVERIFY(w.Enabled("chkConfirmationButtonZone1"));
        w.Select("lbxRelayList", 1);
        QCOMPARE(int(w.Byte(6)), 0x00);
        QCOMPARE(w.Combo("cbxConfirmationButtonTime")->currentIndex(), 0);
        QVERIFY(!w.Enabled("chkConfirmationButtonZone1"));

        w.Pick("cbxConfirmationButtonTime", 4);
        w.Click("chkConfirmationButtonZone2");
        w.Select("lbxRelayList", 4);
        // Time 4 and zone 2 give 0x42.
        QCOMPARE(int(w.Byte(6)), 0x42);
        w.Click("chkConfirmationButtonZone1");
        w.Pick("cbxConfirmationButtonTime", 0); // unchecks and disables the zones
        QVERIFY(!w.Checked("chkConfirmationButtonZone1") &&
                !w.Enabled("chkConfirmationButtonZone2"));
        w.GoToPage(pgDevice);
        QCOMPARE(int(w.Byte(6)), 0x00);

        // Shown: zones only with a time; bit 3 survives a store, bit 2 never does.
        TMelorn shown(With(DefaultRecord(), {{6, 0x0F}}));
        QVERIFY(!shown.Checked("chkConfirmationButtonZone1") &&
                !shown.Enabled("chkConfirmationButtonZone1"));
        shown.GoToPage(pgRelays);
        shown.GoToPage(pgDevice);
        // From 0x0F the zones go because the time is 0, bit 2 goes as on any relay store, and bit
        // 3 alone remains.
        QCOMPARE(int(shown.Byte(6)), 0x08);
        // 0x25 is time 2 with zone 1; bit 2 is set as well and must not be taken for a zone.
        TMelorn timed(With(DefaultRecord(), {{6, 0x25}}));
        QVERIFY(timed.Checked("chkConfirmationButtonZone1") &&
                !timed.Checked("chkConfirmationButtonZone2"));
        QCOMPARE(timed.Combo("cbxConfirmationButtonTime")->currentIndex(), 2);
    }

    void defaultByte6KeepsBit2UntilTheRelayPageIsStored() {
        TMelorn w;
        // None of these pages may touch byte 6. Once the relay page is left the bit is gone, even
        // though nothing on it was edited.
        for (int page : {pgLoops, pgAlarmSystem, pgMasterKeys, pgDevice})
            w.GoToPage(page);
        QCOMPARE(int(w.Byte(6)), 0x04);
        w.GoToPage(pgRelays);
        w.GoToPage(pgDevice);
        QCOMPARE(int(w.Byte(6)), 0x00);
    }

    // ---- Notification page ----

    void standaloneStoreTouchesOnlyTheSoundingTime() {
        const TBytes record =
            With(DefaultRecord(), {{16, 0x80}, {22, 0x07}, {24, 0x09}, {29, 0xE0}});
        TMelorn w(record);
        w.GoToPage(pgAlarmSystem);
        // The sounding index is stored as a plain binary number, so 41 stays 41 and is not written
        // as 0x41.
        w.Pick("cbxSyreneMode", 41);
        // The box is enabled in this mode, yet its click must not reach byte 29, which keeps 0xE0.
        w.Click("chk2FrequencyAtOnce");
        w.GoToPage(pgDevice);
        TBytes expected = record;
        expected[11] = 41;
        QCOMPARE(w.host.record, expected);
    }

    void pimaShowsAndStores() {
        // 0x41 is mode 1 with bit 6, the PC512 type. Bit 7 of byte 16 says that the test interval
        // counts in hours.
        TMelorn w(With(DefaultRecord(), {{29, 0x41}, {16, 0x80}, {21, 0x12}}));
        w.GoToPage(pgAlarmSystem);
        QCOMPARE(w.Text("nebxStationNumber"), QString("1414"));
        QCOMPARE(w.Text("nebxDeviceNumber"), QString("0004"));
        QCOMPARE(w.Text("umAutoTestTime"), QString("12"));
        QCOMPARE(w.Text("umNumberPackets"), QString("03"));
        QCOMPARE(w.Text("umRepeatAlarmTime"), QString("05"));
        // The RF repeat box is empty because the mode does not use it, although byte 25 holds a
        // default value.
        QCOMPARE(w.Text("umRFPacketsRepeat"), QString(""));
        QVERIFY(w.Checked("rbPC512Type") && w.Checked("chkAutoTestTimeInHours"));
        w.Type("nebxStationNumber", "27");
        w.Type("nebxDeviceNumber", "");
        w.Type("umAutoTestTime", "7");
        w.Type("umNumberPackets", "20");
        w.Type("umRepeatAlarmTime", "");
        w.Click("rbCMSType");
        w.Click("chk2ObjectNumber");
        w.Click("chk2FrequencyAtOnce");
        w.Click("chkAutoTestTimeInHours");
        w.GoToPage(pgDevice);
        // Bytes 17 to 25 in order: station 0027, device 0000 from the empty box, test time 07,
        // packets 20, repeat 0 from the empty box, and the two RF bytes zeroed by this mode.
        const TBytes expected = {0x00, 0x27, 0x00, 0x00, 0x07, 0x20, 0x00, 0x00, 0x00};
        QCOMPARE(TBytes(w.host.record.begin() + 17, w.host.record.begin() + 26), expected);
        // 0x41 becomes 0xA1: the type change clears bit 6, the second object number sets bit 5 and
        // the second frequency sets bit 7.
        QCOMPARE(int(w.Byte(29)), 0xA1);
        QCOMPARE(int(w.Byte(16)), 0x00);
        // Storing leaves a single "0" in the emptied box. The padded "0000" would appear only on a
        // fresh read of the record.
        QCOMPARE(w.Text("nebxDeviceNumber"), QString("0"));
    }

    void pimaToRfZeroesThePimaFields() {
        // 0xE1 has all three upper option bits set, so the test shows that none of them outlives
        // the change of mode.
        TMelorn w(With(DefaultRecord(), {{29, 0xE1}}));
        w.Click("rbtnRFMode");
        w.GoToPage(pgAlarmSystem);
        // The packet box reads byte 24 in RF mode and byte 22 in PIMA mode; both hold 03 by
        // default.
        QCOMPARE(w.Text("umNumberPackets"), QString("03"));
        QCOMPARE(w.Text("umRepeatAlarmTime"), QString(""));
        QVERIFY(!w.Checked("rbPC512Type") && !w.Checked("rbCMSType") &&
                !w.Checked("chk2ObjectNumber") && !w.Checked("chk2FrequencyAtOnce"));
        w.Type("umNumberPackets", "11");
        w.Type("umRFPacketsRepeat", "30");
        w.GoToPage(pgDevice);
        QCOMPARE(int(w.Byte(22)), 0x00);
        QCOMPARE(int(w.Byte(23)), 0x00);
        QCOMPARE(int(w.Byte(24)), 0x11);
        QCOMPARE(int(w.Byte(25)), 0x30);
        QCOMPARE(int(w.Byte(29)), 0x02);
    }

    void mayakStoresTwoFrequenciesOnly() {
        // Bits 5 and 6 of 0x7C are options of another mode, and bytes 23 to 25 belong to other
        // modes too. All are set on purpose so that their clearing is visible.
        TMelorn w(With(DefaultRecord(), {{29, 0x7C}, {23, 0x05}, {24, 0x03}, {25, 0x03}}));
        w.GoToPage(pgAlarmSystem);
        QVERIFY(!w.Checked("rbPC512Type") && !w.Checked("chk2ObjectNumber"));
        w.Click("chk2FrequencyAtOnce");
        w.Type("umNumberPackets", "8");
        w.GoToPage(pgDevice);
        // 0x7C becomes 0x9C: bit 7 is set by the click, bits 5 and 6 are cleared, and 0x18 and the
        // mode stay.
        QCOMPARE(int(w.Byte(29)), 0x9C);
        QCOMPARE(int(w.Byte(22)), 0x08);
        for (int offset : {23, 24, 25})
            QCOMPARE(int(w.Byte(offset)), 0);
    }

    void modeCode3BehavesAsMayakAndStoresStandalone() {
        TMelorn w(With(DefaultRecord(), {{29, 0x9B}, {22, 0x06}}));
        w.GoToPage(pgAlarmSystem);
        // Leaving the device page with no mode button checked writes code 0, so 0x9B is already
        // 0x98 here. The notification page still shows and stores the packet count through byte
        // 22, as code 4 does.
        QCOMPARE(int(w.Byte(29)), 0x98);
        QCOMPARE(w.Text("umNumberPackets"), QString("06"));
        QCOMPARE(w.Text("umRepeatAlarmTime"), QString(""));
        QVERIFY(w.Checked("chk2FrequencyAtOnce"));
        w.Click("chk2FrequencyAtOnce");
        w.GoToPage(pgDevice);
        QCOMPARE(int(w.Byte(29)), 0x18);
        QCOMPARE(int(w.Byte(22)), 0x06);
        for (int offset : {23, 24, 25})
            QCOMPARE(int(w.Byte(offset)), 0);
    }

    // ---- Key pages ----

    void keyGrids() {
        TMelorn w;
        auto* owners = w.Get<TKeyList>("vleMasterKeyList");
        QCOMPARE(owners->rowCount(), 15);
        QCOMPARE(owners->item(0, 0)->text(), QString("Ключ \"Хозяин\" №1"));
        QCOMPARE(owners->item(14, 0)->text(), QString("Ключ \"Хозяин\" №15"));
        QCOMPARE(w.Get<TKeyList>("vleGZKeyList")->item(9, 0)->text(), QString("Ключ \"ГЗ\" №10"));
        QCOMPARE(w.Get<TKeyList>("vleElectricKeyList")->item(11, 0)->text(),
                 QString("Ключ \"Монтер\" №12"));

        w.GoToPage(pgMasterKeys);
        // A key takes eight bytes, and owner keys start at byte 31, so row 1 begins at 39. The
        // code is stored last pair first: 0123456789ABCD gives CD AB and so on down to 01, then a
        // zero byte.
        owners->SetCodeText(1, QStringLiteral("0123456789ABCD"));
        w.GoToPage(pgGZKeys);
        const TBytes slot{0xCD, 0xAB, 0x89, 0x67, 0x45, 0x23, 0x01, 0x00};
        QCOMPARE(TBytes(w.host.record.begin() + 39, w.host.record.begin() + 47), slot);

        // The capture has to exist before the refused page change, which is what raises the
        // message.
        test::TMessageCapture messages;
        auto* team = w.Get<TKeyList>("vleGZKeyList");
        team->SetCodeText(9, QStringLiteral("0123456789ABC"));
        QTabBar* bar = w.Pages()->tabBar();
        // The click goes to the tab itself and not through GoToPage, whose own check would fail:
        // the 13-character code must keep the window on this page.
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(pgElectricKeys).center());
        QCOMPARE(w.Pages()->currentIndex(), int(pgGZKeys));
        QCOMPARE(messages.Texts(),
                 QStringList{"Внимание! Вводимый номер ключа должен быть длиной 14 символов.\n"
                             "Пожалуйста повторите ввод номера ключа."});
        QCOMPARE(team->CurrentKeyRow(), 9);
        // The refused code must leave no partial write: all ten team slots, 10 times 8 bytes from
        // 151, are still zero.
        QVERIFY(std::all_of(w.host.record.begin() + 151, w.host.record.begin() + 231,
                            [](std::uint8_t b) { return b == 0; }));
        team->SetCodeText(9, QStringLiteral("01020304050607"));
        w.GoToPage(pgElectricKeys);
        // Row 9 starts at 151 + 9 * 8. The pairs are reversed, so its first byte is the last pair,
        // 07, and the first pair, 01, is at offset 6.
        QCOMPARE(int(w.Byte(151 + 72 + 6)), 0x01);
        QCOMPARE(int(w.Byte(151 + 72)), 0x07);
        // The host's timer runs while a key page is open and stops once the window leaves for a
        // page without keys.
        QVERIFY(w.host.timerEnabled);
        w.GoToPage(pgDevice);
        QVERIFY(!w.host.timerEnabled);
    }

    // ---- Bytes that are not two-digit decimal ----

    void nonDecimalBytesAreKept() {
        // The access code and station can show such bytes as hex digits, while the time and packet
        // boxes go empty. 0x45 and 0x25 are shown empty too, although both digits are decimal.
        // Bytes 24 and 25 are 0 because PIMA mode would zero them and spoil the comparison.
        const TBytes record = With(DefaultRecord(), {{0, 0xFF},
                                                     {1, 0x1A},
                                                     {11, 0xC8},
                                                     {17, 0x3B},
                                                     {21, 0x0A},
                                                     {22, 0x25},
                                                     {24, 0},
                                                     {25, 0},
                                                     {26, 0x45},
                                                     {27, 0x0A},
                                                     {28, 0xFF},
                                                     {29, 0x01}});
        TMelorn w(record);
        QCOMPARE(w.Text("nebxAccessCode"), QString("FF1A"));
        QCOMPARE(w.Text("nebxTimeControlBattery"), QString(""));
        QCOMPARE(w.Text("nebxTimeAbsendControlPower"), QString(""));
        w.GoToPage(pgAlarmSystem);
        QCOMPARE(w.Text("nebxStationNumber"), QString("3B14"));
        QCOMPARE(w.Text("umAutoTestTime"), QString(""));
        QCOMPARE(w.Text("umNumberPackets"), QString(""));
        // 0xC8 is 200, past the last index 63, so nothing is selected; storing must then leave the
        // byte alone.
        QCOMPARE(w.Combo("cbxSyreneMode")->currentIndex(), -1);
        for (int page : {pgDevice, pgAlarmSystem, pgDevice})
            w.GoToPage(page);
        // The relay page is never visited, so even bit 2 of byte 6 stays and the whole record can
        // be compared.
        QCOMPARE(w.host.record, record);
        QCOMPARE(w.Text("nebxAccessCode"), QString("FF1A"));

        // What the user types replaces them.
        w.Type("nebxTimeAbsendControlPower", "12");
        w.Type("nebxTimeControlBattery", "5");
        w.Type("nebxAccessCode", "42");
        w.GoToPage(pgAlarmSystem);
        QCOMPARE(int(w.Byte(26)), 0x12);
        QCOMPARE(int(w.Byte(27)), 0x05);
        // The tamper box was not edited, so its unreadable byte stays while its neighbours on the
        // same page are rewritten. Byte 22 is the like case on the notification page.
        QCOMPARE(int(w.Byte(28)), 0xFF);
        QCOMPARE(int(w.Byte(0)), 0x00);
        QCOMPARE(int(w.Byte(1)), 0x42);
        w.Type("umAutoTestTime", "9");
        w.Pick("cbxSyreneMode", 2);
        w.GoToPage(pgDevice);
        QCOMPARE(int(w.Byte(21)), 0x09);
        QCOMPARE(int(w.Byte(22)), 0x25);
        QCOMPARE(int(w.Byte(11)), 2);

        // A text put into such a box without typing is stored like a typed one.
        w.Get<QLineEdit>("nebxTimeAbsendControlTamper")->setText(QStringLiteral("7"));
        w.GoToPage(pgAlarmSystem);
        QCOMPARE(int(w.Byte(28)), 0x07);
    }

    // ---- Clean-up ----

    void cleanUpPerPage_data() {
        QTest::addColumn<int>("page");
        QTest::addColumn<QList<int>>("changed"); // offset, value pairs
        // The starting byte 16 is 0xFF, so 0xC4 means that bits 7, 6 and 2 are left set. Bytes 26
        // to 28 get the default times as decimal digits.
        QTest::newRow("device") << int(pgDevice) << QList<int>{0,  0x12, 1,  0x34, 16, 0xC4,
                                                               26, 0x14, 27, 0x06, 28, 0x01};
        // 0xF0 puts all four loops on guard, and zeros remove every property and delay, whichever
        // loop was shown.
        QTest::newRow("loops") << int(pgLoops)
                               << QList<int>{2, 0xF0, 3, 0, 4, 0, 5, 0, 7, 0, 8, 0, 9, 0, 10, 0};
        // Only bit 6 of byte 16, relay 5's, is cleared, so 0xFF becomes 0xBF. Byte 6 gets the
        // default 0x04 with bit 2 set, which the next store of this page clears.
        QTest::newRow("relays") << int(pgRelays)
                                << QList<int>{6, 0x04, 12, 0, 13, 0, 14, 0, 15, 0, 16, 0xBF};
        // Besides its own fields this clean-up clears bit 2 of byte 6, and bits 7 and 2 of byte
        // 16. Byte 29 is not in the list, so the mode and its options must stay.
        QTest::newRow("notification")
            << int(pgAlarmSystem)
            << QList<int>{6,  0xFB, 11, 0x01, 16, 0x7B, 17, 0x14, 18, 0x14, 19, 0x00,
                          20, 0x04, 21, 0x10, 22, 0x03, 23, 0x05, 24, 0x03, 25, 0x03};
    }
    void cleanUpPerPage() {
        QFETCH(int, page);
        QFETCH(QList<int>, changed);
        // With every bit set beforehand, a byte the clean-up fails to reach, or one it should
        // leave alone, shows up in the comparison.
        const TBytes record(kMelornRecordSize, 0xFF);
        TMelorn w(record);
        w.GoToPage(page);
        if (page == pgLoops)
            w.Select("lbxLoopList", 2);
        if (page == pgRelays)
            w.Select("lbxRelayList", 3);
        // Store the page first so that only the clean-up differs from the expectation.
        w.StoreActivePage();
        TBytes expected = w.host.record;
        // The list is flat, offset then value, so it is walked in steps of two. Bytes not named
        // must equal what the store left.
        for (int i = 0; i < changed.size(); i += 2)
            expected[static_cast<std::size_t>(changed[i])] =
                static_cast<std::uint8_t>(changed[i + 1]);
        w.CleanUp();
        QCOMPARE(w.host.record, expected);
        if (page == pgLoops) {
            QCOMPARE(w.Get<QListWidget>("lbxLoopList")->currentRow(), 0);
            QVERIFY(w.Checked("rbGuardLoopType"));
        }
        if (page == pgRelays) {
            QCOMPARE(w.Get<QListWidget>("lbxRelayList")->currentRow(), 0);
            // Byte 16 bit 0 outlives the clean-up: relay 1 stays in "Разряд АКБ".
            QVERIFY(w.Checked("rbRelayModeByBatteryLow") && !w.Checked("chkEventForLoop1"));
        }
        if (page == pgDevice)
            QCOMPARE(w.Text("nebxAccessCode"), QString("1234"));
    }
};

// QTEST_MAIN supplies a main with the QApplication that widgets need. The generated file is
// included after it because the Q_OBJECT class is declared in this source and not in a header.
QTEST_MAIN(TestMelorn)
#include "tst_melorn.moc"
