/*
 * Builds the Melorn programming window, whose pages show and store parts of one shared byte
 * record. The constructor fills the delay lists, creates the pages over the generated controls and
 * hands them to the frame. Bytes 6, 16 and 29 hold settings of more than one page or bits with no
 * control, so the stores work by masks and bits. The device page's mode buttons drive the
 * notification page, which takes the mode from those buttons and not from the record. A coupling
 * guard is held while controls are filled, so that filling is told apart from the user's own
 * changes.
 */
#include "editors/fourloop/uProgrammMelorn.h"

#include "editors/common/uDecimalField.h"
#include "editors/common/uDurationText.h"
#include "editors/common/uListSelector.h"
#include "editors/common/uPageFields.h"
#include "editors/fourloop/uFourLoopPage.h"

#include "ui_uProgrammMelorn.h"

#include "controls/umEdit.h"
#include "core/uBytes.h"
#include "core/uMelornLayout.h"
#include "platform/widgets/uPageControl.h"

#include <QStringList>
#include <algorithm>
#include <array>
#include <initializer_list>
#include <map>

namespace zorkan {

using namespace melorn;

namespace {

// Relays are numbered 1-5 on screen and 0-4 in the code, the list row being the index.
constexpr int kRelayCount = 5;
constexpr int kRelay5 = 4; // the relay without a byte of its own
// Indexes 0-4: not used, 15, 30, 60 and 120 s. The nibble that holds the index can go up to 15, so
// a record may carry a time the list has no item for.
constexpr int kConfirmationItems = 5;
// The last index, 63, stands for 63 x 30 = 1890 s.
constexpr int kSoundingItems = 64;

// Byte 16.
constexpr unsigned kRelay1BatteryLowBit = 0;
constexpr unsigned kLoopAutorepairBit = 2;
// Byte 16 is shared by three pages; each page's clean-up takes its own bits from a new
// record, the bound ones with its fields. Besides those, the device page's takes relay 1
// "Разряд АКБ" (its loop auto-repair bit stays), the notification page's the device
// page's loop auto-repair.
constexpr std::uint8_t kDevicePageFlags = 1u << kRelay1BatteryLowBit;
constexpr std::uint8_t kAlarmSystemPageFlags = 1u << kLoopAutorepairBit;
// Byte 6.
constexpr std::uint8_t kConfirmationDefaultBits = 0x04; // the new record's; no control shows it
// Carried over from the record when the relay page rebuilds byte 6 from its controls.
constexpr std::uint8_t kConfirmationKeptBits = 0x08;
// Byte 30: bits no control shows; every store of the device page clears them.
constexpr std::uint8_t kUnusedAdditionalFlags = 0x0E;
// Byte 29.
constexpr std::uint8_t kModeCodeMask = 0x07;
// Byte 29 is shared: the device page writes the mode code in bits 0-2, the notification page these
// three, so each must leave the other's bits alone.
constexpr std::uint8_t kNotificationFlags = 0xE0; // bits 5-7
constexpr unsigned kTwoObjectNumbersBit = 5;
// Set for the PC512 station type, clear for CMS; the two buttons share this one bit.
constexpr unsigned kPC512Bit = 6;
constexpr unsigned kTwoFrequenciesBit = 7;

// The checked mode button; omNone when none is checked.
enum TOperatingMode { omNone, omStandAlone, omPIMA, omRF, omMAYAK };

// Ties a mode button to the code kept in bits 0-2 of byte 29.
struct TModeCode {
    TOperatingMode mode;
    std::uint8_t code;
};
// The codes are not consecutive: 3 and 5-7 match no entry and so select no button. omNone has no
// entry either, and the device page relies on that when it indexes its buttons by mode.
constexpr std::array<TModeCode, 4> kModeCodes{{
    {omStandAlone, 0},
    {omPIMA, 1},
    {omRF, 2},
    {omMAYAK, 4},
}};

// Relay mode buttons and their codes; a code means one button on relays 1-2 and
// another on relays 3-4.
enum TRelayPair : unsigned { rpFirst = 1, rpSecond = 2, rpBoth = 3 };
// `pairs` is a mask of TRelayPair values, tested with &: rpBoth (3) matches either pair, rpFirst
// (1) only relays 1-2.
struct TRelayMode {
    QRadioButton* button;
    std::uint8_t code;
    unsigned pairs;
};
// Codes 1 and 2 appear twice, so a code has to be looked up together with the relay's pair. Code 2
// is "by failure" on relays 1-2 and "by battery low" on relays 3-4.
std::array<TRelayMode, 7> RelayModes(const ::Ui::TfrmProgramMelornForm& ui) {
    return {{{ui.rbRelayModeDisabled, 0, rpBoth},
             {ui.rbRelayModeByAlert, 1, rpFirst},
             {ui.rbRelayModeByFailure, 2, rpFirst},
             {ui.rbRelayModeBySetOnGuard, 1, rpSecond},
             {ui.rbRelayModeByBatteryLow, 2, rpSecond},
             {ui.rbRelayModeByKeyPCN, 4, rpBoth},
             {ui.rbRelayModeBySmokePowerReset, 8, rpBoth}}};
}
// Takes the zero-based index. Relay 5 would fall into the second pair, so callers must sort it out
// before they rely on the result.
TRelayPair PairOf(int relay) {
    return relay < 2 ? rpFirst : rpSecond;
}

// Entry and Verification are two wordings of the same list, chosen by the loop type; Exit has a
// list of its own.
enum class TDelayForm { Entry, Verification, Exit };

// Index k stands for k x 15 s.
QString DelayItemText(int index, TDelayForm form) {
    // Exit leaves the switch for the shared return below, so every path returns a text. Index 3
    // gives 45 s in each form.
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
    // Index 0 must be tested first, since it would shift by -1. Index 4 gives 15 << 3 = 120 s.
    return index == 0 ? QStringLiteral("Кнопка не используется")
                      : QStringLiteral("Время подтверждения ") + DurationText(15 << (index - 1));
}

// An index the list has no item for leaves it with no selection.
void ShowIndex(QComboBox* list, int index) {
    // With the five confirmation items a stored time of 7 gives -1, which the store later reads as
    // "keep what the record has".
    list->setCurrentIndex(index < list->count() ? index : -1);
}

// The two-digit decimal boxes: box, first byte, bytes.
struct TDecimalBox {
    QLineEdit* box;
    std::size_t offset;
    std::size_t count;
};

// Reads the buttons and not byte 29, so a mode the user has just picked counts before it is
// stored.
TOperatingMode CheckedMode(const ::Ui::TfrmProgramMelornForm& ui) {
    if (ui.rbtnStandAloneMode->isChecked())
        return omStandAlone;
    if (ui.rbtnPIMAMode->isChecked())
        return omPIMA;
    if (ui.rbtnRFMode->isChecked())
        return omRF;
    if (ui.rbtnMAYAKMode->isChecked())
        return omMAYAK;
    return omNone;
}

// A page's two-digit decimal boxes by their first byte.
class TDecimalBoxes {
public:
    TDecimalBoxes(std::initializer_list<TDecimalBox> boxes) {
        // The offset is the key, and emplace ignores a second entry with the same one, so offsets
        // must be unique within a page. One box may still appear under two offsets, as the packet
        // box does.
        for (const TDecimalBox& d : boxes)
            fields_.emplace(d.offset, new TDecimalField(d.box, d.offset, d.count));
    }
    // An offset missing from the page's table makes at() throw std::out_of_range.
    TDecimalField& operator[](std::size_t offset) const { return *fields_.at(offset); }

private:
    std::map<std::size_t, TDecimalField*> fields_; // owned by their boxes
};

// The notification system; the device page's mode decides what it shows.
class TMelornAlarmSystemPage : public TProgramPage {
public:
    TMelornAlarmSystemPage(TPageContext& context, ::Ui::TfrmProgramMelornForm& ui)
        : TProgramPage(context), ui_(ui), decimals_(Boxes(ui)) {
        // The bit the new record sets in byte 6 (the relay page's) goes with this clean-up.
        // Bytes 17-25 but the bound autotest time.
        SetCleanUpBytes({{kStationNumber, kAutoTestTime - 1},
                         {kAutoTestTime + 1, kRFPacketsRepeat},
                         {kFlags, kFlags, kAlarmSystemPageFlags},
                         {kConfirmationButton, kConfirmationButton, 0, kConfirmationDefaultBits}});
        FillItems(ui_.cbxSyreneMode, kSoundingItems, fourloop::SoundingTimeItemText);
        DeclareRow(ui_.nebxStationNumber, QStringLiteral("Номер станции"));
        DeclareRow(ui_.nebxDeviceNumber, QStringLiteral("Номер прибора"));
        DeclareRow(ui_.umNumberPackets, QStringLiteral("Количество посылок"));
        DeclareRow(ui_.umRFPacketsRepeat, QStringLiteral("Количество повторов в посылке (RF)"));
        DeclareRow(ui_.umRepeatAlarmTime,
                   QStringLiteral("Время повтора тревожного сообщения (PIMA)"));
        // Both buttons edit one setting, so they are declared under the same row name.
        for (QWidget* type : {ui_.rbPC512Type, ui_.rbCMSType})
            DeclareRow(type, QStringLiteral("Тип приемной станции (PIMA)"));
        DeclareRow(ui_.chk2ObjectNumber, QStringLiteral("Разделение на 2 объектовых номера"));
        DeclareRow(ui_.chk2FrequencyAtOnce,
                   QStringLiteral("Передача сообщения на двух частотах попеременно"));
        // Two bound sets because they follow different rules: this one is shown and stored in
        // every mode, the notifying one is skipped in stand-alone mode.
        fields_ = &BindFields(ui_.pgAlarmSystemPage, kAlarmSystemFields);
        notifying_ = &BindFields(ui_.pgAlarmSystemPage, kNotifyingFields);
    }

    QWidget* Widget() override { return ui_.pgAlarmSystemPage; }

    // Enable rules of the page for the mode, then the show.
    void ApplyOperatingMode(TOperatingMode mode);

protected:
    void ShowFields() override;
    void StoreFields() override;

private:
    // Runs while decimals_ is being initialised, so the limits and valid characters are in place
    // before a value is shown.
    static TDecimalBoxes Boxes(const ::Ui::TfrmProgramMelornForm& ui) {
        ui.umAutoTestTime->SetMaxValue(120);
        ui.umNumberPackets->SetMaxValue(20);
        ui.umRFPacketsRepeat->SetMaxValue(30);
        ui.umRepeatAlarmTime->SetMaxValue(30);
        ui.nebxStationNumber->SetValidChars(QStringLiteral("0123456789"));
        ui.nebxDeviceNumber->SetMaxValue(0);
        // The packet box shows byte 22 or byte 24 by the mode.
        return {{ui.nebxStationNumber, kStationNumber, 2},
                {ui.nebxDeviceNumber, kDeviceNumber, 2},
                {ui.umNumberPackets, kPacketCount, 1},
                {ui.umNumberPackets, kRFPacketCount, 1},
                {ui.umRepeatAlarmTime, kRepeatAlarmTime, 1},
                {ui.umRFPacketsRepeat, kRFPacketsRepeat, 1}};
    }

    ::Ui::TfrmProgramMelornForm& ui_;
    TDecimalBoxes decimals_;
    TBoundFields* fields_ = nullptr;
    TBoundFields* notifying_ = nullptr;
};

// Edits the access code, the operating mode and the bound device fields. It refreshes the
// notification page after each show and when the user picks a mode, so that page has to exist
// before this one is built.
class TMelornDevicePage : public TProgramPage {
public:
    TMelornDevicePage(TPageContext& context, ::Ui::TfrmProgramMelornForm& ui,
                      TMelornAlarmSystemPage& alarmSystem)
        : TProgramPage(context), ui_(ui), alarmSystem_(alarmSystem), decimals_(Boxes(ui)) {
        // Ranges include both ends, hence the - 1. Of byte 16 only the masked bit is taken, as
        // other pages own the rest.
        SetCleanUpBytes(
            {{kAccessCode, kAccessCode + kAccessCodeSize - 1}, {kFlags, kFlags, kDevicePageFlags}});
        // The mode decides the notification page.
        const std::array<std::pair<QRadioButton*, TOperatingMode>, 4> modeButtons{{
            {ui_.rbtnStandAloneMode, omStandAlone},
            {ui_.rbtnPIMAMode, omPIMA},
            {ui_.rbtnRFMode, omRF},
            {ui_.rbtnMAYAKMode, omMAYAK},
        }};
        // The mode is captured through an initialiser because a lambda cannot capture a structured
        // binding by plain name before C++20. With the page widget as context, the connection ends
        // when that widget is destroyed.
        for (const auto& [button, mode] : modeButtons)
            QObject::connect(
                button, &QAbstractButton::toggled, ui_.pgDevicePage,
                Guard().UserCheck([this, mode = mode] { alarmSystem_.ApplyOperatingMode(mode); }));
        DeclareRows();
        fields_ = &BindFields(ui_.pgDevicePage, kDeviceFields);
    }

    QWidget* Widget() override { return ui_.pgDevicePage; }

protected:
    void ShowFields() override;
    void StoreFields() override;

private:
    void DeclareRows() {
        DeclareRow(ui_.nebxAccessCode, QStringLiteral("Код доступа к прибору"),
                   QStringLiteral("Идентификация"));
        for (QWidget* mode :
             {ui_.rbtnStandAloneMode, ui_.rbtnPIMAMode, ui_.rbtnRFMode, ui_.rbtnMAYAKMode})
            DeclareRow(mode, QStringLiteral("Режим функционирования"));
    }

    // Only the access code goes through decimals_; the three time boxes just get their upper
    // limits here.
    static TDecimalBoxes Boxes(const ::Ui::TfrmProgramMelornForm& ui) {
        ui.nebxAccessCode->SetValidChars(QStringLiteral("0123456789"));
        ui.nebxTimeControlBattery->SetMaxValue(20);
        ui.nebxTimeAbsendControlPower->SetMaxValue(30);
        ui.nebxTimeAbsendControlTamper->SetMaxValue(10);
        return {
            {ui.nebxAccessCode, kAccessCode, kAccessCodeSize},
        };
    }

    ::Ui::TfrmProgramMelornForm& ui_;
    TMelornAlarmSystemPage& alarmSystem_;
    TDecimalBoxes decimals_;
    TBoundFields* fields_ = nullptr;
};

// Relays with the disarm confirmation button (byte 6).
class TMelornRelayPage : public TProgramPage {
public:
    TMelornRelayPage(TPageContext& context, ::Ui::TfrmProgramMelornForm& ui)
        : TProgramPage(context), ui_(ui) {
        // The relay modes; the loop events and relay 5 are bound.
        SetCleanUpBytes({{kConfirmationButton, kConfirmationButton},
                         {kRelays, kRelays + kRelayBytes - 1, 0xF0}});
        FillItems(ui_.cbxConfirmationButtonTime, kConfirmationItems, ConfirmationTimeItemText);
        // Rows are added in relay order, because the row number is used directly as the relay
        // index.
        for (int n = 1; n <= kRelayCount; ++n)
            ui_.lbxRelayList->addItem(QStringLiteral("Реле  № %1").arg(n));
        // The relay 1 rule also runs while the page is filled.
        for (QAbstractButton* button : {static_cast<QAbstractButton*>(ui_.rbRelayModeByBatteryLow),
                                        static_cast<QAbstractButton*>(ui_.chkEventForLoop1),
                                        static_cast<QAbstractButton*>(ui_.chkEventForLoop2),
                                        static_cast<QAbstractButton*>(ui_.chkEventForLoop3),
                                        static_cast<QAbstractButton*>(ui_.chkEventForLoop4)})
            QObject::connect(button, &QAbstractButton::toggled, ui_.pgRelayPage,
                             [this](bool checked) {
                                 if (checked)
                                     SetPageChanged();
                             });
        // Goes through the guard, unlike the connections above, since showing a record sets the
        // zone boxes itself.
        QObject::connect(
            ui_.cbxConfirmationButtonTime, &QComboBox::currentIndexChanged, ui_.pgRelayPage,
            Guard().UserChange([this](int index) { cbxConfirmationButtonTimeChange(index); }));
        // The store is given the relay to write, while the show takes the current row itself. The
        // rows declared below with relays_ depend on this list, so it must be made before them.
        relays_ = AddList(
            ui_.lbxRelayList, [this](int relay) { StoreRelay(relay); },
            [this](int) { ShowRelay(); });
        for (const auto& m : RelayModes(ui_))
            DeclareRow(m.button, QStringLiteral("Режим работы реле"), {}, relays_);
        DeclareRow(ui_.cbxConfirmationButtonTime, QStringLiteral("Время подтверждения"),
                   QStringLiteral("Параметры кнопки подтверждения снятия"), relays_);
        const QString zones = QStringLiteral("Соответствие \"кнопка подтверждения снятия - зона\"");
        for (QCheckBox* zone : {ui_.chkConfirmationButtonZone1, ui_.chkConfirmationButtonZone2})
            DeclareRow(zone, zone->text(), zones, relays_);
        fields_ = &BindFields(ui_.pgRelayPage, kRelayFields, relays_);
        relay5_ = &BindFields(ui_.pgRelayPage, kRelay5Fields, relays_);
    }

    QWidget* Widget() override { return ui_.pgRelayPage; }
    // Set once the constructor has run; the window keeps the pointer to report the shown relay.
    const TListSelector* RelayList() const { return relays_; }

private:
    void ShowRelay();
    void StoreRelay(int relay);
    void ApplyRelayEnableRules(int relay);
    void ShowConfirmationButton();
    void StoreConfirmationButton();
    void cbxConfirmationButtonTimeChange(int index);
    void SetPageChanged();

    ::Ui::TfrmProgramMelornForm& ui_;
    TListSelector* relays_ = nullptr;
    TBoundFields* fields_ = nullptr;
    TBoundFields* relay5_ = nullptr;
};

} // namespace

TfrmProgramMelornForm::TfrmProgramMelornForm(IProgramHost& host, QWidget* parent)
    : TProgramFrame(host, ptMelorn, parent), ui(std::make_unique<::Ui::TfrmProgramMelornForm>()) {
    // Creates the controls, so it must come before the lists are filled and the pages built, which
    // take pointers to them.
    ui->setupUi(Content());
    setObjectName(QStringLiteral("frmProgramMelornForm"));
    setWindowTitle(QStringLiteral("Режим программирования - Мелорн "));

    FillItems(ui->cbxEnterDelayList, kDelayItems,
              [](int i) { return DelayItemText(i, TDelayForm::Entry); });
    FillItems(ui->cbxExitDelayList, kDelayItems,
              [](int i) { return DelayItemText(i, TDelayForm::Exit); });

    // Built first because the device page keeps a reference to it, but added to the table after
    // the relay page. Moving the unique_ptr does not move the page, so the reference stays valid.
    auto alarmSystem = std::make_unique<TMelornAlarmSystemPage>(PageContext(), *ui);
    TPageTable pages;
    pages.push_back(std::make_unique<TMelornDevicePage>(PageContext(), *ui, *alarmSystem));
    auto loops = std::make_unique<fourloop::TLoopPage>(
        PageContext(), ui->pgLoopPage, fourloop::LoopControls(*ui),
        [](int i, bool verification) {
            return DelayItemText(i, verification ? TDelayForm::Verification : TDelayForm::Entry);
        },
        kLoopDelayFields, QStringLiteral("Свойства шлейфа"));
    // Taken before the move, which leaves `loops` null.
    loops_ = loops.get();
    pages.push_back(std::move(loops));
    auto relays = std::make_unique<TMelornRelayPage>(PageContext(), *ui);
    relayList_ = relays->RelayList();
    pages.push_back(std::move(relays));
    pages.push_back(std::move(alarmSystem));
    AddKeyListPages(pages, PageContext(),
                    {ui->vleMasterKeyList, ui->vleGZKeyList, ui->vleElectricKeyList}, kKeyLists);
    // Comes last, as it takes over the finished page table.
    InitFrame(ui->pgcMelornProgramMode, std::move(pages));
}

// Defined here, where the generated Ui class is complete, because unique_ptr needs the full type
// to delete it.
TfrmProgramMelornForm::~TfrmProgramMelornForm() = default;

void TfrmProgramMelornForm::FormActivate() {
    setWindowTitle(QStringLiteral("Режим программирования - Мелорн (версия 2.014)"));
}

int TfrmProgramMelornForm::ShownLoop() const {
    return loops_->ShownLoop();
}

int TfrmProgramMelornForm::ShownRelay() const {
    return relayList_->Shown();
}

// ---- Device page ----

void TMelornDevicePage::ShowFields() {
    const auto r = Record();
    {
        // Held only for this block, so that checking a mode button does not refresh the
        // notification page halfway through the fill.
        const TCouplingGuard::THold filling(Guard());
        decimals_[kAccessCode].Show(r);

        // An unknown mode code checks no button; the buttons keep their state.
        const std::array<QRadioButton*, 5> modeButtons{
            nullptr, ui_.rbtnStandAloneMode, ui_.rbtnPIMAMode, ui_.rbtnRFMode, ui_.rbtnMAYAKMode};
        // Only bits 0-2 are the mode: 0xE1 gives code 1, PIMA, whatever the notification flags
        // above it say.
        const std::uint8_t code = r[kOperatingMode] & kModeCodeMask;
        for (const auto& m : kModeCodes)
            if (m.code == code)
                modeButtons[m.mode]->setChecked(true);

        // Shows the remaining device fields while the guard is still held.
        fields_->Show(r);
    }
    // Called directly because toggled is not emitted when the right button was already checked,
    // yet the record behind the notification page may have changed.
    alarmSystem_.ApplyOperatingMode(CheckedMode(ui_));
}

void TMelornDevicePage::StoreFields() {
    const auto r = Record();
    decimals_[kAccessCode].Store(r);

    // Stays 0, the stand-alone code, when no mode button is checked.
    std::uint8_t code = 0;
    for (const auto& m : kModeCodes)
        if (m.mode == CheckedMode(ui_))
            code = m.code;
    // Bits 3-7 are kept: with 0xE1 in the record and RF checked, (0xE1 & 0xF8) | 2 gives 0xE2.
    r[kOperatingMode] = static_cast<std::uint8_t>((r[kOperatingMode] & ~kModeCodeMask) | code);

    fields_->Store(r);
    r[kAdditionalFlags] &= static_cast<std::uint8_t>(~kUnusedAdditionalFlags);
}

void TMelornAlarmSystemPage::ApplyOperatingMode(TOperatingMode mode) {
    // With no mode checked the page works as for МАЯК.
    const bool notifying = mode != omStandAlone;
    // The boxes below mean something to PIMA alone, and the repeat count further down to RF alone.
    const bool pima = mode == omPIMA;
    const bool rf = mode == omRF;
    SetEnabled({ui_.nebxStationNumber, ui_.lblStationNumber, ui_.nebxDeviceNumber,
                ui_.lblDeviceNumber, ui_.umAutoTestTime, ui_.lblAutoTestTime,
                ui_.chkAutoTestTimeInHours, ui_.umNumberPackets, ui_.lblNumberPackets},
               notifying);
    SetEnabled({ui_.umRepeatAlarmTime, ui_.lblRepeatAlarmTime, ui_.rbPC512Type, ui_.rbCMSType,
                ui_.chk2ObjectNumber},
               pima);
    SetEnabled({ui_.umRFPacketsRepeat, ui_.lblRFPacketsRepeat}, rf);
    SetEnabled({ui_.chk2FrequencyAtOnce, ui_.cbxSyreneMode}, true);
    // Reads the record again for the new mode, which also switches the packet box between bytes 22
    // and 24.
    ShowFields();
}

// ---- Relay page ----

void TMelornRelayPage::ApplyRelayEnableRules(int relay) {
    // Relays 1-4 have a byte with a mode and loop events; relay 5 has neither, only its own check
    // box.
    const bool byte = relay != kRelay5;
    const TRelayPair pair = PairOf(relay);
    // For relay 3 the pair is 2: "by alert" (pairs 1) is disabled, "by set on guard" (2) and
    // "disabled" (3) are enabled.
    for (const auto& m : RelayModes(ui_))
        m.button->setEnabled(byte && (m.pairs & pair) != 0);
    // Relay 1 also has "Разряд АКБ", held in byte 16.
    if (relay == 0)
        ui_.rbRelayModeByBatteryLow->setEnabled(true);
    SetEnabled(
        {ui_.chkEventForLoop1, ui_.chkEventForLoop2, ui_.chkEventForLoop3, ui_.chkEventForLoop4},
        byte);
    ui_.chkRelay5ByNoPower->setEnabled(!byte);
}

void TMelornRelayPage::ShowRelay() {
    const auto r = Record();
    {
        const TCouplingGuard::THold filling(Guard());
        // currentRow() is -1 with nothing selected; relay 1 is shown then.
        const int relay = std::max(ui_.lbxRelayList->currentRow(), 0);
        ui_.gbxRelaySettings->setTitle(QStringLiteral(" Параметры реле № %1 ").arg(relay + 1));
        ApplyRelayEnableRules(relay);
        const auto modes = RelayModes(ui_);
        // Relay 5 has no byte to read, so the mode buttons and event boxes are cleared of what the
        // previous relay left there.
        if (relay == kRelay5) {
            UncheckButtons({ui_.rbRelayModeDisabled, ui_.rbRelayModeByAlert,
                            ui_.rbRelayModeByKeyPCN, ui_.rbRelayModeByFailure,
                            ui_.rbRelayModeBySmokePowerReset, ui_.rbRelayModeBySetOnGuard,
                            ui_.rbRelayModeByBatteryLow});
            ShowBits(0, fourloop::RelayEventBits(ui_));
        } else {
            const std::uint8_t value = r[kRelays + static_cast<std::size_t>(relay)];
            QAbstractButton* mode = nullptr;
            // The flag in byte 16 is checked before the mode code, because "by battery low" on
            // relay 1 leaves a code of 0, which would otherwise show as "disabled".
            if (relay == 0 && TestBit(r[kFlags], kRelay1BatteryLowBit)) {
                mode = ui_.rbRelayModeByBatteryLow;
            } else {
                // The upper four bits are the code. A byte of 0x23 holds code 2, shown as "by
                // failure" on relay 2 and as "by battery low" on relay 3.
                for (const auto& m : modes)
                    if (m.code == value >> 4 && (m.pairs & PairOf(relay)) != 0)
                        mode = m.button;
            }
            if (mode != nullptr) {
                mode->setChecked(true);
            } else {
                // A code the panel does not know: no mode rather than another relay's.
                UncheckButtons({ui_.rbRelayModeDisabled, ui_.rbRelayModeByAlert,
                                ui_.rbRelayModeByKeyPCN, ui_.rbRelayModeByFailure,
                                ui_.rbRelayModeBySmokePowerReset, ui_.rbRelayModeBySetOnGuard,
                                ui_.rbRelayModeByBatteryLow});
            }
            fields_->Show(r, relay);
        }
        // Neither this check box nor the confirmation button depends on the selected relay, so
        // both are shown for every row.
        relay5_->Show(r);
        ShowConfirmationButton();
    }
    // Run once more after the fill, because toggled stays silent if the battery button was already
    // checked, and the loop events just shown would remain.
    SetPageChanged();
}

void TMelornRelayPage::StoreRelay(int relay) {
    if (relay < 0 || relay >= kRelayCount)
        return;
    const auto r = Record();
    if (relay == kRelay5) {
        relay5_->Store(r);
    } else {
        // Without a checked button the code stays 0, the one for "disabled".
        std::uint8_t code = 0;
        for (const auto& m : RelayModes(ui_))
            if (m.button->isChecked())
                code = m.code;
        const std::size_t offset = kRelays + static_cast<std::size_t>(relay);
        // Replaces the mode and keeps the event bits, which the bound fields then write: code 4
        // over 0x23 gives 0x43.
        std::uint8_t value = static_cast<std::uint8_t>(code << 4 | (r[offset] & 0x0F));
        if (relay == 0) {
            // The battery button carries code 2, which on relay 1 would read back as "by failure".
            // So its choice goes to byte 16 and the relay byte becomes 0; with another mode
            // checked the flag is cleared.
            const bool batteryLow = ui_.rbRelayModeByBatteryLow->isChecked();
            r[kFlags] = AssignBit(r[kFlags], kRelay1BatteryLowBit, batteryLow);
            if (batteryLow)
                value = 0;
        }
        r[offset] = value;
        fields_->Store(r, relay);
    }
    // The button belongs to no single relay, but shares the page and is stored along with
    // whichever relay is stored.
    StoreConfirmationButton();
}

void TMelornRelayPage::ShowConfirmationButton() {
    const std::uint8_t button = Record()[kConfirmationButton];
    // Bits 4-7 are the time index, bits 0 and 1 the zones: 0x31 means 60 s with zone 1. With a
    // time of 0 the zone boxes are shown unchecked and disabled, whatever their bits say.
    const int time = button >> 4;
    ShowIndex(ui_.cbxConfirmationButtonTime, time);
    const bool used = time > 0;
    SetEnabled({ui_.chkConfirmationButtonZone1, ui_.chkConfirmationButtonZone2}, used);
    ui_.chkConfirmationButtonZone1->setChecked(used && TestBit(button, 0));
    ui_.chkConfirmationButtonZone2->setChecked(used && TestBit(button, 1));
}

void TMelornRelayPage::StoreConfirmationButton() {
    const auto r = Record();
    const bool zone1 = ui_.chkConfirmationButtonZone1->isChecked();
    const bool zone2 = ui_.chkConfirmationButtonZone2->isChecked();
    // -1 means the record's time has no item in the list.
    int time = ui_.cbxConfirmationButtonTime->currentIndex();
    if (time < 0) {
        // A time the list cannot show stays until the user picks one.
        time = r[kConfirmationButton] >> 4;
    } else if (!zone1 && !zone2) {
        // A confirmation time is of no use without a zone.
        const TCouplingGuard::THold filling(Guard());
        // The controls are brought in line with what is stored, with the guard held because this
        // is not a choice of the user's.
        SetEnabled({ui_.chkConfirmationButtonZone1, ui_.chkConfirmationButtonZone2}, false);
        ui_.cbxConfirmationButtonTime->setCurrentIndex(0);
        time = 0;
    }
    // Rebuilds the byte around the kept bit: from 0x08, time index 3 and zone 2 alone give 0x08 |
    // 0x30 | 0x02 = 0x3A.
    std::uint8_t value = r[kConfirmationButton] & kConfirmationKeptBits;
    value = static_cast<std::uint8_t>(value | time << 4);
    value = AssignBit(value, 0, zone1);
    value = AssignBit(value, 1, zone2);
    r[kConfirmationButton] = value;
}

// Runs for the user's choice of a time. A negative index is no choice, so the zones stay as they
// are.
void TMelornRelayPage::cbxConfirmationButtonTimeChange(int index) {
    if (index < 0)
        return;
    // Without a time the zones are dropped, so that no zone bit is stored beside a time of 0.
    if (index == 0) {
        ui_.chkConfirmationButtonZone1->setChecked(false);
        ui_.chkConfirmationButtonZone2->setChecked(false);
    }
    SetEnabled({ui_.chkConfirmationButtonZone1, ui_.chkConfirmationButtonZone2}, index != 0);
}

// Called when the battery button or an event box becomes checked, and at the end of a show.
// Unchecking the boxes does not call it again, since the connections react only to checked ones.
void TMelornRelayPage::SetPageChanged() {
    // Relay 1 in "Разряд АКБ" has no loop events.
    if (ui_.rbRelayModeByBatteryLow->isChecked() && ui_.lbxRelayList->currentRow() == 0)
        ShowBits(0, fourloop::RelayEventBits(ui_));
}

// ---- Notification page ----

void TMelornAlarmSystemPage::ShowFields() {
    const auto r = Record();
    const TCouplingGuard::THold filling(Guard());
    const TOperatingMode mode = CheckedMode(ui_);
    // In stand-alone mode these boxes are not refreshed and keep their contents, disabled by
    // ApplyOperatingMode.
    if (mode != omStandAlone) {
        decimals_[kStationNumber].Show(r);
        decimals_[kDeviceNumber].Show(r);
        notifying_->Show(r);
        const std::uint8_t flags = r[kOperatingMode];
        switch (mode) {
        case omPIMA:
            decimals_[kPacketCount].Show(r);
            decimals_[kRepeatAlarmTime].Show(r);
            (TestBit(flags, kPC512Bit) ? ui_.rbPC512Type : ui_.rbCMSType)->setChecked(true);
            ui_.chk2ObjectNumber->setChecked(TestBit(flags, kTwoObjectNumbersBit));
            ui_.chk2FrequencyAtOnce->setChecked(TestBit(flags, kTwoFrequenciesBit));
            // Boxes the mode does not use are emptied, so that no value from another mode or
            // record stays visible.
            decimals_[kRFPacketsRepeat].Clear();
            break;
        case omRF:
            decimals_[kRFPacketCount].Show(r);
            decimals_[kRFPacketsRepeat].Show(r);
            decimals_[kRepeatAlarmTime].Clear();
            UncheckButtons(
                {ui_.rbPC512Type, ui_.rbCMSType, ui_.chk2ObjectNumber, ui_.chk2FrequencyAtOnce});
            break;
        // МАЯК, and also no mode checked. Of the three flags only the two-frequency one applies
        // here, so its box is shown and not cleared.
        default:
            decimals_[kPacketCount].Show(r);
            decimals_[kRFPacketsRepeat].Clear();
            decimals_[kRepeatAlarmTime].Clear();
            UncheckButtons({ui_.rbPC512Type, ui_.rbCMSType, ui_.chk2ObjectNumber});
            ui_.chk2FrequencyAtOnce->setChecked(TestBit(flags, kTwoFrequenciesBit));
            break;
        }
    }
    fields_->Show(r);
}

void TMelornAlarmSystemPage::StoreFields() {
    const auto r = Record();
    const TOperatingMode mode = CheckedMode(ui_);
    // Stand-alone mode leaves the station data in the record untouched, so it is still there when
    // another mode is chosen.
    if (mode != omStandAlone) {
        decimals_[kStationNumber].Store(r);
        decimals_[kDeviceNumber].Store(r);
        notifying_->Store(r);
        // A reference into the record: each assignment below changes byte 29 at once and must
        // spare the mode code in bits 0-2.
        std::uint8_t& flags = r[kOperatingMode];
        switch (mode) {
        case omPIMA:
            decimals_[kPacketCount].Store(r);
            decimals_[kRepeatAlarmTime].Store(r);
            flags = AssignBit(flags, kPC512Bit, ui_.rbPC512Type->isChecked());
            flags = AssignBit(flags, kTwoObjectNumbersBit, ui_.chk2ObjectNumber->isChecked());
            flags = AssignBit(flags, kTwoFrequenciesBit, ui_.chk2FrequencyAtOnce->isChecked());
            // The packet box serves two bytes. The one the mode does not use is zeroed, so only
            // one packet count is in force.
            r[kRFPacketCount] = 0;
            r[kRFPacketsRepeat] = 0;
            break;
        case omRF:
            decimals_[kRFPacketCount].Store(r);
            decimals_[kRFPacketsRepeat].Store(r);
            r[kPacketCount] = 0;
            r[kRepeatAlarmTime] = 0;
            // RF uses none of the three flags: 0xE2 becomes 0x02, with the mode code intact.
            flags &= static_cast<std::uint8_t>(~kNotificationFlags);
            break;
        default:
            decimals_[kPacketCount].Store(r);
            r[kRepeatAlarmTime] = 0;
            r[kRFPacketCount] = 0;
            r[kRFPacketsRepeat] = 0;
            // All three are cleared first and the two-frequency flag is then set from its box:
            // 0xE4 becomes 0x04, or 0x84 when checked.
            flags &= static_cast<std::uint8_t>(~kNotificationFlags);
            flags = AssignBit(flags, kTwoFrequenciesBit, ui_.chk2FrequencyAtOnce->isChecked());
            break;
        }
    }
    // A sounding time the list cannot show stays until the user picks one.
    fields_->Store(r);
}

} // namespace zorkan
