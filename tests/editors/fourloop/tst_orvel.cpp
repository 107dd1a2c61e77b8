// The four-loop panel's programming window, driven through its widgets over a
// stand-in main window; every check ends in record bytes or shown texts.

#include "controls/umEdit.h"
#include "core/uDefaultRecords.h"
#include "editors/common/uKeyList.h"
#include "editors/fourloop/uProgrammOrvel.h"
#include "platform/widgets/uPageControl.h"
#include "uTestHost.h"
#include "uTestUtil.h"
#include "uWindowDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSpinBox>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <memory>

using namespace zorkan;

namespace {

using TBytes = std::vector<std::uint8_t>;

// The values are tab indexes passed to GoToPage, so their order has to match the tab order, which
// windowHasItsPagesAndFitsTheScreen pins by caption.
enum { pgDevice, pgLoops, pgRelays, pgMasterKeys, pgGZKeys, pgElectricKeys };

// Builds a full-size record in which every byte is fill except the listed index and value pairs. A
// fill other than zero makes bytes that an action should leave alone stand out in a whole-record
// comparison.
TBytes Record(std::initializer_list<std::pair<int, std::uint8_t>> bytes, std::uint8_t fill = 0) {
    return test::With(TBytes(kOrvelRecordSize, fill), bytes);
}

// The record a new configuration starts with. The access code is packed one digit per half byte,
// so "1234" becomes 0x12 in byte 0 and 0x34 in byte 1.
TBytes DefaultRecord() {
    TBytes record(kOrvelRecordSize, 0);
    FillOrvelDefaults(record, PackAccessCode("1234"));
    return record;
}

// The window over a record.
struct TOrvel : test::TWindowDriver<TfrmProgramOrvelForm> {
    explicit TOrvel(const TBytes& record = {})
        : TWindowDriver(ptOrvel, "pgcOrvelProgramMode", record) {}
    // Stores the active page by moving to another one.
    void LeavePage() const { GoToPage(Pages()->currentIndex() == pgDevice ? pgLoops : pgDevice); }
};

// Controls that stand-alone mode disables and ALESYA mode enables. operationModeAndLineCouplings
// looks them up by object name, so renaming a widget means changing its entry here.
const char* const kLineControls[] = {"ebxLineCode", "chkNotCodeLineType", "rbtnFirstDeviceOnLine",
                                     "rbtnSecondDeviceOnLine", "chkAlarmLimitation"};

} // namespace

// Each test builds its own window and record, so the tests share no state and can run singly or in
// any order. Qt Test finds them as private slots and feeds each row of a _data slot to the slot of
// the same name without the suffix. Edits reach the record only when something stores them,
// usually a page change or a new list selection, which is why most checks of bytes follow
// LeavePage or Select.
class TestOrvel : public QObject {
    Q_OBJECT
private slots:
    void windowHasItsPagesAndFitsTheScreen() {
        TOrvel w(DefaultRecord());
        QCOMPARE(w.form->windowTitle(), QString("Режим программирования - Орвел"));
        QCOMPARE(w.form->objectName(), QString("frmProgramOrvelForm"));
        const QStringList captions{"Прибор",           "Шлейфы",       "Реле и сирены",
                                   "Ключи \"Хозяин\"", "Ключи \"ГЗ\"", "Ключи \"Монтер\""};
        QCOMPARE(w.Pages()->count(), captions.size());
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(w.Pages()->tabText(i), captions[i]);
        const QSize size = w.form->frameGeometry().size();
        // The formatted size is printed on failure, so a layout that has grown too large shows its
        // actual width and height.
        QVERIFY2(size.width() <= 1024 && size.height() <= 740,
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    }

    // What a new configuration looks like in the window, and that visiting every page
    // of a valid record stores it back unchanged.
    void defaultRecordShowsAndStoresBackUnchanged() {
        const TBytes defaults = DefaultRecord();
        TOrvel w(defaults);
        QCOMPARE(w.Text("nebxAccessCode"), QString("1234"));
        QVERIFY(w.Checked("rbtnALESYAMode"));
        QCOMPARE(w.Text("ebxLineCode"), QString("100"));
        QVERIFY(w.Checked("rbtnFirstDeviceOnLine"));
        QCOMPARE(w.LabelText("lblKeysFirstZone"), QString("№№ 0 - 8"));
        QCOMPARE(w.LabelText("lblKeysSecondZone"), QString("№№ 9 - 15"));
        QCOMPARE(w.Combo("cbxConfirmationButtonTime")->currentText(),
                 QString("Кнопка не используется"));
        // With no confirmation time chosen, the zone boxes have nothing to apply to and are
        // disabled.
        QVERIFY(!w.Enabled("chkConfirmationButtonZone1"));
        QVERIFY(!w.Checked("chkLoopAutorepair"));
        QVERIFY(w.Checked("rbGuardLoopType") && w.Checked("rbLoopReaction70") &&
                w.Checked("rbLoopToZone1") && w.Checked("rb3StateLoop"));
        QCOMPARE(w.Combo("cbxSyreneMode")->currentText(), QString("30 сек."));
        QVERIFY(w.Checked("rbRelayModeDisabled"));
        // A relay that is not in use still shows its stored loop events, ticked but disabled. Byte
        // 14 is 0x0F here: mode 0, all four loops.
        QVERIFY(w.Checked("chkEventForLoop4") && !w.Enabled("chkEventForLoop4"));
        QVERIFY(w.Checked("chkBatteryLowMode"));

        // A second record with non-default values that the window has no reason to normalise: one
        // type bit per loop, a zone bit along with the confirmation time, a key split within 0 to
        // 15, and 150 for autorepair. Byte 6, for example, is 0x1B: time index 11 in the low half
        // and zone 1 in bit 4. Values outside these rules would change on storing and break the
        // comparison below.
        TBytes varied = defaults;
        varied[0] = 0x05;
        varied[1] = 0x90;
        varied[2] = 0x84; // loop 4 guard, loop 3 alarm
        varied[3] = 0x21; // loop 2 heat, loop 1 smoke
        varied[4] = 0xA5;
        varied[5] = 0x53;
        varied[6] = 0x1B;
        varied[7] = 0x3F;
        varied[10] = 0xC2;
        varied[11] = 200;
        varied[12] = 0x5A;
        varied[13] = 0xA5;
        varied[14] = 0x13;
        varied[15] = 0x8C;
        varied[16] = 37;
        varied[17] = 0x11;
        varied[18] = 3;
        varied[19] = 150;
        for (const TBytes& record : {defaults, varied}) {
            TOrvel v(record);
            // Selecting a loop stores the one shown before and loads the next, so all four loops
            // pass through the controls and back into the record.
            for (int loop = 0; loop < 4; ++loop)
                v.Select("lbxLoopList", loop);
            v.Select("lbxRelayList", 1);
            v.Select("lbxAlarmDeviceList", 1);
            // Each move stores the page being left. The round ends on the device page, so the
            // LeavePage that follows stores that page once more.
            for (int page : {pgLoops, pgRelays, pgMasterKeys, pgDevice})
                v.GoToPage(page);
            v.LeavePage();
            QCOMPARE(v.host.record, record);
        }
    }

    // ---- Device page ----

    void lineCodeTranslation_data() {
        // Two ranges of stored codes are shown shifted: 209 to 223 minus 128, and 225 to 239 minus
        // 48. So 209 shows as 81 and 230 as 182. The rows cover the ends of the ranges and the
        // neighbours 224 and 240, which show unchanged.
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shown");
        QTest::newRow("stored 230 shows 182") << 230 << "182";
        QTest::newRow("stored 225 shows 177") << 225 << "177";
        QTest::newRow("stored 239 shows 191") << 239 << "191";
        QTest::newRow("stored 209 shows 81") << 209 << "81";
        QTest::newRow("stored 223 shows 95") << 223 << "95";
        QTest::newRow("100 unchanged") << 100 << "100";
        QTest::newRow("224 between the ranges") << 224 << "224";
        QTest::newRow("240 above the range") << 240 << "240";
        QTest::newRow("not a code line") << 0 << "0";
    }
    void lineCodeTranslation() {
        QFETCH(int, stored);
        QFETCH(QString, shown);
        TOrvel w(Record({{16, static_cast<std::uint8_t>(stored)}}));
        QCOMPARE(w.Text("ebxLineCode"), shown);
        // Storing must undo the shift made for display, so a visit to the page leaves byte 16 as
        // it was.
        w.LeavePage();
        QCOMPARE(int(w.Byte(16)), stored);
    }

    // The opposite direction: typed 81 to 95 is stored plus 128, and 177 to 191 plus 48. Thus 95
    // becomes 223 and 191 becomes 239, while 80 and 192, just outside the ranges, are stored as
    // typed.
    void typedLineCodeIsStoredTranslated_data() {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<int>("stored");
        QTest::newRow("81") << "81" << 209;
        QTest::newRow("95") << "95" << 223;
        QTest::newRow("177") << "177" << 225;
        QTest::newRow("191") << "191" << 239;
        QTest::newRow("80 unchanged") << "80" << 80;
        QTest::newRow("192 unchanged") << "192" << 192;
        // A typed 230 is stored as 230 too, the same byte that 182 gives, so two typed codes can
        // share one stored value.
        QTest::newRow("230 unchanged") << "230" << 230;
        QTest::newRow("empty is 0") << "" << 0;
    }
    void typedLineCodeIsStoredTranslated() {
        QFETCH(QString, typed);
        QFETCH(int, stored);
        TOrvel w(DefaultRecord());
        w.Type("ebxLineCode", typed.toLatin1().constData());
        w.LeavePage();
        QCOMPARE(int(w.Byte(16)), stored);
        // Storing leaves the typed number on display instead of translating the byte back: after
        // typing 230 the box still says 230, although a window opened on that byte would show 182.
        // Only the empty text is replaced, by the 0 that was stored.
        QCOMPARE(w.Text("ebxLineCode"), typed.isEmpty() ? QString("0") : typed);
    }

    // The line code also carries the operating mode: 255 means stand-alone, 0 means not a code
    // line, and other values belong to ALESYA mode. The radio buttons, the check box and the code
    // box therefore have to follow each other in both directions.
    void operationModeAndLineCouplings() {
        TOrvel w(Record({{16, 255}}));
        QVERIFY(w.Checked("rbtnStandAloneMode"));
        for (const char* name : kLineControls)
            QVERIFY2(!w.Enabled(name), name);

        // Leaving stand-alone mode cannot keep 255, which would mean stand-alone again, so the
        // code returns to the default of 100.
        w.Click("rbtnALESYAMode");
        QCOMPARE(w.Text("ebxLineCode"), QString("100"));
        QVERIFY(!w.Checked("chkNotCodeLineType"));
        for (const char* name : kLineControls)
            QVERIFY2(w.Enabled(name), name);

        w.Click("chkNotCodeLineType");
        QCOMPARE(w.Text("ebxLineCode"), QString("0"));
        w.Click("chkNotCodeLineType");
        QCOMPARE(w.Text("ebxLineCode"), QString("100"));

        // Now the coupling runs the other way: a typed 0 ticks the box and keeps ALESYA mode, and
        // a typed 255 switches to stand-alone, clears the box and disables the code box itself.
        w.Type("ebxLineCode", "0");
        QVERIFY(w.Checked("chkNotCodeLineType"));
        QVERIFY(w.Checked("rbtnALESYAMode"));
        w.Type("ebxLineCode", "255");
        QVERIFY(w.Checked("rbtnStandAloneMode"));
        QVERIFY(!w.Checked("chkNotCodeLineType"));
        QVERIFY(!w.Enabled("ebxLineCode"));

        // Stand-alone mode is entered here from the "not a code line" state, where the code is 0.
        // The switch has to clear the box and write 255, or the stored byte would still describe
        // an ALESYA device.
        w.Click("rbtnALESYAMode");
        w.Click("chkNotCodeLineType");
        w.Click("rbtnStandAloneMode");
        QCOMPARE(w.Text("ebxLineCode"), QString("255"));
        QVERIFY(!w.Checked("chkNotCodeLineType"));
        w.LeavePage();
        QCOMPARE(int(w.Byte(16)), 255);
    }

    void lineFlagsAndAutorepair() {
        // In 0xEE bits 0 and 4 are clear and all others set. Those two bits hold the second-device
        // and alarm-limitation flags, so both read as off, while the set bits around them show
        // whether storing preserves the rest of the byte.
        TOrvel w(Record({{16, 100}, {17, 0xEE}, {19, 149}}));
        QVERIFY(w.Checked("rbtnFirstDeviceOnLine"));
        QVERIFY(!w.Checked("chkAlarmLimitation"));
        QVERIFY(!w.Checked("chkLoopAutorepair")); // only 150 reads as on
        w.Click("rbtnSecondDeviceOnLine");
        w.Click("chkAlarmLimitation");
        w.Click("chkLoopAutorepair");
        w.LeavePage();
        // Setting the two flags turns 0xEE into 0xFF, and clearing them below gives 0xEE again, so
        // the six other bits survive both ways.
        QCOMPARE(int(w.Byte(17)), 0xFF);
        QCOMPARE(int(w.Byte(19)), 150);
        // LeavePage moved to the loop page. The device page must be active again before the next
        // edits, because leaving it is what stores them.
        w.GoToPage(pgDevice);
        w.Click("rbtnFirstDeviceOnLine");
        w.Click("chkAlarmLimitation");
        w.Click("chkLoopAutorepair");
        w.LeavePage();
        QCOMPARE(int(w.Byte(17)), 0xEE);
        // Switching autorepair off writes 0, so an earlier value such as 149 does not come back.
        QCOMPARE(int(w.Byte(19)), 0);
    }

    // Byte 18 is the number of the last key of the first zone; the second zone gets the rest up to
    // 15. A range of one key uses the singular sign, as with position 0 or 14, and at 15 nothing
    // is left for the second zone, which shows as a dash.
    void keySplitLabels_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::newRow("0") << 0 << "№ 0"
                           << "№№ 1 - 15";
        QTest::newRow("1") << 1 << "№№ 0 - 1"
                           << "№№ 2 - 15";
        QTest::newRow("13") << 13 << "№№ 0 - 13"
                            << "№№ 14 - 15";
        QTest::newRow("14") << 14 << "№№ 0 - 14"
                            << "№ 15";
        QTest::newRow("15") << 15 << "№№ 0 - 15"
                            << " - ";
    }
    void keySplitLabels() {
        QFETCH(int, position);
        QFETCH(QString, first);
        QFETCH(QString, second);
        // Shown from the record...
        TOrvel w(Record({{18, static_cast<std::uint8_t>(position)}}));
        QCOMPARE(w.LabelText("lblKeysFirstZone"), first);
        QCOMPARE(w.LabelText("lblKeysSecondZone"), second);
        // ...and reached with the up-down's arrows.
        TOrvel u(Record({{18, 8}}));
        // One key press moves the split by one step, starting from 8: position 0 takes eight
        // presses down and position 15 seven presses up. The labels must follow the spin box
        // without a store in between.
        auto* spin = u.Get<QSpinBox>("udKeyToZone");
        spin->setFocus();
        const Qt::Key arrow = position > 8 ? Qt::Key_Up : Qt::Key_Down;
        for (int i = 0; i < std::abs(position - 8); ++i)
            QTest::keyClick(spin, arrow);
        QCOMPARE(u.LabelText("lblKeysFirstZone"), first);
        QCOMPARE(u.LabelText("lblKeysSecondZone"), second);
        u.LeavePage();
        QCOMPARE(int(u.Byte(18)), position);
    }

    // A split beyond the last key number falls back to the default of 8 on loading. The fallback
    // is also what gets stored, so just opening and leaving the page changes byte 18 from 20 to 8.
    void keySplitAboveFifteenShowsAndStoresEight() {
        TOrvel w(Record({{18, 20}}));
        QCOMPARE(w.Get<QSpinBox>("udKeyToZone")->value(), 8);
        QCOMPARE(w.LabelText("lblKeysFirstZone"), QString("№№ 0 - 8"));
        QCOMPARE(w.LabelText("lblKeysSecondZone"), QString("№№ 9 - 15"));
        w.LeavePage();
        QCOMPARE(int(w.Byte(18)), 8);
    }

    // An item's index is the value of the low half of byte 6, counted in steps of 15 seconds:
    // index 7 is 105 seconds, shown as 1 min 45 s. Texts are compared exactly, so the trailing
    // space of item 8 counts.
    void confirmationTimeItems() {
        TOrvel w;
        QComboBox* list = w.Combo("cbxConfirmationButtonTime");
        QCOMPARE(list->count(), 16);
        QCOMPARE(list->itemText(0), QString("Кнопка не используется"));
        QCOMPARE(list->itemText(1), QString("Время подтверждения 15 сек."));
        QCOMPARE(list->itemText(4), QString("Время подтверждения 1 мин."));
        QCOMPARE(list->itemText(7), QString("Время подтверждения 1 мин. 45 сек."));
        QCOMPARE(list->itemText(8), QString("Время подтверждения 2 мин. "));
        QCOMPARE(list->itemText(12), QString("Время подтверждения 3 мин."));
        QCOMPARE(list->itemText(15), QString("Время подтверждения 3 мин. 45 сек."));
    }

    void confirmationTimeWithoutZoneIsDropped() {
        // Byte 6 holds the time in bits 0 to 3 and the two zones in bits 4 and 5. 0xC0 sets just
        // bits 6 and 7, so neither time nor zone is chosen at the start.
        TOrvel w(Record({{6, 0xC0}}));
        QVERIFY(!w.Enabled("chkConfirmationButtonZone1"));
        // Choosing a time enables the zone boxes but ticks neither. A time with no zone is
        // incomplete and is dropped on storing, which also resets the list and disables the boxes
        // again.
        w.Pick("cbxConfirmationButtonTime", 2);
        QVERIFY(w.Enabled("chkConfirmationButtonZone1") && w.Enabled("chkConfirmationButtonZone2"));
        w.LeavePage();
        QCOMPARE(int(w.Byte(6)), 0xC0); // time dropped, bits 6-7 kept
        QCOMPARE(w.Combo("cbxConfirmationButtonTime")->currentText(),
                 QString("Кнопка не используется"));
        QVERIFY(!w.Enabled("chkConfirmationButtonZone1") &&
                !w.Enabled("chkConfirmationButtonZone2"));
    }

    void confirmationZonesFollowTheTime() {
        // 0x13 is time index 3, which is 45 seconds, with bit 4 for zone 1.
        TOrvel w(Record({{6, 0x13}}));
        QCOMPARE(w.Combo("cbxConfirmationButtonTime")->currentText(),
                 QString("Время подтверждения 45 сек."));
        QVERIFY(w.Checked("chkConfirmationButtonZone1") &&
                !w.Checked("chkConfirmationButtonZone2"));
        // Between these two clicks no zone is ticked, yet the time stays, because the check for a
        // missing zone comes with storing. The result is time 3 with bit 5: 0x23.
        w.Click("chkConfirmationButtonZone1");
        w.Click("chkConfirmationButtonZone2");
        w.LeavePage();
        QCOMPARE(int(w.Byte(6)), 0x23);

        // Picking "not used" unchecks and disables both zones.
        w.GoToPage(pgDevice);
        w.Pick("cbxConfirmationButtonTime", 0);
        QVERIFY(!w.Checked("chkConfirmationButtonZone2") &&
                !w.Enabled("chkConfirmationButtonZone2"));
        w.LeavePage();
        QCOMPARE(int(w.Byte(6)), 0x00);

        // A record with zone bits but no time shows both boxes unchecked and disabled.
        TOrvel z(Record({{6, 0x30}}));
        QVERIFY(!z.Checked("chkConfirmationButtonZone1") &&
                !z.Enabled("chkConfirmationButtonZone1"));
        z.LeavePage();
        QCOMPARE(int(z.Byte(6)), 0x00);
    }

    void accessCode() {
        TOrvel w(Record({{0, 0x12}, {1, 0x34}}));
        QCOMPARE(w.Text("nebxAccessCode"), QString("1234"));
        // The letter is rejected while typing, which leaves "75". Storing pads the code on the
        // left to four digits, so it is written as 0x00 and 0x75, and the box then shows the
        // padded form.
        w.Type("nebxAccessCode", "7a5");
        QCOMPARE(w.Text("nebxAccessCode"), QString("75"));
        w.LeavePage();
        QCOMPARE(w.Text("nebxAccessCode"), QString("0075"));
        QCOMPARE(int(w.Byte(0)), 0x00);
        QCOMPARE(int(w.Byte(1)), 0x75);
        w.GoToPage(pgDevice);
        // An empty code is padded in the same way and becomes 0000.
        w.Type("nebxAccessCode", "");
        w.LeavePage();
        QCOMPARE(w.Text("nebxAccessCode"), QString("0000"));
        QCOMPARE(int(w.Byte(0)), 0x00);
        QCOMPARE(int(w.Byte(1)), 0x00);
    }

    // Halves that are not decimal digits show as hex characters; storing them back
    // keeps the bytes, and only a code typed anew replaces them.
    void nonDecimalAccessCodeIsKeptUntilRetyped() {
        TOrvel w(Record({{0, 0xAB}, {1, 0x1F}}));
        QCOMPARE(w.Text("nebxAccessCode"), QString("AB1F"));
        w.LeavePage();
        QCOMPARE(int(w.Byte(0)), 0xAB);
        QCOMPARE(int(w.Byte(1)), 0x1F);

        // A partly edited hex text is no code either: bytes kept, stored form shown again.
        w.GoToPage(pgDevice);
        auto* edit = w.Get<QLineEdit>("nebxAccessCode");
        edit->setFocus();
        // Puts the cursor after the last character without selecting anything, so each Backspace
        // removes one character; with the text selected, the first would clear it all.
        edit->end(false);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(edit->text(), QString("AB"));
        w.LeavePage();
        QCOMPARE(int(w.Byte(0)), 0xAB);
        QCOMPARE(int(w.Byte(1)), 0x1F);
        QCOMPARE(w.Text("nebxAccessCode"), QString("AB1F"));

        w.GoToPage(pgDevice);
        // Four decimal digits make a proper code, so this time both bytes are replaced.
        w.Type("nebxAccessCode", "9876");
        w.LeavePage();
        QCOMPARE(int(w.Byte(0)), 0x98);
        QCOMPARE(int(w.Byte(1)), 0x76);
    }

    // ---- Loop page ----

    void loopTypePrecedence_data() {
        // Each loop has one bit in every half of bytes 2 and 3: guard in the high half of byte 2,
        // alarm in its low half, heat in the high half of byte 3, smoke in its low half. Loop 1 is
        // bit 0 of its half. If several are set, the first in that order is shown, and storing
        // clears the others: 0x11 and 0x11 for loop 1 become 0x10 and 0x00.
        QTest::addColumn<int>("loop");
        QTest::addColumn<int>("byte2");
        QTest::addColumn<int>("byte3");
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("stored2");
        QTest::addColumn<int>("stored3");
        QTest::newRow("guard wins over alarm")
            << 0 << 0x11 << 0x11 << "rbGuardLoopType" << 0x10 << 0x00;
        QTest::newRow("alarm wins over heat")
            << 1 << 0x02 << 0x20 << "rbAlertLoopType" << 0x02 << 0x00;
        QTest::newRow("heat wins over smoke")
            << 2 << 0x00 << 0x44 << "rbFireHeatLoopType" << 0x00 << 0x40;
        QTest::newRow("smoke") << 3 << 0x00 << 0x08 << "rbFireSmokeLoopType" << 0x00 << 0x08;
        // Loop 4 has no bit in 0x76, so it shows as disabled. Loops 2 and 3 have both guard and
        // alarm set but are not shown during the test, so their double bits stay.
        QTest::newRow("disabled") << 3 << 0x76 << 0x00 << "rbDisabledLoopType" << 0x76 << 0x00;
        // Selecting loop 2 stores loop 1 first; loops 3 and 4 keep their bits.
        QTest::newRow("other loops kept") << 1 << 0xFF << 0xFF << "rbGuardLoopType" << 0xFC << 0xCC;
    }
    void loopTypePrecedence() {
        QFETCH(int, loop);
        QFETCH(int, byte2);
        QFETCH(int, byte3);
        QFETCH(QString, radio);
        QFETCH(int, stored2);
        QFETCH(int, stored3);
        TOrvel w(
            Record({{2, static_cast<std::uint8_t>(byte2)}, {3, static_cast<std::uint8_t>(byte3)}}));
        w.GoToPage(pgLoops);
        w.Select("lbxLoopList", loop);
        QVERIFY(w.Checked(radio.toLatin1().constData()));
        w.LeavePage();
        QCOMPARE(int(w.Byte(2)), stored2);
        QCOMPARE(int(w.Byte(3)), stored3);
    }

    void pickedTypeWritesOnlyItsBit_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("stored2");
        QTest::addColumn<int>("stored3");
        QTest::newRow("guard") << "rbGuardLoopType" << 0x20 << 0x00;
        QTest::newRow("alarm") << "rbAlertLoopType" << 0x02 << 0x00;
        QTest::newRow("heat") << "rbFireHeatLoopType" << 0x00 << 0x20;
        QTest::newRow("smoke") << "rbFireSmokeLoopType" << 0x00 << 0x02;
        QTest::newRow("disabled") << "rbDisabledLoopType" << 0x00 << 0x00;
    }
    void pickedTypeWritesOnlyItsBit() {
        QFETCH(QString, radio);
        QFETCH(int, stored2);
        QFETCH(int, stored3);
        // All four type bits of loop 2 are set. Whatever radio button is picked, storing has to
        // clear the other bits: guard leaves 0x20 in byte 2 and nothing in byte 3, and disabled
        // leaves neither byte with a bit.
        TOrvel w(Record({{2, 0x22}, {3, 0x22}}));
        w.GoToPage(pgLoops);
        w.Select("lbxLoopList", 1);
        w.Click(radio.toLatin1().constData());
        w.Select("lbxLoopList", 0); // selecting another loop stores the shown one
        QCOMPARE(int(w.Byte(2)), stored2);
        QCOMPARE(int(w.Byte(3)), stored3);
    }

    // For a smoke loop the entry delay list serves as the verification time. Its label and first
    // item change, but the items stay at 15-second steps and the chosen index is kept, so index 5
    // still means 1 min 15 s.
    void smokeLoopHasVerificationTime() {
        TOrvel w(DefaultRecord());
        w.GoToPage(pgLoops);
        QComboBox* entry = w.Combo("cbxEnterDelayList");
        QCOMPARE(w.LabelText("lblDelayText"), QString("Задержка на  вход:"));
        QCOMPARE(entry->itemText(0), QString("Без задержки"));
        w.Pick("cbxEnterDelayList", 5);

        w.Click("rbFireSmokeLoopType");
        QCOMPARE(w.LabelText("lblDelayText"), QString("Время верификации:"));
        QCOMPARE(entry->count(), 16);
        QCOMPARE(entry->itemText(0), QString("Без верификации"));
        QCOMPARE(entry->itemText(5), QString("1 мин. 15 сек."));
        QCOMPARE(entry->currentIndex(), 5);
        // Picking smoke moves the loop to four states and disables the three-state choice.
        QVERIFY(w.Checked("rb4StateLoop"));
        QVERIFY(!w.Enabled("rb3StateLoop"));
        QVERIFY(!w.Enabled("chkLoopLinkBypass"));
        QVERIFY(!w.Enabled("cbxExitDelayList"));
        QVERIFY(w.Enabled("cbxEnterDelayList"));
        for (const char* name : {"rbLoopReaction70", "rbLoopReaction750", "rbLoopToZone1",
                                 "rbLoopToZone2", "rb4StateLoop"})
            QVERIFY2(w.Enabled(name), name);
        // Selecting loop 2 stores loop 1. Its guard bit goes, 0xF0 to 0xE0, and its smoke bit
        // comes, 0x01; four states set bit 4 of byte 5. Byte 7 holds both delays of loop 1, entry
        // in the high half and exit in the low half, hence 0x50.
        w.Select("lbxLoopList", 1);
        QCOMPARE(int(w.Byte(2)), 0xE0);
        QCOMPARE(int(w.Byte(3)), 0x01);
        QCOMPARE(int(w.Byte(5)), 0x10);
        QCOMPARE(int(w.Byte(7)), 0x50);

        // Back on the smoke loop; a guard type restores the delay mode.
        w.Select("lbxLoopList", 0);
        QCOMPARE(w.LabelText("lblDelayText"), QString("Время верификации:"));
        w.Click("rbGuardLoopType");
        QCOMPARE(w.LabelText("lblDelayText"), QString("Задержка на  вход:"));
        QCOMPARE(entry->itemText(0), QString("Без задержки"));
        QVERIFY(w.Enabled("rb3StateLoop") && w.Enabled("chkLoopLinkBypass") &&
                w.Enabled("cbxExitDelayList"));
    }

    // Four states are forced when smoke is picked, not when a record is loaded. A stored smoke
    // loop with three states is shown as it is, with its radio button checked but disabled.
    void smokeLoopWithThreeStatesShowsThemDisabled() {
        TOrvel w(Record({{3, 0x01}}));
        w.GoToPage(pgLoops);
        QVERIFY(w.Checked("rbFireSmokeLoopType"));
        QVERIFY(w.Checked("rb3StateLoop") && !w.Enabled("rb3StateLoop"));
    }

    // Alarm loops use every setting, heat loops have no bypass or delays, and a disabled loop has
    // no settings at all. The delay label stays in its ordinary form for all three.
    void typeLeavesItsControlsUsable_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<bool>("loopControls");
        QTest::addColumn<bool>("delays");
        QTest::newRow("alarm") << "rbAlertLoopType" << true << true;
        QTest::newRow("heat") << "rbFireHeatLoopType" << true << false;
        QTest::newRow("disabled") << "rbDisabledLoopType" << false << false;
    }
    void typeLeavesItsControlsUsable() {
        QFETCH(QString, radio);
        QFETCH(bool, loopControls);
        QFETCH(bool, delays);
        TOrvel w(DefaultRecord());
        w.GoToPage(pgLoops);
        w.Click(radio.toLatin1().constData());
        for (const char* name : {"rbLoopReaction70", "rbLoopReaction750", "rbLoopToZone1",
                                 "rbLoopToZone2", "rb3StateLoop", "rb4StateLoop"})
            QCOMPARE(w.Enabled(name), loopControls);
        for (const char* name : {"chkLoopLinkBypass", "cbxEnterDelayList", "cbxExitDelayList"})
            QCOMPARE(w.Enabled(name), delays);
        QCOMPARE(w.LabelText("lblDelayText"), QString("Задержка на  вход:"));
        // The type buttons stay enabled for every type; otherwise a disabled loop could not be
        // switched on again.
        for (const char* name : {"rbGuardLoopType", "rbAlertLoopType", "rbFireHeatLoopType",
                                 "rbFireSmokeLoopType", "rbDisabledLoopType"})
            QVERIFY(w.Enabled(name));
    }

    void loopSettingsGoToTheShownLoop() {
        TOrvel w(DefaultRecord());
        w.GoToPage(pgLoops);
        w.Select("lbxLoopList", 2);
        QCOMPARE(w.Get<QGroupBox>("gbxLoopParameters")->title(), QString(" Параметры шлейфа № 3 "));
        w.Click("rbAlertLoopType");
        w.Click("rbLoopReaction750");
        w.Click("rbLoopToZone2");
        w.Click("rb4StateLoop");
        w.Click("chkLoopLinkBypass");
        w.Pick("cbxEnterDelayList", 3);
        w.Pick("cbxExitDelayList", 15);
        QCOMPARE(w.Combo("cbxExitDelayList")->currentText(), QString("3 мин. 45 сек."));
        // Storing loop 3 uses bits 2 and 6 of the shared bytes. Byte 2 goes from 0xF0 to 0xB4,
        // with guard bit 6 cleared and alarm bit 2 set, and bytes 4 and 5 each gain 0x44. The
        // delays lie in one byte per loop starting at 7, so loop 3 has byte 9: entry 3 and exit 15
        // make 0x3F.
        w.Select("lbxLoopList", 3);
        QCOMPARE(int(w.Byte(2)), 0xB4);
        QCOMPARE(int(w.Byte(4)), 0x44);
        QCOMPARE(int(w.Byte(5)), 0x44);
        QCOMPARE(int(w.Byte(9)), 0x3F);
        // Loop 4 shows its own values.
        QVERIFY(w.Checked("rbGuardLoopType") && w.Checked("rbLoopReaction70") &&
                !w.Checked("chkLoopLinkBypass"));
        QCOMPARE(w.Combo("cbxExitDelayList")->currentText(), QString("Без задержки"));
    }

    // ---- Relays and sounders ----

    void relayByte2FShowsNotUsedAndStores0F() {
        // The high half of a relay byte is its mode and the low half its loop events. Mode 2
        // matches none of the radio buttons, so relay 1 shows as not used and is stored with mode
        // 0, events intact. Relay 2 has 0x45: the ПЦН key mode with loops 1 and 3.
        TOrvel w(Record({{14, 0x2F}, {15, 0x45}}));
        w.GoToPage(pgRelays);
        QVERIFY(w.Checked("rbRelayModeDisabled"));
        for (const char* name :
             {"chkEventForLoop1", "chkEventForLoop2", "chkEventForLoop3", "chkEventForLoop4"}) {
            QVERIFY2(w.Checked(name), name);
            QVERIFY2(!w.Enabled(name), name);
        }
        w.Select("lbxRelayList", 1);
        QCOMPARE(int(w.Byte(14)), 0x0F);
        QCOMPARE(w.Get<QGroupBox>("gbxRelaySettings")->title(), QString(" Параметры реле № 2 "));
        QVERIFY(w.Checked("rbRelayModeByKeyPCN"));
        QVERIFY(w.Checked("chkEventForLoop1") && !w.Checked("chkEventForLoop2") &&
                w.Checked("chkEventForLoop3") && w.Enabled("chkEventForLoop1"));
    }

    void relayModes_data() {
        QTest::addColumn<QString>("radio");
        QTest::addColumn<int>("stored");
        QTest::addColumn<bool>("eventsEnabled");
        QTest::newRow("alarm") << "rbRelayModeByAlert" << 0x15 << true;
        QTest::newRow("ПЦН key") << "rbRelayModeByKeyPCN" << 0x45 << true;
        QTest::newRow("smoke power reset") << "rbRelayModeBySmokePowerReset" << 0x85 << true;
        QTest::newRow("not used") << "rbRelayModeDisabled" << 0x05 << false;
    }
    void relayModes() {
        QFETCH(QString, radio);
        QFETCH(int, stored);
        QFETCH(bool, eventsEnabled);
        TOrvel w(Record({{14, 0x0F}, {15, 0x1F}}));
        w.GoToPage(pgRelays);
        w.Select("lbxRelayList", 1);
        // The events are changed before the mode, because "not used" disables the boxes and they
        // would no longer take clicks. Relay 2 starts as 0x1F, in a mode that enables them;
        // unticking loops 2 and 4 leaves 5 in the low half, and the picked mode supplies the high
        // half.
        w.Click("chkEventForLoop2");
        w.Click("chkEventForLoop4");
        w.Click(radio.toLatin1().constData());
        QCOMPARE(w.Enabled("chkEventForLoop3"), eventsEnabled);
        w.LeavePage(); // events are stored also while disabled
        QCOMPARE(int(w.Byte(15)), stored);
        QCOMPARE(int(w.Byte(14)), 0x0F);
    }

    // The buzzer and the siren share one set of controls but keep their events in separate bytes,
    // 12 and 13. Selecting the other device must store the controls to the old byte before loading
    // the new one. Byte 11, the sounding time, is common to both.
    void sounderSwitchStoresTheBuzzerFirst() {
        TOrvel w(DefaultRecord());
        w.GoToPage(pgRelays);
        QCOMPARE(w.Get<QGroupBox>("gbxSoundSettings")->title(), QString(" Настройки зуммера "));
        QCOMPARE(w.Get<QGroupBox>("gbxSoundMode")->title(), QString(" Режим работы зуммера "));
        QCOMPARE(w.Button("chkLoopCutOffMode")->text(), QString("Обрыв сирены"));
        w.Click("chkTamperMode");
        w.Click("chkAlertForLoop2");
        w.Pick("cbxSyreneMode", 3);
        w.Select("lbxAlarmDeviceList", 1);
        // Two boxes were unticked, so two bits are gone from the default: 0xFF less 0x10 and 0x02
        // is 0xED. The siren byte is still 0xFF.
        QCOMPARE(int(w.Byte(12)), 0xED);
        QCOMPARE(int(w.Byte(13)), 0xFF);
        QCOMPARE(int(w.Byte(11)), 3);
        QCOMPARE(w.Get<QGroupBox>("gbxSoundSettings")->title(), QString("  Настройки сирены "));
        QCOMPARE(w.Get<QGroupBox>("gbxSoundMode")->title(), QString(" Режим работы сирены "));
        // The same check box stands for a different event on each device, so its caption has to
        // change with the selection.
        QCOMPARE(w.Button("chkLoopCutOffMode")->text(), QString("Неисправность пож. шлейфов"));
        QVERIFY(w.Checked("chkTamperMode")); // the siren's own byte

        w.Click("chkLoopCutOffMode");
        w.Click("chkAlertForLoop4");
        w.Select("lbxRelayList", 1); // a click in the relay list stores the sounder too
        // The siren loses 0x20 and 0x08, which leaves 0xD7.
        QCOMPARE(int(w.Byte(13)), 0xD7);
        w.Select("lbxAlarmDeviceList", 0);
        QVERIFY(!w.Checked("chkTamperMode") && !w.Checked("chkAlertForLoop2"));
        // The time picked while the buzzer was shown has survived the trip to the siren and back.
        QCOMPARE(w.Combo("cbxSyreneMode")->currentText(), QString("1 мин. 30 сек."));
    }

    // The index is the stored byte itself, in steps of 30 seconds, so the list needs all 256
    // values. Parts that are zero are left out: 121 is 3630 seconds, shown as 1 h 30 s without
    // minutes, and 255 is 7650 seconds, or 2 h 7 min 30 s.
    void soundingTimeItems() {
        TOrvel w;
        QComboBox* list = w.Combo("cbxSyreneMode");
        QCOMPARE(list->count(), 256);
        QCOMPARE(list->itemText(0), QString("Сирена и зуммер отключены"));
        QCOMPARE(list->itemText(1), QString("30 сек."));
        QCOMPARE(list->itemText(2), QString("1 мин."));
        QCOMPARE(list->itemText(3), QString("1 мин. 30 сек."));
        QCOMPARE(list->itemText(119), QString("59 мин. 30 сек."));
        QCOMPARE(list->itemText(120), QString("1 ч."));
        QCOMPARE(list->itemText(121), QString("1 ч. 30 сек."));
        QCOMPARE(list->itemText(122), QString("1 ч. 1 мин."));
        QCOMPARE(list->itemText(255), QString("2 ч. 7 мин. 30 сек."));
    }

    // ---- Key pages ----

    void keyListsCoverTheirSlots_data() {
        // Each list covers 16 slots of 8 bytes, 128 in all, so the three areas lie back to back at
        // 20, 148 and 276. Testing slots 0 and 15 catches a wrong offset at either end.
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("namePrefix");
        QTest::addColumn<int>("offset");
        QTest::newRow("owner") << "vleMasterKeyList" << int(pgMasterKeys) << "Ключ \"Хозяин\" №"
                               << 20;
        QTest::newRow("response team") << "vleGZKeyList" << int(pgGZKeys) << "Ключ \"ГЗ\" №" << 148;
        QTest::newRow("technician")
            << "vleElectricKeyList" << int(pgElectricKeys) << "Ключ \"Монтер\" №" << 276;
    }
    void keyListsCoverTheirSlots() {
        QFETCH(QString, list);
        QFETCH(int, page);
        QFETCH(QString, namePrefix);
        QFETCH(int, offset);
        TBytes record = DefaultRecord();
        const TBytes slot0{0x01, 0x11, 0x22, 0x33, 0x44, 0x55, 0x06, 0x00};
        std::copy(slot0.begin(), slot0.end(), record.begin() + offset);
        TOrvel w(record);
        auto* keys = w.Get<TKeyList>(list.toLatin1().constData());
        QCOMPARE(keys->rowCount(), 16);
        QCOMPARE(keys->item(0, 0)->text(), namePrefix + "0");
        QCOMPARE(keys->item(15, 0)->text(), namePrefix + "15");
        // A code is shown with its bytes in reverse: the slot's first byte, 0x01, comes last. The
        // eighth byte is not part of the text.
        QCOMPARE(keys->CodeText(0), QString("06554433221101"));
        w.GoToPage(page);
        keys->SetCodeText(15, "0A0B0C0D0E0F01");
        w.LeavePage();
        // The typed text is stored in reverse again, with 0 as the eighth byte.
        const TBytes slot15{0x01, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x00};
        QCOMPARE(TBytes(w.host.record.begin() + offset + 8 * 15,
                        w.host.record.begin() + offset + 8 * 16),
                 slot15);
        // Editing slot 15 must not disturb the others, so slot 0 is checked for its original
        // bytes.
        QCOMPARE(TBytes(w.host.record.begin() + offset, w.host.record.begin() + offset + 8), slot0);
    }

    // ---- Clean-up ----

    void cleanUpDevicePage() {
        // The 0x5A fill shows which bytes the clean-up writes. Byte 19, for instance, is edited on
        // this page but keeps its value.
        TOrvel w(Record({}, 0x5A));
        // An edit that has not been stored yet. The clean-up must discard it, so neither the
        // record nor the box may end up with 4321.
        w.Type("nebxAccessCode", "4321");
        w.CleanUp();
        const TBytes expected = [] {
            TBytes r = Record({}, 0x5A);
            r[0] = 0x12; // the default access code
            r[1] = 0x34;
            r[6] = 0;
            r[16] = 100;
            r[17] = 0;
            r[18] = 8;
            return r;
        }();
        QCOMPARE(w.host.record, expected);
        QCOMPARE(w.Text("nebxAccessCode"), QString("1234"));
        QCOMPARE(w.Text("ebxLineCode"), QString("100"));
        QVERIFY(w.Checked("rbtnALESYAMode") && w.Checked("rbtnFirstDeviceOnLine"));
        QCOMPARE(w.LabelText("lblKeysFirstZone"), QString("№№ 0 - 8"));
        QCOMPARE(w.Combo("cbxConfirmationButtonTime")->currentIndex(), 0);
    }

    void cleanUpLoopPage() {
        TOrvel w(Record({{2, 0x0F}, {3, 0xFF}, {6, 0x13}}, 0x5A));
        w.GoToPage(pgLoops);
        w.Select("lbxLoopList", 2);
        // Changing the page and selecting loop 3 have already stored the device page and loop 1,
        // which normalises bytes; the split in byte 18, for example, goes from 0x5A to 8.
        // Restoring the original bytes makes the comparison show the effect of the clean-up alone.
        std::ranges::copy(Record({{2, 0x0F}, {3, 0xFF}, {6, 0x13}}, 0x5A), w.host.record.begin());
        w.CleanUp();
        // Byte 6 lies among the loop bytes but belongs to the device page, so it keeps 0x13 while
        // 2 to 5 and 7 to 10 are reset.
        TBytes expected = Record(
            {{2, 0xF0}, {3, 0}, {4, 0}, {5, 0}, {6, 0x13}, {7, 0}, {8, 0}, {9, 0}, {10, 0}}, 0x5A);
        QCOMPARE(w.host.record, expected);
        QCOMPARE(w.Get<QListWidget>("lbxLoopList")->currentRow(), 0);
        // The list row and the loop the window regards as shown are kept separately, and both have
        // to return to the first loop; a stale index would send the next store to the wrong loop.
        QCOMPARE(w.form->ShownLoop(), 0);
        QVERIFY(w.Checked("rbGuardLoopType") && w.Checked("rb3StateLoop"));
        QCOMPARE(w.Get<QGroupBox>("gbxLoopParameters")->title(), QString(" Параметры шлейфа № 1 "));
        // Leaving now stores loop 1, not the loop shown before the clean-up.
        w.LeavePage();
        QCOMPARE(w.host.record, expected);
    }

    void cleanUpRelayPage() {
        TOrvel w(Record({{14, 0x40}, {15, 0x80}}, 0x5A));
        w.GoToPage(pgRelays);
        w.Select("lbxRelayList", 1);
        w.Select("lbxAlarmDeviceList", 1);
        // Undoes the stores caused by the page change and the two selections. Bytes 14 and 15 also
        // become 0x5A here, so the clean-up has to write them for the check to pass.
        std::ranges::copy(Record({}, 0x5A), w.host.record.begin());
        w.CleanUp();
        TBytes expected = Record({{11, 1}, {12, 0xFF}, {13, 0xFF}, {14, 0x0F}, {15, 0x0F}}, 0x5A);
        QCOMPARE(w.host.record, expected);
        QCOMPARE(w.Get<QListWidget>("lbxRelayList")->currentRow(), 0);
        QCOMPARE(w.Get<QListWidget>("lbxAlarmDeviceList")->currentRow(), 0);
        QCOMPARE(w.form->ShownRelay(), 0);
        QCOMPARE(w.form->ShownSoundDevice(), 0);
        QVERIFY(w.Checked("rbRelayModeDisabled"));
        QCOMPARE(w.Button("chkLoopCutOffMode")->text(), QString("Обрыв сирены"));
        QCOMPARE(w.Combo("cbxSyreneMode")->currentText(), QString("30 сек."));
        // Storing after the clean-up must change nothing, which shows that the controls were
        // reloaded with the defaults along with the record.
        w.LeavePage();
        QCOMPARE(w.host.record, expected);
    }

    // A clean-up moves only its own page's lists: another page's list keeps naming the
    // item its controls show, so later selections store into the right item.
    void cleanUpLeavesOtherPagesSelections() {
        const TBytes record = Record({{2, 0xF0}, {9, 0x35}, {14, 0x1F}, {15, 0x42}});
        TOrvel w(record);
        w.GoToPage(pgRelays);
        w.Select("lbxRelayList", 1);
        w.Select("lbxAlarmDeviceList", 1);
        w.GoToPage(pgLoops);
        w.CleanUp();
        w.GoToPage(pgRelays);
        // Relay 2 is still in the controls. Had the clean-up of the loop page moved this list to
        // relay 1, the list and the controls would disagree, and a later store could put 0x42 into
        // byte 14.
        QCOMPARE(w.Get<QListWidget>("lbxRelayList")->currentRow(), 1);
        QCOMPARE(w.Get<QListWidget>("lbxAlarmDeviceList")->currentRow(), 1);
        QVERIFY(w.Checked("rbRelayModeByKeyPCN"));
        w.GoToPage(pgLoops);
        w.GoToPage(pgRelays);
        w.Select("lbxRelayList", 0);
        QCOMPARE(int(w.Byte(14)), 0x1F);
        QCOMPARE(int(w.Byte(15)), 0x42);

        TOrvel l(record);
        l.GoToPage(pgLoops);
        l.Select("lbxLoopList", 2);
        l.GoToPage(pgRelays);
        l.CleanUp();
        l.GoToPage(pgLoops);
        QCOMPARE(l.Get<QListWidget>("lbxLoopList")->currentRow(), 2);
        // Byte 9 is 0x35, so loop 3 has exit delay index 5, proof that its values are still the
        // ones shown.
        QCOMPARE(l.Combo("cbxExitDelayList")->currentIndex(), 5);
        l.GoToPage(pgDevice);
        l.GoToPage(pgLoops);
        l.Select("lbxLoopList", 0);
        // Loop 3's delays must go back to byte 9 and not spill into byte 7, the place of loop 1.
        QCOMPARE(int(l.Byte(7)), 0x00);
        QCOMPARE(int(l.Byte(9)), 0x35);
    }

    // ---- Loading a configuration ----

    void loadingRefillsEveryPage() {
        QTemporaryDir dir;
        const QString path = dir.filePath("second.dat");
        TBytes loaded = DefaultRecord();
        loaded[16] = 37;
        // 0xD0 is guard for loops 1, 3 and 4. Loop 2 has its smoke bit in byte 3 instead.
        loaded[2] = 0xD0;
        loaded[3] = 0x02; // loop 2 smoke
        {
            // A configuration file is one byte with the device type followed by the record. The
            // inner block closes the file, so its contents are written out before the window reads
            // it.
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(QByteArray(1, char(ptOrvel)));
            file.write(reinterpret_cast<const char*>(loaded.data()),
                       static_cast<qint64>(loaded.size()));
        }
        TOrvel w(Record({{16, 0}, {2, 0xF0}}));
        QVERIFY(w.Checked("chkNotCodeLineType"));
        w.GoToPage(pgLoops);
        w.Select("lbxLoopList", 1);
        // The script has to exist before the click, because the load button opens a file dialog
        // that takes its answer from here.
        test::TDialogScript dialogs;
        dialogs.answers << path;
        QTest::mouseClick(w.Get<QPushButton>("btnLoadConfig"), Qt::LeftButton);
        // An exact match means that neither the open page nor loop 2, selected before loading, was
        // stored over the new record.
        QCOMPARE(w.host.record, loaded);
        QCOMPARE(w.Get<QListWidget>("lbxLoopList")->currentRow(), 0);
        QVERIFY(w.Checked("rbGuardLoopType"));
        // Loop 2 showed as guard before the load, so smoke here proves that the selection reads
        // the new record.
        w.Select("lbxLoopList", 1);
        QVERIFY(w.Checked("rbFireSmokeLoopType"));
        QCOMPARE(w.Text("ebxLineCode"), QString("37"));
        QVERIFY(!w.Checked("chkNotCodeLineType"));
        QVERIFY(w.Checked("rbtnALESYAMode"));
    }
};

// Supplies main, which creates the application object that widgets need and runs the test slots.
// The generated moc file is included below because a class with Q_OBJECT is defined in this source
// file and not in a header.
QTEST_MAIN(TestOrvel)
#include "tst_orvel.moc"
