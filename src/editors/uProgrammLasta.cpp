/*
 * Edits the panel's record through a device page, a loop page and three key list pages. The show
 * methods copy record bytes into the controls while holding guard_, which keeps the couplings
 * meant for user changes quiet; the store methods write the bytes back and clear pageChangedFlag_.
 * The device and loop pages share that one flag and also byte 7, where each page stores its own
 * bits and keeps the rest. The constructor builds the bit tables, the loop list and the pages and
 * connects the handlers before it calls InitFrame.
 */
#include "editors/uProgrammLasta.h"

#include "ui_uProgrammLasta.h"

#include "core/uBytes.h"
#include "core/uLastaLayout.h"
#include "editors/common/uCleanUp.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uLineFields.h"
#include "editors/common/uListPage.h"

namespace zorkan {

using namespace lasta;

namespace {

// The top byte value marks "no limit", so 255 cannot be stored as an ordinary sound length.
constexpr int kNotLimitedTime = 255;
constexpr int kDefaultSoundLength = 30; // also what a stored 0 means
// ShowDevicePage checks the auto-repair box for exactly this value. Another nonzero byte, such as
// 1, shows as unchecked and becomes 0 at the next store.
constexpr std::uint8_t kAutorepairOn = 128;
constexpr int kNumberDigits = 3;
constexpr int kNumberMax = 255;

// The device page takes bits 7, 3, 2, 1 of byte 7 from the new record, the loop page
// bits 6, 5, 4, 0.
constexpr TCleanUpBytes kCleanUp[] = {
    {0, kLineCode, kSoundLength},
    {0, kAutorepair, kAutorepair},
    {0, kDeviceFlags, kDeviceFlags, 0x8E},
    {1, kLoopSettings, kLoopSettings + kLoopCount - 1},
    {1, kConfirmationTime, kConfirmationTime},
    {1, kDeviceFlags, kDeviceFlags, 0x71},
};

} // namespace

TfrmProgramLastaForm::TfrmProgramLastaForm(IProgramHost& host, QWidget* parent)
    : TProgramFrame(host, parent), ui(std::make_unique<::Ui::TLastaPages>()) {
    setObjectName(QStringLiteral("frmProgramLastaForm"));
    ui->setupUi(Content());
    setWindowTitle(QStringLiteral("Режим программирования - Ласта"));

    for (TumNumberEdit* edit :
         {ui->ebxLineCode, ui->ebxSoundSygnalLength, ui->ebxConfirmationTime}) {
        // Three digits reach 999, so a maximum is set as well: the store methods cast these values
        // to a single byte.
        edit->setMaxLength(kNumberDigits);
        edit->SetMaxValue(kNumberMax);
    }

    // The device number is shown before the mode decides what is enabled.
    deviceBits_ = {
        {ui->rbtnSecondDeviceOnLine, 7, ui->rbtnFirstDeviceOnLine},
        {ui->chkAlarmLimitation, 1},
        {ui->chkSoundConfirmGuardZone, 3},
        {ui->chkSoundConfirmAlertZone, 2},
    };
    // With deviceBits_ these cover six bits of byte 7. Bits 6 and 0 have no control on either page
    // and keep their value when a page is stored.
    tamperBits_ = {{ui->chkTamperOnPCN, 5}, {ui->chkBeeperInConstMode, 4}};
    loopBits_ = {
        {ui->rbAlertLoopType, 1, ui->rbGuardLoopType},
        {ui->rb60LoopReaction, 7, ui->rb250LoopReaction},
        {ui->chkPulseMode, 5},
        {ui->chkConstMode, 6},
        {ui->chkLoopToPCN, 4},
    };

    loops_ = new TListPage(
        ui->lbxLoopList,
        [this](int loop) {
            if (pageChangedFlag_)
                StoreLoopPage(loop);
        },
        [this](int) { ShowLoopPage(); }, &guard_);

    // The two pages are stored only when something on them changed.
    AddPage(0, {[this] { ShowDevicePage(); },
                [this] {
                    if (pageChangedFlag_)
                        StoreDevicePage();
                },
                {},
                {}});
    // The loop page has no show or store of its own, because loops_ does both for one loop at a
    // time. The page numbers 0 and 1 are the ones kCleanUp uses.
    AddPage(1, {{}, {}, {loops_}, {}});
    SetCleanUp(ptLasta, kCleanUp);
    AddKeyPages(2, {ui->vleMasterKeyList, ui->vleGZKeyList, ui->vleElectricKeyList}, kKeyLists);

    BindChangeHandlers();
    InitFrame(ui->pgcLastaProgramMode);
}

// Defined here because the header only declares TLastaPages, and unique_ptr needs the complete
// type to delete it.
TfrmProgramLastaForm::~TfrmProgramLastaForm() = default;

void TfrmProgramLastaForm::BindChangeHandlers() {
    // Every button of the two pages marks the pages as changed; the couplings
    // below come on top of that.
    const QList<QAbstractButton*> buttons = ui->pgDevice->findChildren<QAbstractButton*>() +
                                            ui->pgLoops->findChildren<QAbstractButton*>();
    // Not wrapped in guard_, so a button that toggles while a page is being filled sets the flag
    // too.
    for (QAbstractButton* button : buttons)
        connect(button, &QAbstractButton::toggled, this, [this] { PageControlChange(); });

    for (TumNumberEdit* edit : {ui->ebxLineCode, ui->ebxSoundSygnalLength, ui->ebxConfirmationTime})
        connect(edit, &TumNumberEdit::OnChange, this, [this] { PageControlChange(); });

    line_ = new TLineFields(LineControls(*ui), guard_, this);
    // These four run only for user changes. Without the guard, filling one control would make a
    // coupling rewrite another that was just read from the record.
    connect(ui->chkAlertTimeNotLimited, &QAbstractButton::toggled, this,
            guard_.UserChange([this](bool checked) { chkAlertTimeNotLimitedClick(checked); }));
    connect(ui->chkConfirmationButtonNotUsed, &QAbstractButton::toggled, this,
            guard_.UserChange([this](bool) { chkConfirmationButtonNotUsedClick(); }));
    connect(ui->ebxSoundSygnalLength, &TumNumberEdit::OnChange, this,
            guard_.UserChange([this](QObject*) { ebxSoundSygnalLengthChange(); }));
    connect(ui->ebxConfirmationTime, &TumNumberEdit::OnChange, this,
            guard_.UserChange([this](QObject*) { ebxConfirmationTimeChange(); }));
}

int TfrmProgramLastaForm::ShownLoop() const {
    return loops_->Shown();
}

// ---- pages -----------------------------------------------------------------

void TfrmProgramLastaForm::KeyListLoadedFromFile(TKeyList* list) {
    // The loaded codes reach the record only when the page is next stored.
    (void)list;
    pageChangedFlag_ = true;
}

void TfrmProgramLastaForm::ShowDevicePage() {
    const TCouplingGuard::THold filling(guard_);
    const TRecordSpan record = Record();
    line_->Show(record[kLineCode]);
    zorkan::ShowBits(record[kDeviceFlags], deviceBits_);
    ui->chkLoopAutorepair->setChecked(record[kAutorepair] == kAutorepairOn);
    const int soundLength = record[kSoundLength];
    // A stored 0 is shown as 30 and, once the page is stored, is written as 30. A stored 255 is
    // shown as it is and also checks the "not limited" box.
    ui->ebxSoundSygnalLength->SetValue(soundLength == 0 ? kDefaultSoundLength : soundLength);
    ui->chkAlertTimeNotLimited->setChecked(soundLength == kNotLimitedTime);
}

void TfrmProgramLastaForm::StoreDevicePage() {
    const TCouplingGuard::THold storing(guard_);
    const TRecordSpan record = Record();
    // An empty line code is stored as 0, and the field is made to show that.
    if (ui->ebxLineCode->text().isEmpty())
        ui->ebxLineCode->setText(QStringLiteral("0"));
    record[kLineCode] = static_cast<std::uint8_t>(ui->ebxLineCode->Value());
    record[kDeviceFlags] = zorkan::StoreBits(record[kDeviceFlags], deviceBits_);
    record[kAutorepair] = ui->chkLoopAutorepair->isChecked() ? kAutorepairOn : 0;
    for (std::size_t i = 0; i < kReservedSize; ++i)
        record[kReserved + i] = 0;
    // The box wins over the field, and the default is applied last: a checked box gives 255
    // whatever is typed, while an unchecked box with an empty field gives 0 and then 30.
    int soundLength = ui->ebxSoundSygnalLength->Value();
    if (ui->chkAlertTimeNotLimited->isChecked())
        soundLength = kNotLimitedTime;
    if (soundLength == 0)
        soundLength = kDefaultSoundLength;
    record[kSoundLength] = static_cast<std::uint8_t>(soundLength);
    // Cleared at the end, so that a change signal caused by the storing itself cannot leave the
    // flag set.
    pageChangedFlag_ = false;
}

void TfrmProgramLastaForm::ShowLoopPage() {
    const TCouplingGuard::THold filling(guard_);
    const TRecordSpan record = Record();
    // With no row selected currentRow() is -1, which becomes loop 0.
    const int loop = qBound(0, ui->lbxLoopList->currentRow(), kLoopCount - 1);
    ui->gbxLoopSettings->setTitle(QStringLiteral(" Параметры шлейфа № %1 ").arg(loop + 1));
    // The tamper bits and the confirmation time belong to the whole panel, so they are read again
    // for whichever loop is shown.
    zorkan::ShowBits(record[kDeviceFlags], tamperBits_);
    const int confirmationTime = record[kConfirmationTime];
    ui->ebxConfirmationTime->SetValue(confirmationTime);
    ui->chkConfirmationButtonNotUsed->setChecked(confirmationTime == 0);
    zorkan::ShowBits(record[kLoopSettings + static_cast<std::size_t>(loop)], loopBits_);
}

void TfrmProgramLastaForm::StoreLoopPage(int loop) {
    const TCouplingGuard::THold storing(guard_);
    const TRecordSpan record = Record();
    // The bound keeps the index inside the loop bytes even for a loop of -1. The loop comes as an
    // argument because the list may already have moved to another row.
    const std::size_t index =
        kLoopSettings + static_cast<std::size_t>(qBound(0, loop, kLoopCount - 1));
    record[kDeviceFlags] = zorkan::StoreBits(record[kDeviceFlags], tamperBits_);
    if (ui->ebxConfirmationTime->text().isEmpty())
        ui->ebxConfirmationTime->setText(QStringLiteral("0"));
    record[kConfirmationTime] = static_cast<std::uint8_t>(ui->ebxConfirmationTime->Value());
    record[index] = zorkan::StoreBits(record[index], loopBits_);
    pageChangedFlag_ = false;
}

// ---- couplings (user changes only) -----------------------------------------

void TfrmProgramLastaForm::PageControlChange() {
    pageChangedFlag_ = true;
}

void TfrmProgramLastaForm::chkAlertTimeNotLimitedClick(bool checked) {
    // Either value agrees with the box: 255 reads as not limited, 30 as limited.
    ui->ebxSoundSygnalLength->SetValue(checked ? kNotLimitedTime : kDefaultSoundLength);
}

void TfrmProgramLastaForm::ebxSoundSygnalLengthChange() {
    // An emptied field reads as 0 and is replaced like a typed 0.
    if (ui->ebxSoundSygnalLength->Value() == 0)
        ui->ebxSoundSygnalLength->SetValue(kDefaultSoundLength);
    // Reads the field again because it may just have been replaced: a typed 0 is now 30 and clears
    // the box, 255 checks it.
    ui->chkAlertTimeNotLimited->setChecked(ui->ebxSoundSygnalLength->Value() == kNotLimitedTime);
}

void TfrmProgramLastaForm::chkConfirmationButtonNotUsedClick() {
    // The box only reflects a zero time: clicking it either way sets the time to 0.
    ui->ebxConfirmationTime->SetValue(0);
    // Puts the check back when the click removed it, since the time is now 0. Typing a nonzero
    // time clears the box.
    ui->chkConfirmationButtonNotUsed->setChecked(true);
}

void TfrmProgramLastaForm::ebxConfirmationTimeChange() {
    ui->chkConfirmationButtonNotUsed->setChecked(ui->ebxConfirmationTime->Value() == 0);
}

} // namespace zorkan
