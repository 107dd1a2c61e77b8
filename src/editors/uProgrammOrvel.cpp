/*
 * Moves the panel's settings between the bytes of the current record and the widgets of the
 * window. The constructor creates the widgets, fills the lists, connects the couplings and then
 * registers show and store callbacks with the frame. Show methods turn bytes into rows and check
 * marks, and the Store methods rebuild the same bytes, sharing the bit tables below so both
 * directions agree. While guard_ is held, slots wrapped in UserChange stay quiet, so code that
 * fills widgets has to set dependent states itself. Relays and sounders share one page, so both
 * are stored before either is shown again.
 */
#include "editors/uProgrammOrvel.h"

#include "editors/common/uCleanUp.h"
#include "editors/common/uDecimalField.h"
#include "editors/common/uDurationText.h"
#include "editors/common/uLineFields.h"
#include "editors/common/uListPage.h"
#include "editors/common/uPageFields.h"
#include "editors/uFourLoopPage.h"

#include "ui_uProgrammOrvel.h"

#include "controls/umEdit.h"
#include "core/uBytes.h"
#include "core/uOrvelLayout.h"
#include "core/uPageRules.h"
#include "platform/uPageControl.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <utility>

namespace zorkan {

using namespace orvel;

namespace {

// Byte 6 (zone bits: ConfirmationZoneBits).
constexpr std::uint8_t kConfirmationTimeMask = 0x0F;
// Bits 6 and 7 have no control in this window and are carried over from the old byte when the page
// is stored.
constexpr std::uint8_t kConfirmationKeptBits = 0xC0;
// One item for each value of the four-bit time field, so a list index always fits under
// kConfirmationTimeMask.
constexpr int kConfirmationItems = 16;
// Byte 16.
// Byte 18: a value outside 0-15 shows as the default split.
constexpr int kLastKeySplit = 15;
// For example, a stored 200 shows as keys 0 - 8 and 9 - 15, and storing the page then writes 8 in
// its place.
constexpr int kDefaultKeySplit = 8;
// Byte 19.
constexpr std::uint8_t kAutorepairOn = 150;

// Relay byte, bits 4-7.
constexpr int kRelayModeDisabled = 0;
// Modes are compared with the relay byte shifted right by four: a byte of 0x40 gives 4, the mode
// of rbRelayModeByKeyPCN.
constexpr int kRelayModeByAlert = 1;
constexpr int kRelayModeByKeyPCN = 4;
constexpr int kRelayModeBySmokePowerReset = 8;

// Bytes each page's clean-up takes from a fresh default record.
constexpr TCleanUpBytes kCleanUp[] = {
    {0, kAccessCode, kAccessCode + kAccessCodeSize - 1},
    {0, kConfirmationButton, kConfirmationButton},
    {0, kLineCode, kOwnerKeySplit},
    {1, kLoopTypeA, kLoopProperties},
    {1, kLoopDelays, kLoopDelays + kLoopCount - 1},
    {2, kSoundingTime, kRelays + kRelayCount - 1},
};

// Byte 6 bits 4 and 5.
std::array<TBitField, 2> ConfirmationZoneBits(const ::Ui::TfrmProgramOrvelForm& ui) {
    return {{{ui.chkConfirmationButtonZone1, 4}, {ui.chkConfirmationButtonZone2, 5}}};
}

// Byte 17.
std::array<TBitField, 2> LineFlagBits(const ::Ui::TfrmProgramOrvelForm& ui) {
    // The first-device button has no entry because it is the clear state of bit 0; ShowDevicePage
    // therefore checks one of the two buttons explicitly.
    return {{{ui.rbtnSecondDeviceOnLine, 0}, {ui.chkAlarmLimitation, 4}}};
}

// Sounder byte (12 buzzer, 13 siren).
std::array<TBitField, 8> SounderBits(const ::Ui::TfrmProgramOrvelForm& ui) {
    // Both sounder bytes use this one layout. Bit 5 means something different for each sounder, so
    // ShowSoundPage changes the text of its check box.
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

QString DelayItemText(int index, bool verification) {
    // Zero is not a duration and gets words of its own; from 1 on the text comes from the seconds,
    // so index 4 is 4 x 15 = 60 s.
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
    // Index 3, for example, gives the text for 45 s; the largest index, 15, gives 225 s.
    return QStringLiteral("Время подтверждения ") + DurationText(index * 15);
}

TfrmProgramOrvelForm::TfrmProgramOrvelForm(IProgramHost& host, QWidget* parent)
    : TProgramFrame(host, parent), ui(std::make_unique<::Ui::TfrmProgramOrvelForm>()) {
    ui->setupUi(Content());
    // Must follow setupUi, which creates the widgets that LoopControls collects.
    loops_ = std::make_unique<fourloop::TLoopPage>(fourloop::LoopControls(*ui), DelayItemText);
    setObjectName(QStringLiteral("frmProgramOrvelForm"));
    setWindowTitle(QStringLiteral("Режим программирования - Орвел"));

    ui->nebxAccessCode->SetValidChars(QStringLiteral("0123456789"));
    ui->nebxAccessCode->setMaxLength(4);
    accessCode_ = new TDecimalField(ui->nebxAccessCode, kAccessCode, kAccessCodeSize,
                                    TDecimalField::TStore::ShowsPadded);
    // The line code is stored in one byte, hence the limit of 255 and three characters.
    ui->ebxLineCode->SetMaxValue(255);
    ui->ebxLineCode->setMaxLength(3);

    // These lists open on their first item.
    const auto delayText = [](int i) { return DelayItemText(i, false); };
    FillItems(ui->cbxConfirmationButtonTime, kConfirmationItems, ConfirmationTimeItemText, 0);
    FillItems(ui->cbxExitDelayList, fourloop::kDelayItems, delayText, 0);
    FillItems(ui->cbxEnterDelayList, fourloop::kDelayItems, delayText, 0);
    // 256 items cover every value of a byte, so the sounding time serves directly as the list
    // index without a range check.
    FillItems(ui->cbxSyreneMode, 256, fourloop::SoundingTimeItemText, 0);
    loops_->FillLoopList();
    ui->lbxRelayList->addItems({QStringLiteral("Реле  № 1"), QStringLiteral("Реле  № 2")});
    ui->lbxAlarmDeviceList->addItems({QStringLiteral("Зуммер"), QStringLiteral("Сирена")});

    // Couplings act on changes made by the user (or a caller acting for him).
    const auto onChecked = [this](QAbstractButton* button, auto action) {
        // A radio button also emits toggled when it loses its check mark. Acting only on checked
        // runs the action once per switch, for the button just chosen.
        connect(button, &QAbstractButton::toggled, this, guard_.UserChange([action](bool checked) {
            if (checked)
                action();
        }));
    };

    // Device page.
    line_ = new TLineFields(LineControls(*ui), guard_, this);
    connect(ui->cbxConfirmationButtonTime, &QComboBox::currentIndexChanged, this,
            guard_.UserChange([this](int index) { cbxConfirmationButtonTimeSelect(index); }));
    // Connected without the guard, since the two labels must follow the split even when the value
    // is set by code.
    connect(ui->udKeyToZone, &QSpinBox::valueChanged, this, &TfrmProgramOrvelForm::ShowKeySplit);

    // Loop page.
    for (const auto& [radio, type] : loops_->TypeButtons())
        onChecked(radio, [this, type = type] { loops_->ApplyLoopType(type); });
    loopList_ = new TListPage(
        ui->lbxLoopList, [this](int loop) { loops_->Store(Record(), loop); },
        [this](int) { ShowLoopPage(); }, &guard_);

    // Relay and sounder page.
    onChecked(ui->rbRelayModeDisabled, [this] { EnableRelayEvents(false); });
    for (QRadioButton* radio :
         {ui->rbRelayModeByAlert, ui->rbRelayModeByKeyPCN, ui->rbRelayModeBySmokePowerReset})
        onChecked(radio, [this] { EnableRelayEvents(true); });
    // The callbacks reach soundList_ through this when they run, so naming it before it is created
    // below is fine, but none of them may run before both lists exist.
    relayList_ = new TListPage(
        ui->lbxRelayList,
        [this](int relay) {
            // Both halves are stored although only the relay changes: the show callback reloads
            // the sounder controls from the record too, and edits not yet stored there would be
            // lost.
            StoreRelayPage(relay);
            StoreSoundPage(soundList_->Shown());
        },
        [this](int) {
            ShowRelayPage();
            ShowSoundPage();
        },
        &guard_);
    soundList_ = new TListPage(
        ui->lbxAlarmDeviceList,
        [this](int device) {
            StoreRelayPage(relayList_->Shown());
            StoreSoundPage(device);
        },
        [this](int) {
            ShowRelayPage();
            ShowSoundPage();
        },
        &guard_);

    // The device page has no list and brings its own show and store callbacks; the next two pages
    // leave these empty and work through their list pages.
    AddPage(0, {[this] { ShowDevicePage(); }, [this] { StoreDevicePage(); }, {}, {}});
    AddPage(1, {{}, {}, {loopList_}, {}});
    AddPage(2, {{}, {}, {relayList_, soundList_}, {}});
    SetCleanUp(ptOrvel, kCleanUp);
    AddKeyPages(3, {ui->vleMasterKeyList, ui->vleGZKeyList, ui->vleElectricKeyList}, kKeyLists);

    InitFrame(ui->pgcOrvelProgramMode);
}

// Defined here because the unique_ptr members need the complete types, which the header only
// declares.
TfrmProgramOrvelForm::~TfrmProgramOrvelForm() = default;

int TfrmProgramOrvelForm::ShownLoop() const {
    return loopList_->Shown();
}

int TfrmProgramOrvelForm::ShownRelay() const {
    return relayList_->Shown();
}

int TfrmProgramOrvelForm::ShownSoundDevice() const {
    return soundList_->Shown();
}

// ---- Device page ----

void TfrmProgramOrvelForm::ShowDevicePage() {
    const auto r = Record();
    // Without the hold, setting the time list would run cbxConfirmationButtonTimeSelect in the
    // middle of filling; the zone boxes are handled explicitly below instead.
    const TCouplingGuard::THold filling(guard_);

    accessCode_->Show(r);

    const int split = r[kOwnerKeySplit] > kLastKeySplit ? kDefaultKeySplit : r[kOwnerKeySplit];
    ui->udKeyToZone->setValue(split);
    // The spin box emits nothing when it already holds this value, so the labels are set directly
    // as well.
    ShowKeySplit(split);

    line_->Show(DirectionNumberToShown(r[kLineCode]));
    (TestBit(r[kLineFlags], 0) ? ui->rbtnSecondDeviceOnLine : ui->rbtnFirstDeviceOnLine)
        ->setChecked(true);

    const std::uint8_t button = r[kConfirmationButton];
    const int time = button & kConfirmationTimeMask;
    ui->cbxConfirmationButtonTime->setCurrentIndex(time);
    // A byte of 0x23 gives time 3 (45 s) with only zone 2 checked, from bit 5. With time 0 the
    // zone bits are ignored: 0x30 shows both boxes clear, and storing the page drops those bits.
    if (time != 0) {
        EnableConfirmationZones(true);
        ShowBits(button, ConfirmationZoneBits(*ui));
    } else {
        ui->chkConfirmationButtonZone1->setChecked(false);
        ui->chkConfirmationButtonZone2->setChecked(false);
        EnableConfirmationZones(false);
    }

    // Only the exact value 150 counts as on; any other value shows as off and is stored as 0.
    ui->chkLoopAutorepair->setChecked(r[kLoopAutorepair] == kAutorepairOn);
    ui->chkAlarmLimitation->setChecked(TestBit(r[kLineFlags], 4));
}

void TfrmProgramOrvelForm::StoreDevicePage() {
    const auto r = Record();
    // The time list may be reset below; the hold keeps its coupling from running, which is why the
    // zone boxes are disabled by hand there.
    const TCouplingGuard::THold storing(guard_);

    // A code whose halves are not decimal digits shows as hex characters and is kept
    // until a decimal code is entered.
    accessCode_->Store(r);

    r[kOwnerKeySplit] = static_cast<std::uint8_t>(ui->udKeyToZone->value());

    // An empty box is filled with 0 first, so that the window shows the number that is stored.
    if (ui->ebxLineCode->text().isEmpty())
        ui->ebxLineCode->setText(QStringLiteral("0"));
    r[kLineCode] = DirectionNumberToStored(ui->ebxLineCode->Value());

    r[kLineFlags] = StoreBits(r[kLineFlags], LineFlagBits(*ui));

    // A confirmation time survives only together with at least one zone.
    if (!ui->chkConfirmationButtonZone1->isChecked() &&
        !ui->chkConfirmationButtonZone2->isChecked()) {
        EnableConfirmationZones(false);
        ui->cbxConfirmationButtonTime->setCurrentIndex(0);
    }
    // Has to follow the reset above, which may have set the index to 0. An old 0xC5 with item 8
    // and zone 1 chosen becomes 0xC8 here and 0xD8 once the zone bits are added.
    const auto button = static_cast<std::uint8_t>((r[kConfirmationButton] & kConfirmationKeptBits) |
                                                  ui->cbxConfirmationButtonTime->currentIndex());
    r[kConfirmationButton] = StoreBits(button, ConfirmationZoneBits(*ui));

    r[kLoopAutorepair] = ui->chkLoopAutorepair->isChecked() ? kAutorepairOn : 0;
}

void TfrmProgramOrvelForm::EnableConfirmationZones(bool on) {
    SetEnabled({ui->chkConfirmationButtonZone1, ui->chkConfirmationButtonZone2}, on);
}

// p is the last key of the first zone. The ends need their own wording: 0 gives a single first
// key, 14 leaves only key 15 for the second zone, and 15 leaves it none. A split of 8 reads 0 - 8
// and 9 - 15.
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

void TfrmProgramOrvelForm::cbxConfirmationButtonTimeSelect(int index) {
    // Disabling alone would not do: StoreDevicePage looks at the check marks of the zone boxes
    // whether or not they are enabled.
    if (index == 0) {
        ui->chkConfirmationButtonZone1->setChecked(false);
        ui->chkConfirmationButtonZone2->setChecked(false);
    }
    EnableConfirmationZones(index != 0);
}

// ---- Loop page ----

void TfrmProgramOrvelForm::ShowLoopPage() {
    const TCouplingGuard::THold filling(guard_);
    loops_->Show(Record());
}

// ---- Relay and sounder page ----

void TfrmProgramOrvelForm::EnableRelayEvents(bool on) {
    SetEnabled(
        {ui->chkEventForLoop1, ui->chkEventForLoop2, ui->chkEventForLoop3, ui->chkEventForLoop4},
        on);
}

void TfrmProgramOrvelForm::ShowRelayPage() {
    const auto r = Record();
    const TCouplingGuard::THold filling(guard_);
    // The current row is -1 when nothing is selected; the first relay is shown then.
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
    // Takes mode 0 and every value without a button: a byte of 0x20 shows as disabled, and storing
    // the page turns its mode into 0.
    default:
        ui->rbRelayModeDisabled->setChecked(true);
        EnableRelayEvents(false);
        break;
    }
    // The event boxes are filled even when they are disabled, so the events of a switched-off
    // relay survive the next store.
    ShowBits(value, fourloop::RelayEventBits(*ui));
}

void TfrmProgramOrvelForm::StoreRelayPage(int relay) {
    // A row outside the list, such as -1, leaves the record untouched instead of writing to a
    // neighbouring byte.
    if (relay < 0 || relay >= kRelayCount)
        return;
    int mode = kRelayModeDisabled;
    if (ui->rbRelayModeByAlert->isChecked())
        mode = kRelayModeByAlert;
    else if (ui->rbRelayModeByKeyPCN->isChecked())
        mode = kRelayModeByKeyPCN;
    else if (ui->rbRelayModeBySmokePowerReset->isChecked())
        mode = kRelayModeBySmokePowerReset;
    // The byte is built from the mode alone, 8 becoming 0x80, and then receives the event bits;
    // nothing of the old byte is kept.
    Record()[kRelays + static_cast<std::size_t>(relay)] =
        StoreBits(static_cast<std::uint8_t>(mode << 4), fourloop::RelayEventBits(*ui));
}

void TfrmProgramOrvelForm::ShowSoundPage() {
    const auto r = Record();
    const TCouplingGuard::THold filling(guard_);
    const int device = std::max(ui->lbxAlarmDeviceList->currentRow(), 0);
    const bool siren = device == 1;
    ui->gbxSoundSettings->setTitle(siren ? QStringLiteral("  Настройки сирены ")
                                         : QStringLiteral(" Настройки зуммера "));
    ui->gbxSoundMode->setTitle(siren ? QStringLiteral(" Режим работы сирены ")
                                     : QStringLiteral(" Режим работы зуммера "));
    ui->chkLoopCutOffMode->setText(siren ? QStringLiteral("Неисправность пож. шлейфов")
                                         : QStringLiteral("Обрыв сирены"));
    // There is one sounding time for both sounders, so this list shows the same value whichever of
    // them is selected.
    ui->cbxSyreneMode->setCurrentIndex(r[kSoundingTime]);
    ShowBits(r[kSounderEvents + static_cast<std::size_t>(device)], SounderBits(*ui));
}

void TfrmProgramOrvelForm::StoreSoundPage(int device) {
    if (device < 0 || device >= kSounderCount)
        return;
    const auto r = Record();
    // Starting from 0 loses nothing, since the eight check boxes cover all eight bits.
    r[kSounderEvents + static_cast<std::size_t>(device)] = StoreBits(0, SounderBits(*ui));
    r[kSoundingTime] = static_cast<std::uint8_t>(ui->cbxSyreneMode->currentIndex());
}

} // namespace zorkan
