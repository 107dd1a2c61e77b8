/*
 * Edits a panel record with four loops and five relays through device, loop, relay and
 * notification pages and key lists. Show methods fill the controls from the record under guard_,
 * and store methods write them back. The mode buttons of the device page, not the stored mode
 * code, decide which notification controls are enabled and which bytes that page reads and writes.
 * Bytes 16 and 29 are shared between pages, so they are changed bit by bit. Loops and relays are
 * edited one at a time through list pages, whose store callback gets the row to save.
 */
#include "editors/uProgrammMelorn.h"

#include "editors/common/uCleanUp.h"
#include "editors/common/uDecimalField.h"
#include "editors/common/uDurationText.h"
#include "editors/common/uListPage.h"
#include "editors/common/uPageFields.h"
#include "editors/uFourLoopPage.h"

#include "ui_uProgrammMelorn.h"

#include "controls/umEdit.h"
#include "core/uBytes.h"
#include "core/uMelornLayout.h"
#include "platform/uPageControl.h"

#include <QStringList>
#include <algorithm>
#include <array>

namespace zorkan {

using namespace melorn;

namespace {

constexpr int kRelayCount = 5;
// Relays are counted from 0 in the code, so relay 5 is row 4. Its single setting is bit 6 of byte
// 16.
constexpr int kRelay5 = 4; // the relay without a byte of its own
// Rows 0 to 4 stand for not used, 15, 30, 60 and 120 s.
constexpr int kConfirmationItems = 5;
constexpr int kSoundingItems = 64;

// Byte 16.
constexpr unsigned kRelay1BatteryLowBit = 0;
constexpr unsigned kMechanicKeyBit = 4;
constexpr unsigned kRelay5ByNoPowerBit = 6;
constexpr unsigned kAutoTestInHoursBit = 7;
// Byte 6.
constexpr unsigned kConfirmationDefaultBit = 2;
// StoreConfirmationButton keeps just bit 3 of the old byte and rebuilds bits 0, 1 and 4-7 from the
// controls. Bit 2 is in neither group, so a store leaves it 0.
constexpr std::uint8_t kConfirmationKeptBits = 0x08;
// Byte 29.
constexpr std::uint8_t kModeCodeMask = 0x07;
// These lie outside kModeCodeMask, so the device page can store the mode and the notification page
// these flags, in either order, without disturbing each other.
constexpr std::uint8_t kNotificationFlags = 0xE0; // bits 5-7
constexpr unsigned kTwoObjectNumbersBit = 5;
constexpr unsigned kPC512Bit = 6;
constexpr unsigned kTwoFrequenciesBit = 7;

struct TModeCode {
    TfrmProgramMelornForm::TOperatingMode mode;
    std::uint8_t code;
};
// The three bits can also hold 3, 5, 6 and 7, which match no entry and count as unknown when the
// page is shown.
constexpr std::array<TModeCode, 4> kModeCodes{{
    {TfrmProgramMelornForm::omStandAlone, 0},
    {TfrmProgramMelornForm::omPIMA, 1},
    {TfrmProgramMelornForm::omRF, 2},
    {TfrmProgramMelornForm::omMAYAK, 4},
}};

// Relay mode buttons and their codes; a code means one button on relays 1-2 and
// another on relays 3-4.
enum TRelayPair : unsigned { rpFirst = 1, rpSecond = 2, rpBoth = 3 };
// pairs is a set of TRelayPair bits that tells on which relays the button is valid, because the
// code alone is ambiguous.
struct TRelayMode {
    QRadioButton* button;
    std::uint8_t code;
    unsigned pairs;
};
// Code 2, for example, is rbRelayModeByFailure on relays 1-2 and rbRelayModeByBatteryLow on relays
// 3-4. A lookup by code must test pairs too.
std::array<TRelayMode, 7> RelayModes(const ::Ui::TfrmProgramMelornForm& ui) {
    return {{{ui.rbRelayModeDisabled, 0, rpBoth},
             {ui.rbRelayModeByAlert, 1, rpFirst},
             {ui.rbRelayModeByFailure, 2, rpFirst},
             {ui.rbRelayModeBySetOnGuard, 1, rpSecond},
             {ui.rbRelayModeByBatteryLow, 2, rpSecond},
             {ui.rbRelayModeByKeyPCN, 4, rpBoth},
             {ui.rbRelayModeBySmokePowerReset, 8, rpBoth}}};
}
// Takes a relay counted from 0. Relay 5 would also land in the second pair, so callers have to
// rule it out themselves.
TRelayPair PairOf(int relay) {
    return relay < 2 ? rpFirst : rpSecond;
}

// Byte 16 as edited on the device page (bits 0, 6 and 7 belong to other pages).
std::array<TBitField, 4> DeviceFlagBits(const ::Ui::TfrmProgramMelornForm& ui) {
    // Bit 4, the key type, is a device page bit too, but it belongs to a pair of radio buttons and
    // is handled separately in ShowDevicePage and StoreDevicePage.
    return {{{ui.chkLoopAutorepair, 2},
             {ui.chkAutorepairInAlarm, 5},
             {ui.chkMasterToGZKey, 3},
             {ui.chkUDCutOutControl, 1}}};
}

// Byte 30.
std::array<TBitField, 5> AdditionalFlagBits(const ::Ui::TfrmProgramMelornForm& ui) {
    return {{{ui.chkUseSZUAsIndic, 4},
             {ui.chkBlockIndic, 5},
             {ui.chkInstanceVolt, 6},
             {ui.chkSZUKey, 7},
             {ui.chkKvitGSM, 0}}};
}

enum class TDelayForm { Entry, Verification, Exit };

// Index k stands for k x 15 s.
QString DelayItemText(int index, TDelayForm form) {
    switch (form) {
    case TDelayForm::Entry:
        return index == 0 ? QStringLiteral("Без задержки на вход")
                          : QStringLiteral("Задержка на вход ") + DurationText(index * 15);
    case TDelayForm::Verification:
        return index == 0 ? QStringLiteral("Без верификации")
                          : QStringLiteral("Время верификации ") + DurationText(index * 15);
    // Leaves the switch for the return below, so that every path returns a text.
    case TDelayForm::Exit:
        break;
    }
    return index == 0 ? QStringLiteral("Без задержки на выход")
                      : QStringLiteral("Задержка на выход ") + DurationText(index * 15);
}

// Index k above 0 stands for 15 s doubled k - 1 times.
QString ConfirmationTimeItemText(int index) {
    // Index 1 gives 15 s, 2 gives 30, 3 gives 60 and 4 gives 120. Index 0 must be handled apart,
    // as it would shift by -1.
    return index == 0 ? QStringLiteral("Кнопка не используется")
                      : QStringLiteral("Время подтверждения ") + DurationText(15 << (index - 1));
}

// An index the list has no item for leaves it with no selection.
void ShowIndex(QComboBox* list, int index) {
    // With five items a stored 7 selects nothing. The store methods take the resulting -1 as a
    // sign to keep the stored value.
    list->setCurrentIndex(index < list->count() ? index : -1);
}

// Bytes each page's clean-up takes from a fresh default record. Byte 16: the device page
// takes relay 1 "Разряд АКБ" and its own bits (loop auto-repair, relay 5 and the autotest
// unit stay), the relay page relay 5, the notification page the autotest unit.
constexpr TCleanUpBytes kCleanUp[] = {
    {0, kAccessCode, kAccessCode + kAccessCodeSize - 1},
    {0, kTimeAbsendControlPower, kTimeAbsendControlTamper},
    {0, kFlags, kFlags, 0x3B},
    {1, kLoopTypeA, kLoopProperties}, // byte 6 is the relay page's
    {1, kLoopDelays, kLoopDelays + kLoopCount - 1},
    {2, kConfirmationButton, kConfirmationButton},
    {2, kRelays, kRelays + kRelayBytes - 1},
    {2, kFlags, kFlags, 1u << kRelay5ByNoPowerBit},
    {3, kSoundingTime, kSoundingTime},
    {3, kStationNumber, kRFPacketsRepeat},
    {3, kFlags, kFlags, 0x84},
};

// The two-digit decimal boxes: box, first byte, bytes.
struct TDecimalBox {
    QLineEdit* box;
    std::size_t offset;
    std::size_t count;
};

} // namespace

TfrmProgramMelornForm::TfrmProgramMelornForm(IProgramHost& host, QWidget* parent)
    : TProgramFrame(host, parent), ui(std::make_unique<::Ui::TfrmProgramMelornForm>()) {
    ui->setupUi(Content());
    // Created right after setupUi because it works on those controls, and before the loop list and
    // the type buttons below are taken from it.
    loops_ = std::make_unique<fourloop::TLoopPage>(
        fourloop::LoopControls(*ui), [](int i, bool verification) {
            return DelayItemText(i, verification ? TDelayForm::Verification : TDelayForm::Entry);
        });
    setObjectName(QStringLiteral("frmProgramMelornForm"));
    setWindowTitle(QStringLiteral("Режим программирования - Мелорн "));

    const QString digits = QStringLiteral("0123456789");
    ui->nebxAccessCode->SetValidChars(digits);
    ui->nebxStationNumber->SetValidChars(digits);
    ui->nebxTimeControlBattery->SetMaxValue(20);
    ui->nebxTimeAbsendControlPower->SetMaxValue(30);
    ui->nebxTimeAbsendControlTamper->SetMaxValue(10);
    ui->nebxDeviceNumber->SetMaxValue(0);
    ui->umAutoTestTime->SetMaxValue(120);
    ui->umNumberPackets->SetMaxValue(20);
    ui->umRFPacketsRepeat->SetMaxValue(30);
    ui->umRepeatAlarmTime->SetMaxValue(30);
    // The packet box shows byte 22 or byte 24 by the mode.
    const TDecimalBox decimals[] = {
        {ui->nebxAccessCode, kAccessCode, kAccessCodeSize},
        {ui->nebxTimeControlBattery, kTimeControlBattery, 1},
        {ui->nebxTimeAbsendControlPower, kTimeAbsendControlPower, 1},
        {ui->nebxTimeAbsendControlTamper, kTimeAbsendControlTamper, 1},
        {ui->nebxStationNumber, kStationNumber, 2},
        {ui->nebxDeviceNumber, kDeviceNumber, 2},
        {ui->umAutoTestTime, kAutoTestTime, 1},
        {ui->umNumberPackets, kPacketCount, 1},
        {ui->umNumberPackets, kRFPacketCount, 1},
        {ui->umRepeatAlarmTime, kRepeatAlarmTime, 1},
        {ui->umRFPacketsRepeat, kRFPacketsRepeat, 1},
    };
    // Keyed by offset, not by box: umNumberPackets has two entries, one for each byte it can stand
    // for.
    for (const TDecimalBox& d : decimals)
        decimals_.emplace(d.offset, new TDecimalField(d.box, d.offset, d.count));

    FillItems(ui->cbxEnterDelayList, kDelayItems,
              [](int i) { return DelayItemText(i, TDelayForm::Entry); });
    FillItems(ui->cbxExitDelayList, kDelayItems,
              [](int i) { return DelayItemText(i, TDelayForm::Exit); });
    FillItems(ui->cbxConfirmationButtonTime, kConfirmationItems, ConfirmationTimeItemText);
    FillItems(ui->cbxSyreneMode, kSoundingItems, fourloop::SoundingTimeItemText);
    loops_->FillLoopList();
    for (int n = 1; n <= kRelayCount; ++n)
        ui->lbxRelayList->addItem(QStringLiteral("Реле  № %1").arg(n));

    // Couplings act on every change made outside the filling of a page.
    const auto onChecked = [this](QAbstractButton* button, auto action) {
        // UserChange keeps the action from running while a page is being filled. The show methods
        // therefore apply the dependent rules themselves.
        connect(button, &QAbstractButton::toggled, this, guard_.UserChange([action](bool checked) {
            // A click on a radio button toggles two buttons, the one that goes off and the one
            // that comes on. Acting on the second alone runs the action once.
            if (checked)
                action();
        }));
    };

    // Device page: the mode decides the notification page.
    const std::array<std::pair<QRadioButton*, TOperatingMode>, 4> modeButtons{{
        {ui->rbtnStandAloneMode, omStandAlone},
        {ui->rbtnPIMAMode, omPIMA},
        {ui->rbtnRFMode, omRF},
        {ui->rbtnMAYAKMode, omMAYAK},
    }};
    // The mode is copied into the lambda by an init-capture, because it is a structured binding
    // and the handler runs long after the loop has ended.
    for (const auto& [button, mode] : modeButtons)
        onChecked(button, [this, mode = mode] { ApplyOperatingMode(mode); });

    // Loop page.
    for (const auto& [button, type] : loops_->TypeButtons())
        onChecked(button, [this, type = type] { loops_->ApplyLoopType(type); });
    // The list page passes in the loop to store, while ShowLoopPage takes no row.
    loopList_ = new TListPage(
        ui->lbxLoopList, [this](int loop) { loops_->Store(Record(), loop); },
        [this](int) { ShowLoopPage(); }, &guard_);

    // Relay page: the relay 1 rule also runs while the page is filled.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->rbRelayModeByBatteryLow),
                                    static_cast<QAbstractButton*>(ui->chkEventForLoop1),
                                    static_cast<QAbstractButton*>(ui->chkEventForLoop2),
                                    static_cast<QAbstractButton*>(ui->chkEventForLoop3),
                                    static_cast<QAbstractButton*>(ui->chkEventForLoop4)})
        connect(button, &QAbstractButton::toggled, this, [this](bool checked) {
            // Connected without guard_, so it reacts to a checked box whether the user or the
            // filling of the page checked it.
            if (checked)
                SetPageChanged();
        });
    connect(ui->cbxConfirmationButtonTime, &QComboBox::currentIndexChanged, this,
            guard_.UserChange([this](int index) { cbxConfirmationButtonTimeChange(index); }));
    relayList_ = new TListPage(
        ui->lbxRelayList, [this](int relay) { StoreRelayPage(relay); },
        [this](int) { ShowRelayPage(); }, &guard_);

    AddPage(0, {[this] { ShowDevicePage(); }, [this] { StoreDevicePage(); }, {}, {}});
    // The loop and relay pages leave show and store to their list pages, which work on one row at
    // a time.
    AddPage(1, {{}, {}, {loopList_}, {}});
    AddPage(2, {{}, {}, {relayList_}, {}});
    // The bit the new record sets in byte 6 goes with the notification page's clean-up.
    AddPage(3, {[this] { ShowAlarmSystemPage(); },
                [this] { StoreAlarmSystemPage(); },
                {},
                [this] {
                    const auto r = Record();
                    r[kConfirmationButton] =
                        ClearBit(r[kConfirmationButton], kConfirmationDefaultBit);
                }});
    // The page numbers in kCleanUp are those given to AddPage above, so both must change together.
    SetCleanUp(ptMelorn, kCleanUp);
    AddKeyPages(4, {ui->vleMasterKeyList, ui->vleGZKeyList, ui->vleElectricKeyList}, kKeyLists);

    InitFrame(ui->pgcMelornProgramMode);
}

TfrmProgramMelornForm::~TfrmProgramMelornForm() = default;

void TfrmProgramMelornForm::FormActivate() {
    setWindowTitle(QStringLiteral("Режим программирования - Мелорн (версия 2.014)"));
}

int TfrmProgramMelornForm::ShownLoop() const {
    return loopList_->Shown();
}

int TfrmProgramMelornForm::ShownRelay() const {
    return relayList_->Shown();
}

// The offset must be one from the constructor's table, since at() throws for a key it does not
// hold.
TDecimalField& TfrmProgramMelornForm::Decimal(std::size_t offset) const {
    return *decimals_.at(offset);
}

// ---- Device page ----

TfrmProgramMelornForm::TOperatingMode TfrmProgramMelornForm::CheckedMode() const {
    // The result can be omNone: until a known mode code has been shown or a button clicked, no
    // button may be checked.
    if (ui->rbtnStandAloneMode->isChecked())
        return omStandAlone;
    if (ui->rbtnPIMAMode->isChecked())
        return omPIMA;
    if (ui->rbtnRFMode->isChecked())
        return omRF;
    if (ui->rbtnMAYAKMode->isChecked())
        return omMAYAK;
    return omNone;
}

void TfrmProgramMelornForm::ShowDevicePage() {
    const auto r = Record();
    {
        // The hold ends with this block. Inside it the mode buttons change without running their
        // handlers, which would refill the notification page halfway through.
        const TCouplingGuard::THold filling(guard_);
        Decimal(kAccessCode).Show(r);
        (TestBit(r[kFlags], kMechanicKeyBit) ? ui->rbtnMechanicKey : ui->rbtnElectronicKey)
            ->setChecked(true);
        Decimal(kTimeControlBattery).Show(r);
        Decimal(kTimeAbsendControlPower).Show(r);
        Decimal(kTimeAbsendControlTamper).Show(r);

        // An unknown mode code checks no button; the buttons keep their state.
        const std::array<QRadioButton*, 5> modeButtons{
            nullptr, ui->rbtnStandAloneMode, ui->rbtnPIMAMode, ui->rbtnRFMode, ui->rbtnMAYAKMode};
        // Only bits 0-2 are compared, so the notification flags in the same byte do not affect the
        // match.
        const std::uint8_t code = r[kOperatingMode] & kModeCodeMask;
        // modeButtons is indexed by the mode, so its order has to follow TOperatingMode, with the
        // empty slot standing for omNone.
        for (const auto& m : kModeCodes)
            if (m.code == code)
                modeButtons[m.mode]->setChecked(true);

        ShowBits(r[kFlags], DeviceFlagBits(*ui));
        ShowBits(r[kAdditionalFlags], AdditionalFlagBits(*ui));
    }
    // The handlers were held back above, so the rules of the mode are applied here once, after the
    // buttons have their final state.
    ApplyOperatingMode(CheckedMode());
}

void TfrmProgramMelornForm::StoreDevicePage() {
    const auto r = Record();
    Decimal(kAccessCode).Store(r);
    // Each step on byte 16 starts from its current value, so this bit and the ones stored below
    // from DeviceFlagBits do not overwrite each other.
    r[kFlags] = AssignBit(r[kFlags], kMechanicKeyBit, ui->rbtnMechanicKey->isChecked());
    Decimal(kTimeControlBattery).Store(r);
    Decimal(kTimeAbsendControlPower).Store(r);
    Decimal(kTimeAbsendControlTamper).Store(r);

    std::uint8_t code = 0;
    for (const auto& m : kModeCodes)
        if (m.mode == CheckedMode())
            code = m.code;
    // Replaces the code and keeps bits 3-7: 0xE1 with omMAYAK checked becomes 0xE0 | 4 = 0xE4.
    r[kOperatingMode] = static_cast<std::uint8_t>((r[kOperatingMode] & ~kModeCodeMask) | code);

    r[kFlags] = StoreBits(r[kFlags], DeviceFlagBits(*ui));
    // Starts from 0 instead of the old byte, so bits 1-3, which have no control, are written as 0.
    r[kAdditionalFlags] = StoreBits(0, AdditionalFlagBits(*ui));
}

void TfrmProgramMelornForm::ApplyOperatingMode(TOperatingMode mode) {
    // With no mode checked the page works as for МАЯК.
    const bool notifying = mode != omStandAlone;
    // The repeat alarm time, the receiver type and the two object numbers are open to this mode
    // alone, just as StoreAlarmSystemPage stores them for it alone.
    const bool pima = mode == omPIMA;
    const bool rf = mode == omRF;
    SetEnabled({ui->nebxStationNumber, ui->lblStationNumber, ui->nebxDeviceNumber,
                ui->lblDeviceNumber, ui->umAutoTestTime, ui->lblAutoTestTime,
                ui->chkAutoTestTimeInHours, ui->umNumberPackets, ui->lblNumberPackets},
               notifying);
    SetEnabled({ui->umRepeatAlarmTime, ui->lblRepeatAlarmTime, ui->rbPC512Type, ui->rbCMSType,
                ui->chk2ObjectNumber},
               pima);
    SetEnabled({ui->umRFPacketsRepeat, ui->lblRFPacketsRepeat}, rf);
    SetEnabled({ui->chk2FrequencyAtOnce, ui->cbxSyreneMode}, true);
    // The mode changes which bytes the notification controls stand for, so they are filled again
    // from the record. Anything typed there and not yet stored is replaced.
    ShowAlarmSystemPage();
}

// ---- Loop page ----

void TfrmProgramMelornForm::ShowLoopPage() {
    const TCouplingGuard::THold filling(guard_);
    loops_->Show(Record());
}

// ---- Relay page ----

void TfrmProgramMelornForm::ApplyRelayEnableRules(int relay) {
    // True when the relay has its own byte with a mode and loop events. Relay 5 has none, so its
    // mode buttons and event boxes are disabled and its own box is enabled.
    const bool byte = relay != kRelay5;
    const TRelayPair pair = PairOf(relay);
    // A button stays enabled only if its pairs include this relay's pair: relay 2 gets
    // rbRelayModeByAlert, relay 3 gets rbRelayModeBySetOnGuard, and both have code 1.
    for (const auto& m : RelayModes(*ui))
        m.button->setEnabled(byte && (m.pairs & pair) != 0);
    // Relay 1 also has "Разряд АКБ", held in byte 16.
    if (relay == 0)
        ui->rbRelayModeByBatteryLow->setEnabled(true);
    SetEnabled(
        {ui->chkEventForLoop1, ui->chkEventForLoop2, ui->chkEventForLoop3, ui->chkEventForLoop4},
        byte);
    ui->chkRelay5ByNoPower->setEnabled(!byte);
}

void TfrmProgramMelornForm::ShowRelayPage() {
    const auto r = Record();
    {
        const TCouplingGuard::THold filling(guard_);
        // No selection gives -1, which is shown as relay 1.
        const int relay = std::max(ui->lbxRelayList->currentRow(), 0);
        ui->gbxRelaySettings->setTitle(QStringLiteral(" Параметры реле № %1 ").arg(relay + 1));
        ApplyRelayEnableRules(relay);
        const auto modes = RelayModes(*ui);
        if (relay == kRelay5) {
            // All relays share these buttons, so without this relay 5 would still show the mode of
            // the relay displayed before it.
            UncheckButtons({ui->rbRelayModeDisabled, ui->rbRelayModeByAlert,
                            ui->rbRelayModeByKeyPCN, ui->rbRelayModeByFailure,
                            ui->rbRelayModeBySmokePowerReset, ui->rbRelayModeBySetOnGuard,
                            ui->rbRelayModeByBatteryLow});
            ShowBits(0, fourloop::RelayEventBits(*ui));
        } else {
            // The high four bits hold the mode code and the low four the loop events. For relay 2,
            // 0x25 means code 2, rbRelayModeByFailure, with bits 0 and 2 set for events.
            const std::uint8_t value = r[kRelays + static_cast<std::size_t>(relay)];
            QAbstractButton* mode = nullptr;
            // The bit in byte 16 comes before the code in the relay's byte. Code 2 without that
            // bit is rbRelayModeByFailure on relay 1.
            if (relay == 0 && TestBit(r[kFlags], kRelay1BatteryLowBit)) {
                mode = ui->rbRelayModeByBatteryLow;
            } else {
                for (const auto& m : modes)
                    if (m.code == value >> 4 && (m.pairs & PairOf(relay)) != 0)
                        mode = m.button;
            }
            if (mode != nullptr) {
                mode->setChecked(true);
            } else {
                // A code the panel does not know: no mode rather than another relay's.
                UncheckButtons({ui->rbRelayModeDisabled, ui->rbRelayModeByAlert,
                                ui->rbRelayModeByKeyPCN, ui->rbRelayModeByFailure,
                                ui->rbRelayModeBySmokePowerReset, ui->rbRelayModeBySetOnGuard,
                                ui->rbRelayModeByBatteryLow});
            }
            ShowBits(value, fourloop::RelayEventBits(*ui));
        }
        ui->chkRelay5ByNoPower->setChecked(TestBit(r[kFlags], kRelay5ByNoPowerBit));
        // Byte 6 serves the whole panel but sits on this page, so it is shown again with each
        // relay. The call stays inside the hold so that setting the list does not run its handler.
        ShowConfirmationButton();
    }
    // Applies the relay 1 rule once more, for the case where button and boxes were already checked
    // and so sent no toggled signal.
    SetPageChanged();
}

void TfrmProgramMelornForm::StoreRelayPage(int relay) {
    // A row outside the list, such as -1 when no relay was shown yet, stores nothing, not even the
    // confirmation button.
    if (relay < 0 || relay >= kRelayCount)
        return;
    const auto r = Record();
    if (relay == kRelay5) {
        r[kFlags] = AssignBit(r[kFlags], kRelay5ByNoPowerBit, ui->chkRelay5ByNoPower->isChecked());
    } else {
        std::uint8_t code = 0;
        for (const auto& m : RelayModes(*ui))
            if (m.button->isChecked())
                code = m.code;
        const std::size_t offset = kRelays + static_cast<std::size_t>(relay);
        // Puts the new code above the old events: code 2 over 0x15 gives 0x25. The events are then
        // replaced from the boxes at the end of the branch.
        std::uint8_t value = static_cast<std::uint8_t>(code << 4 | (r[offset] & 0x0F));
        if (relay == 0) {
            const bool batteryLow = ui->rbRelayModeByBatteryLow->isChecked();
            r[kFlags] = AssignBit(r[kFlags], kRelay1BatteryLowBit, batteryLow);
            // The checked button has code 2, which on relay 1 would read as rbRelayModeByFailure.
            // The byte is therefore zeroed and bit 0 of byte 16 alone carries the mode.
            if (batteryLow)
                value = 0;
        }
        r[offset] = StoreBits(value, fourloop::RelayEventBits(*ui));
    }
    // Reached for relay 5 as well, because the confirmation button belongs to no single relay.
    StoreConfirmationButton();
}

void TfrmProgramMelornForm::ShowConfirmationButton() {
    const std::uint8_t button = Record()[kConfirmationButton];
    // Four bits allow 0 to 15, but the list ends at 4. A larger time leaves the list without a
    // selection and still counts as used.
    const int time = button >> 4;
    ShowIndex(ui->cbxConfirmationButtonTime, time);
    const bool used = time > 0;
    SetEnabled({ui->chkConfirmationButtonZone1, ui->chkConfirmationButtonZone2}, used);
    // With a time of 0 the zones show as unchecked even if their bits are set in the record.
    ui->chkConfirmationButtonZone1->setChecked(used && TestBit(button, 0));
    ui->chkConfirmationButtonZone2->setChecked(used && TestBit(button, 1));
}

void TfrmProgramMelornForm::StoreConfirmationButton() {
    const auto r = Record();
    const bool zone1 = ui->chkConfirmationButtonZone1->isChecked();
    const bool zone2 = ui->chkConfirmationButtonZone2->isChecked();
    // Three cases follow: no selection keeps the stored time, a selection without a zone turns
    // into 0, and any other selection is stored as its row number.
    int time = ui->cbxConfirmationButtonTime->currentIndex();
    if (time < 0) {
        // A time the list cannot show stays until the user picks one.
        time = r[kConfirmationButton] >> 4;
    } else if (!zone1 && !zone2) {
        // A confirmation time is of no use without a zone.
        const TCouplingGuard::THold filling(guard_);
        // The controls are corrected along with the value, so the page shows what was stored. The
        // hold keeps cbxConfirmationButtonTimeChange from running for this.
        SetEnabled({ui->chkConfirmationButtonZone1, ui->chkConfirmationButtonZone2}, false);
        ui->cbxConfirmationButtonTime->setCurrentIndex(0);
        time = 0;
    }
    // Traced for an old 0x2F with row 2 and zone 1 alone: the mask leaves 0x08, the time makes it
    // 0x28 and the zone 0x29.
    std::uint8_t value = r[kConfirmationButton] & kConfirmationKeptBits;
    value = static_cast<std::uint8_t>(value | time << 4);
    value = AssignBit(value, 0, zone1);
    value = AssignBit(value, 1, zone2);
    r[kConfirmationButton] = value;
}

void TfrmProgramMelornForm::cbxConfirmationButtonTimeChange(int index) {
    if (index < 0)
        return;
    // Choosing "not used" drops both zones, so the next store writes no zone bit beside a time of
    // 0.
    if (index == 0) {
        ui->chkConfirmationButtonZone1->setChecked(false);
        ui->chkConfirmationButtonZone2->setChecked(false);
    }
    // Enabling the zones checks neither of them. If the user leaves both empty,
    // StoreConfirmationButton sets the time back to 0.
    SetEnabled({ui->chkConfirmationButtonZone1, ui->chkConfirmationButtonZone2}, index != 0);
}

// Runs on user clicks and during filling alike: an event box checked while relay 1 is in this mode
// is unchecked again at once. Unchecking sends toggled(false), which the handler ignores, so the
// call does not repeat itself.
void TfrmProgramMelornForm::SetPageChanged() {
    // Relay 1 in "Разряд АКБ" has no loop events.
    if (ui->rbRelayModeByBatteryLow->isChecked() && ui->lbxRelayList->currentRow() == 0)
        ShowBits(0, fourloop::RelayEventBits(*ui));
}

// ---- Notification page ----

void TfrmProgramMelornForm::ShowAlarmSystemPage() {
    const auto r = Record();
    const TCouplingGuard::THold filling(guard_);
    // Taken from the buttons of the device page, so a mode just clicked counts before it has been
    // stored in byte 29.
    const TOperatingMode mode = CheckedMode();
    // In stand-alone mode the notification fields are disabled and left as they are. Only the
    // sounding time below is filled.
    if (mode != omStandAlone) {
        Decimal(kStationNumber).Show(r);
        Decimal(kDeviceNumber).Show(r);
        Decimal(kAutoTestTime).Show(r);
        ui->chkAutoTestTimeInHours->setChecked(TestBit(r[kFlags], kAutoTestInHoursBit));
        const std::uint8_t flags = r[kOperatingMode];
        switch (mode) {
        case omPIMA:
            // Two decimal fields share the packet box, so just the one for this mode is touched.
            // Clearing the other would empty the number shown here.
            Decimal(kPacketCount).Show(r);
            Decimal(kRepeatAlarmTime).Show(r);
            (TestBit(flags, kPC512Bit) ? ui->rbPC512Type : ui->rbCMSType)->setChecked(true);
            ui->chk2ObjectNumber->setChecked(TestBit(flags, kTwoObjectNumbersBit));
            ui->chk2FrequencyAtOnce->setChecked(TestBit(flags, kTwoFrequenciesBit));
            // The mode does not use this value, so its box is emptied. StoreAlarmSystemPage writes
            // 0 to the byte.
            Decimal(kRFPacketsRepeat).Clear();
            break;
        case omRF:
            // The same box as in the other modes, but here it stands for the RF packet byte.
            Decimal(kRFPacketCount).Show(r);
            Decimal(kRFPacketsRepeat).Show(r);
            Decimal(kRepeatAlarmTime).Clear();
            UncheckButtons(
                {ui->rbPC512Type, ui->rbCMSType, ui->chk2ObjectNumber, ui->chk2FrequencyAtOnce});
            break;
        default:
            // Covers omMAYAK and also omNone, in line with ApplyOperatingMode.
            Decimal(kPacketCount).Show(r);
            Decimal(kRFPacketsRepeat).Clear();
            Decimal(kRepeatAlarmTime).Clear();
            UncheckButtons({ui->rbPC512Type, ui->rbCMSType, ui->chk2ObjectNumber});
            ui->chk2FrequencyAtOnce->setChecked(TestBit(flags, kTwoFrequenciesBit));
            break;
        }
    }
    // Outside the mode test because the sounding time is shown and stored in every mode. A value
    // above 63 leaves the list without a selection.
    ShowIndex(ui->cbxSyreneMode, r[kSoundingTime]);
}

void TfrmProgramMelornForm::StoreAlarmSystemPage() {
    const auto r = Record();
    // In stand-alone mode everything but the sounding time stays in the record, so the settings
    // are there again if a notifying mode is chosen later.
    const TOperatingMode mode = CheckedMode();
    if (mode != omStandAlone) {
        Decimal(kStationNumber).Store(r);
        Decimal(kDeviceNumber).Store(r);
        Decimal(kAutoTestTime).Store(r);
        r[kFlags] =
            AssignBit(r[kFlags], kAutoTestInHoursBit, ui->chkAutoTestTimeInHours->isChecked());
        // A reference into the record, so each assignment below changes byte 29 directly while its
        // mode code stays.
        std::uint8_t& flags = r[kOperatingMode];
        switch (mode) {
        case omPIMA:
            Decimal(kPacketCount).Store(r);
            Decimal(kRepeatAlarmTime).Store(r);
            flags = AssignBit(flags, kPC512Bit, ui->rbPC512Type->isChecked());
            flags = AssignBit(flags, kTwoObjectNumbersBit, ui->chk2ObjectNumber->isChecked());
            flags = AssignBit(flags, kTwoFrequenciesBit, ui->chk2FrequencyAtOnce->isChecked());
            // Bytes that belong to another mode are zeroed, so no RF setting is left behind after
            // a change to this mode.
            r[kRFPacketCount] = 0;
            r[kRFPacketsRepeat] = 0;
            break;
        case omRF:
            Decimal(kRFPacketCount).Store(r);
            Decimal(kRFPacketsRepeat).Store(r);
            // The packet count now lives in the RF byte, so the one used by the other modes is
            // zeroed instead of keeping an old number.
            r[kPacketCount] = 0;
            r[kRepeatAlarmTime] = 0;
            flags &= static_cast<std::uint8_t>(~kNotificationFlags);
            break;
        default:
            Decimal(kPacketCount).Store(r);
            r[kRepeatAlarmTime] = 0;
            r[kRFPacketCount] = 0;
            r[kRFPacketsRepeat] = 0;
            // Clearing comes first, since the next line sets one of the three flags again. With
            // the two-frequency box checked, 0xE4 becomes 0x04 and then 0x84.
            flags &= static_cast<std::uint8_t>(~kNotificationFlags);
            flags = AssignBit(flags, kTwoFrequenciesBit, ui->chk2FrequencyAtOnce->isChecked());
            break;
        }
    }
    // A sounding time the list cannot show stays until the user picks one.
    if (const int time = ui->cbxSyreneMode->currentIndex(); time >= 0)
        r[kSoundingTime] = static_cast<std::uint8_t>(time);
}

} // namespace zorkan
