/*
 * Edits the sound devices one at a time. The list selector calls ShowSoundPage and StoreSoundPage,
 * which move the event bits through bound fields and the loops through a mask in the device's
 * record. One box differs: chkWarningLines stands for a bit in the device flags, outside that
 * record, and belongs to the pulsing buzzer alone. The auto-configure button proposes loops for
 * the device that ShowSoundPage last put in onScreen_.
 */
#include "editors/eightloop/uEightLoopOutputs.h"
#include "editors/eightloop/uEightLoopPage.h"

#include "core/uBytes.h"
#include "ui_uEightLoopSound.h"

namespace zorkan {

namespace {

using namespace eightloop;

// The buzzer's pulsing mode carries "Внимание" in any loop (DeviceFlags bit 3).
constexpr int kPulsingBuzzer = 1;
constexpr unsigned kWarningLinesBit = 3;
// Devices from row 2 on count as sirens; rows 0 and 1 do not, and chkBLIKS is disabled for them.
constexpr int kFirstSiren = 2;

// Even rows are steady and odd ones pulsing: 0 and 2 give true, 1 and 3 give false.
bool IsSteady(int device) {
    return device % 2 == 0;
}

class TSoundPage : public TEightLoopListPage {
public:
    explicit TSoundPage(TPageContext& context) : TEightLoopListPage(context), facts_(Info()) {
        ui_.setupUi(this);
        DropControl(ui_.chkAlarm2Cutout, facts_.siren2);
        DropControl(ui_.chkLine4BreakSir, facts_.line4Break);
        DropControl(ui_.chkBLIKS, facts_.bliksWarningLines);
        DropControl(ui_.chkWarningLines, facts_.bliksWarningLines);

        for (int d = 0; d < Info().soundDevices; ++d)
            ui_.lbxAlarmDeviceList->addItem(
                QString::fromUtf8(facts_.soundDeviceNames[static_cast<std::size_t>(d)]));
        ui_.clbxLoopListInAlarmDevice->SetLines(LoopLines(Info().loops));

        // Clean-up runs from the first device record up to the byte before the time settings, not
        // just over the devices listed.
        SetList(
            ui_.lbxAlarmDeviceList, [this](int device) { StoreSoundPage(device); },
            [this](int device) { ShowSoundPage(device); }, SoundDeviceOffset(0), kTimeSettings - 1);
        events_ = &BindFields(this, SoundFields(Variant()), &List());
        // The row is declared by hand because ShowSoundPage and StoreSoundPage move this bit
        // themselves.
        if (ui_.chkWarningLines != nullptr)
            DeclareRow(ui_.chkWarningLines, QStringLiteral("Сигнал \"Внимание\" в любом ШС"),
                       QStringLiteral("События"), &List());
        DeclareRow(ui_.clbxLoopListInAlarmDevice, QStringLiteral("Шлейфы прибора"),
                   QStringLiteral("Параметры устройства звуковой сигнализации"), &List());
        connect(ui_.btnAlarmAutoConfig, &QPushButton::clicked, this,
                Guard().UserChange([this](bool) { btnAlarmAutoConfigClick(); }));
    }

    QString Caption() const override { return QStringLiteral("Звуковая сигнализация"); }
    void ShowPage() override {
        ui_.clbxLoopListInAlarmDevice->setCurrentRow(0);
        TEightLoopListPage::ShowPage();
    }

private:
    TRecordSpan Device(int device) const {
        return Record().subspan(SoundDeviceOffset(device), kSoundDeviceSize);
    }

    void ShowSoundPage(int device) {
        onScreen_ = device;
        const TRecordSpan r = Device(device);
        ui_.clbxLoopListInAlarmDevice->setCurrentRow(0);
        events_->Show(Record(), device);
        // Runs after events_->Show, so that the clearing has the last word on the box.
        if (ui_.chkBLIKS != nullptr) {
            const bool siren = device >= kFirstSiren;
            ui_.chkBLIKS->setEnabled(siren);
            if (!siren)
                ui_.chkBLIKS->setChecked(false);
        }
        if (ui_.chkWarningLines != nullptr) {
            // For another device the box is unticked even when the flag is set, so its state then
            // says nothing about the record.
            const bool buzzer = device == kPulsingBuzzer;
            ui_.chkWarningLines->setEnabled(buzzer);
            ui_.chkWarningLines->setChecked(buzzer &&
                                            TestBit(Record()[kDeviceFlags], kWarningLinesBit));
        }
        ShowLoopMask(ui_.clbxLoopListInAlarmDevice, r.subspan(kSoundDeviceLoopMask));
    }

    void StoreSoundPage(int device) {
        const TRecordSpan r = Device(device);
        // Bits without a box in this variant are written 0.
        r[kSoundDeviceEvents] = 0;
        events_->Store(Record(), device);
        StoreLoopMask(ui_.clbxLoopListInAlarmDevice, r.subspan(kSoundDeviceLoopMask));
        // Without the device test, storing a siren, whose box is unticked, would clear the
        // buzzer's flag. The other flags are kept: 0x01 with the box ticked becomes 0x09.
        if (ui_.chkWarningLines != nullptr && device == kPulsingBuzzer) {
            std::uint8_t& flags = Record()[kDeviceFlags];
            flags = AssignBit(flags, kWarningLinesBit, ui_.chkWarningLines->isChecked());
        }
    }

    // Steady devices get the guard, twenty-four-hour and alarm-button loops, pulsing ones
    // the fire and smoke loops; nothing is stored until the device is.
    void btnAlarmAutoConfigClick() {
        // Loop types 0 to 2 go to steady devices and 3 to 5 to pulsing ones.
        if (IsSteady(onScreen_))
            ProposeLoops(ui_.clbxLoopListInAlarmDevice, Record(), Variant(), {0, 1, 2});
        else
            ProposeLoops(ui_.clbxLoopListInAlarmDevice, Record(), Variant(), {3, 4, 5});
    }

    Ui::TEightLoopSoundPage ui_;
    const TVariantInfo& facts_;
    TBoundFields* events_ = nullptr;
    int onScreen_ = 0;
};

} // namespace

std::unique_ptr<TProgramPage> CreateSoundPage(TPageContext& context) {
    return std::make_unique<TSoundPage>(context);
}

} // namespace zorkan
