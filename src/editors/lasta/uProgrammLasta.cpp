#include "editors/lasta/uProgrammLasta.h"

#include "ui_uProgrammLasta.h"

#include "controls/umEdit.h"
#include "core/uBytes.h"
#include "core/uLastaLayout.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uLineFields.h"
#include "editors/common/uListSelector.h"
#include "editors/common/uPageFields.h"

namespace zorkan {

using namespace lasta;

namespace {

constexpr int kNotLimitedTime = 255;
constexpr int kDefaultSoundLength = 30; // also what a stored 0 means
constexpr std::uint8_t kAutorepairOn = 128;
constexpr int kNumberDigits = 3;
constexpr int kNumberMax = 255;

// Byte 7 is shared: the device page owns bits 7, 3, 2, 1 (device number, alarm limit,
// the two sound confirmations), the loop page bits 6, 5, 4, 0 (tamper, beeper).
constexpr std::uint8_t kDevicePageFlags = 0x8E;
constexpr std::uint8_t kLoopPageFlags = 0x71;

// The two pages are stored only when something on them changed (or a key list was
// loaded from a file): the window's flag, shared by both.
class TLastaPage : public TProgramPage {
public:
    TLastaPage(TPageContext& context, ::Ui::TLastaPages& ui, QWidget* widget, bool& changed)
        : TProgramPage(context), ui_(ui), widget_(widget), changed_(changed) {
        // Every button and number box of the page marks the pages as changed; the
        // couplings come on top of that.
        for (QAbstractButton* button : widget_->findChildren<QAbstractButton*>())
            QObject::connect(button, &QAbstractButton::toggled, widget_,
                             [this] { changed_ = true; });
    }
    QWidget* Widget() override { return widget_; }

protected:
    void MarkChanges(std::initializer_list<TumNumberEdit*> edits) {
        for (TumNumberEdit* edit : edits) {
            edit->setMaxLength(kNumberDigits);
            edit->SetMaxValue(kNumberMax);
            QObject::connect(edit, &TumNumberEdit::OnChange, widget_, [this] { changed_ = true; });
        }
    }

    ::Ui::TLastaPages& ui_;
    QWidget* widget_;
    bool& changed_;
};

class TLastaDevicePage : public TLastaPage {
public:
    TLastaDevicePage(TPageContext& context, ::Ui::TLastaPages& ui, bool& changed)
        : TLastaPage(context, ui, ui.pgDevice, changed) {
        SetCleanUpBytes({{kLineCode, kSoundLength},
                         {kAutorepair, kAutorepair},
                         {kDeviceFlags, kDeviceFlags, kDevicePageFlags}});
        // The device number is shown before the mode decides what is enabled.
        bits_ = {
            {ui_.rbtnSecondDeviceOnLine, 7, ui_.rbtnFirstDeviceOnLine},
            {ui_.chkAlarmLimitation, 1},
            {ui_.chkSoundConfirmGuardZone, 3},
            {ui_.chkSoundConfirmAlertZone, 2},
        };
        MarkChanges({ui_.ebxLineCode, ui_.ebxSoundSygnalLength});
        line_ = new TLineFields(LineControls(ui_), Guard(), widget_);
        QObject::connect(ui_.chkAlertTimeNotLimited, &QAbstractButton::toggled, widget_,
                         Guard().UserChange([this](bool checked) {
                             ui_.ebxSoundSygnalLength->SetValue(checked ? kNotLimitedTime
                                                                        : kDefaultSoundLength);
                         }));
        QObject::connect(ui_.ebxSoundSygnalLength, &TumNumberEdit::OnChange, widget_,
                         Guard().UserChange([this](QObject*) { SoundLengthChange(); }));
    }

protected:
    void ShowFields() override {
        const TCouplingGuard::THold filling(Guard());
        const TRecordSpan record = Record();
        line_->Show(record[kLineCode]);
        zorkan::ShowBits(record[kDeviceFlags], bits_);
        ui_.chkLoopAutorepair->setChecked(record[kAutorepair] == kAutorepairOn);
        const int soundLength = record[kSoundLength];
        ui_.ebxSoundSygnalLength->SetValue(soundLength == 0 ? kDefaultSoundLength : soundLength);
        ui_.chkAlertTimeNotLimited->setChecked(soundLength == kNotLimitedTime);
    }

    void StoreFields() override {
        if (!changed_)
            return;
        const TCouplingGuard::THold storing(Guard());
        const TRecordSpan record = Record();
        if (ui_.ebxLineCode->text().isEmpty())
            ui_.ebxLineCode->setText(QStringLiteral("0"));
        record[kLineCode] = static_cast<std::uint8_t>(ui_.ebxLineCode->Value());
        record[kDeviceFlags] = zorkan::StoreBits(record[kDeviceFlags], bits_);
        record[kAutorepair] = ui_.chkLoopAutorepair->isChecked() ? kAutorepairOn : 0;
        for (std::size_t i = 0; i < kReservedSize; ++i)
            record[kReserved + i] = 0;
        int soundLength = ui_.ebxSoundSygnalLength->Value();
        if (ui_.chkAlertTimeNotLimited->isChecked())
            soundLength = kNotLimitedTime;
        if (soundLength == 0)
            soundLength = kDefaultSoundLength;
        record[kSoundLength] = static_cast<std::uint8_t>(soundLength);
        changed_ = false;
    }

private:
    void SoundLengthChange() {
        // An emptied field reads as 0 and is replaced like a typed 0.
        if (ui_.ebxSoundSygnalLength->Value() == 0)
            ui_.ebxSoundSygnalLength->SetValue(kDefaultSoundLength);
        ui_.chkAlertTimeNotLimited->setChecked(ui_.ebxSoundSygnalLength->Value() ==
                                               kNotLimitedTime);
    }

    std::vector<TBitField> bits_; // byte 7, the device page's bits
    TLineFields* line_ = nullptr;
};

class TLastaLoopPage : public TLastaPage {
public:
    TLastaLoopPage(TPageContext& context, ::Ui::TLastaPages& ui, bool& changed)
        : TLastaPage(context, ui, ui.pgLoops, changed) {
        SetCleanUpBytes({{kLoopSettings, kLoopSettings + kLoopCount - 1},
                         {kConfirmationTime, kConfirmationTime},
                         {kDeviceFlags, kDeviceFlags, kLoopPageFlags}});
        tamperBits_ = {{ui_.chkTamperOnPCN, 5}, {ui_.chkBeeperInConstMode, 4}};
        loopBits_ = {
            {ui_.rbAlertLoopType, 1, ui_.rbGuardLoopType},
            {ui_.rb60LoopReaction, 7, ui_.rb250LoopReaction},
            {ui_.chkPulseMode, 5},
            {ui_.chkConstMode, 6},
            {ui_.chkLoopToPCN, 4},
        };
        loops_ = AddList(
            ui_.lbxLoopList,
            [this](int loop) {
                if (changed_)
                    StoreLoop(loop);
            },
            [this](int) { ShowLoop(); });
        MarkChanges({ui_.ebxConfirmationTime});
        // The box only reflects a zero time: clicking it either way sets the time to 0.
        QObject::connect(ui_.chkConfirmationButtonNotUsed, &QAbstractButton::toggled, widget_,
                         Guard().UserChange([this](bool) {
                             ui_.ebxConfirmationTime->SetValue(0);
                             ui_.chkConfirmationButtonNotUsed->setChecked(true);
                         }));
        QObject::connect(ui_.ebxConfirmationTime, &TumNumberEdit::OnChange, widget_,
                         Guard().UserChange([this](QObject*) {
                             ui_.chkConfirmationButtonNotUsed->setChecked(
                                 ui_.ebxConfirmationTime->Value() == 0);
                         }));
    }

    const TListSelector* LoopList() const { return loops_; }

private:
    // Shows the loop that the loop list selects.
    void ShowLoop() {
        const TCouplingGuard::THold filling(Guard());
        const TRecordSpan record = Record();
        const int loop = qBound(0, ui_.lbxLoopList->currentRow(), kLoopCount - 1);
        ui_.gbxLoopSettings->setTitle(QStringLiteral(" Параметры шлейфа № %1 ").arg(loop + 1));
        zorkan::ShowBits(record[kDeviceFlags], tamperBits_);
        const int confirmationTime = record[kConfirmationTime];
        ui_.ebxConfirmationTime->SetValue(confirmationTime);
        ui_.chkConfirmationButtonNotUsed->setChecked(confirmationTime == 0);
        zorkan::ShowBits(record[kLoopSettings + static_cast<std::size_t>(loop)], loopBits_);
    }

    void StoreLoop(int loop) {
        const TCouplingGuard::THold storing(Guard());
        const TRecordSpan record = Record();
        const std::size_t index =
            kLoopSettings + static_cast<std::size_t>(qBound(0, loop, kLoopCount - 1));
        record[kDeviceFlags] = zorkan::StoreBits(record[kDeviceFlags], tamperBits_);
        if (ui_.ebxConfirmationTime->text().isEmpty())
            ui_.ebxConfirmationTime->setText(QStringLiteral("0"));
        record[kConfirmationTime] = static_cast<std::uint8_t>(ui_.ebxConfirmationTime->Value());
        record[index] = zorkan::StoreBits(record[index], loopBits_);
        changed_ = false;
    }

    std::vector<TBitField> tamperBits_; // byte 7, the loop page's bits
    std::vector<TBitField> loopBits_;   // bytes 0 and 1
    TListSelector* loops_ = nullptr;
};

} // namespace

TfrmProgramLastaForm::TfrmProgramLastaForm(IProgramHost& host, QWidget* parent)
    : TProgramFrame(host, ptLasta, parent), ui(std::make_unique<::Ui::TLastaPages>()) {
    setObjectName(QStringLiteral("frmProgramLastaForm"));
    ui->setupUi(Content());
    setWindowTitle(QStringLiteral("Режим программирования - Ласта"));

    TPageTable pages;
    pages.push_back(std::make_unique<TLastaDevicePage>(PageContext(), *ui, pageChangedFlag_));
    auto loops = std::make_unique<TLastaLoopPage>(PageContext(), *ui, pageChangedFlag_);
    loopList_ = loops->LoopList();
    pages.push_back(std::move(loops));
    AddKeyListPages(pages, PageContext(),
                    {ui->vleMasterKeyList, ui->vleGZKeyList, ui->vleElectricKeyList}, kKeyLists);
    InitFrame(ui->pgcLastaProgramMode, std::move(pages));
}

TfrmProgramLastaForm::~TfrmProgramLastaForm() = default;

int TfrmProgramLastaForm::ShownLoop() const {
    return loopList_->Shown();
}

void TfrmProgramLastaForm::KeyListLoadedFromFile(TKeyList* list) {
    // The loaded codes reach the record only when the page is next stored.
    (void)list;
    pageChangedFlag_ = true;
}

} // namespace zorkan
