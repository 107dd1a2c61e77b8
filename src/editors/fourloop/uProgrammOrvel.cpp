#include "editors/fourloop/uProgrammOrvel.h"

#include "editors/common/uDecimalField.h"
#include "editors/common/uDurationText.h"
#include "editors/common/uLineFields.h"
#include "editors/common/uListSelector.h"
#include "editors/common/uPageFields.h"
#include "editors/fourloop/uFourLoopPage.h"

#include "ui_uProgrammOrvel.h"

#include "controls/umEdit.h"
#include "core/uBytes.h"
#include "core/uOrvelLayout.h"
#include "core/uPageRules.h"
#include "platform/widgets/uPageControl.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <cstring>
#include <utility>

namespace zorkan {

using namespace orvel;

namespace {

// Byte 6 (zone bits: ConfirmationZoneBits).
constexpr std::uint8_t kConfirmationTimeMask = 0x0F;
constexpr std::uint8_t kConfirmationKeptBits = 0xC0;
constexpr int kConfirmationItems = 16;
// Byte 16.
// Byte 18: a value outside 0-15 shows as the default split.
constexpr int kLastKeySplit = 15;
constexpr int kDefaultKeySplit = 8;

// Relay byte, bits 4-7.
constexpr int kRelayModeDisabled = 0;
constexpr int kRelayModeByAlert = 1;
constexpr int kRelayModeByKeyPCN = 4;
constexpr int kRelayModeBySmokePowerReset = 8;

// Byte 6 bits 4 and 5.
std::array<TBitField, 2> ConfirmationZoneBits(const ::Ui::TfrmProgramOrvelForm& ui) {
    return {{{ui.chkConfirmationButtonZone1, 4}, {ui.chkConfirmationButtonZone2, 5}}};
}

} // namespace

QString DelayItemText(int index, bool verification) {
    if (index == 0)
        return verification ? QStringLiteral("Без верификации") : QStringLiteral("Без задержки");
    return DurationText(index * 15);
}

// The index is the value kept in bits 0-3 of the confirmation byte, so the item order is part of
// the record format. Index 3 gives the text for 45 s, the last index, 15, for 225 s.
QString ConfirmationTimeItemText(int index) {
    if (index == 0)
        return QStringLiteral("Кнопка не используется");
    // The panel's own list carries a trailing space on this one item.
    if (index == 8)
        return QStringLiteral("Время подтверждения 2 мин. ");
    return QStringLiteral("Время подтверждения ") + DurationText(index * 15);
}

namespace {

class TOrvelDevicePage : public TProgramPage {
public:
    TOrvelDevicePage(TPageContext& context, ::Ui::TfrmProgramOrvelForm& ui)
        : TProgramPage(context), ui_(ui) {
        SetCleanUpBytes({{kAccessCode, kAccessCode + kAccessCodeSize - 1},
                         {kConfirmationButton, kConfirmationButton},
                         {kLineCode, kOwnerKeySplit}});
        ui_.nebxAccessCode->SetValidChars(QStringLiteral("0123456789"));
        ui_.nebxAccessCode->setMaxLength(4);
        accessCode_ = new TDecimalField(ui_.nebxAccessCode, kAccessCode, kAccessCodeSize,
                                        TDecimalField::TStore::ShowsPadded);
        ui_.ebxLineCode->SetMaxValue(255);
        ui_.ebxLineCode->setMaxLength(3);
        // This list opens on its first item.
        FillItems(ui_.cbxConfirmationButtonTime, kConfirmationItems, ConfirmationTimeItemText, 0);

        line_ = new TLineFields(LineControls(ui_), Guard(), ui_.pgDevice);
        fields_ = &BindFields(ui_.pgDevice, kDeviceFields);
        QObject::connect(
            ui_.cbxConfirmationButtonTime, &QComboBox::currentIndexChanged, ui_.pgDevice,
            Guard().UserChange([this](int index) { cbxConfirmationButtonTimeSelect(index); }));
        QObject::connect(ui_.udKeyToZone, &QSpinBox::valueChanged, ui_.pgDevice,
                         [this](int p) { ShowKeySplit(p); });
        DeclareRows();
    }

    QWidget* Widget() override { return ui_.pgDevice; }

protected:
    void ShowFields() override;
    void StoreFields() override;

private:
    void DeclareRows();
    void ShowKeySplit(int p);
    void cbxConfirmationButtonTimeSelect(int index);
    void EnableConfirmationZones(bool on);

    ::Ui::TfrmProgramOrvelForm& ui_;
    TDecimalField* accessCode_ = nullptr;
    TLineFields* line_ = nullptr;
    TBoundFields* fields_ = nullptr;
};

// Relays and sounders: a click in either list stores and shows both.
class TOrvelOutputPage : public TProgramPage {
public:
    TOrvelOutputPage(TPageContext& context, ::Ui::TfrmProgramOrvelForm& ui)
        : TProgramPage(context), ui_(ui) {
        // The relay modes; the rest of bytes 11-15 is bound.
        SetCleanUpBytes({{kRelays, kRelays + kRelayCount - 1, 0xF0}});
        FillItems(ui_.cbxSyreneMode, 256, fourloop::SoundingTimeItemText, 0);
        ui_.lbxRelayList->addItems({QStringLiteral("Реле  № 1"), QStringLiteral("Реле  № 2")});
        ui_.lbxAlarmDeviceList->addItems({QStringLiteral("Зуммер"), QStringLiteral("Сирена")});

        QObject::connect(ui_.rbRelayModeDisabled, &QAbstractButton::toggled,
                         ui_.pgRelaysAndSounders,
                         Guard().UserCheck([this] { EnableRelayEvents(false); }));
        for (QRadioButton* radio :
             {ui_.rbRelayModeByAlert, ui_.rbRelayModeByKeyPCN, ui_.rbRelayModeBySmokePowerReset})
            QObject::connect(radio, &QAbstractButton::toggled, ui_.pgRelaysAndSounders,
                             Guard().UserCheck([this] { EnableRelayEvents(true); }));
        relays_ = AddList(
            ui_.lbxRelayList,
            [this](int relay) {
                StoreRelay(relay);
                StoreSound(sounders_->Shown());
            },
            [this](int) { ShowBoth(); });
        sounders_ = AddList(
            ui_.lbxAlarmDeviceList,
            [this](int device) {
                StoreRelay(relays_->Shown());
                StoreSound(device);
            },
            [this](int) { ShowBoth(); });
        for (QWidget* mode : {ui_.rbRelayModeDisabled, ui_.rbRelayModeByAlert,
                              ui_.rbRelayModeByKeyPCN, ui_.rbRelayModeBySmokePowerReset})
            DeclareRow(mode, QStringLiteral("Режим работы реле"), {}, relays_);
        relayFields_ = &BindFields(ui_.pgRelaysAndSounders, kRelayFields, relays_);
        soundFields_ = &BindFields(ui_.pgRelaysAndSounders, kSounderFields, sounders_);
        fields_ = &BindFields(ui_.pgRelaysAndSounders, kOutputPageFields);
    }

    QWidget* Widget() override { return ui_.pgRelaysAndSounders; }
    const TListSelector* RelayList() const { return relays_; }
    const TListSelector* SoundList() const { return sounders_; }

private:
    void ShowBoth() {
        ShowRelay();
        ShowSound();
    }
    void ShowRelay();
    void StoreRelay(int relay);
    void ShowSound();
    void StoreSound(int device);
    void EnableRelayEvents(bool on);

    ::Ui::TfrmProgramOrvelForm& ui_;
    TListSelector* relays_ = nullptr;
    TListSelector* sounders_ = nullptr;
    TBoundFields* relayFields_ = nullptr;
    TBoundFields* soundFields_ = nullptr;
    TBoundFields* fields_ = nullptr;
};

} // namespace

TfrmProgramOrvelForm::TfrmProgramOrvelForm(IProgramHost& host, QWidget* parent)
    : TProgramFrame(host, ptOrvel, parent), ui(std::make_unique<::Ui::TfrmProgramOrvelForm>()) {
    ui->setupUi(Content());
    setObjectName(QStringLiteral("frmProgramOrvelForm"));
    setWindowTitle(QStringLiteral("Режим программирования - Орвел"));

    // These lists open on their first item.
    const auto delayText = [](int i) { return DelayItemText(i, false); };
    FillItems(ui->cbxExitDelayList, fourloop::kDelayItems, delayText, 0);
    FillItems(ui->cbxEnterDelayList, fourloop::kDelayItems, delayText, 0);

    TPageTable pages;
    pages.push_back(std::make_unique<TOrvelDevicePage>(PageContext(), *ui));
    auto loops = std::make_unique<fourloop::TLoopPage>(PageContext(), ui->pgLoops,
                                                       fourloop::LoopControls(*ui), DelayItemText,
                                                       kLoopDelayFields, QString());
    loops_ = loops.get();
    pages.push_back(std::move(loops));
    auto outputs = std::make_unique<TOrvelOutputPage>(PageContext(), *ui);
    relayList_ = outputs->RelayList();
    soundList_ = outputs->SoundList();
    pages.push_back(std::move(outputs));
    AddKeyListPages(pages, PageContext(),
                    {ui->vleMasterKeyList, ui->vleGZKeyList, ui->vleElectricKeyList}, kKeyLists);
    InitFrame(ui->pgcOrvelProgramMode, std::move(pages));
}

// Defined here because deleting the form needs its complete class, which the header only declares.
TfrmProgramOrvelForm::~TfrmProgramOrvelForm() = default;

int TfrmProgramOrvelForm::ShownLoop() const {
    return loops_->ShownLoop();
}

int TfrmProgramOrvelForm::ShownRelay() const {
    return relayList_->Shown();
}

int TfrmProgramOrvelForm::ShownSoundDevice() const {
    return soundList_->Shown();
}

// ---- Device page ----

void TOrvelDevicePage::ShowFields() {
    const auto r = Record();
    const TCouplingGuard::THold filling(Guard());

    accessCode_->Show(r);

    const int split = r[kOwnerKeySplit] > kLastKeySplit ? kDefaultKeySplit : r[kOwnerKeySplit];
    ui_.udKeyToZone->setValue(split);
    ShowKeySplit(split);

    line_->Show(DirectionNumberToShown(r[kLineCode]));
    fields_->Show(r);

    const std::uint8_t button = r[kConfirmationButton];
    const int time = button & kConfirmationTimeMask;
    ui_.cbxConfirmationButtonTime->setCurrentIndex(time);
    if (time != 0) {
        EnableConfirmationZones(true);
        ShowBits(button, ConfirmationZoneBits(ui_));
    } else {
        ui_.chkConfirmationButtonZone1->setChecked(false);
        ui_.chkConfirmationButtonZone2->setChecked(false);
        EnableConfirmationZones(false);
    }
}

void TOrvelDevicePage::StoreFields() {
    const auto r = Record();
    const TCouplingGuard::THold storing(Guard());

    // A code whose halves are not decimal digits shows as hex characters and is kept
    // until a decimal code is entered.
    accessCode_->Store(r);

    r[kOwnerKeySplit] = static_cast<std::uint8_t>(ui_.udKeyToZone->value());

    if (ui_.ebxLineCode->text().isEmpty())
        ui_.ebxLineCode->setText(QStringLiteral("0"));
    r[kLineCode] = DirectionNumberToStored(ui_.ebxLineCode->Value());

    fields_->Store(r);

    // A confirmation time survives only together with at least one zone.
    if (!ui_.chkConfirmationButtonZone1->isChecked() &&
        !ui_.chkConfirmationButtonZone2->isChecked()) {
        EnableConfirmationZones(false);
        ui_.cbxConfirmationButtonTime->setCurrentIndex(0);
    }
    const auto button = static_cast<std::uint8_t>((r[kConfirmationButton] & kConfirmationKeptBits) |
                                                  ui_.cbxConfirmationButtonTime->currentIndex());
    r[kConfirmationButton] = StoreBits(button, ConfirmationZoneBits(ui_));
}

void TOrvelDevicePage::DeclareRows() {
    const QString button = QStringLiteral("Параметры кнопки подтверждения снятия");
    const QString zones = QStringLiteral("\"Кнопка подтверждения снятия - зона\"");
    const QString line = QStringLiteral("Линия связи с АСОС \"Алеся\"");
    DeclareRow(ui_.nebxAccessCode, QStringLiteral("Код доступа к прибору"),
               QStringLiteral("Идентификация"));
    // Named by ShowKeySplit: the label beside it shows the first zone's keys.
    DeclareRow(ui_.udKeyToZone, {}, QStringLiteral("Разбиение ключей \"Хозяин\" на две зоны"));
    DeclareRow(ui_.chkConfirmationButtonZone1, QStringLiteral("Кнопка подтверждения для зоны 1"),
               zones);
    DeclareRow(ui_.chkConfirmationButtonZone2, QStringLiteral("Кнопка подтверждения для зоны 2"),
               zones);
    DeclareRow(ui_.cbxConfirmationButtonTime, QStringLiteral("Время подтверждения"), button);
    for (QWidget* mode : {ui_.rbtnStandAloneMode, ui_.rbtnALESYAMode})
        DeclareRow(mode, QStringLiteral("Режим функционирования"));
    DeclareRow(ui_.ebxLineCode, QStringLiteral("Код линии АСОС \"Алеся\""), line);
    DeclareRow(ui_.chkNotCodeLineType, QStringLiteral("Линия не кодовая (типа КН)"), line);
    ShowKeySplit(ui_.udKeyToZone->value());
}

void TOrvelDevicePage::EnableConfirmationZones(bool on) {
    SetEnabled({ui_.chkConfirmationButtonZone1, ui_.chkConfirmationButtonZone2}, on);
}

void TOrvelDevicePage::ShowKeySplit(int p) {
    const QString first = p == 0 ? QStringLiteral("№ 0") : QStringLiteral("№№ 0 - %1").arg(p);
    QString second;
    if (p == 15)
        second = QStringLiteral(" - ");
    else if (p == 14)
        second = QStringLiteral("№ 15");
    else
        second = QStringLiteral("№№ %1 - 15").arg(p + 1);
    ui_.lblKeysFirstZone->setText(first);
    ui_.lblKeysSecondZone->setText(second);
    RenameRow(ui_.udKeyToZone, QStringLiteral("Разбиение ключей \"Хозяин\" на две зоны"), first);
}

// Zones left ticked at time 0 would be stored without a time. A nonzero time just enables the
// boxes; unless one is ticked, the next store takes the time back to 0.
void TOrvelDevicePage::cbxConfirmationButtonTimeSelect(int index) {
    if (index == 0) {
        ui_.chkConfirmationButtonZone1->setChecked(false);
        ui_.chkConfirmationButtonZone2->setChecked(false);
    }
    EnableConfirmationZones(index != 0);
}

// ---- Relay and sounder page ----

void TOrvelOutputPage::EnableRelayEvents(bool on) {
    SetEnabled(
        {ui_.chkEventForLoop1, ui_.chkEventForLoop2, ui_.chkEventForLoop3, ui_.chkEventForLoop4},
        on);
}

void TOrvelOutputPage::ShowRelay() {
    const auto r = Record();
    const TCouplingGuard::THold filling(Guard());
    const int relay = std::max(ui_.lbxRelayList->currentRow(), 0);
    ui_.gbxRelaySettings->setTitle(QStringLiteral(" Параметры реле № %1 ").arg(relay + 1));
    EnableRelayEvents(true);
    const std::uint8_t value = r[kRelays + static_cast<std::size_t>(relay)];
    switch (value >> 4) {
    case kRelayModeByAlert:
        ui_.rbRelayModeByAlert->setChecked(true);
        break;
    case kRelayModeByKeyPCN:
        ui_.rbRelayModeByKeyPCN->setChecked(true);
        break;
    case kRelayModeBySmokePowerReset:
        ui_.rbRelayModeBySmokePowerReset->setChecked(true);
        break;
    default:
        ui_.rbRelayModeDisabled->setChecked(true);
        EnableRelayEvents(false);
        break;
    }
    relayFields_->Show(r, relay);
}

void TOrvelOutputPage::StoreRelay(int relay) {
    if (relay < 0 || relay >= kRelayCount)
        return;
    int mode = kRelayModeDisabled;
    if (ui_.rbRelayModeByAlert->isChecked())
        mode = kRelayModeByAlert;
    else if (ui_.rbRelayModeByKeyPCN->isChecked())
        mode = kRelayModeByKeyPCN;
    else if (ui_.rbRelayModeBySmokePowerReset->isChecked())
        mode = kRelayModeBySmokePowerReset;
    const auto r = Record();
    r[kRelays + static_cast<std::size_t>(relay)] = static_cast<std::uint8_t>(mode << 4);
    relayFields_->Store(r, relay);
}

void TOrvelOutputPage::ShowSound() {
    const auto r = Record();
    const TCouplingGuard::THold filling(Guard());
    const int device = std::max(ui_.lbxAlarmDeviceList->currentRow(), 0);
    const bool siren = device == 1;
    ui_.gbxSoundSettings->setTitle(siren ? QStringLiteral("  Настройки сирены ")
                                         : QStringLiteral(" Настройки зуммера "));
    ui_.gbxSoundMode->setTitle(siren ? QStringLiteral(" Режим работы сирены ")
                                     : QStringLiteral(" Режим работы зуммера "));
    const QString cutOff =
        siren ? QStringLiteral("Неисправность пож. шлейфов") : QStringLiteral("Обрыв сирены");
    ui_.chkLoopCutOffMode->setText(cutOff);
    // The rows read as the retitled boxes.
    const QString mode =
        siren ? QStringLiteral("Режим работы сирены") : QStringLiteral("Режим работы зуммера");
    const QString alerts =
        siren ? QStringLiteral("Настройки сирены") : QStringLiteral("Настройки зуммера");
    for (const TBoundFields::TBinding& b : soundFields_->Bindings()) {
        const bool modeRow = std::strcmp(b.field->group, field::kSounderMode) == 0;
        RenameRow(b.control, modeRow ? mode : alerts,
                  b.control == ui_.chkLoopCutOffMode ? cutOff : QString::fromUtf8(b.field->label));
    }
    fields_->Show(r);
    soundFields_->Show(r, device);
}

void TOrvelOutputPage::StoreSound(int device) {
    if (device < 0 || device >= kSounderCount)
        return;
    const auto r = Record();
    soundFields_->Store(r, device);
    fields_->Store(r);
}

} // namespace zorkan
