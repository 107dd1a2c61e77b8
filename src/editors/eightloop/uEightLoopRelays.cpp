/*
 * Edits the relay records one at a time. The list selector calls ShowRelayPage to spread a record
 * over the controls and StoreRelayPage to pack it again: mode and kind share byte 0, the event
 * boxes go through bound fields and the loops through a mask. Special kinds sit among the mode
 * buttons, so both routines have to treat mode and kind together. Clicks go to rbRelayClick or
 * rbResetSmokeDetectorsClick, which set the normal locked and unlocked buttons to suit the choice.
 */
#include "editors/eightloop/uEightLoopOutputs.h"
#include "editors/eightloop/uEightLoopPage.h"

#include "core/uBytes.h"
#include "ui_uEightLoopRelays.h"

namespace zorkan {

namespace {

using namespace eightloop;

// Relay byte 0: mode in the low half, kind in the high half.
enum : std::uint8_t {
    kModeByAlert = 0,
    kModeByKeyPCN = 1,
    kModeByFailure = 2,
    kModeByAttention = 4,
    kModeByAlertLevel3 = 8,
};
enum : std::uint8_t {
    kKindNormalLocked = 0,
    kKindNormalUnLocked = 1,
    kKindResetSmokeDetectors = 2,
    kKindFireAutomatics = 5,
    kKindSZO1 = 9,
};
// Zero-based list row, so 3 is the relay titled № 4.
constexpr int kRelay4 = 3;

class TRelayPage : public TEightLoopListPage {
public:
    explicit TRelayPage(TPageContext& context) : TEightLoopListPage(context), facts_(Info()) {
        ui_.setupUi(this);
        DropControl(ui_.rbSZO1, facts_.szo1);
        DropControl(ui_.chkLine4Break, facts_.line4Break);
        DropControl(ui_.chkSyren2CutOutEvent, facts_.siren2);

        for (int i = 1; i <= Info().relays; ++i)
            ui_.lbxRelayList->addItem(QStringLiteral("Реле  № %1").arg(i));
        ui_.clbxLoopListInRelay->SetLines(LoopLines(Info().loops));

        // Clean-up: all eight relay records and the spare byte, whatever the variant shows.
        SetList(
            ui_.lbxRelayList, [this](int relay) { StoreRelayPage(relay); },
            [this](int relay) { ShowRelayPage(relay); }, kRelays, kSpareByte);
        // List() dereferences the pointer that SetList stores, so rows and fields can be tied to
        // the list no earlier than here. The entry for rbSZO1 may be null, hence the test.
        for (QAbstractButton* mode : ModeButtons())
            if (mode != nullptr)
                DeclareRow(mode, QStringLiteral("Режим работы реле"), {}, &List());
        for (QAbstractButton* kind : {ui_.rbNormalLocked, ui_.rbNormalUnLocked})
            DeclareRow(kind, QStringLiteral("Тип реле"), {}, &List());
        events_ = &BindFields(this, RelayFields(Variant()), &List());
        DeclareRow(ui_.clbxLoopListInRelay, QStringLiteral("Шлейфы прибора"), {}, &List());

        // Listens to clicked, which setChecked does not emit, so loading a relay does not run
        // these handlers.
        for (QAbstractButton* mode : ModeButtons())
            if (mode != nullptr && mode != ui_.rbResetSmokeDetectors)
                connect(mode, &QAbstractButton::clicked, this,
                        Guard().UserChange([this](bool) { rbRelayClick(); }));
        connect(ui_.rbResetSmokeDetectors, &QAbstractButton::clicked, this,
                Guard().UserChange([this](bool) { rbResetSmokeDetectorsClick(); }));
    }

    QString Caption() const override { return QStringLiteral("Реле"); }
    void ShowPage() override {
        ui_.clbxLoopListInRelay->setCurrentRow(0);
        TEightLoopListPage::ShowPage();
    }

private:
    std::array<QAbstractButton*, 8> ModeButtons() const {
        return {ui_.rbRelayModeByAlert,       ui_.rbRelayModeByKeyPCN,
                ui_.rbRelayModeByFailure,     ui_.rbRelayModeByAttention,
                ui_.rbRelayModeByAlertLevel3, ui_.rbResetSmokeDetectors,
                ui_.rbFireAutomatics,         ui_.rbSZO1};
    }
    TRecordSpan Relay(int relay) const { return Record().subspan(RelayOffset(relay), kRelaySize); }
    bool Checked(const QAbstractButton* button) const {
        return button != nullptr && button->isChecked();
    }

    void ShowRelayPage(int relay) {
        // Set before rbRelayClick runs, which reads it to recognise relay 4.
        onScreen_ = relay;
        const TRecordSpan r = Relay(relay);
        ui_.gbxRelayParameters->setTitle(QStringLiteral(" Параметры реле № %1 ").arg(relay + 1));
        ui_.clbxLoopListInRelay->setCurrentRow(0);

        switch (r[0] & 0x0F) {
        case kModeByAlert:
            ui_.rbRelayModeByAlert->setChecked(true);
            break;
        case kModeByKeyPCN:
            ui_.rbRelayModeByKeyPCN->setChecked(true);
            break;
        case kModeByFailure:
            ui_.rbRelayModeByFailure->setChecked(true);
            break;
        case kModeByAttention:
            ui_.rbRelayModeByAttention->setChecked(true);
            break;
        default:
            // Catches 8 and also values without a button, such as 3; unless a special kind takes
            // over, storing the relay then writes 8.
            ui_.rbRelayModeByAlertLevel3->setChecked(true);
            break;
        }
        // The two special kinds sit in the mode group and so clear the mode button.
        const int kind = r[0] >> 4;
        // Kind is applied after mode so that a special kind has the last word in the shared button
        // group. Byte 0x14 splits into mode 4 and kind 1: by attention, normal unlocked.
        if (kind == kKindNormalLocked) {
            ui_.rbNormalLocked->setChecked(true);
        } else if (kind == kKindNormalUnLocked) {
            ui_.rbNormalUnLocked->setChecked(true);
        } else if (kind == kKindResetSmokeDetectors) {
            ui_.rbResetSmokeDetectors->setChecked(true);
        } else if (kind == kKindSZO1 && ui_.rbSZO1 != nullptr) {
            // StoreRelayPage tests rbSZO1 before the normal pair, so kind 9 is kept although
            // normal unlocked is ticked too.
            ui_.rbSZO1->setChecked(true);
            ui_.rbNormalUnLocked->setChecked(true);
        } else {
            ui_.rbFireAutomatics->setChecked(true);
        }
        // No click has happened, so the enabled states and the fire label are brought up to date
        // by hand.
        rbRelayClick();
        events_->Show(Record(), relay);
        ShowLoopMask(ui_.clbxLoopListInRelay, r.subspan(kRelayLoopMask));
    }

    void StoreRelayPage(int relay) {
        // Stays in force when no mode button is ticked, as with the smoke detector reset: byte 0
        // then becomes 0x20 or 0x28, depending on the variant.
        std::uint8_t mode = facts_.noModeStoresZero ? kModeByAlert : kModeByAlertLevel3;
        if (Checked(ui_.rbRelayModeByAlert) || Checked(ui_.rbFireAutomatics))
            mode = kModeByAlert;
        else if (Checked(ui_.rbRelayModeByKeyPCN))
            mode = kModeByKeyPCN;
        else if (Checked(ui_.rbRelayModeByFailure))
            mode = kModeByFailure;
        else if (Checked(ui_.rbRelayModeByAttention))
            mode = kModeByAttention;
        else if (Checked(ui_.rbRelayModeByAlertLevel3))
            mode = kModeByAlertLevel3;

        // Special kinds are tested before rbNormalLocked, since that button can keep its tick
        // while it is disabled.
        std::uint8_t kind = kKindNormalUnLocked;
        if (Checked(ui_.rbResetSmokeDetectors))
            kind = kKindResetSmokeDetectors;
        else if (Checked(ui_.rbFireAutomatics))
            kind = kKindFireAutomatics;
        else if (Checked(ui_.rbSZO1))
            kind = kKindSZO1;
        else if (Checked(ui_.rbNormalLocked))
            kind = kKindNormalLocked;

        const TRecordSpan r = Relay(relay);
        // Fire automatics gives 5 << 4 | 0 = 0x50; normal unlocked by failure gives 0x12.
        r[0] = static_cast<std::uint8_t>(kind << 4 | mode);
        // Bits without a box in this variant are written 0.
        r[kRelayEvents] = 0;
        events_->Store(Record(), relay);
        StoreLoopMask(ui_.clbxLoopListInRelay, r.subspan(kRelayLoopMask));
    }

    void rbRelayClick() {
        const bool special = Checked(ui_.rbFireAutomatics) || Checked(ui_.rbResetSmokeDetectors);
        // With relay4Open, relay 4 is set to normal unlocked whatever its record says, and the
        // locked button stays disabled. Showing another relay takes the else branch, which enables
        // both again unless a special kind is ticked.
        if (facts_.relay4Open && onScreen_ == kRelay4) {
            ui_.rbNormalUnLocked->setChecked(true);
            ui_.rbNormalLocked->setEnabled(false);
            ui_.rbNormalUnLocked->setEnabled(!special);
        } else {
            SetEnabled({ui_.rbNormalLocked, ui_.rbNormalUnLocked}, !special);
        }
        ShowFireLabel();
    }

    // Choosing this kind also proposes the smoke loops, which is why it has its own handler.
    // ShowRelayPage does not call it, so loading a relay keeps the loops of its record.
    void rbResetSmokeDetectorsClick() {
        ProposeLoops(ui_.clbxLoopListInRelay, Record(), Variant(), {kSmokeLoopType});
        SetEnabled({ui_.rbNormalLocked, ui_.rbNormalUnLocked}, false);
        ShowFireLabel();
    }

    // Shows the by-alert caption in brackets, matching StoreRelayPage, which saves mode 0 with
    // fire automatics.
    void ShowFireLabel() {
        ui_.lbFire->setText(Checked(ui_.rbFireAutomatics)
                                ? QStringLiteral("(%1)").arg(ui_.rbRelayModeByAlert->text())
                                : QString());
    }

    Ui::TEightLoopRelayPage ui_;
    const TVariantInfo& facts_;
    TBoundFields* events_ = nullptr;
    int onScreen_ = 0;
};

} // namespace

std::unique_ptr<TProgramPage> CreateRelayPage(TPageContext& context) {
    return std::make_unique<TRelayPage>(context);
}

} // namespace zorkan
