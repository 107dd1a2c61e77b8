#include "editors/eightloop/uEightLoopOutputs.h"
#include "editors/eightloop/uEightLoopPage.h"

#include "platform/widgets/uMessages.h"
#include "ui_uEightLoopTimes.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace zorkan {

namespace {

using namespace eightloop;

constexpr int kTimeMax = 255;

// The key filter of the time boxes: digits and backspace pass, every other character
// is dropped (pasted text included).
void TimeSettingsKeyPress(TumValidEdit* box) {
    box->SetValidChars(QStringLiteral("0123456789"));
    box->SetValidateChars(true);
}

class TTimePage : public TEightLoopPage {
public:
    explicit TTimePage(TPageContext& context) : TEightLoopPage(context) {
        ui_.setupUi(this);
        const bool siren2 = Info().siren2;
        // Siren 2 and disarm button 2 only on the Сорма.
        DropControl(ui_.lblAlarm2SoundLength, siren2);
        DropControl(ui_.ebxAlarm2SoundLength, siren2);
        DropControl(ui_.udUpDown03, siren2);
        DropControl(ui_.lblConfirmationTime2, siren2);
        DropControl(ui_.ebxConfirmationTime2, siren2);
        DropControl(ui_.udUpDown12, siren2);
        if (siren2)
            ui_.lblConfirmationTime1->setText(
                QStringLiteral("Время подтверждения снятия - Кнопка снятия №1  (0-255 сек.)"));
        // Each box with its spinner, in byte order, which is also the order of the checks;
        // the bytes are the table's.
        const std::pair<TumValidEdit*, TUpDown*> spinners[] = {
            {ui_.ebxBeeperSoundLength, ui_.udUpDown01},
            {ui_.ebxAlarm1SoundLength, ui_.udUpDown02},
            {ui_.ebxAlarm2SoundLength, ui_.udUpDown03},
            {ui_.ebxExit1Delay, ui_.udUpDown07},
            {ui_.ebxEntrance1Delay, ui_.udUpDown08},
            {ui_.ebxExit2Delay, ui_.udUpDown09},
            {ui_.ebxEntrance2Delay, ui_.udUpDown10},
            {ui_.ebxConfirmationTime1, ui_.udUpDown11},
            {ui_.ebxConfirmationTime2, ui_.udUpDown12},
            {ui_.ebxConfirmationTimeSmokeSensor, ui_.udUpDown04},
            {ui_.ebxDelayFireAutomatics, ui_.udUpDown05},
            {ui_.ebxActivationFireAutomatics, ui_.udUpDown06},
        };
        for (const auto& [edit, upDown] : spinners) {
            if (edit == nullptr)
                continue;
            TimeSettingsKeyPress(edit);
            upDown->SetMin(0);
            upDown->SetMax(kTimeMax);
            upDown->SetAssociate(edit);
            boxes_.push_back({edit, upDown});
        }
        fields_ = &BindFields(this, TimeFields(Variant()));
        SetCleanUpBytes({{kTimeSettings, kTimeSettings + kTimeSettingsSize - 1}});
    }

    QString Caption() const override { return QStringLiteral("Временные параметры"); }
    void ShowPage() override { ShowTimePage(); }
    bool LeavePage() override {
        QLineEdit* wrong = FirstEmpty();
        if (wrong == nullptr)
            wrong = FirstOutOfRange();
        if (wrong != nullptr) {
            // Focused first: the box names the field it returns to.
            wrong->setFocus();
            ShowMessageBox(QStringLiteral("Необходимо ввести число в диапазоне 0...255."),
                           QStringLiteral("Внимание"), TMsgIcon::Error, Window());
            return false;
        }
        StoreTimePage();
        return true;
    }

private:
    struct TTimeBox {
        TumValidEdit* edit;
        TUpDown* upDown;
    };

    void ShowTimePage() {
        fields_->Show(Record());
        // A spinner steps from the number shown, also once its box is emptied.
        for (const TTimeBox& box : boxes_)
            box.upDown->SetPosition(box.upDown->Position());
    }

    void StoreTimePage() {
        // Bytes without a box in this variant are written 0.
        const TRecordSpan r = Record();
        std::fill_n(r.begin() + static_cast<std::ptrdiff_t>(kTimeSettings), kTimeSettingsSize, 0);
        fields_->Store(r);
    }

    QLineEdit* FirstEmpty() const {
        for (const TTimeBox& box : boxes_)
            if (box.edit->text().isEmpty())
                return box.edit;
        return nullptr;
    }
    QLineEdit* FirstOutOfRange() const {
        for (const TTimeBox& box : boxes_) {
            bool ok = false;
            // toInt also reports failure for a number too large for int, so a very long row of
            // digits is caught by ok and not by the limit.
            const int value = box.edit->text().toInt(&ok);
            if (!ok || value < 0 || value > kTimeMax)
                return box.edit;
        }
        return nullptr;
    }

    Ui::TEightLoopTimePage ui_;
    std::vector<TTimeBox> boxes_; // in byte order, the order of the checks
    TBoundFields* fields_ = nullptr;
};

} // namespace

std::unique_ptr<TProgramPage> CreateTimePage(TPageContext& context) {
    return std::make_unique<TTimePage>(context);
}

} // namespace zorkan
