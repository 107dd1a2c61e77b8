#include "editors/uProgrammOrvel.h"

#include "editors/common/uDurationText.h"
#include "editors/common/uPageFields.h"
#include "editors/uFourLoopPage.h"

#include "ui_uProgrammOrvel.h"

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
#include <utility>

namespace zorkan {

namespace {

// OrvelRecord offsets.
constexpr std::size_t kAccessCode = 0; // two bytes
// Bytes 2-5 and 7-10: the loops (uFourLoopPage).
constexpr std::size_t kConfirmationButton = 6;
constexpr std::size_t kSoundingTime = 11;
constexpr std::size_t kSounderEvents = 12; // buzzer, then siren
constexpr std::size_t kRelays = 14;        // relay 1, then relay 2
constexpr std::size_t kLineCode = 16;
constexpr std::size_t kLineFlags = 17;
constexpr std::size_t kOwnerKeySplit = 18;
constexpr std::size_t kLoopAutorepair = 19;
constexpr int kOwnerKeys = 20;
constexpr int kResponseTeamKeys = 148;
constexpr int kTechnicianKeys = 276;

constexpr int kLoopCount = TFourLoopPage::kLoopCount;
constexpr int kOwnerKeyRows = 16;

// Byte 6 (zone bits: ConfirmationZoneBits).
constexpr std::uint8_t kConfirmationTimeMask = 0x0F;
constexpr std::uint8_t kConfirmationKeptBits = 0xC0;
// Byte 16.
constexpr int kStandAloneCode = 255;
constexpr int kNotCodeLine = 0;
constexpr int kDefaultLineCode = 100;
// Byte 18: a value outside 0-15 shows as the default split.
constexpr int kLastKeySplit = 15;
constexpr int kDefaultKeySplit = 8;
// Byte 19.
constexpr std::uint8_t kAutorepairOn = 150;

// Relay byte, bits 4-7.
constexpr int kRelayModeDisabled = 0;
constexpr int kRelayModeByAlert = 1;
constexpr int kRelayModeByKeyPCN = 4;
constexpr int kRelayModeBySmokePowerReset = 8;

// Byte 6 bits 4 and 5.
std::array<TBitField, 2> ConfirmationZoneBits(const ::Ui::TfrmProgramOrvelForm& ui) {
    return {{{ui.chkConfirmationButtonZone1, 4}, {ui.chkConfirmationButtonZone2, 5}}};
}

// Byte 17.
std::array<TBitField, 2> LineFlagBits(const ::Ui::TfrmProgramOrvelForm& ui) {
    return {{{ui.rbtnSecondDeviceOnLine, 0}, {ui.chkAlarmLimitation, 4}}};
}

// Sounder byte (12 buzzer, 13 siren).
std::array<TBitField, 8> SounderBits(const ::Ui::TfrmProgramOrvelForm& ui) {
    return {{{ui.chkAlertForLoop1, 0},
             {ui.chkAlertForLoop2, 1},
             {ui.chkAlertForLoop3, 2},
             {ui.chkAlertForLoop4, 3},
             {ui.chkTamperMode, 4},
             {ui.chkLoopCutOffMode, 5},
             {ui.chkPowerLowMode, 6},
             {ui.chkBatteryLowMode, 7}}};
}

} // namespace

int OrvelLineCodeToStored(int shown) {
    if (shown >= 81 && shown <= 95)
        return shown + 128;
    if (shown >= 177 && shown <= 191)
        return shown + 48;
    return shown;
}

int OrvelLineCodeToShown(int stored) {
    if (stored >= 225 && stored <= 239)
        return stored - 48;
    if (stored >= 209 && stored <= 223)
        return stored - 128;
    return stored;
}

QString DelayItemText(int index, bool verification) {
    if (index == 0)
        return verification ? QStringLiteral("Без верификации") : QStringLiteral("Без задержки");
    return DurationText(index * 15);
}

QString ConfirmationTimeItemText(int index) {
    if (index == 0)
        return QStringLiteral("Кнопка не используется");
    // The panel's own list carries a trailing space on this one item.
    if (index == 8)
        return QStringLiteral("Время подтверждения 2 мин. ");
    return QStringLiteral("Время подтверждения ") + DurationText(index * 15);
}

TfrmProgramOrvelForm::TfrmProgramOrvelForm(IProgramHost& host, QWidget* parent)
    : TProgramFrame(host, parent), ui(std::make_unique<::Ui::TfrmProgramOrvelForm>()) {
    ui->setupUi(Content());
    loops_ = std::make_unique<TFourLoopPage>(FourLoopControls(*ui), DelayItemText);
    setObjectName(QStringLiteral("frmProgramOrvelForm"));
    setWindowTitle(QStringLiteral("Режим программирования - Орвел"));

    ui->nebxAccessCode->SetValidChars(QStringLiteral("0123456789"));
    ui->nebxAccessCode->setMaxLength(4);
    ui->ebxLineCode->SetMaxValue(255);
    ui->ebxLineCode->setMaxLength(3);

    // These lists open on their first item.
    const auto delayText = [](int i) { return DelayItemText(i, false); };
    FillItems(ui->cbxConfirmationButtonTime, 16, ConfirmationTimeItemText, 0);
    FillItems(ui->cbxExitDelayList, TFourLoopPage::kDelayItems, delayText, 0);
    FillItems(ui->cbxEnterDelayList, TFourLoopPage::kDelayItems, delayText, 0);
    FillItems(ui->cbxSyreneMode, 256, SoundingTimeItemText, 0);
    loops_->FillLoopList();
    ui->lbxRelayList->addItems({QStringLiteral("Реле  № 1"), QStringLiteral("Реле  № 2")});
    ui->lbxAlarmDeviceList->addItems({QStringLiteral("Зуммер"), QStringLiteral("Сирена")});

    // Couplings act on changes made by the user (or a caller acting for him); while a
    // page is filled or a coupling runs, the changes it makes trigger no other coupling.
    const auto onChecked = [this](QAbstractButton* button, auto action) {
        connect(button, &QAbstractButton::toggled, this, [this, action](bool checked) {
            if (checked && !updating_) {
                const QScopedValueRollback guard(updating_, true);
                action();
            }
        });
    };

    // Device page.
    onChecked(ui->rbtnStandAloneMode, [this] { rbtnStandAloneModeClick(); });
    onChecked(ui->rbtnALESYAMode, [this] { rbtnALESYAModeClick(); });
    connect(ui->chkNotCodeLineType, &QCheckBox::toggled, this,
            &TfrmProgramOrvelForm::chkNotCodeLineTypeClick);
    connect(ui->ebxLineCode, &TumNumberEdit::OnChange, this,
            &TfrmProgramOrvelForm::ebxLineCodeChange);
    connect(ui->cbxConfirmationButtonTime, &QComboBox::currentIndexChanged, this,
            &TfrmProgramOrvelForm::cbxConfirmationButtonTimeSelect);
    connect(ui->udKeyToZone, &QSpinBox::valueChanged, this, &TfrmProgramOrvelForm::ShowKeySplit);

    // Loop page.
    for (const auto& [radio, type] : loops_->TypeButtons())
        onChecked(radio, [this, type = type] { loops_->ApplyLoopType(type); });
    connect(ui->lbxLoopList, &QListWidget::currentRowChanged, this,
            &TfrmProgramOrvelForm::lbxLoopListClick);

    // Relay and sounder page.
    onChecked(ui->rbRelayModeDisabled, [this] { EnableRelayEvents(false); });
    for (QRadioButton* radio :
         {ui->rbRelayModeByAlert, ui->rbRelayModeByKeyPCN, ui->rbRelayModeBySmokePowerReset})
        onChecked(radio, [this] { EnableRelayEvents(true); });
    connect(ui->lbxRelayList, &QListWidget::currentRowChanged, this,
            &TfrmProgramOrvelForm::RelayOrSounderListClick);
    connect(ui->lbxAlarmDeviceList, &QListWidget::currentRowChanged, this,
            &TfrmProgramOrvelForm::RelayOrSounderListClick);

    ui->vleMasterKeyList->Configure(
        {kOwnerKeyRows, QStringLiteral("Ключ \"Хозяин\" №"), 0, kOwnerKeys, 8});
    ui->vleGZKeyList->Configure({16, QStringLiteral("Ключ \"ГЗ\" №"), 0, kResponseTeamKeys, 8});
    ui->vleElectricKeyList->Configure(
        {16, QStringLiteral("Ключ \"Монтер\" №"), 0, kTechnicianKeys, 8});
    AddKeyPage(3, ui->vleMasterKeyList, false);
    AddKeyPage(4, ui->vleGZKeyList, true);
    AddKeyPage(5, ui->vleElectricKeyList, true);

    InitFrame(ui->pgcOrvelProgramMode);
}

TfrmProgramOrvelForm::~TfrmProgramOrvelForm() = default;

void TfrmProgramOrvelForm::SelectFirstItems(std::initializer_list<QListWidget*> lists) {
    for (QListWidget* list : lists) {
        const QSignalBlocker blocker(list);
        list->setCurrentRow(0);
    }
}

void TfrmProgramOrvelForm::ShowAllPages() {
    ShowDevicePage();
    SelectFirstItems({ui->lbxLoopList, ui->lbxRelayList, ui->lbxAlarmDeviceList});
    shownLoop_ = 0;
    ShowLoopPage();
    shownRelay_ = 0;
    shownSoundDevice_ = 0;
    ShowRelayPage();
    ShowSoundPage();
    const auto record = Record();
    ui->vleMasterKeyList->FillKeyList(record);
    ui->vleGZKeyList->FillKeyList(record);
    ui->vleElectricKeyList->FillKeyList(record);
}

bool TfrmProgramOrvelForm::LeavePage(int index) {
    if (index <= 2) {
        StorePage(index);
        return true;
    }
    return TProgramFrame::LeavePage(index);
}

void TfrmProgramOrvelForm::StorePage(int index) {
    switch (index) {
    case 0:
        StoreDevicePage();
        break;
    case 1:
        StoreLoopPage(shownLoop_);
        shownLoop_ = ui->lbxLoopList->currentRow();
        break;
    case 2:
        StoreRelayPage(shownRelay_);
        StoreSoundPage(shownSoundDevice_);
        shownRelay_ = ui->lbxRelayList->currentRow();
        shownSoundDevice_ = ui->lbxAlarmDeviceList->currentRow();
        break;
    default:
        break;
    }
}

void TfrmProgramOrvelForm::CleanUpPage(int index) {
    const auto r = Record();
    switch (index) {
    case 0: {
        const auto code = PackAccessCode(DefaultAccessCode().toStdString());
        r[kAccessCode] = code[0];
        r[kAccessCode + 1] = code[1];
        r[kConfirmationButton] = 0;
        r[kLineCode] = kDefaultLineCode;
        r[kLineFlags] = 0;
        r[kOwnerKeySplit] = kDefaultKeySplit;
        ShowDevicePage();
        break;
    }
    case 1:
        r[kLoopTypeA] = 0xF0;
        r[kLoopTypeB] = 0;
        r[kReactionAndZone] = 0;
        r[kLoopProperties] = 0;
        for (int i = 0; i < kLoopCount; ++i)
            r[kLoopDelays + static_cast<std::size_t>(i)] = 0;
        // Only this page's list: the others must keep naming the items they show.
        SelectFirstItems({ui->lbxLoopList});
        shownLoop_ = 0;
        ShowLoopPage();
        break;
    case 2:
        r[kSoundingTime] = 1;
        r[kSounderEvents] = 0xFF;
        r[kSounderEvents + 1] = 0xFF;
        r[kRelays] = 0x0F;
        r[kRelays + 1] = 0x0F;
        SelectFirstItems({ui->lbxRelayList, ui->lbxAlarmDeviceList});
        shownRelay_ = 0;
        shownSoundDevice_ = 0;
        ShowRelayPage();
        ShowSoundPage();
        break;
    default:
        break;
    }
}

// ---- Device page ----

void TfrmProgramOrvelForm::ShowDevicePage() {
    const auto r = Record();
    const QScopedValueRollback guard(updating_, true);

    ui->nebxAccessCode->setText(
        QString::fromStdString(ByteToHex(r[kAccessCode]) + ByteToHex(r[kAccessCode + 1])));

    const int split = r[kOwnerKeySplit] > kLastKeySplit ? kDefaultKeySplit : r[kOwnerKeySplit];
    ui->udKeyToZone->setValue(split);
    ShowKeySplit(split);

    const int code = r[kLineCode];
    ui->ebxLineCode->SetValue(OrvelLineCodeToShown(code));
    (TestBit(r[kLineFlags], 0) ? ui->rbtnSecondDeviceOnLine : ui->rbtnFirstDeviceOnLine)
        ->setChecked(true);
    ui->chkNotCodeLineType->setChecked(code == kNotCodeLine);
    const bool standAlone = code == kStandAloneCode;
    (standAlone ? ui->rbtnStandAloneMode : ui->rbtnALESYAMode)->setChecked(true);
    EnableLineControls(!standAlone);

    const std::uint8_t button = r[kConfirmationButton];
    const int time = button & kConfirmationTimeMask;
    ui->cbxConfirmationButtonTime->setCurrentIndex(time);
    if (time != 0) {
        EnableConfirmationZones(true);
        ShowBits(button, ConfirmationZoneBits(*ui));
    } else {
        ui->chkConfirmationButtonZone1->setChecked(false);
        ui->chkConfirmationButtonZone2->setChecked(false);
        EnableConfirmationZones(false);
    }

    ui->chkLoopAutorepair->setChecked(r[kLoopAutorepair] == kAutorepairOn);
    ui->chkAlarmLimitation->setChecked(TestBit(r[kLineFlags], 4));
}

void TfrmProgramOrvelForm::StoreDevicePage() {
    const auto r = Record();
    const QScopedValueRollback guard(updating_, true);

    // A code read from a panel or file whose halves are not decimal digits shows as
    // hex characters; converting those as digits would write another code, so such a
    // text leaves the stored bytes as they are until a decimal code is entered.
    const QString code =
        QString::fromStdString(PadLeftZeros(ui->nebxAccessCode->text().toStdString(), 4));
    if (IsDecimalText(code)) {
        ui->nebxAccessCode->setText(code);
        const auto bytes = PackAccessCode(code.toStdString());
        r[kAccessCode] = bytes[0];
        r[kAccessCode + 1] = bytes[1];
    } else {
        ui->nebxAccessCode->setText(
            QString::fromStdString(ByteToHex(r[kAccessCode]) + ByteToHex(r[kAccessCode + 1])));
    }

    r[kOwnerKeySplit] = static_cast<std::uint8_t>(ui->udKeyToZone->value());

    if (ui->ebxLineCode->text().isEmpty())
        ui->ebxLineCode->setText(QStringLiteral("0"));
    r[kLineCode] = static_cast<std::uint8_t>(OrvelLineCodeToStored(ui->ebxLineCode->Value()));

    r[kLineFlags] = StoreBits(r[kLineFlags], LineFlagBits(*ui));

    // A confirmation time survives only together with at least one zone.
    if (!ui->chkConfirmationButtonZone1->isChecked() &&
        !ui->chkConfirmationButtonZone2->isChecked()) {
        EnableConfirmationZones(false);
        ui->cbxConfirmationButtonTime->setCurrentIndex(0);
    }
    const auto button = static_cast<std::uint8_t>((r[kConfirmationButton] & kConfirmationKeptBits) |
                                                  ui->cbxConfirmationButtonTime->currentIndex());
    r[kConfirmationButton] = StoreBits(button, ConfirmationZoneBits(*ui));

    r[kLoopAutorepair] = ui->chkLoopAutorepair->isChecked() ? kAutorepairOn : 0;
}

void TfrmProgramOrvelForm::EnableLineControls(bool on) {
    SetEnabled({ui->ebxLineCode, ui->chkNotCodeLineType, ui->rbtnFirstDeviceOnLine,
                ui->rbtnSecondDeviceOnLine, ui->chkAlarmLimitation},
               on);
}

void TfrmProgramOrvelForm::EnableConfirmationZones(bool on) {
    SetEnabled({ui->chkConfirmationButtonZone1, ui->chkConfirmationButtonZone2}, on);
}

void TfrmProgramOrvelForm::ShowKeySplit(int p) {
    const QString first = p == 0 ? QStringLiteral("№ 0") : QStringLiteral("№№ 0 - %1").arg(p);
    QString second;
    if (p == 15)
        second = QStringLiteral(" - ");
    else if (p == 14)
        second = QStringLiteral("№ 15");
    else
        second = QStringLiteral("№№ %1 - 15").arg(p + 1);
    ui->lblKeysFirstZone->setText(first);
    ui->lblKeysSecondZone->setText(second);
}

void TfrmProgramOrvelForm::SetLineCode(int shown) {
    ui->ebxLineCode->SetValue(shown);
}

void TfrmProgramOrvelForm::rbtnStandAloneModeClick() {
    SetLineCode(kStandAloneCode);
    ui->chkNotCodeLineType->setChecked(false);
    EnableLineControls(false);
}

void TfrmProgramOrvelForm::rbtnALESYAModeClick() {
    if (ui->ebxLineCode->Value() == kStandAloneCode)
        SetLineCode(kDefaultLineCode);
    ui->chkNotCodeLineType->setChecked(false);
    EnableLineControls(true);
}

void TfrmProgramOrvelForm::chkNotCodeLineTypeClick(bool checked) {
    if (updating_)
        return;
    const QScopedValueRollback guard(updating_, true);
    SetLineCode(checked ? kNotCodeLine : kDefaultLineCode);
}

void TfrmProgramOrvelForm::ebxLineCodeChange() {
    if (updating_)
        return;
    const QScopedValueRollback guard(updating_, true);
    const int code = ui->ebxLineCode->Value();
    const bool standAlone = code == kStandAloneCode;
    (standAlone ? ui->rbtnStandAloneMode : ui->rbtnALESYAMode)->setChecked(true);
    ui->chkNotCodeLineType->setChecked(code == kNotCodeLine);
    EnableLineControls(!standAlone);
}

void TfrmProgramOrvelForm::cbxConfirmationButtonTimeSelect(int index) {
    if (updating_)
        return;
    const QScopedValueRollback guard(updating_, true);
    if (index == 0) {
        ui->chkConfirmationButtonZone1->setChecked(false);
        ui->chkConfirmationButtonZone2->setChecked(false);
    }
    EnableConfirmationZones(index != 0);
}

// ---- Loop page ----

void TfrmProgramOrvelForm::ShowLoopPage() {
    const QScopedValueRollback guard(updating_, true);
    loops_->Show(Record());
}

void TfrmProgramOrvelForm::StoreLoopPage(int loop) {
    loops_->Store(Record(), loop);
}

void TfrmProgramOrvelForm::lbxLoopListClick(int row) {
    if (row < 0)
        return;
    StoreLoopPage(shownLoop_);
    ShowLoopPage();
    shownLoop_ = row;
}

// ---- Relay and sounder page ----

void TfrmProgramOrvelForm::EnableRelayEvents(bool on) {
    SetEnabled(
        {ui->chkEventForLoop1, ui->chkEventForLoop2, ui->chkEventForLoop3, ui->chkEventForLoop4},
        on);
}

void TfrmProgramOrvelForm::ShowRelayPage() {
    const auto r = Record();
    const QScopedValueRollback guard(updating_, true);
    const int relay = std::max(ui->lbxRelayList->currentRow(), 0);
    ui->gbxRelaySettings->setTitle(QStringLiteral(" Параметры реле № %1 ").arg(relay + 1));
    EnableRelayEvents(true);
    const std::uint8_t value = r[kRelays + static_cast<std::size_t>(relay)];
    switch (value >> 4) {
    case kRelayModeByAlert:
        ui->rbRelayModeByAlert->setChecked(true);
        break;
    case kRelayModeByKeyPCN:
        ui->rbRelayModeByKeyPCN->setChecked(true);
        break;
    case kRelayModeBySmokePowerReset:
        ui->rbRelayModeBySmokePowerReset->setChecked(true);
        break;
    default:
        ui->rbRelayModeDisabled->setChecked(true);
        EnableRelayEvents(false);
        break;
    }
    ShowBits(value, RelayEventBits(*ui));
}

void TfrmProgramOrvelForm::StoreRelayPage(int relay) {
    if (relay < 0 || relay > 1)
        return;
    int mode = kRelayModeDisabled;
    if (ui->rbRelayModeByAlert->isChecked())
        mode = kRelayModeByAlert;
    else if (ui->rbRelayModeByKeyPCN->isChecked())
        mode = kRelayModeByKeyPCN;
    else if (ui->rbRelayModeBySmokePowerReset->isChecked())
        mode = kRelayModeBySmokePowerReset;
    Record()[kRelays + static_cast<std::size_t>(relay)] =
        StoreBits(static_cast<std::uint8_t>(mode << 4), RelayEventBits(*ui));
}

void TfrmProgramOrvelForm::ShowSoundPage() {
    const auto r = Record();
    const QScopedValueRollback guard(updating_, true);
    const int device = std::max(ui->lbxAlarmDeviceList->currentRow(), 0);
    const bool siren = device == 1;
    ui->gbxSoundSettings->setTitle(siren ? QStringLiteral("  Настройки сирены ")
                                         : QStringLiteral(" Настройки зуммера "));
    ui->gbxSoundMode->setTitle(siren ? QStringLiteral(" Режим работы сирены ")
                                     : QStringLiteral(" Режим работы зуммера "));
    ui->chkLoopCutOffMode->setText(siren ? QStringLiteral("Неисправность пож. шлейфов")
                                         : QStringLiteral("Обрыв сирены"));
    ui->cbxSyreneMode->setCurrentIndex(r[kSoundingTime]);
    ShowBits(r[kSounderEvents + static_cast<std::size_t>(device)], SounderBits(*ui));
}

void TfrmProgramOrvelForm::StoreSoundPage(int device) {
    if (device < 0 || device > 1)
        return;
    const auto r = Record();
    r[kSounderEvents + static_cast<std::size_t>(device)] = StoreBits(0, SounderBits(*ui));
    r[kSoundingTime] = static_cast<std::uint8_t>(ui->cbxSyreneMode->currentIndex());
}

void TfrmProgramOrvelForm::RelayOrSounderListClick() {
    StoreRelayPage(shownRelay_);
    StoreSoundPage(shownSoundDevice_);
    ShowRelayPage();
    shownRelay_ = ui->lbxRelayList->currentRow();
    ShowSoundPage();
    shownSoundDevice_ = ui->lbxAlarmDeviceList->currentRow();
}

} // namespace zorkan
