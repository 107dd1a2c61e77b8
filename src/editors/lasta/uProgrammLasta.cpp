#include "editors/lasta/uProgrammLasta.h"

#include "ui_uProgrammLasta.h"

#include "controls/umEdit.h"
#include "core/uLastaLayout.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uLineFields.h"
#include "editors/common/uListSelector.h"

namespace zorkan {

using namespace lasta;

namespace {

constexpr int kNotLimitedTime = 255;
constexpr int kDefaultSoundLength = 30; // also what a stored 0 means
constexpr int kNumberDigits = 3;
constexpr int kNumberMax = 255;

// Bits that the loop page's clean-up clears though no control shows them.
constexpr std::uint8_t kUnshownLoopBits = 0x0D;
constexpr std::uint8_t kUnshownFlags = 0x41;

// The two pages are stored only when something on them changed (or a key list was
// loaded from a file): the window's flag, shared by both.
class TLastaPage : public TProgramPage {
public:
    // Needs finished widgets, since it searches the page for its buttons. The connections bypass
    // the guard, so toggles made while a page is being filled raise the flag as well.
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
    // Three digits and a limit of 255 keep each number within the one byte it is stored in. Number
    // boxes are not found by the button search, so each page names its own here.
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
        fields_ = &BindFields(widget_, kDeviceFields);
        // The bound fields clean up their own bits.
        SetCleanUpBytes({{kSoundLength, kSoundLength}});
        MarkChanges({ui_.ebxLineCode, ui_.ebxSoundSygnalLength});
        line_ = new TLineFields(LineControls(ui_), Guard(), widget_);
        QObject::connect(ui_.chkAlertTimeNotLimited, &QAbstractButton::toggled, widget_,
                         Guard().UserChange([this](bool checked) {
                             ui_.ebxSoundSygnalLength->SetValue(checked ? kNotLimitedTime
                                                                        : kDefaultSoundLength);
                         }));
        QObject::connect(ui_.ebxSoundSygnalLength, &TumNumberEdit::OnChange, widget_,
                         Guard().UserChange([this](QObject*) { SoundLengthChange(); }));
        // The line's views of the code and the sounding time are not plain fields.
        const QString mode = QStringLiteral("Режим функционирования");
        DeclareRow(ui_.rbtnStandAloneMode, mode);
        DeclareRow(ui_.rbtnALESYAMode, mode);
        DeclareRow(ui_.chkNotCodeLineType, QStringLiteral("Линия не кодовая (типа КН)"),
                   QStringLiteral("Линия связи с АСОС \"Алеся\""));
        const QString sound =
            QStringLiteral("Продолжительность времени звучания встроенного зуммера и СЗУ");
        DeclareRow(ui_.ebxSoundSygnalLength, QStringLiteral("Время звучания (сек.)"), sound);
        DeclareRow(ui_.chkAlertTimeNotLimited, QStringLiteral("Время звучания не ограничено"),
                   sound);
    }

protected:
    void ShowFields() override {
        const TCouplingGuard::THold filling(Guard());
        const TRecordSpan record = Record();
        fields_->Show(record);
        line_->Show(record[kLineCode]);
        const int soundLength = record[kSoundLength];
        ui_.ebxSoundSygnalLength->SetValue(soundLength == 0 ? kDefaultSoundLength : soundLength);
        ui_.chkAlertTimeNotLimited->setChecked(soundLength == kNotLimitedTime);
    }

    void StoreFields() override {
        if (!changed_)
            return;
        const TCouplingGuard::THold storing(Guard());
        const TRecordSpan record = Record();
        fields_->Store(record);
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
    // Keeps the box in step with the number: typing 255 ticks it, another number clears it.
    void SoundLengthChange() {
        // An emptied field reads as 0 and is replaced like a typed 0.
        if (ui_.ebxSoundSygnalLength->Value() == 0)
            ui_.ebxSoundSygnalLength->SetValue(kDefaultSoundLength);
        ui_.chkAlertTimeNotLimited->setChecked(ui_.ebxSoundSygnalLength->Value() ==
                                               kNotLimitedTime);
    }

    const TBoundFields* fields_ = nullptr;
    TLineFields* line_ = nullptr;
};

class TLastaLoopPage : public TLastaPage {
public:
    TLastaLoopPage(TPageContext& context, ::Ui::TLastaPages& ui, bool& changed)
        : TLastaPage(context, ui, ui.pgLoops, changed) {
        loops_ = AddList(
            ui_.lbxLoopList,
            [this](int loop) {
                if (changed_)
                    StoreLoop(loop);
            },
            [this](int loop) { ShowLoop(loop); });
        pageFields_ = &BindFields(widget_, kLoopPageFields);
        loopFields_ = &BindFields(widget_, kLoopFields, loops_);
        // Clean-up also clears the bits that no control shows.
        SetCleanUpBytes({{kLoopSettings, kLoopSettings + kLoopCount - 1, kUnshownLoopBits},
                         {kDeviceFlags, kDeviceFlags, kUnshownFlags}});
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
        DeclareRow(ui_.chkConfirmationButtonNotUsed,
                   QStringLiteral("Кнопка подтверждения снятия не используется"),
                   QStringLiteral("Настройки кнопки подтверждения снятия"));
    }

    const TListSelector* LoopList() const { return loops_; }

private:
    static int Loop(int loop) { return qBound(0, loop, kLoopCount - 1); }

    void ShowLoop(int loop) {
        const TCouplingGuard::THold filling(Guard());
        const TRecordSpan record = Record();
        loop = Loop(loop);
        ui_.gbxLoopSettings->setTitle(QStringLiteral(" Параметры шлейфа № %1 ").arg(loop + 1));
        pageFields_->Show(record);
        ui_.chkConfirmationButtonNotUsed->setChecked(record[kConfirmationTime] == 0);
        loopFields_->Show(record, loop);
    }

    void StoreLoop(int loop) {
        const TCouplingGuard::THold storing(Guard());
        const TRecordSpan record = Record();
        pageFields_->Store(record);
        loopFields_->Store(record, Loop(loop));
        changed_ = false;
    }

    const TBoundFields* pageFields_ = nullptr;
    const TBoundFields* loopFields_ = nullptr;
    TListSelector* loops_ = nullptr;
};

} // namespace

TfrmProgramLastaForm::TfrmProgramLastaForm(IProgramHost& host, QWidget* parent)
    : TProgramFrame(host, ptLasta, parent), ui(std::make_unique<::Ui::TLastaPages>()) {
    setObjectName(QStringLiteral("frmProgramLastaForm"));
    ui->setupUi(Content());
    setWindowTitle(QStringLiteral("Режим программирования - Ласта"));

    TPageTable pages;
    // Both pages get the same flag, so a change on either one lets the next store of either go
    // ahead.
    pages.push_back(std::make_unique<TLastaDevicePage>(PageContext(), *ui, pageChangedFlag_));
    auto loops = std::make_unique<TLastaLoopPage>(PageContext(), *ui, pageChangedFlag_);
    // Taken while `loops` still owns the page; the move empties that pointer but leaves the page
    // where it is.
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
    // One flag serves the whole window, so it does not matter which list was loaded. Raising it
    // also lets the device and loop pages store next time.
    pageChangedFlag_ = true;
}

} // namespace zorkan
