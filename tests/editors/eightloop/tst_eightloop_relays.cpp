// The relay and sound signalling pages of the eight-loop windows, driven through their
// widgets over a stand-in main window; every check ends in record bytes or shown state.

#include "core/uEightLoopLayout.h"
#include "editors/common/uCheckList.h"
#include "uEightLoopDriver.h"

#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

using namespace zorkan;
using namespace zorkan::test;
namespace el = zorkan::eightloop;

namespace {

// Tab indexes in the order the window shows its pages. They go straight to LeaveTo and tabText, so
// moving a tab shifts each test to another page; listsPerVariant pins the captions at pgRelays (3)
// and pgSound (4).
enum { pgDevice, pgLoops, pgZones, pgRelays, pgSound, pgTimes };

// Offsets into the panel record, cast once to int so that index sums and QCOMPARE work with one
// signed type instead of mixing it with the layout's own.
constexpr int kRelay1 = static_cast<int>(el::kRelays);
constexpr int kDevice0 = static_cast<int>(el::kSoundDevices);
constexpr int kFlags = static_cast<int>(el::kDeviceFlags);

// Both arguments count from 0. Byte 0 of a relay holds mode and contact kind, byte 1 the event
// bits, bytes 2 to 5 the loop mask, eight loops a byte. RelayByte(7, 5) is therefore the mask of
// loops 25 to 32 for relay 8.
int RelayByte(int relay, int byte) {
    return kRelay1 + static_cast<int>(el::kRelaySize) * relay + byte;
}
// A sound device has no mode byte, so its fields sit one lower than a relay's: byte 0 is the event
// bits and bytes 1 to 4 the loop mask. Using a relay's byte number here reads the wrong eight
// loops.
int DeviceByte(int device, int byte) {
    return kDevice0 + static_cast<int>(el::kSoundDeviceSize) * device + byte;
}
// The loop counts from 0, so LoopByte(2) is the byte of loop 3. Its low half is the loop type; the
// tests put varying values in the high half (0x05, 0x15, 0x25 are all type 5) to show that it
// plays no part in the choice.
int LoopByte(int loop) {
    return static_cast<int>(el::LoopOffset(loop));
}

// Buttons looked up in every variant. rbSZO1 is left out because only Тимбра версии 2 has it;
// SelectedMode adds it when the window does.
const char* const kModeButtons[] = {"rbRelayModeByAlert",       "rbRelayModeByKeyPCN",
                                    "rbRelayModeByFailure",     "rbRelayModeByAttention",
                                    "rbRelayModeByAlertLevel3", "rbResetSmokeDetectors",
                                    "rbFireAutomatics"};

// The mode-group button that is selected, "" when none.
QString SelectedMode(const TEightLoop& w) {
    QStringList names(std::begin(kModeButtons), std::end(kModeButtons));
    if (w.Has("rbSZO1"))
        names << "rbSZO1";
    QString selected;
    // The loop does not stop at the first hit but joins the names, so two buttons selected at once
    // give a string that equals no expected name and the comparison fails.
    for (const QString& name : names)
        if (w.Checked(name.toLatin1().constData()))
            selected += name;
    return selected;
}

QString SelectedKind(const TEightLoop& w) {
    // Empty when neither contact button is selected. The closed one is asked first, so this does
    // not tell whether both are on.
    return w.Checked("rbNormalLocked")     ? QStringLiteral("rbNormalLocked")
           : w.Checked("rbNormalUnLocked") ? QStringLiteral("rbNormalUnLocked")
                                           : QString();
}

// Whether a group with this title holds the widget.
bool InGroup(const QWidget* widget, const QString& title) {
    // Walks the whole parent chain, so a control inside a nested panel or an inner group still
    // counts as belonging to the outer one. The widget itself is not tested, only what holds it.
    for (const QWidget* up = widget->parentWidget(); up != nullptr; up = up->parentWidget())
        if (const auto* group = qobject_cast<const QGroupBox*>(up);
            group && group->title() == title)
            return true;
    return false;
}

// Every item of a list is shown whole, without sideways scrolling.
void VerifyItemsFit(const TEightLoop& w, const char* name) {
    // Qt lays out a newly shown page when events are handled; without this the scroll bar would
    // still have the range of the old geometry. A maximum of 0 means there is nothing to scroll
    // to. The page with the list must be the current one.
    QCoreApplication::processEvents(); // the pending layout of the page just shown
    const auto* list = w.Get<QListWidget>(name);
    QVERIFY2(list->horizontalScrollBar()->maximum() == 0, name);
}

// Stores the active page by leaving it for another and coming back.
void StoreActivePage(const TEightLoop& w) {
    // The detour page has to differ from the active one, or no page is left and nothing is stored;
    // hence the loops page when the device page is active. After the second step the controls show
    // what was read back from the record.
    const int page = w.Pages()->currentIndex();
    w.LeaveTo(page == pgDevice ? pgLoops : pgDevice);
    w.LeaveTo(page);
}

// Relays 1 and 2 go through the relay list: the first is stored and shown again.
void StoreAndShowRelay1(const TEightLoop& w) {
    // Relies on row 0 being current, as it is in a fresh window. Choosing row 1 writes relay 1 to
    // the record, choosing row 0 fills the controls from it, so later checks see the decoded byte
    // and not the leftover clicks.
    w.SelectRow("lbxRelayList", 1);
    w.SelectRow("lbxRelayList", 0);
}

} // namespace

// QtTest calls each private slot as a test and runs the slot of the same name with _data first,
// once, to make its rows. Every test builds its own window and record, so the tests share no state
// and their order does not matter.
class TestEightLoopRelays : public QObject {
    Q_OBJECT
private slots:
    // The expected texts are literal, including the double space after "Сирена" where no number
    // follows. Steady and pulsing modes alternate, so even device rows are steady and odd ones
    // pulsing; autoConfiguration depends on that order.
    void listsPerVariant_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("relays");
        QTest::addColumn<int>("loopLines");
        QTest::addColumn<QStringList>("devices");
        QTest::newRow("Тимбра") << int(ptTimbra) << 4 << 16
                                << QStringList{"Зуммер (постоянный режим)",
                                               "Зуммер (пульсирующий режим)",
                                               "Сирена  (постоянный режим)",
                                               "Сирена  (пульсирующий режим)"};
        QTest::newRow("Тимбра (версия 2)")
            << int(ptTimbra2) << 4 << 8
            << QStringList{"Зуммер (постоянный)", "Зуммер (пульсирующий)", "Сирена  (постоянный)",
                           "Сирена  (пульсирующий)"};
        // Both Сорма panels take the same device list, so it is written once and a difference
        // between them would fail one of the two rows.
        const QStringList sorma{"Зуммер (постоянный режим)",     "Зуммер (пульсирующий режим)",
                                "Сирена № 1 (постоянный режим)", "Сирена № 1 (пульсирующий режим)",
                                "Сирена № 2 (постоянный режим)", "Сирена № 2 (пульсирующий режим)"};
        QTest::newRow("Сорма пульт") << int(ptSormaConsole) << 8 << 32 << sorma;
        QTest::newRow("Сорма клавиатура") << int(ptSormaKeyboard) << 8 << 32 << sorma;
    }
    // Which lists, lines and boxes each variant has.
    void listsPerVariant() {
        QFETCH(int, code);
        QFETCH(int, relays);
        QFETCH(int, loopLines);
        QFETCH(QStringList, devices);
        TEightLoop w(code, {});
        QCOMPARE(w.Pages()->tabText(pgRelays), QString("Реле"));
        QCOMPARE(w.Pages()->tabText(pgSound), QString("Звуковая сигнализация"));
        auto* relayList = w.Get<QListWidget>("lbxRelayList");
        // The count together with the text of the last item fixes both the length and the
        // numbering: row relays - 1 must read as number relays, that is, numbers start at 1 while
        // rows start at 0.
        QCOMPARE(relayList->count(), relays);
        QCOMPARE(relayList->item(relays - 1)->text(), QString("Реле  № %1").arg(relays));
        for (const char* list : {"clbxLoopListInRelay", "clbxLoopListInAlarmDevice"}) {
            QCOMPARE(w.Get<TCheckListBox>(list)->count(), loopLines);
            QCOMPARE(w.Get<TCheckListBox>(list)->item(loopLines - 1)->text(),
                     QString("Шлейф № %1").arg(loopLines));
        }
        auto* deviceList = w.Get<QListWidget>("lbxAlarmDeviceList");
        // The texts are gathered into one list so that a single comparison covers count, order and
        // wording, and a failure does not stop at an index outside the shorter list.
        QStringList shown;
        for (int i = 0; i < deviceList->count(); ++i)
            shown << deviceList->item(i)->text();
        QCOMPARE(shown, devices);
        // The sound page keeps all its controls in one group of a fixed caption.
        for (const char* name : {"lbxAlarmDeviceList", "clbxLoopListInAlarmDevice",
                                 "chkDeviceTamper", "btnAlarmAutoConfig"})
            QVERIFY2(InGroup(w.Get<QWidget>(name), " Параметры устройства звуковой сигнализации"),
                     name);

        const bool timbra2 = code == ptTimbra2;
        const bool sorma = el::IsSorma(*el::VariantOfPanelType(code));
        // Has is compared with the flag rather than just verified, so a box missing from its own
        // variant and a box that turns up in another both fail.
        for (const char* name :
             {"rbSZO1", "chkLine4Break", "chkLine4BreakSir", "chkBLIKS", "chkWarningLines"})
            QCOMPARE(w.Has(name), timbra2);
        for (const char* name : {"chkSyren2CutOutEvent", "chkAlarm2Cutout"})
            QCOMPARE(w.Has(name), sorma);
        // A zero relay record shows one button of each group.
        w.LeaveTo(pgRelays);
        // Byte 0 of the relay is 0x00 here: low half 0 is the alert mode, high half 0 the normally
        // closed contact. The page must be shown first for the controls to be filled from the
        // record.
        QCOMPARE(SelectedMode(w), QString("rbRelayModeByAlert"));
        QCOMPARE(SelectedKind(w), QString("rbNormalLocked"));
        QCOMPARE(w.Get<QGroupBox>("gbxRelayParameters")->title(), QString(" Параметры реле № 1 "));
        VerifyItemsFit(w, "lbxRelayList");
        VerifyItemsFit(w, "clbxLoopListInRelay");
        w.LeaveTo(pgSound);
        VerifyItemsFit(w, "lbxAlarmDeviceList");
        VerifyItemsFit(w, "clbxLoopListInAlarmDevice");
    }

    // The stored byte is kind in the high half plus mode in the low half. Modes are 0 alert, 1
    // key, 2 failure, 4 attention, 8 level 3; kinds are 0 closed, 1 open, 2 smoke reset, 5 fire
    // automatics, 9 SZO1. Attention with an open contact gives 0x10 + 0x04 = 0x14.
    void relayModesAndKinds_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("clicks");
        QTest::addColumn<int>("stored");
        QTest::addColumn<QString>("shownMode");
        QTest::addColumn<QString>("fireLabel");
        QTest::addColumn<bool>("kindEnabled");
        const int timbra = ptTimbra, timbra2 = ptTimbra2, sorma = ptSormaKeyboard;
        QTest::newRow("fire automatics")
            << timbra << QStringList{"rbFireAutomatics"} << 0x50 << "rbFireAutomatics"
            << "(По тревоге)" << false;
        QTest::newRow("smoke reset")
            << timbra << QStringList{"rbResetSmokeDetectors"} << 0x28 << "rbResetSmokeDetectors"
            << "" << false;
        QTest::newRow("smoke reset Сорма")
            << sorma << QStringList{"rbResetSmokeDetectors"} << 0x28 << "rbResetSmokeDetectors"
            << "" << false;
        // Smoke reset is the one function whose byte depends on the variant: 0x20 here, 0x28 in
        // the rows above, where the low half also carries 8.
        QTest::newRow("smoke reset v2")
            << timbra2 << QStringList{"rbResetSmokeDetectors"} << 0x20 << "rbResetSmokeDetectors"
            << "" << false;
        QTest::newRow("SZO1 v2") << timbra2 << QStringList{"rbNormalUnLocked", "rbSZO1"} << 0x90
                                 << "rbSZO1"
                                 << "" << true;
        QTest::newRow("key ПЦН, closed")
            << timbra << QStringList{"rbRelayModeByKeyPCN", "rbNormalLocked"} << 0x01
            << "rbRelayModeByKeyPCN"
            << "" << true;
        QTest::newRow("attention, open")
            << sorma << QStringList{"rbRelayModeByAttention", "rbNormalUnLocked"} << 0x14
            << "rbRelayModeByAttention"
            << "" << true;
        QTest::newRow("level 3, open v2")
            << timbra2 << QStringList{"rbRelayModeByAlertLevel3", "rbNormalUnLocked"} << 0x18
            << "rbRelayModeByAlertLevel3"
            << "" << true;
        // Fire automatics disables the contact buttons and takes over the high half. A plain mode
        // picked afterwards must undo both: the buttons are enabled again and the byte is 0x02,
        // with no trace of the 0x50.
        QTest::newRow("failure after fire")
            << timbra << QStringList{"rbFireAutomatics", "rbRelayModeByFailure"} << 0x02
            << "rbRelayModeByFailure"
            << "" << true;
    }
    // Clicked on relay 1, stored through the list, shown again.
    void relayModesAndKinds() {
        QFETCH(int, code);
        QFETCH(QStringList, clicks);
        QFETCH(int, stored);
        QFETCH(QString, shownMode);
        QFETCH(QString, fireLabel);
        QFETCH(bool, kindEnabled);
        TEightLoop w(code, {});
        w.LeaveTo(pgRelays);
        // The clicks are made in the order of the row, which matters where a later button changes
        // what an earlier one set.
        for (const QString& name : clicks)
            w.Click(name.toLatin1().constData());
        // From here on the window shows relay 1 as decoded from the record, so each check below
        // covers writing and reading together.
        StoreAndShowRelay1(w);
        QCOMPARE(int(w.Byte(RelayByte(0, 0))), stored);
        QCOMPARE(SelectedMode(w), shownMode);
        QCOMPARE(w.LabelText("lbFire"), fireLabel);
        QCOMPARE(w.Enabled("rbNormalLocked"), kindEnabled);
        QCOMPARE(w.Enabled("rbNormalUnLocked"), kindEnabled);
        // Fire and smoke reset leave no contact to choose, and for the plain modes the contact is
        // already visible in the high half of the stored byte. SZO1 must come back with the open
        // contact still selected.
        if (shownMode == "rbSZO1")
            QCOMPARE(SelectedKind(w), QString("rbNormalUnLocked"));
    }

    void relayStoredHalves_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("held");
        QTest::addColumn<QString>("shownMode");
        QTest::addColumn<int>("stored");
        const int timbra = ptTimbra, timbra2 = ptTimbra2, sorma = ptSormaConsole;
        // Without a click, an unknown low half becomes level 3 and is written as 8, while a known
        // contact half survives: 0x1F is shown as level 3, open, and stored as 0x18.
        QTest::newRow("mode 3") << timbra << 0x03 << "rbRelayModeByAlertLevel3" << 0x08;
        QTest::newRow("mode 15, open") << timbra << 0x1F << "rbRelayModeByAlertLevel3" << 0x18;
        QTest::newRow("mode 5 v2") << timbra2 << 0x05 << "rbRelayModeByAlertLevel3" << 0x08;
        // An unknown high half becomes fire automatics, and the mode half is dropped with it: both
        // 0x31 and 0xF4 end as 0x50.
        QTest::newRow("kind 3") << timbra << 0x31 << "rbFireAutomatics" << 0x50;
        QTest::newRow("kind 15") << sorma << 0xF4 << "rbFireAutomatics" << 0x50;
        // High half 9 is known only where the SZO1 button exists. This variant lacks it, so 0x90
        // falls back to 0x50; in the next row version 2 keeps the 9 and clears just the mode half,
        // 0x97 to 0x90.
        QTest::newRow("kind 9 without SZO1") << timbra << 0x90 << "rbFireAutomatics" << 0x50;
        QTest::newRow("kind 9 v2") << timbra2 << 0x97 << "rbSZO1" << 0x90;
        QTest::newRow("kind 6 v2") << timbra2 << 0x60 << "rbFireAutomatics" << 0x50;
        // Either form of smoke reset is recognised on reading, but it is written back in the
        // variant's own form, here 0x28 to 0x20 and in the next row the other way round.
        QTest::newRow("smoke reset 28h v2") << timbra2 << 0x28 << "rbResetSmokeDetectors" << 0x20;
        QTest::newRow("smoke reset 20h") << timbra << 0x20 << "rbResetSmokeDetectors" << 0x28;
    }
    // Stored halves that no button stands for, shown and stored by leaving the page.
    void relayStoredHalves() {
        QFETCH(int, code);
        QFETCH(int, held);
        QFETCH(QString, shownMode);
        QFETCH(int, stored);
        const TBytes record = NewEightLoopRecord(code, {{RelayByte(0, 0), std::uint8_t(held)}});
        TEightLoop w(code, record);
        w.LeaveTo(pgRelays);
        QCOMPARE(SelectedMode(w), shownMode);
        // Leaving the page writes the shown relay even though nothing was clicked, so merely
        // looking at such a relay rewrites its byte.
        w.LeaveTo(pgSound);
        QCOMPARE(int(w.Byte(RelayByte(0, 0))), stored);
    }

    void eventAndMaskBytes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("relayEvents");
        QTest::addColumn<QList<int>>("relayMasks");
        QTest::addColumn<QList<int>>("sirenBytes"); // device 2: events, masks
        QTest::addColumn<int>("buzzerEvents");      // device 0
        // A bit survives only if a control shows it. This variant has no box for bits 3 and 7, so
        // 0xFF becomes 0x77, and its 16 lines keep two mask bytes of four.
        QTest::newRow("Тимбра") << int(ptTimbra) << 0x77 << QList<int>{0xFF, 0xFF, 0, 0}
                                << QList<int>{0x77, 0xFF, 0xFF, 0, 0} << 0x77;
        QTest::newRow("Тимбра (версия 2)") << int(ptTimbra2) << 0x7F << QList<int>{0xFF, 0, 0, 0}
                                           << QList<int>{0xFF, 0xFF, 0, 0, 0} << 0x7F;
        // Bit 3 is the second siren's box, bit 7 has none, so 0x7F remains; all 32 lines are shown
        // and all four mask bytes stay.
        QTest::newRow("Сорма") << int(ptSormaConsole) << 0x7F << QList<int>{0xFF, 0xFF, 0xFF, 0xFF}
                               << QList<int>{0x7F, 0xFF, 0xFF, 0xFF, 0xFF} << 0x7F;
    }
    // All bits set in relay 1 and devices 0 and 2: what each variant shows is stored back,
    // the rest is written 0.
    void eventAndMaskBytes() {
        QFETCH(int, code);
        QFETCH(int, relayEvents);
        QFETCH(QList<int>, relayMasks);
        QFETCH(QList<int>, sirenBytes);
        QFETCH(int, buzzerEvents);
        TBytes record = NewEightLoopRecord(code, {});
        // Starts at 1 to leave the mode byte 0: a plain mode keeps the smoke or fire handling out
        // of a test about events and masks.
        for (int i = 1; i < 6; ++i)
            record[static_cast<std::size_t>(RelayByte(0, i))] = 0xFF;
        for (int i = 0; i < 5; ++i) {
            record[static_cast<std::size_t>(DeviceByte(0, i))] = 0xFF;
            record[static_cast<std::size_t>(DeviceByte(2, i))] = 0xFF;
        }
        TEightLoop w(code, record);
        w.LeaveTo(pgRelays);
        // Compared with the line count of the list and not with 32, since the mask bits beyond the
        // shown lines have no item to tick.
        QCOMPARE(int(w.Ticked("clbxLoopListInRelay").size()),
                 w.Get<TCheckListBox>("clbxLoopListInRelay")->count());
        w.LeaveTo(pgSound);
        QCOMPARE(int(w.Byte(RelayByte(0, 1))), relayEvents);
        for (int i = 0; i < 4; ++i)
            QCOMPARE(int(w.Byte(RelayByte(0, 2 + i))), relayMasks[i]);
        // Changing the row stores device 0 and shows device 2; device 2 itself is written only
        // when the page is left below. Each byte is read after the step that stores it.
        w.SelectRow("lbxAlarmDeviceList", 2);
        QCOMPARE(int(w.Byte(DeviceByte(0, 0))), buzzerEvents);
        w.LeaveTo(pgTimes);
        for (int i = 0; i < 5; ++i)
            QCOMPARE(int(w.Byte(DeviceByte(2, i))), sirenBytes[i]);
    }

    void eventBits_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("box");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("value");
        const int timbra = ptTimbra, timbra2 = ptTimbra2, sorma = ptSormaKeyboard;
        // The same event has a differently named box on each page but the same bit in both
        // records. Bit 3 is missing from this table because its meaning depends on the variant;
        // the four rows after the loop cover it.
        const struct {
            const char* relayBox;
            const char* soundBox;
            int bit;
        } common[] = {{"chkTamperEvent", "chkDeviceTamper", 0},
                      {"chkTryKeyEvent", "chkKeyTry", 1},
                      {"chkSyren1CutOutEvent", "chkAlarm1Cutout", 2},
                      {"chkForceEvent", "chkUseForce", 4},
                      {"chkPowerLowEvent", "chkPowerOff", 5},
                      {"chkBatteryLowEvent", "chkBatteryOff", 6}};
        for (const auto& e : common) {
            // The expected value is the whole byte, for example 1 << 4 = 0x10 for chkForceEvent,
            // so a box that also sets a neighbouring bit fails.
            QTest::addRow("%s", e.relayBox)
                << timbra << int(pgRelays) << e.relayBox << RelayByte(0, 1) << (1 << e.bit);
            QTest::addRow("%s", e.soundBox)
                << timbra << int(pgSound) << e.soundBox << DeviceByte(0, 0) << (1 << e.bit);
        }
        QTest::newRow("siren 2 relay")
            << sorma << int(pgRelays) << "chkSyren2CutOutEvent" << RelayByte(0, 1) << 0x08;
        QTest::newRow("siren 2 sound")
            << sorma << int(pgSound) << "chkAlarm2Cutout" << DeviceByte(0, 0) << 0x08;
        // The same 0x08 as for the second siren: the two variants reuse bit 3 for different
        // events, and listsPerVariant checks that no window shows both boxes.
        QTest::newRow("line 4 relay")
            << timbra2 << int(pgRelays) << "chkLine4Break" << RelayByte(0, 1) << 0x08;
        QTest::newRow("line 4 sound")
            << timbra2 << int(pgSound) << "chkLine4BreakSir" << DeviceByte(0, 0) << 0x08;
    }
    // One box ticked on relay 1 or device 0 gives its bit alone.
    void eventBits() {
        QFETCH(int, code);
        QFETCH(int, page);
        QFETCH(QString, box);
        QFETCH(int, offset);
        QFETCH(int, value);
        TEightLoop w(code, {});
        w.LeaveTo(page);
        w.Click(box.toLatin1().constData());
        // The byte is read only after a round trip through another page, as leaving the page is
        // what stores the box.
        StoreActivePage(w);
        QCOMPARE(int(w.Byte(offset)), value);
    }

    void smokeResetProposal_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("flags");
        QTest::addColumn<QList<int>>("ticked"); // lines from 0
        // Smoke loops (type 5 in the low half) at loops 3, 4, 12 and 24; loop 5 is fire.
        QTest::newRow("8 loops") << int(ptTimbra) << 0x04 << QList<int>{2, 3};
        QTest::newRow("16 loops with buzzer") << int(ptTimbra) << 0x05 << QList<int>{2, 3, 11};
        // The flags ask for more loops, but this window lists 8 lines, so loop 12 is not proposed.
        // The list length limits the proposal as well as the flags.
        QTest::newRow("v2, 16 loops in flags") << int(ptTimbra2) << 0x01 << QList<int>{2, 3};
        QTest::newRow("Сорма 24 loops") << int(ptSormaConsole) << 0x16 << QList<int>{2, 3, 11, 23};
        QTest::newRow("Сорма 16 loops") << int(ptSormaKeyboard) << 0x25 << QList<int>{2, 3, 11};
    }
    // The record also has a smoke loop at 25, past the loop count of every row, so it must never
    // be ticked. Loop 1 starts out assigned but is not a smoke loop; it has to vanish, which shows
    // that the proposal replaces the ticks and does not add to them.
    void smokeResetProposal() {
        QFETCH(int, code);
        QFETCH(int, flags);
        QFETCH(QList<int>, ticked);
        const TBytes record =
            NewEightLoopRecord(code, {{kFlags, std::uint8_t(flags)},
                                      {LoopByte(2), 0x05},
                                      {LoopByte(3), 0x15},
                                      {LoopByte(4), 0x03},
                                      {LoopByte(11), 0x05},
                                      {LoopByte(23), 0x25},
                                      {LoopByte(24), 0x05},
                                      {RelayByte(0, 2), 0x01}}); // loop 1 was assigned
        TEightLoop w(code, record);
        w.LeaveTo(pgRelays);
        QCOMPARE(w.Ticked("clbxLoopListInRelay"), std::set<int>{0});
        w.Click("rbResetSmokeDetectors");
        const std::set<int> expected(ticked.begin(), ticked.end());
        QCOMPARE(w.Ticked("clbxLoopListInRelay"), expected);
        QVERIFY(!w.Enabled("rbNormalLocked"));
        QVERIFY(!w.Enabled("rbNormalUnLocked"));
        QCOMPARE(w.LabelText("lbFire"), QString());
        // The proposal reaches the record on leaving the page, like any other change to the relay.
        w.LeaveTo(pgSound);
        TBytes masks(4, 0);
        for (const int line : ticked)
            masks[static_cast<std::size_t>(line / 8)] |= std::uint8_t(1 << (line % 8));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(int(w.Byte(RelayByte(0, 2 + i))), int(masks[static_cast<std::size_t>(i)]));
    }

    // Pulsing devices get the loops with type 3, 4 or 5 in the low half, steady ones the guard,
    // twenty-four-hour and alarm button loops. A loop that is off goes to neither, and loops past
    // the configured count are left out.
    void autoConfiguration_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("device");
        QTest::addColumn<QList<int>>("ticked");
        // Loop types: 2 fire, 3 smoke, 4 the value 4, 5 twenty-four-hour, 6 alarm button,
        // 7 off, 9 fire, 17 smoke, 25 fire; every other loop is a guard loop (0).
        QTest::newRow("pulsing siren, 16 loops")
            << int(ptTimbra) << 0x05 << 3 << QList<int>{1, 2, 3, 8};
        QTest::newRow("pulsing buzzer, 8 loops")
            << int(ptTimbra) << 0x00 << 1 << QList<int>{1, 2, 3};
        QTest::newRow("steady siren, 8 loops")
            << int(ptTimbra) << 0x04 << 2 << QList<int>{0, 4, 5, 7};
        QTest::newRow("steady buzzer, 16 loops")
            << int(ptTimbra) << 0x05 << 0 << QList<int>{0, 4, 5, 7, 9, 10, 11, 12, 13, 14, 15};
        QTest::newRow("v2 pulsing, 8 lines") << int(ptTimbra2) << 0x01 << 1 << QList<int>{1, 2, 3};
        QTest::newRow("Сорма siren 2 pulsing, 24 loops")
            << int(ptSormaConsole) << 0x16 << 5 << QList<int>{1, 2, 3, 8, 16};
        QTest::newRow("Сорма siren 2 steady, 8 loops")
            << int(ptSormaKeyboard) << 0x00 << 4 << QList<int>{0, 4, 5, 7};
    }
    // The proposal replaces the ticks on screen and is stored when another device is picked.
    void autoConfiguration() {
        QFETCH(int, code);
        QFETCH(int, flags);
        QFETCH(int, device);
        QFETCH(QList<int>, ticked);
        const TBytes record =
            NewEightLoopRecord(code, {{kFlags, std::uint8_t(flags)},
                                      {LoopByte(1), 0x03},
                                      {LoopByte(2), 0x25},
                                      {LoopByte(3), 0x04},
                                      {LoopByte(4), 0x01},
                                      {LoopByte(5), 0x02},
                                      {LoopByte(6), 0x07},
                                      {LoopByte(8), 0x43},
                                      {LoopByte(16), 0x05},
                                      {LoopByte(24), 0x03},
                                      {DeviceByte(device, 1), 0x40}}); // loop 7 was assigned
        TEightLoop w(code, record);
        w.LeaveTo(pgSound);
        w.SelectRow("lbxAlarmDeviceList", device);
        // The preset 0x40 is bit 6, loop 7, the one that is off. No proposal contains it, so it
        // proves both that the stored mask was shown and, after the click, that it was replaced.
        QCOMPARE(w.Ticked("clbxLoopListInAlarmDevice"), std::set<int>{6});
        QTest::mouseClick(w.Get<QPushButton>("btnAlarmAutoConfig"), Qt::LeftButton);
        const std::set<int> expected(ticked.begin(), ticked.end());
        QCOMPARE(w.Ticked("clbxLoopListInAlarmDevice"), expected);
        // Nothing is stored yet; picking another device stores the proposal.
        QCOMPARE(int(w.Byte(DeviceByte(device, 1))), 0x40);
        // Must be a row other than the current one, since only a real change of selection stores
        // the device being left.
        w.SelectRow("lbxAlarmDeviceList", device == 0 ? 1 : 0);
        TBytes masks(4, 0);
        for (const int line : ticked)
            masks[static_cast<std::size_t>(line / 8)] |= std::uint8_t(1 << (line % 8));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(int(w.Byte(DeviceByte(device, 1 + i))),
                     int(masks[static_cast<std::size_t>(i)]));
    }

    // A user's ticks survive changing the selection: each item keeps its own.
    void listPagesStoreTheShownItem() {
        TEightLoop w(ptSormaKeyboard, {});
        w.LeaveTo(pgRelays);
        w.SelectRow("lbxRelayList", 7);
        QCOMPARE(w.Get<QGroupBox>("gbxRelayParameters")->title(), QString(" Параметры реле № 8 "));
        w.ToggleLine("clbxLoopListInRelay", 31);
        w.ToggleLine("clbxLoopListInRelay", 0);
        w.SelectRow("lbxRelayList", 6);
        QCOMPARE(w.Ticked("clbxLoopListInRelay"), std::set<int>{});
        QCOMPARE(int(w.Byte(RelayByte(7, 2))), 0x01);
        QCOMPARE(int(w.Byte(RelayByte(7, 5))), 0x80);

        w.LeaveTo(pgSound);
        w.SelectRow("lbxAlarmDeviceList", 5);
        w.ToggleLine("clbxLoopListInAlarmDevice", 16);
        w.LeaveTo(pgTimes);
        QCOMPARE(int(w.Byte(DeviceByte(5, 3))), 0x01);
        // Coming back shows the device that was left, not the first one.
        w.LeaveTo(pgSound);
        QCOMPARE(w.Ticked("clbxLoopListInAlarmDevice"), std::set<int>{16});
    }

    // On this variant relay 4 (row 3) has a fixed open contact: the closed button stays disabled
    // and the record's 0 in the high half is overridden on display.
    void timbra2Relay4IsOpen() {
        TEightLoop w(ptTimbra2, {});
        w.LeaveTo(pgRelays);
        w.SelectRow("lbxRelayList", 3);
        // A stored closed contact shows (and is stored) as open on relay 4.
        QCOMPARE(SelectedKind(w), QString("rbNormalUnLocked"));
        QVERIFY(!w.Enabled("rbNormalLocked"));
        // A plain mode enables the contact buttons on the other relays; here it must not bring the
        // closed one back.
        w.Click("rbRelayModeByFailure");
        QCOMPARE(SelectedKind(w), QString("rbNormalUnLocked"));
        QVERIFY(!w.Enabled("rbNormalLocked"));
        // Stores relay 4 as 0x12, open contact (1) over failure mode (2), though no contact button
        // was ever clicked.
        w.SelectRow("lbxRelayList", 2);
        QCOMPARE(int(w.Byte(RelayByte(3, 0))), 0x12);
        // Relays 1-3 keep both kinds.
        QVERIFY(w.Enabled("rbNormalLocked"));
        QCOMPARE(SelectedKind(w), QString("rbNormalLocked"));
        // The fixed contact must not leak into fire automatics: the high half becomes 5, not 1,
        // and the stored byte is the usual 0x50.
        w.SelectRow("lbxRelayList", 3);
        w.Click("rbFireAutomatics");
        w.SelectRow("lbxRelayList", 0);
        QCOMPARE(int(w.Byte(RelayByte(3, 0))), 0x50);
    }

    // The two boxes live in different places: "БЛИКС" is bit 7 of each siren's own event byte, the
    // warning lines box is bit 0x08 of the shared device flags and can be used on the pulsing
    // buzzer (row 1). Row 0 shows both disabled and unticked.
    void timbra2SoundBoxes() {
        const TBytes record =
            NewEightLoopRecord(ptTimbra2, {{kFlags, 0x08}, {DeviceByte(0, 0), 0x80}});
        TEightLoop w(ptTimbra2, record);
        w.LeaveTo(pgSound);
        // Buzzers: "БЛИКС" unticked and disabled whatever bit 7 holds.
        QVERIFY(!w.Checked("chkBLIKS"));
        QVERIFY(!w.Enabled("chkBLIKS"));
        QVERIFY(!w.Enabled("chkWarningLines"));
        QVERIFY(!w.Checked("chkWarningLines"));
        // Leaving row 0 drops its bit 7, but the unticked warning box there must not clear the
        // shared flag: row 1 still finds it set and shows the box ticked.
        w.SelectRow("lbxAlarmDeviceList", 1);
        QCOMPARE(int(w.Byte(DeviceByte(0, 0))), 0x00);
        QVERIFY(w.Enabled("chkWarningLines"));
        QVERIFY(w.Checked("chkWarningLines"));
        w.Click("chkWarningLines");
        // Leaving row 1 writes the cleared box into the device flags, giving 0x00, and row 3, a
        // siren, makes "БЛИКС" available.
        w.SelectRow("lbxAlarmDeviceList", 3);
        QCOMPARE(int(w.Byte(kFlags)), 0x00);
        QVERIFY(w.Enabled("chkBLIKS"));
        w.Click("chkBLIKS");
        w.SelectRow("lbxAlarmDeviceList", 1);
        QCOMPARE(int(w.Byte(DeviceByte(3, 0))), 0x80);
        // The flag was cleared above, so this click ticks the box again and leaving the page must
        // restore 0x08.
        w.Click("chkWarningLines");
        w.LeaveTo(pgTimes);
        QCOMPARE(int(w.Byte(kFlags)), 0x08);
        // Storing the device page keeps the bit.
        w.LeaveTo(pgDevice);
        // The device page writes the same flags byte when it is left, so it has to carry over the
        // bit it does not own.
        w.LeaveTo(pgLoops);
        QCOMPARE(int(w.Byte(kFlags)), 0x08);
    }

    void cleanUp_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("Тимбра") << int(ptTimbra);
        QTest::newRow("Сорма") << int(ptSormaConsole);
    }
    // Clean-up zeroes every relay and device record (and the spare byte), whatever the
    // variant shows, and shows the first item again; nothing else changes.
    void cleanUp() {
        QFETCH(int, code);
        TBytes record = NewEightLoopRecord(code, {});
        // Fills one byte past the sound devices on purpose: the first byte of the time settings
        // must still be 0x5A at the end, which catches a clean-up that runs too far.
        for (int i = static_cast<int>(el::kRelays); i < static_cast<int>(el::kTimeSettings) + 1;
             ++i)
            record[static_cast<std::size_t>(i)] = 0x5A;
        TEightLoop w(code, record);
        w.LeaveTo(pgRelays);
        w.SelectRow("lbxRelayList", 2);
        // Clean-up works on the active page alone. It is called with relay 3 selected, so the
        // return to row 0 and to the title of relay 1 is a visible change.
        w.CleanUp();
        QCOMPARE(w.Get<QListWidget>("lbxRelayList")->currentRow(), 0);
        QCOMPARE(w.Get<QGroupBox>("gbxRelayParameters")->title(), QString(" Параметры реле № 1 "));
        QCOMPARE(SelectedMode(w), QString("rbRelayModeByAlert"));
        QCOMPARE(SelectedKind(w), QString("rbNormalLocked"));
        QCOMPARE(w.Ticked("clbxLoopListInRelay"), std::set<int>{});
        QCOMPARE(w.Get<TCheckListBox>("clbxLoopListInRelay")->currentRow(), 0);
        // The whole record is compared with the original in which just the relay area, up to and
        // including the spare byte, is zero. The devices must still hold 0x5A, and anything that
        // picking rows stored before the clean-up has to be wiped as well.
        TBytes expected = record;
        std::fill(expected.begin() + el::kRelays, expected.begin() + el::kSpareByte + 1, 0);
        QCOMPARE(w.host.record, expected);

        w.LeaveTo(pgSound);
        w.SelectRow("lbxAlarmDeviceList", 3);
        w.CleanUp();
        QCOMPARE(w.Get<QListWidget>("lbxAlarmDeviceList")->currentRow(), 0);
        QCOMPARE(w.Ticked("clbxLoopListInAlarmDevice"), std::set<int>{});
        // Builds on the expectation of the first half, so the relays must have stayed zero while
        // the sound page was open. The range ends before kTimeSettings, which keeps its filler
        // byte.
        std::fill(expected.begin() + el::kSoundDevices, expected.begin() + el::kTimeSettings, 0);
        QCOMPARE(w.host.record, expected);
    }
};

QTEST_MAIN(TestEightLoopRelays)
#include "tst_eightloop_relays.moc"
