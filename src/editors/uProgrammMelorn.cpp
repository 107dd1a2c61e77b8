#include "editors/uProgrammMelorn.h"

#include "editors/common/uDurationText.h"
#include "editors/common/uPageFields.h"
#include "editors/uFourLoopPage.h"

#include "ui_uProgrammMelorn.h"

#include "controls/umEdit.h"
#include "core/uBytes.h"
#include "core/uDefaultRecords.h"
#include "editors/common/uKeyList.h"
#include "platform/uPageControl.h"
#include "platform/uSettings.h"

#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>
#include <array>
#include <vector>

namespace zorkan {

namespace {

// MelornRecord offsets.
constexpr std::size_t kAccessCode = 0; // two bytes
// Bytes 2-5 and 7-10: the loops (uFourLoopPage).
constexpr std::size_t kConfirmationButton = 6;
constexpr std::size_t kSoundingTime = 11;
constexpr std::size_t kRelays = 12; // one byte per relay 1-4
constexpr std::size_t kFlags = 16;
constexpr std::size_t kStationNumber = 17; // two bytes
constexpr std::size_t kDeviceNumber = 19;  // two bytes
constexpr std::size_t kAutoTestTime = 21;
constexpr std::size_t kPacketCount = 22; // PIMA and МАЯК
constexpr std::size_t kRepeatAlarmTime = 23;
constexpr std::size_t kRFPacketCount = 24;
constexpr std::size_t kRFPacketsRepeat = 25;
constexpr std::size_t kTimeAbsendControlPower = 26;
constexpr std::size_t kTimeControlBattery = 27;
constexpr std::size_t kTimeAbsendControlTamper = 28;
constexpr std::size_t kOperatingMode = 29;
constexpr std::size_t kAdditionalFlags = 30;
constexpr int kOwnerKeys = 31;
constexpr int kResponseTeamKeys = 151;
constexpr int kTechnicianKeys = 231;

constexpr int kLoopCount = TFourLoopPage::kLoopCount;
constexpr int kRelayCount = 5;
constexpr int kRelay5 = 4; // the relay without a byte of its own
constexpr int kDelayItems = TFourLoopPage::kDelayItems;
constexpr int kConfirmationItems = 5;
constexpr int kSoundingItems = 64;

// Byte 16.
constexpr unsigned kRelay1BatteryLowBit = 0;
constexpr unsigned kMechanicKeyBit = 4;
constexpr unsigned kRelay5ByNoPowerBit = 6;
constexpr unsigned kAutoTestInHoursBit = 7;
// Byte 6.
constexpr unsigned kConfirmationDefaultBit = 2;
constexpr std::uint8_t kConfirmationKeptBits = 0x08;
// Byte 29.
constexpr std::uint8_t kModeCodeMask = 0x07;
constexpr std::uint8_t kNotificationFlags = 0xE0; // bits 5-7
constexpr unsigned kTwoObjectNumbersBit = 5;
constexpr unsigned kPC512Bit = 6;
constexpr unsigned kTwoFrequenciesBit = 7;

struct TModeCode {
    TfrmProgramMelornForm::TOperatingMode mode;
    std::uint8_t code;
};
constexpr std::array<TModeCode, 4> kModeCodes{{
    {TfrmProgramMelornForm::omStandAlone, 0},
    {TfrmProgramMelornForm::omPIMA, 1},
    {TfrmProgramMelornForm::omRF, 2},
    {TfrmProgramMelornForm::omMAYAK, 4},
}};

// Relay mode buttons and their codes; a code means one button on relays 1-2 and
// another on relays 3-4.
enum TRelayPair : unsigned { rpFirst = 1, rpSecond = 2, rpBoth = 3 };
struct TRelayMode {
    QRadioButton* button;
    std::uint8_t code;
    unsigned pairs;
};
std::array<TRelayMode, 7> RelayModes(const ::Ui::TfrmProgramMelornForm& ui) {
    return {{{ui.rbRelayModeDisabled, 0, rpBoth},
             {ui.rbRelayModeByAlert, 1, rpFirst},
             {ui.rbRelayModeByFailure, 2, rpFirst},
             {ui.rbRelayModeBySetOnGuard, 1, rpSecond},
             {ui.rbRelayModeByBatteryLow, 2, rpSecond},
             {ui.rbRelayModeByKeyPCN, 4, rpBoth},
             {ui.rbRelayModeBySmokePowerReset, 8, rpBoth}}};
}
TRelayPair PairOf(int relay) {
    return relay < 2 ? rpFirst : rpSecond;
}

// Byte 16 as edited on the device page (bits 0, 6 and 7 belong to other pages).
std::array<TBitField, 4> DeviceFlagBits(const ::Ui::TfrmProgramMelornForm& ui) {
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
    case TDelayForm::Exit:
        break;
    }
    return index == 0 ? QStringLiteral("Без задержки на выход")
                      : QStringLiteral("Задержка на выход ") + DurationText(index * 15);
}

// Index k above 0 stands for 15 s doubled k - 1 times.
QString ConfirmationTimeItemText(int index) {
    return index == 0 ? QStringLiteral("Кнопка не используется")
                      : QStringLiteral("Время подтверждения ") + DurationText(15 << (index - 1));
}

// An index the list has no item for leaves it with no selection.
void ShowIndex(QComboBox* list, int index) {
    list->setCurrentIndex(index < list->count() ? index : -1);
}

// Record bytes that the clean-up of a page copies from the new record.
struct TCleanUpRange {
    int page;
    std::size_t first;
    std::size_t last;
};
constexpr std::array<TCleanUpRange, 8> kCleanUpRanges{{
    {0, kAccessCode, kAccessCode + 1},
    {0, kTimeAbsendControlPower, kTimeAbsendControlTamper},
    {1, kLoopTypeA, kLoopProperties}, // byte 6 is the relay page's
    {1, kLoopDelays, kLoopDelays + kLoopCount - 1},
    {2, kConfirmationButton, kConfirmationButton},
    {2, kRelays, kRelays + 3},
    {3, kSoundingTime, kSoundingTime},
    {3, kStationNumber, kRFPacketsRepeat},
}};

} // namespace

TfrmProgramMelornForm::TfrmProgramMelornForm(IProgramHost& host, QWidget* parent)
    : TProgramFrame(host, parent), ui(std::make_unique<::Ui::TfrmProgramMelornForm>()) {
    ui->setupUi(Content());
    loops_ = std::make_unique<TFourLoopPage>(FourLoopControls(*ui), [](int i, bool verification) {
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
    // An edit by the user replaces a value the box could not show.
    for (QLineEdit* box : std::initializer_list<QLineEdit*>{
             ui->nebxAccessCode, ui->nebxTimeControlBattery, ui->nebxTimeAbsendControlPower,
             ui->nebxTimeAbsendControlTamper, ui->nebxStationNumber, ui->nebxDeviceNumber,
             ui->umAutoTestTime, ui->umNumberPackets, ui->umRFPacketsRepeat, ui->umRepeatAlarmTime})
        connect(box, &QLineEdit::textEdited, this, [this, box] { unshown_.remove(box); });

    FillItems(ui->cbxEnterDelayList, kDelayItems,
              [](int i) { return DelayItemText(i, TDelayForm::Entry); });
    FillItems(ui->cbxExitDelayList, kDelayItems,
              [](int i) { return DelayItemText(i, TDelayForm::Exit); });
    FillItems(ui->cbxConfirmationButtonTime, kConfirmationItems, ConfirmationTimeItemText);
    FillItems(ui->cbxSyreneMode, kSoundingItems, SoundingTimeItemText);
    loops_->FillLoopList();
    for (int n = 1; n <= kRelayCount; ++n)
        ui->lbxRelayList->addItem(QStringLiteral("Реле  № %1").arg(n));

    // Couplings act on every change made outside the filling of a page.
    const auto onChecked = [this](QAbstractButton* button, auto action) {
        connect(button, &QAbstractButton::toggled, this, [this, action](bool checked) {
            if (checked && !updating_)
                action();
        });
    };

    // Device page: the mode decides the notification page.
    const std::array<std::pair<QRadioButton*, TOperatingMode>, 4> modeButtons{{
        {ui->rbtnStandAloneMode, omStandAlone},
        {ui->rbtnPIMAMode, omPIMA},
        {ui->rbtnRFMode, omRF},
        {ui->rbtnMAYAKMode, omMAYAK},
    }};
    for (const auto& [button, mode] : modeButtons)
        onChecked(button, [this, mode = mode] { ApplyOperatingMode(mode); });

    // Loop page.
    for (const auto& [button, type] : loops_->TypeButtons())
        onChecked(button, [this, type = type] { loops_->ApplyLoopType(type); });
    connect(ui->lbxLoopList, &QListWidget::currentRowChanged, this,
            &TfrmProgramMelornForm::lbxLoopListClick);

    // Relay page: the relay 1 rule also runs while the page is filled.
    for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui->rbRelayModeByBatteryLow),
                                    static_cast<QAbstractButton*>(ui->chkEventForLoop1),
                                    static_cast<QAbstractButton*>(ui->chkEventForLoop2),
                                    static_cast<QAbstractButton*>(ui->chkEventForLoop3),
                                    static_cast<QAbstractButton*>(ui->chkEventForLoop4)})
        connect(button, &QAbstractButton::toggled, this, [this](bool checked) {
            if (checked)
                SetPageChanged();
        });
    connect(ui->cbxConfirmationButtonTime, &QComboBox::currentIndexChanged, this,
            &TfrmProgramMelornForm::cbxConfirmationButtonTimeChange);
    connect(ui->lbxRelayList, &QListWidget::currentRowChanged, this,
            &TfrmProgramMelornForm::lbxRelayListClick);

    ui->vleMasterKeyList->Configure({15, QStringLiteral("Ключ \"Хозяин\" №"), 1, kOwnerKeys, 8});
    ui->vleGZKeyList->Configure({10, QStringLiteral("Ключ \"ГЗ\" №"), 1, kResponseTeamKeys, 8});
    ui->vleElectricKeyList->Configure(
        {12, QStringLiteral("Ключ \"Монтер\" №"), 1, kTechnicianKeys, 8});
    AddKeyPage(4, ui->vleMasterKeyList, false);
    AddKeyPage(5, ui->vleGZKeyList, true);
    AddKeyPage(6, ui->vleElectricKeyList, true);

    InitFrame(ui->pgcMelornProgramMode);
}

TfrmProgramMelornForm::~TfrmProgramMelornForm() = default;

void TfrmProgramMelornForm::FormActivate() {
    setWindowTitle(QStringLiteral("Режим программирования - Мелорн (версия 2.014)"));
}

void TfrmProgramMelornForm::SelectFirstItems() {
    for (QListWidget* list : {ui->lbxLoopList, ui->lbxRelayList}) {
        const QSignalBlocker blocker(list);
        list->setCurrentRow(0);
    }
}

void TfrmProgramMelornForm::ShowAllPages() {
    ShowDevicePage();
    SelectFirstItems();
    shownLoop_ = 0;
    ShowLoopPage();
    shownRelay_ = 0;
    ShowRelayPage();
    ShowAlarmSystemPage();
    const auto record = Record();
    ui->vleMasterKeyList->FillKeyList(record);
    ui->vleGZKeyList->FillKeyList(record);
    ui->vleElectricKeyList->FillKeyList(record);
}

bool TfrmProgramMelornForm::LeavePage(int index) {
    if (IsKeyPage(index))
        return TProgramFrame::LeavePage(index);
    StorePage(index);
    return true;
}

void TfrmProgramMelornForm::StorePage(int index) {
    switch (index) {
    case 0:
        StoreDevicePage();
        break;
    case 1:
        StoreLoopPage(shownLoop_);
        shownLoop_ = std::max(ui->lbxLoopList->currentRow(), 0);
        break;
    case 2:
        StoreRelayPage(shownRelay_);
        shownRelay_ = std::max(ui->lbxRelayList->currentRow(), 0);
        break;
    case 3:
        StoreAlarmSystemPage();
        break;
    default:
        break;
    }
}

void TfrmProgramMelornForm::CleanUpPage(int index) {
    const auto r = Record();
    std::vector<std::uint8_t> defaults(r.size(), 0);
    FillDefaultRecord(defaults, PackAccessCode(DefaultAccessCode().toStdString()));
    for (const auto& range : kCleanUpRanges)
        if (range.page == index)
            std::copy(defaults.begin() + static_cast<std::ptrdiff_t>(range.first),
                      defaults.begin() + static_cast<std::ptrdiff_t>(range.last) + 1,
                      r.begin() + static_cast<std::ptrdiff_t>(range.first));

    switch (index) {
    case 0:
        // Relay 1 "Разряд АКБ" goes; loop auto-repair, relay 5 and the autotest unit stay.
        r[kFlags] &= 0xC4;
        ShowDevicePage();
        break;
    case 1: {
        const QSignalBlocker blocker(ui->lbxLoopList);
        ui->lbxLoopList->setCurrentRow(0);
        shownLoop_ = 0;
        ShowLoopPage();
        break;
    }
    case 2: {
        r[kFlags] = ClearBit(r[kFlags], kRelay5ByNoPowerBit);
        const QSignalBlocker blocker(ui->lbxRelayList);
        ui->lbxRelayList->setCurrentRow(0);
        shownRelay_ = 0;
        ShowRelayPage();
        break;
    }
    case 3:
        r[kFlags] &= 0x7B;
        r[kConfirmationButton] = ClearBit(r[kConfirmationButton], kConfirmationDefaultBit);
        ShowAlarmSystemPage();
        break;
    default:
        break;
    }
}

// ---- Two-digit decimal boxes ----

void TfrmProgramMelornForm::ShowDecimal(QLineEdit* box, std::size_t offset, std::size_t count) {
    const auto r = Record();
    QString text;
    for (std::size_t i = 0; i < count; ++i)
        text += QString::fromStdString(ByteToHex(r[offset + i]));
    box->clear();
    box->setText(text);
    if (box->text() == text) {
        unshown_.remove(box);
    } else {
        // The numeric box refused the digits: show nothing rather than a stale value.
        box->clear();
        unshown_.insert(box);
    }
}

void TfrmProgramMelornForm::StoreDecimal(QLineEdit* box, std::size_t offset, std::size_t count) {
    // Kept only while the box is still as the show left it, however its text came.
    if (unshown_.contains(box) && box->text().isEmpty())
        return;
    if (box->text().isEmpty() && qobject_cast<TumNumberEdit*>(box) != nullptr)
        box->setText(QStringLiteral("0"));
    const QString text = QString::fromStdString(PadLeftZeros(box->text().toStdString(), 2 * count));
    if (!IsDecimalText(text)) {
        // Letters shown from bytes that are not decimal: those bytes stay as they are.
        const QScopedValueRollback guard(updating_, true);
        ShowDecimal(box, offset, count);
        return;
    }
    const auto r = Record();
    for (std::size_t i = 0; i < count; ++i) {
        const auto high =
            static_cast<unsigned>(text[static_cast<qsizetype>(2 * i)].unicode() - '0');
        const auto low =
            static_cast<unsigned>(text[static_cast<qsizetype>(2 * i + 1)].unicode() - '0');
        r[offset + i] = static_cast<std::uint8_t>(high << 4 | low);
    }
}

// ---- Device page ----

TfrmProgramMelornForm::TOperatingMode TfrmProgramMelornForm::CheckedMode() const {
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
        const QScopedValueRollback guard(updating_, true);
        ShowDecimal(ui->nebxAccessCode, kAccessCode, 2);
        (TestBit(r[kFlags], kMechanicKeyBit) ? ui->rbtnMechanicKey : ui->rbtnElectronicKey)
            ->setChecked(true);
        ShowDecimal(ui->nebxTimeControlBattery, kTimeControlBattery, 1);
        ShowDecimal(ui->nebxTimeAbsendControlPower, kTimeAbsendControlPower, 1);
        ShowDecimal(ui->nebxTimeAbsendControlTamper, kTimeAbsendControlTamper, 1);

        // An unknown mode code checks no button; the buttons keep their state.
        const std::array<QRadioButton*, 5> modeButtons{
            nullptr, ui->rbtnStandAloneMode, ui->rbtnPIMAMode, ui->rbtnRFMode, ui->rbtnMAYAKMode};
        const std::uint8_t code = r[kOperatingMode] & kModeCodeMask;
        for (const auto& m : kModeCodes)
            if (m.code == code)
                modeButtons[m.mode]->setChecked(true);

        ShowBits(r[kFlags], DeviceFlagBits(*ui));
        ShowBits(r[kAdditionalFlags], AdditionalFlagBits(*ui));
    }
    ApplyOperatingMode(CheckedMode());
}

void TfrmProgramMelornForm::StoreDevicePage() {
    const auto r = Record();
    StoreDecimal(ui->nebxAccessCode, kAccessCode, 2);
    r[kFlags] = AssignBit(r[kFlags], kMechanicKeyBit, ui->rbtnMechanicKey->isChecked());
    StoreDecimal(ui->nebxTimeControlBattery, kTimeControlBattery, 1);
    StoreDecimal(ui->nebxTimeAbsendControlPower, kTimeAbsendControlPower, 1);
    StoreDecimal(ui->nebxTimeAbsendControlTamper, kTimeAbsendControlTamper, 1);

    std::uint8_t code = 0;
    for (const auto& m : kModeCodes)
        if (m.mode == CheckedMode())
            code = m.code;
    r[kOperatingMode] = static_cast<std::uint8_t>((r[kOperatingMode] & ~kModeCodeMask) | code);

    r[kFlags] = StoreBits(r[kFlags], DeviceFlagBits(*ui));
    r[kAdditionalFlags] = StoreBits(0, AdditionalFlagBits(*ui));
}

void TfrmProgramMelornForm::ApplyOperatingMode(TOperatingMode mode) {
    // With no mode checked the page works as for МАЯК.
    const bool notifying = mode != omStandAlone;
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
    ShowAlarmSystemPage();
}

// ---- Loop page ----

void TfrmProgramMelornForm::ShowLoopPage() {
    const QScopedValueRollback guard(updating_, true);
    loops_->Show(Record());
}

void TfrmProgramMelornForm::StoreLoopPage(int loop) {
    loops_->Store(Record(), loop);
}

void TfrmProgramMelornForm::lbxLoopListClick(int row) {
    if (row < 0)
        return;
    StoreLoopPage(shownLoop_);
    ShowLoopPage();
    shownLoop_ = row;
}

// ---- Relay page ----

void TfrmProgramMelornForm::ApplyRelayEnableRules(int relay) {
    const bool byte = relay != kRelay5;
    const TRelayPair pair = PairOf(relay);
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
        const QScopedValueRollback guard(updating_, true);
        const int relay = std::max(ui->lbxRelayList->currentRow(), 0);
        ui->gbxRelaySettings->setTitle(QStringLiteral(" Параметры реле № %1 ").arg(relay + 1));
        ApplyRelayEnableRules(relay);
        const auto modes = RelayModes(*ui);
        if (relay == kRelay5) {
            UncheckButtons({ui->rbRelayModeDisabled, ui->rbRelayModeByAlert,
                            ui->rbRelayModeByKeyPCN, ui->rbRelayModeByFailure,
                            ui->rbRelayModeBySmokePowerReset, ui->rbRelayModeBySetOnGuard,
                            ui->rbRelayModeByBatteryLow});
            ShowBits(0, RelayEventBits(*ui));
        } else {
            const std::uint8_t value = r[kRelays + static_cast<std::size_t>(relay)];
            QAbstractButton* mode = nullptr;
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
            ShowBits(value, RelayEventBits(*ui));
        }
        ui->chkRelay5ByNoPower->setChecked(TestBit(r[kFlags], kRelay5ByNoPowerBit));
        ShowConfirmationButton();
    }
    SetPageChanged();
}

void TfrmProgramMelornForm::StoreRelayPage(int relay) {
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
        std::uint8_t value = static_cast<std::uint8_t>(code << 4 | (r[offset] & 0x0F));
        if (relay == 0) {
            const bool batteryLow = ui->rbRelayModeByBatteryLow->isChecked();
            r[kFlags] = AssignBit(r[kFlags], kRelay1BatteryLowBit, batteryLow);
            if (batteryLow)
                value = 0;
        }
        r[offset] = StoreBits(value, RelayEventBits(*ui));
    }
    StoreConfirmationButton();
}

void TfrmProgramMelornForm::ShowConfirmationButton() {
    const std::uint8_t button = Record()[kConfirmationButton];
    const int time = button >> 4;
    ShowIndex(ui->cbxConfirmationButtonTime, time);
    const bool used = time > 0;
    SetEnabled({ui->chkConfirmationButtonZone1, ui->chkConfirmationButtonZone2}, used);
    ui->chkConfirmationButtonZone1->setChecked(used && TestBit(button, 0));
    ui->chkConfirmationButtonZone2->setChecked(used && TestBit(button, 1));
}

void TfrmProgramMelornForm::StoreConfirmationButton() {
    const auto r = Record();
    const bool zone1 = ui->chkConfirmationButtonZone1->isChecked();
    const bool zone2 = ui->chkConfirmationButtonZone2->isChecked();
    int time = ui->cbxConfirmationButtonTime->currentIndex();
    if (time < 0) {
        // A time the list cannot show stays until the user picks one.
        time = r[kConfirmationButton] >> 4;
    } else if (!zone1 && !zone2) {
        // A confirmation time is of no use without a zone.
        const QScopedValueRollback guard(updating_, true);
        SetEnabled({ui->chkConfirmationButtonZone1, ui->chkConfirmationButtonZone2}, false);
        ui->cbxConfirmationButtonTime->setCurrentIndex(0);
        time = 0;
    }
    std::uint8_t value = r[kConfirmationButton] & kConfirmationKeptBits;
    value = static_cast<std::uint8_t>(value | time << 4);
    value = AssignBit(value, 0, zone1);
    value = AssignBit(value, 1, zone2);
    r[kConfirmationButton] = value;
}

void TfrmProgramMelornForm::cbxConfirmationButtonTimeChange(int index) {
    if (updating_ || index < 0)
        return;
    if (index == 0) {
        ui->chkConfirmationButtonZone1->setChecked(false);
        ui->chkConfirmationButtonZone2->setChecked(false);
    }
    SetEnabled({ui->chkConfirmationButtonZone1, ui->chkConfirmationButtonZone2}, index != 0);
}

void TfrmProgramMelornForm::SetPageChanged() {
    // Relay 1 in "Разряд АКБ" has no loop events.
    if (ui->rbRelayModeByBatteryLow->isChecked() && ui->lbxRelayList->currentRow() == 0)
        ShowBits(0, RelayEventBits(*ui));
}

void TfrmProgramMelornForm::lbxRelayListClick(int row) {
    if (row < 0)
        return;
    StoreRelayPage(shownRelay_);
    ShowRelayPage();
    shownRelay_ = row;
}

// ---- Notification page ----

void TfrmProgramMelornForm::ShowAlarmSystemPage() {
    const auto r = Record();
    const QScopedValueRollback guard(updating_, true);
    const TOperatingMode mode = CheckedMode();
    const auto empty = [this](QLineEdit* box) {
        box->clear();
        unshown_.remove(box);
    };
    if (mode != omStandAlone) {
        ShowDecimal(ui->nebxStationNumber, kStationNumber, 2);
        ShowDecimal(ui->nebxDeviceNumber, kDeviceNumber, 2);
        ShowDecimal(ui->umAutoTestTime, kAutoTestTime, 1);
        ui->chkAutoTestTimeInHours->setChecked(TestBit(r[kFlags], kAutoTestInHoursBit));
        const std::uint8_t flags = r[kOperatingMode];
        switch (mode) {
        case omPIMA:
            ShowDecimal(ui->umNumberPackets, kPacketCount, 1);
            ShowDecimal(ui->umRepeatAlarmTime, kRepeatAlarmTime, 1);
            (TestBit(flags, kPC512Bit) ? ui->rbPC512Type : ui->rbCMSType)->setChecked(true);
            ui->chk2ObjectNumber->setChecked(TestBit(flags, kTwoObjectNumbersBit));
            ui->chk2FrequencyAtOnce->setChecked(TestBit(flags, kTwoFrequenciesBit));
            empty(ui->umRFPacketsRepeat);
            break;
        case omRF:
            ShowDecimal(ui->umNumberPackets, kRFPacketCount, 1);
            ShowDecimal(ui->umRFPacketsRepeat, kRFPacketsRepeat, 1);
            empty(ui->umRepeatAlarmTime);
            UncheckButtons(
                {ui->rbPC512Type, ui->rbCMSType, ui->chk2ObjectNumber, ui->chk2FrequencyAtOnce});
            break;
        default:
            ShowDecimal(ui->umNumberPackets, kPacketCount, 1);
            empty(ui->umRFPacketsRepeat);
            empty(ui->umRepeatAlarmTime);
            UncheckButtons({ui->rbPC512Type, ui->rbCMSType, ui->chk2ObjectNumber});
            ui->chk2FrequencyAtOnce->setChecked(TestBit(flags, kTwoFrequenciesBit));
            break;
        }
    }
    ShowIndex(ui->cbxSyreneMode, r[kSoundingTime]);
}

void TfrmProgramMelornForm::StoreAlarmSystemPage() {
    const auto r = Record();
    const TOperatingMode mode = CheckedMode();
    if (mode != omStandAlone) {
        StoreDecimal(ui->nebxStationNumber, kStationNumber, 2);
        StoreDecimal(ui->nebxDeviceNumber, kDeviceNumber, 2);
        StoreDecimal(ui->umAutoTestTime, kAutoTestTime, 1);
        r[kFlags] =
            AssignBit(r[kFlags], kAutoTestInHoursBit, ui->chkAutoTestTimeInHours->isChecked());
        std::uint8_t& flags = r[kOperatingMode];
        switch (mode) {
        case omPIMA:
            StoreDecimal(ui->umNumberPackets, kPacketCount, 1);
            StoreDecimal(ui->umRepeatAlarmTime, kRepeatAlarmTime, 1);
            flags = AssignBit(flags, kPC512Bit, ui->rbPC512Type->isChecked());
            flags = AssignBit(flags, kTwoObjectNumbersBit, ui->chk2ObjectNumber->isChecked());
            flags = AssignBit(flags, kTwoFrequenciesBit, ui->chk2FrequencyAtOnce->isChecked());
            r[kRFPacketCount] = 0;
            r[kRFPacketsRepeat] = 0;
            break;
        case omRF:
            StoreDecimal(ui->umNumberPackets, kRFPacketCount, 1);
            StoreDecimal(ui->umRFPacketsRepeat, kRFPacketsRepeat, 1);
            r[kPacketCount] = 0;
            r[kRepeatAlarmTime] = 0;
            flags &= static_cast<std::uint8_t>(~kNotificationFlags);
            break;
        default:
            StoreDecimal(ui->umNumberPackets, kPacketCount, 1);
            r[kRepeatAlarmTime] = 0;
            r[kRFPacketCount] = 0;
            r[kRFPacketsRepeat] = 0;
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
