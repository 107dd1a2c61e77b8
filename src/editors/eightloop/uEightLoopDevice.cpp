// "Прибор": access code, loop count, operating mode, the monitoring-system boxes and
// the device flags of each variant.

#include "core/uBytes.h"
#include "core/uPageRules.h"
#include "core/uPinCodes.h"
#include "editors/common/uPageFields.h"
#include "editors/eightloop/uEightLoopOutputs.h"
#include "editors/eightloop/uEightLoopPage.h"
#include "platform/widgets/uMessages.h"
#include "ui_uEightLoopDevice.h"

#include <QRadioButton>
#include <algorithm>
#include <array>
#include <optional>

namespace zorkan {

namespace {

namespace el = eightloop;

constexpr std::uint8_t kModeShift = 4;
constexpr unsigned kBuzzerBit = 2;       // Тимбра, Сорма: buzzer on "Внимание"
constexpr unsigned kWarningLinesBit = 3; // Тимбра (версия 2): set from the sound page

const QString kDigits = QStringLiteral("0123456789");

// A one-character text gets a leading "0".
QString PadToTwoDigits(const QString& text) {
    return text.size() == 1 ? QStringLiteral("0") + text : text;
}

class TEightLoopDevicePage : public TEightLoopPage {
public:
    explicit TEightLoopDevicePage(TPageContext& context) : TEightLoopPage(context) {
        ui_.setupUi(this);
        const bool fourButtons = Info().deviceButtons == 4;
        DropControl(ui_.rbDeviceType24, fourButtons);
        DropControl(ui_.rbDeviceType32, fourButtons);
        DropControl(ui_.rbDeviceModeByConcentrator, fourButtons);
        DropControl(ui_.rbDeviceModeByConcentratorAlesya, fourButtons);
        DropControl(ui_.chkTroubleSygnal, Info().troubleSignal);
        DropControl(ui_.chkSoundByAttention, !Info().remoteGuard);
        DropControl(ui_.chkRemoteGuard, Info().remoteGuard);
        // Sixteen loops can only come from the panel or a file.
        ui_.rbDeviceType16->setEnabled(!Info().countFromPanel);
        countButtons_ = {ui_.rbDeviceType8, ui_.rbDeviceType16, ui_.rbDeviceType24,
                         ui_.rbDeviceType32};
        modeButtons_ = {ui_.rbDeviceModeByZone, ui_.rbDeviceModeByZoneAlesya,
                        ui_.rbDeviceModeByConcentrator, ui_.rbDeviceModeByConcentratorAlesya};

        ui_.nebxAccessCode->SetValidChars(kDigits);
        ui_.nebxAccessCode->setMaxLength(Keyboard() ? static_cast<int>(Info().accessCodeSize) : 4);
        for (TumValidEdit* box : AlesyaBoxes())
            box->SetValidChars(kDigits);
        // Until a mode is shown the window is in zone mode.
        EnableAlesyaFields(false);

        for (QRadioButton* button : modeButtons_)
            if (button)
                connect(button, &QRadioButton::clicked, this,
                        Guard().UserChange([this](bool) { DeviceModeChanged(); }));

        DeclareRow(ui_.nebxAccessCode, QStringLiteral("Код доступа к прибору"),
                   QStringLiteral("Идентификация"));
        for (QRadioButton* count : countButtons_)
            if (count)
                DeclareRow(count, QStringLiteral("Тип прибора"));
        for (QRadioButton* mode : modeButtons_)
            if (mode)
                DeclareRow(mode, QStringLiteral("Режим"));
        const QString alesya =
            QStringLiteral("Параметры прибора для согласования с АСОС \"Алеся\"");
        DeclareRow(ui_.ebxGroupStartAddress, QStringLiteral("Стартовый адрес группы"), alesya);
        DeclareRow(ui_.ebxPointNumber, QStringLiteral("Номер направления формуляра №1 (основной)"),
                   alesya);
        DeclareRow(ui_.ebxPointNumberAdd,
                   QStringLiteral("Номер направления формуляра №1 (дополнительный)"), alesya);
        if (ui_.chkSoundByAttention)
            DeclareRow(ui_.chkSoundByAttention,
                       QStringLiteral("Включение зуммера по сигналу \"Внимание\""));
        fields_ = &BindFields(this, el::DeviceFields(Variant()));
        SetCleanUpBytes({{el::kDeviceFlags, el::kPointNumberAdd},
                         {el::kAccessCode, el::kAccessCode + Info().accessCodeSize - 1}});
    }

    QString Caption() const override { return QStringLiteral("Прибор"); }
    void ShowPage() override { ShowDevicePage(); }

    bool LeavePage() override {
        if (AlesyaModeSelected() && !CheckAlesyaBoxes())
            return false;
        StoreDevicePage();
        return true;
    }

private:
    // The access code as digits of their own (else a two-digit decimal).
    bool Keyboard() const { return Info().accessCodeSize == el::kKeyboardAccessCodeSize; }

    std::array<TumValidEdit*, 3> AlesyaBoxes() const {
        return {ui_.ebxGroupStartAddress, ui_.ebxPointNumber, ui_.ebxPointNumberAdd};
    }

    static bool Selected(const QRadioButton* button) { return button && button->isChecked(); }

    bool AlesyaModeSelected() const {
        return Selected(modeButtons_[1]) || Selected(modeButtons_[3]);
    }

    void EnableAlesyaFields(bool on) {
        for (TumValidEdit* box : AlesyaBoxes())
            box->setEnabled(on);
    }

    // The boxes are enabled in the monitoring-system modes only.
    void DeviceModeChanged() {
        EnableAlesyaFields(!Selected(modeButtons_[0]) && !Selected(modeButtons_[2]));
    }

    // The access code as the show routine puts it into the box.
    QString AccessCodeText() const {
        const TRecordSpan r = Record();
        if (Keyboard())
            return DigitCodesText(r.subspan(el::kAccessCode, el::kKeyboardAccessCodeSize));
        return QString::fromStdString(DecimalBytesText(r.subspan(el::kAccessCode, 2)));
    }

    void ShowDevicePage() {
        const TRecordSpan r = Record();
        ui_.nebxAccessCode->setText(AccessCodeText());

        const std::uint8_t flags = r[el::kDeviceFlags];
        if (QRadioButton* mode = modeButtons_[(flags >> kModeShift) & 3]) {
            mode->setChecked(true);
            DeviceModeChanged();
        }

        const unsigned low = flags & 0x0Fu;
        if (Info().countFromPanel) {
            countButtons_[flags & 1u]->setChecked(true);
        } else {
            // Low values 0-7 are a count the buttons may offer, with or without the buzzer;
            // others leave the buttons as they are.
            QRadioButton* count = low < 8 ? countButtons_[low & 3u] : nullptr;
            if (count)
                count->setChecked(true);
            ui_.chkSoundByAttention->setChecked(count && TestBit(low, kBuzzerBit));
        }
        fields_->Show(r);

        // A kept byte belongs to one showing: filling again (after a load or a clean-up)
        // forgets it, also where the box keeps its old text.
        shownGroupStart_.reset();
        if (ui_.ebxGroupStartAddress->isEnabled()) {
            ui_.ebxGroupStartAddress->setText(
                PadToTwoDigits(QString::number(r[el::kGroupStartAddress] & 0x0F)));
            shownGroupStart_ = r[el::kGroupStartAddress];
            shownGroupStartText_ = ui_.ebxGroupStartAddress->text();
        }
        if (ui_.ebxPointNumber->isEnabled())
            ui_.ebxPointNumber->setText(
                QString::number(DirectionNumberToShown(r[el::kPointNumber])));
        if (ui_.ebxPointNumberAdd->isEnabled())
            ui_.ebxPointNumberAdd->setText(
                QString::number(DirectionNumberToShown(r[el::kPointNumberAdd])));
    }

    bool CheckAlesyaBoxes() const {
        const auto refuse = [this](TumValidEdit* box, const QString& text) {
            // Focused first: the box names the field it returns to.
            box->setFocus();
            ShowMessageBox(text, QStringLiteral("Внимание"), TMsgIcon::Error, Window());
            return false;
        };
        for (TumValidEdit* box : AlesyaBoxes())
            if (box->text().isEmpty())
                return refuse(box, QStringLiteral("Необходимо ввести все требуемые данные."));
        for (TumValidEdit* box : AlesyaBoxes())
            if (box->text().toInt() >= 256)
                return refuse(box, QStringLiteral("Необходимо ввести число в диапазоне 0...255."));
        return true;
    }

    void StoreAccessCode() {
        const TRecordSpan r = Record();
        if (Info().zeroesCarriedBytes)
            std::fill_n(r.begin() + el::kCarriedBytes, el::kCarriedSize, std::uint8_t{0});
        const QString text = ui_.nebxAccessCode->text();
        if (Keyboard()) {
            // The box takes digits only, so the whole text goes in.
            StoreDigitCodes(text, r.subspan(el::kAccessCode, el::kKeyboardAccessCodeSize));
            return;
        }
        // A code shown as it came keeps its bytes: halves that are no decimal digits
        // could not be stored back.
        if (text == AccessCodeText())
            return;
        const std::string code = PadLeftZeros(text.toStdString(), 4);
        if (StoreDecimalBytes(code, r.subspan(el::kAccessCode, 2)))
            ui_.nebxAccessCode->setText(QString::fromStdString(code));
        else
            ui_.nebxAccessCode->setText(AccessCodeText());
    }

    // Index of the first selected button, `none` when no button is selected.
    static unsigned SelectedIndex(const std::array<QRadioButton*, 4>& buttons, unsigned none,
                                  std::size_t considered) {
        for (std::size_t i = 0; i < considered; ++i)
            if (Selected(buttons[i]))
                return static_cast<unsigned>(i);
        return none;
    }

    void StoreDevicePage() {
        const TRecordSpan r = Record();
        StoreAccessCode();

        const std::uint8_t old = r[el::kDeviceFlags];
        // Сорма: no selection among the first three means the last button.
        const bool fourButtons = Info().deviceButtons == 4;
        const unsigned mode =
            fourButtons ? SelectedIndex(modeButtons_, 3, 3) : (Selected(modeButtons_[1]) ? 1u : 0u);
        const unsigned count = fourButtons ? SelectedIndex(countButtons_, 3, 3)
                                           : (Selected(countButtons_[1]) ? 1u : 0u);
        // The flags byte holds the buttons and the bound boxes only.
        auto flags = static_cast<std::uint8_t>(mode << kModeShift | count);
        if (ui_.chkSoundByAttention)
            flags = AssignBit(flags, kBuzzerBit, ui_.chkSoundByAttention->isChecked());
        if (Info().keepsWarningLinesBit)
            flags = AssignBit(flags, kWarningLinesBit, TestBit(old, kWarningLinesBit));

        std::array<std::uint8_t, 3> alesya{0, 0, 0};
        if (AlesyaModeSelected()) {
            const QString start = ui_.ebxGroupStartAddress->text();
            // Only "00"-"09" show as they are stored; an untouched box keeps its byte while
            // the record still holds it.
            const bool kept = shownGroupStart_ && start == shownGroupStartText_ &&
                              r[el::kGroupStartAddress] == *shownGroupStart_;
            alesya[0] = kept ? *shownGroupStart_ : HexToByte(start.toStdString());
            alesya[1] = DirectionNumberToStored(ui_.ebxPointNumber->text().toInt());
            alesya[2] = DirectionNumberToStored(ui_.ebxPointNumberAdd->text().toInt());
            shownGroupStart_ = alesya[0];
            shownGroupStartText_ = start;
        } else {
            // Zone modes write 0: the box's text no longer stands for a stored byte.
            shownGroupStart_.reset();
        }
        r[el::kDeviceFlags] = flags;
        r[el::kGroupStartAddress] = alesya[0];
        r[el::kPointNumber] = alesya[1];
        r[el::kPointNumberAdd] = alesya[2];
        fields_->Store(r);
    }

    Ui::TEightLoopDevicePage ui_;
    std::array<QRadioButton*, 4> countButtons_{};
    std::array<QRadioButton*, 4> modeButtons_{};
    // Byte 1 and the text it was shown as, while that text is in the box and the byte
    // in the record; forgotten when the page is filled or byte 1 is written otherwise.
    std::optional<std::uint8_t> shownGroupStart_;
    QString shownGroupStartText_;
    TBoundFields* fields_ = nullptr;
};

} // namespace

std::unique_ptr<TProgramPage> CreateDevicePage(TPageContext& context) {
    return std::make_unique<TEightLoopDevicePage>(context);
}

} // namespace zorkan
