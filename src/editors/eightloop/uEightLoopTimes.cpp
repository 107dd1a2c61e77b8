#include "editors/eightloop/uEightLoopOutputs.h"
#include "editors/eightloop/uEightLoopPage.h"

#include "platform/widgets/uMessages.h"
#include "ui_uEightLoopTimes.h"

#include <algorithm>
#include <vector>

namespace zorkan {

namespace {

using namespace eightloop;

constexpr int kTimeMax = 255;
constexpr std::size_t kSiren2SoundLength = kTimeSettings + 2;
constexpr std::size_t kConfirmationTime2 = kTimeSettings + 8;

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
        // In byte order, which is also the order of the checks.
        const TTimeBox all[] = {
            {kTimeSettings + 0, ui_.ebxBeeperSoundLength, ui_.udUpDown01},
            {kTimeSettings + 1, ui_.ebxAlarm1SoundLength, ui_.udUpDown02},
            {kSiren2SoundLength, ui_.ebxAlarm2SoundLength, ui_.udUpDown03},
            {kTimeSettings + 3, ui_.ebxExit1Delay, ui_.udUpDown07},
            {kTimeSettings + 4, ui_.ebxEntrance1Delay, ui_.udUpDown08},
            {kTimeSettings + 5, ui_.ebxExit2Delay, ui_.udUpDown09},
            {kTimeSettings + 6, ui_.ebxEntrance2Delay, ui_.udUpDown10},
            {kTimeSettings + 7, ui_.ebxConfirmationTime1, ui_.udUpDown11},
            {kConfirmationTime2, ui_.ebxConfirmationTime2, ui_.udUpDown12},
            {kTimeSettings + 9, ui_.ebxConfirmationTimeSmokeSensor, ui_.udUpDown04},
            {kTimeSettings + 10, ui_.ebxDelayFireAutomatics, ui_.udUpDown05},
            {kTimeSettings + 11, ui_.ebxActivationFireAutomatics, ui_.udUpDown06},
        };
        for (const TTimeBox& box : all) {
            if (box.edit == nullptr)
                continue;
            TimeSettingsKeyPress(box.edit);
            box.upDown->SetMin(0);
            box.upDown->SetMax(kTimeMax);
            box.upDown->SetAssociate(box.edit);
            boxes_.push_back(box);
        }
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
    void CleanUpPage() override {
        CopyDefaults(kTimeSettings, kTimeSettings + kTimeSettingsSize - 1);
        ShowTimePage();
    }

private:
    struct TTimeBox {
        std::size_t byte;
        TumValidEdit* edit;
        TUpDown* upDown;
    };

    void ShowTimePage() {
        const TConstRecordSpan r = Record();
        for (const TTimeBox& box : boxes_)
            box.upDown->SetPosition(r[box.byte]);
    }

    void StoreTimePage() {
        // Bytes without a box in this variant are written 0.
        const TRecordSpan r = Record();
        std::fill_n(r.begin() + static_cast<std::ptrdiff_t>(kTimeSettings), kTimeSettingsSize, 0);
        for (const TTimeBox& box : boxes_)
            r[box.byte] = static_cast<std::uint8_t>(box.edit->text().toInt());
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
            const int value = box.edit->text().toInt(&ok);
            if (!ok || value < 0 || value > kTimeMax)
                return box.edit;
        }
        return nullptr;
    }

    Ui::TEightLoopTimePage ui_;
    std::vector<TTimeBox> boxes_;
};

} // namespace

std::unique_ptr<TProgramPage> CreateTimePage(TPageContext& context) {
    return std::make_unique<TTimePage>(context);
}

} // namespace zorkan
