#include "editors/uProgrammLasta.h"

#include "ui_uProgrammLasta.h"

#include "core/uBytes.h"
#include "editors/common/uKeyList.h"

#include <QScopedValueRollback>

namespace zorkan {

namespace {

// LastaRecord offsets.
constexpr int kLoopSettings = 0; // loop 1 at 0, loop 2 at 1
constexpr int kLineCode = 4;
constexpr int kSoundLength = 5;
constexpr int kConfirmationTime = 6;
constexpr int kDeviceFlags = 7;
constexpr int kAutorepair = 8;
constexpr int kReserved1 = 9;
constexpr int kReserved2 = 10;

constexpr int kLoopCount = 2;
constexpr int kStandAloneCode = 255;  // line code that means "no АСОС"
constexpr int kDefaultLineCode = 100; // code proposed when a code line is chosen
constexpr int kNotLimitedTime = 255;
constexpr int kDefaultSoundLength = 30; // also what a stored 0 means
constexpr std::uint8_t kAutorepairOn = 128;
constexpr int kNumberDigits = 3;
constexpr int kNumberMax = 255;

// Byte 7 bits kept by the device page's clean-up (bits 7, 3, 2, 1 go) and by the
// loop page's (bits 6, 5, 4, 0 go).
constexpr std::uint8_t kDeviceCleanUpMask = 0x71;
constexpr std::uint8_t kLoopCleanUpMask = 0x8E;

} // namespace

TfrmProgramLastaForm::TfrmProgramLastaForm(IProgramHost& host, QWidget* parent)
    : TProgramFrame(host, parent), ui(std::make_unique<::Ui::TLastaPages>()) {
    setObjectName(QStringLiteral("frmProgramLastaForm"));
    ui->setupUi(Content());
    setWindowTitle(QStringLiteral("Режим программирования - Ласта"));

    for (TumNumberEdit* edit :
         {ui->ebxLineCode, ui->ebxSoundSygnalLength, ui->ebxConfirmationTime}) {
        edit->setMaxLength(kNumberDigits);
        edit->SetMaxValue(kNumberMax);
    }

    deviceNumberBits_ = {{ui->rbtnSecondDeviceOnLine, ui->rbtnFirstDeviceOnLine, 7}};
    deviceOptionBits_ = {
        {ui->chkAlarmLimitation, nullptr, 1},
        {ui->chkSoundConfirmGuardZone, nullptr, 3},
        {ui->chkSoundConfirmAlertZone, nullptr, 2},
    };
    tamperBits_ = {
        {ui->chkTamperOnPCN, nullptr, 5},
        {ui->chkBeeperInConstMode, nullptr, 4},
    };
    loopBits_ = {
        {ui->rbAlertLoopType, ui->rbGuardLoopType, 1},
        {ui->rb60LoopReaction, ui->rb250LoopReaction, 7},
        {ui->chkPulseMode, nullptr, 5},
        {ui->chkConstMode, nullptr, 6},
        {ui->chkLoopToPCN, nullptr, 4},
    };

    ui->vleMasterKeyList->Configure({15, QStringLiteral("Ключ \"Хозяин\" №"), 1, 11, 6});
    ui->vleGZKeyList->Configure({12, QStringLiteral("Ключ \"ГЗ\" №"), 1, 101, 6});
    ui->vleElectricKeyList->Configure({12, QStringLiteral("Ключ \"Монтер\" №"), 1, 173, 6});
    AddKeyPage(2, ui->vleMasterKeyList, false);
    AddKeyPage(3, ui->vleGZKeyList, true);
    AddKeyPage(4, ui->vleElectricKeyList, true);

    BindChangeHandlers();
    InitFrame(ui->pgcLastaProgramMode);
}

TfrmProgramLastaForm::~TfrmProgramLastaForm() = default;

void TfrmProgramLastaForm::BindChangeHandlers() {
    // Every button of the two pages marks the pages as changed; the couplings
    // below come on top of that.
    const QList<QAbstractButton*> buttons = ui->pgDevice->findChildren<QAbstractButton*>() +
                                            ui->pgLoops->findChildren<QAbstractButton*>();
    for (QAbstractButton* button : buttons)
        connect(button, &QAbstractButton::toggled, this, [this] { PageControlChange(); });

    connect(ui->rbtnStandAloneMode, &QAbstractButton::toggled, this,
            &TfrmProgramLastaForm::rbtnStandAloneModeClick);
    connect(ui->rbtnALESYAMode, &QAbstractButton::toggled, this,
            &TfrmProgramLastaForm::rbtnALESYAModeClick);
    connect(ui->chkNotCodeLineType, &QAbstractButton::toggled, this,
            &TfrmProgramLastaForm::chkNotCodeLineTypeClick);
    connect(ui->chkAlertTimeNotLimited, &QAbstractButton::toggled, this,
            &TfrmProgramLastaForm::chkAlertTimeNotLimitedClick);
    connect(ui->chkConfirmationButtonNotUsed, &QAbstractButton::toggled, this,
            &TfrmProgramLastaForm::chkConfirmationButtonNotUsedClick);
    connect(ui->ebxLineCode, &TumNumberEdit::OnChange, this,
            &TfrmProgramLastaForm::ebxLineCodeChange);
    connect(ui->ebxSoundSygnalLength, &TumNumberEdit::OnChange, this,
            &TfrmProgramLastaForm::ebxSoundSygnalLengthChange);
    connect(ui->ebxConfirmationTime, &TumNumberEdit::OnChange, this,
            &TfrmProgramLastaForm::ebxConfirmationTimeChange);
    connect(ui->lbxLoopList, &QListWidget::currentRowChanged, this,
            &TfrmProgramLastaForm::lbxLoopListClick);
}

// ---- pages -----------------------------------------------------------------

void TfrmProgramLastaForm::ShowAllPages() {
    ShowDevicePage();
    SelectLoopInList(0);
    shownLoop_ = 0;
    ShowLoopPage();
    const TRecordSpan record = Record();
    ui->vleMasterKeyList->FillKeyList(record);
    ui->vleGZKeyList->FillKeyList(record);
    ui->vleElectricKeyList->FillKeyList(record);
}

bool TfrmProgramLastaForm::LeavePage(int index) {
    switch (index) {
    case 0:
        if (pageChangedFlag_)
            StoreDevicePage();
        return true;
    case 1:
        if (pageChangedFlag_)
            StoreLoopPage(shownLoop_);
        shownLoop_ = qBound(0, ui->lbxLoopList->currentRow(), kLoopCount - 1);
        return true;
    default:
        return TProgramFrame::LeavePage(index);
    }
}

void TfrmProgramLastaForm::CleanUpPage(int index) {
    const TRecordSpan record = Record();
    if (index == 0) {
        record[kLineCode] = 0;
        record[kSoundLength] = 0;
        record[kAutorepair] = 0;
        record[kDeviceFlags] &= kDeviceCleanUpMask;
        ShowDevicePage();
    } else if (index == 1) {
        record[kLoopSettings] = 0;
        record[kLoopSettings + 1] = 0;
        record[kConfirmationTime] = 0;
        record[kDeviceFlags] &= kLoopCleanUpMask;
        SelectLoopInList(0);
        shownLoop_ = 0;
        ShowLoopPage();
    }
}

void TfrmProgramLastaForm::KeyListLoadedFromFile(TKeyList* list) {
    // The loaded codes reach the record only when the page is next stored.
    (void)list;
    pageChangedFlag_ = true;
}

void TfrmProgramLastaForm::ShowBits(const std::vector<TBitControl>& fields, std::uint8_t value) {
    for (const TBitControl& field : fields) {
        const bool on = TestBit(value, field.bit);
        if (field.offButton != nullptr && !on)
            field.offButton->setChecked(true);
        else
            field.onButton->setChecked(on);
    }
}

std::uint8_t TfrmProgramLastaForm::StoreBits(const std::vector<TBitControl>& fields,
                                             std::uint8_t value) const {
    for (const TBitControl& field : fields)
        value = AssignBit(value, field.bit, field.onButton->isChecked());
    return value;
}

void TfrmProgramLastaForm::ShowDevicePage() {
    const QScopedValueRollback<bool> filling(updating_, true);
    const TRecordSpan record = Record();
    const int lineCode = record[kLineCode];
    ui->ebxLineCode->SetValue(lineCode);
    ui->chkNotCodeLineType->setChecked(lineCode == 0);
    ShowBits(deviceNumberBits_, record[kDeviceFlags]);
    if (lineCode == kStandAloneCode) {
        ui->rbtnStandAloneMode->setChecked(true);
        EnableLineControls(false);
    } else {
        ui->rbtnALESYAMode->setChecked(true);
        EnableLineControls(true);
    }
    ShowBits(deviceOptionBits_, record[kDeviceFlags]);
    ui->chkLoopAutorepair->setChecked(record[kAutorepair] == kAutorepairOn);
    const int soundLength = record[kSoundLength];
    ui->ebxSoundSygnalLength->SetValue(soundLength == 0 ? kDefaultSoundLength : soundLength);
    ui->chkAlertTimeNotLimited->setChecked(soundLength == kNotLimitedTime);
}

void TfrmProgramLastaForm::StoreDevicePage() {
    const QScopedValueRollback<bool> storing(updating_, true);
    const TRecordSpan record = Record();
    if (ui->ebxLineCode->text().isEmpty())
        ui->ebxLineCode->setText(QStringLiteral("0"));
    record[kLineCode] = static_cast<std::uint8_t>(ui->ebxLineCode->Value());
    record[kDeviceFlags] = StoreBits(deviceNumberBits_, record[kDeviceFlags]);
    record[kDeviceFlags] = StoreBits(deviceOptionBits_, record[kDeviceFlags]);
    record[kAutorepair] = ui->chkLoopAutorepair->isChecked() ? kAutorepairOn : 0;
    record[kReserved1] = 0;
    record[kReserved2] = 0;
    int soundLength = ui->ebxSoundSygnalLength->Value();
    if (ui->chkAlertTimeNotLimited->isChecked())
        soundLength = kNotLimitedTime;
    if (soundLength == 0)
        soundLength = kDefaultSoundLength;
    record[kSoundLength] = static_cast<std::uint8_t>(soundLength);
    pageChangedFlag_ = false;
}

void TfrmProgramLastaForm::ShowLoopPage() {
    const QScopedValueRollback<bool> filling(updating_, true);
    const TRecordSpan record = Record();
    const int loop = qBound(0, ui->lbxLoopList->currentRow(), kLoopCount - 1);
    ui->gbxLoopSettings->setTitle(QStringLiteral(" Параметры шлейфа № %1 ").arg(loop + 1));
    ShowBits(tamperBits_, record[kDeviceFlags]);
    const int confirmationTime = record[kConfirmationTime];
    ui->ebxConfirmationTime->SetValue(confirmationTime);
    ui->chkConfirmationButtonNotUsed->setChecked(confirmationTime == 0);
    ShowBits(loopBits_, record[kLoopSettings + loop]);
}

void TfrmProgramLastaForm::StoreLoopPage(int loop) {
    const QScopedValueRollback<bool> storing(updating_, true);
    const TRecordSpan record = Record();
    const int index = kLoopSettings + qBound(0, loop, kLoopCount - 1);
    record[kDeviceFlags] = StoreBits(tamperBits_, record[kDeviceFlags]);
    if (ui->ebxConfirmationTime->text().isEmpty())
        ui->ebxConfirmationTime->setText(QStringLiteral("0"));
    record[kConfirmationTime] = static_cast<std::uint8_t>(ui->ebxConfirmationTime->Value());
    record[index] = StoreBits(loopBits_, record[index]);
    pageChangedFlag_ = false;
}

void TfrmProgramLastaForm::EnableLineControls(bool on) {
    for (QWidget* control : std::initializer_list<QWidget*>{
             ui->ebxLineCode, ui->chkNotCodeLineType, ui->rbtnFirstDeviceOnLine,
             ui->rbtnSecondDeviceOnLine, ui->chkAlarmLimitation})
        control->setEnabled(on);
}

void TfrmProgramLastaForm::SelectLoopInList(int loop) {
    const QScopedValueRollback<bool> selecting(updating_, true);
    ui->lbxLoopList->setCurrentRow(loop);
}

// ---- couplings (user changes only) -----------------------------------------

void TfrmProgramLastaForm::PageControlChange() {
    pageChangedFlag_ = true;
}

void TfrmProgramLastaForm::rbtnStandAloneModeClick(bool checked) {
    if (updating_ || !checked)
        return;
    const QScopedValueRollback<bool> coupling(updating_, true);
    ui->ebxLineCode->SetValue(kStandAloneCode);
    ui->chkNotCodeLineType->setChecked(false);
    EnableLineControls(false);
}

void TfrmProgramLastaForm::rbtnALESYAModeClick(bool checked) {
    if (updating_ || !checked)
        return;
    const QScopedValueRollback<bool> coupling(updating_, true);
    if (ui->ebxLineCode->Value() == kStandAloneCode)
        ui->ebxLineCode->SetValue(kDefaultLineCode);
    ui->chkNotCodeLineType->setChecked(false);
    EnableLineControls(true);
}

void TfrmProgramLastaForm::chkNotCodeLineTypeClick(bool checked) {
    if (updating_)
        return;
    const QScopedValueRollback<bool> coupling(updating_, true);
    ui->ebxLineCode->SetValue(checked ? 0 : kDefaultLineCode);
}

void TfrmProgramLastaForm::ebxLineCodeChange() {
    pageChangedFlag_ = true;
    if (updating_)
        return;
    const QScopedValueRollback<bool> coupling(updating_, true);
    const int code = ui->ebxLineCode->Value();
    ui->chkNotCodeLineType->setChecked(code == 0);
    if (code == kStandAloneCode) {
        ui->rbtnStandAloneMode->setChecked(true);
        EnableLineControls(false);
    } else {
        ui->rbtnALESYAMode->setChecked(true);
        EnableLineControls(true);
    }
}

void TfrmProgramLastaForm::chkAlertTimeNotLimitedClick(bool checked) {
    if (updating_)
        return;
    const QScopedValueRollback<bool> coupling(updating_, true);
    ui->ebxSoundSygnalLength->SetValue(checked ? kNotLimitedTime : kDefaultSoundLength);
}

void TfrmProgramLastaForm::ebxSoundSygnalLengthChange() {
    pageChangedFlag_ = true;
    if (updating_)
        return;
    const QScopedValueRollback<bool> coupling(updating_, true);
    // An emptied field reads as 0 and is replaced like a typed 0.
    if (ui->ebxSoundSygnalLength->Value() == 0)
        ui->ebxSoundSygnalLength->SetValue(kDefaultSoundLength);
    ui->chkAlertTimeNotLimited->setChecked(ui->ebxSoundSygnalLength->Value() == kNotLimitedTime);
}

void TfrmProgramLastaForm::chkConfirmationButtonNotUsedClick() {
    if (updating_)
        return;
    const QScopedValueRollback<bool> coupling(updating_, true);
    // The box only reflects a zero time: clicking it either way sets the time to 0.
    ui->ebxConfirmationTime->SetValue(0);
    ui->chkConfirmationButtonNotUsed->setChecked(true);
}

void TfrmProgramLastaForm::ebxConfirmationTimeChange() {
    pageChangedFlag_ = true;
    if (updating_)
        return;
    const QScopedValueRollback<bool> coupling(updating_, true);
    ui->chkConfirmationButtonNotUsed->setChecked(ui->ebxConfirmationTime->Value() == 0);
}

void TfrmProgramLastaForm::lbxLoopListClick(int row) {
    if (updating_ || row < 0 || row >= kLoopCount)
        return;
    if (pageChangedFlag_)
        StoreLoopPage(shownLoop_);
    ShowLoopPage();
    shownLoop_ = row;
}

} // namespace zorkan
