// "Шлейфы": one loop at a time; type, states, links, delays, reaction and
// verification, and the enabling that each loop type implies.

#include "core/uBytes.h"
#include "editors/common/uPageFields.h"
#include "editors/eightloop/uEightLoopOutputs.h"
#include "editors/eightloop/uEightLoopPage.h"
#include "ui_uEightLoopLoops.h"

#include <array>

namespace zorkan {

namespace {

namespace el = eightloop;

// Type values of byte 0, bits 0-3; 4 and 6-15 show as switched off.
enum TLoopType : std::uint8_t {
    ltGuard = 0,
    ltDuty = 1,
    ltAlert = 2,
    ltFire = 3,
    ltSmoke = el::kSmokeLoopType,
    ltDisabled = 7,
};

constexpr unsigned kFourStatesBit = 4;
constexpr unsigned kFiveStatesBit = 5;
constexpr unsigned kLinkNextBit = 6;
constexpr unsigned kLinkPrevBit = 7;
constexpr unsigned kDelay1Bit = 2;
constexpr unsigned kDelay2Bit = 3;
constexpr unsigned kVerificationOffBit = 7;

// What choosing a type enables, one row per type button.
struct TTypeRule {
    TLoopType type;
    bool threeStates;
    bool fourStates; // also selected for fire and smoke
    bool fiveStates;
    bool delays;
    bool verification; // enabled and ticked
    bool reaction;
    bool links;
};

constexpr std::array<TTypeRule, 6> kTypeRules{{
    {ltGuard, true, true, true, true, false, true, false},
    {ltDuty, true, true, true, false, false, true, false},
    {ltAlert, true, true, true, false, false, true, false},
    {ltFire, true, true, true, false, false, true, true},
    {ltSmoke, false, true, true, false, true, true, true},
    {ltDisabled, false, false, false, false, false, false, false},
}};

std::size_t RuleIndexOf(std::uint8_t typeValue) {
    for (std::size_t i = 0; i < kTypeRules.size(); ++i)
        if (kTypeRules[i].type == typeValue)
            return i;
    return kTypeRules.size() - 1;
}

class TEightLoopLoopPage : public TEightLoopListPage {
public:
    explicit TEightLoopLoopPage(TPageContext& context) : TEightLoopListPage(context) {
        ui_.setupUi(this);
        ui_.lbxLoopList->addItems(LoopLines(Info().loops));
        types_ = {ui_.rbGuardLoopType,  ui_.rbDutyLoopType,        ui_.rbAlertLoopType,
                  ui_.rbFireXXLoopType, ui_.rbSmokeDblWirLoopType, ui_.rbDisabledLoopType};
        reactions_ = {ui_.rbLoopReaction50, ui_.rbLoopReaction250, ui_.rbLoopReaction500,
                      ui_.rbLoopReaction750};
        SetList(
            ui_.lbxLoopList, [this](int loop) { StoreLoopPage(loop); },
            [this](int loop) { ShowLoopPage(loop); }, el::LoopOffset(0),
            el::LoopOffset(el::kMaxLoops) - 1);
        for (QRadioButton* type : types_)
            DeclareRow(type, QStringLiteral("Тип шлейфа"), {}, &List());
        for (QRadioButton* states : {ui_.rb3StateLoop, ui_.rb4StateLoop, ui_.rb5StateLoop})
            DeclareRow(states, QStringLiteral("Свойства шлейфа"), {}, &List());
        const QString links = QStringLiteral("Связь шлейфов");
        DeclareRow(ui_.chkLoopLinkNext, QStringLiteral("Связанный +1"), links, &List());
        DeclareRow(ui_.chkLoopLinkPrev, QStringLiteral("Связанный -1"), links, &List());
        const QString delays = QStringLiteral("Задержки входа-выхода");
        DeclareRow(ui_.chkDelay1, QStringLiteral("Задержка Вход/Выход 1"), delays, &List());
        DeclareRow(ui_.chkDelay2, QStringLiteral("Задержка Вход/Выход 2"), delays, &List());
        fields_ = &BindFields(this, el::LoopFields(Variant()), &List());
        DeclareRow(ui_.chkAlertVerification, QStringLiteral("Верификация тревоги"), {}, &List());

        for (std::size_t i = 0; i < types_.size(); ++i)
            connect(types_[i], &QRadioButton::clicked, this,
                    Guard().UserChange([this, i](bool) { TypeClick(i); }));
        connect(ui_.rb4StateLoop, &QRadioButton::clicked, this,
                Guard().UserChange([this](bool) { rb4StateLoopClick(); }));
        connect(ui_.rb5StateLoop, &QRadioButton::clicked, this,
                Guard().UserChange([this](bool) { rb5StateLoopClick(); }));
        connect(ui_.chkAlertVerification, &QCheckBox::clicked, this,
                Guard().UserChange([this](bool) { chkAlertVerificationClick(); }));
        connect(ui_.chkLoopLinkNext, &QCheckBox::clicked, this, Guard().UserChange([this](bool on) {
            if (on)
                ui_.chkLoopLinkPrev->setChecked(false);
        }));
        connect(ui_.chkLoopLinkPrev, &QCheckBox::clicked, this, Guard().UserChange([this](bool on) {
            if (on)
                ui_.chkLoopLinkNext->setChecked(false);
        }));
    }

    QString Caption() const override { return QStringLiteral("Шлейфы"); }

private:
    // The window applies the link position to the loop on screen.
    int Current() const { return List().Shown(); }

    bool SmokeSelected() const { return ui_.rbSmokeDblWirLoopType->isChecked(); }

    // Enabling of a type button's click; "i" indexes kTypeRules.
    void TypeClick(std::size_t i) { ApplyTypeRule(i, Current()); }

    void ApplyTypeRule(std::size_t i, int loop) {
        const TTypeRule& rule = kTypeRules[i];
        ui_.rb3StateLoop->setEnabled(rule.threeStates);
        ui_.rb4StateLoop->setEnabled(rule.fourStates);
        ui_.rb5StateLoop->setEnabled(rule.fiveStates);
        if (rule.type == ltFire || rule.type == ltSmoke)
            ui_.rb4StateLoop->setChecked(true);
        SetEnabled({ui_.chkDelay1, ui_.chkDelay2}, rule.delays);
        ui_.chkAlertVerification->setChecked(rule.verification);
        ui_.chkAlertVerification->setEnabled(rule.verification);
        for (QRadioButton* button : reactions_)
            button->setEnabled(rule.reaction);
        SetEnabled({ui_.chkLoopLinkNext, ui_.chkLoopLinkPrev}, rule.links);
        if (!rule.links)
            return;
        // The last loop has no next one to link with, the first none before it.
        if (loop == Info().loops - 1) {
            ui_.chkLoopLinkNext->setChecked(false);
            ui_.chkLoopLinkNext->setEnabled(false);
        }
        if (loop == 0) {
            ui_.chkLoopLinkPrev->setChecked(false);
            ui_.chkLoopLinkPrev->setEnabled(false);
        }
    }

    void rb4StateLoopClick() {
        if (SmokeSelected())
            ui_.chkAlertVerification->setEnabled(true);
    }

    void rb5StateLoopClick() {
        ui_.chkAlertVerification->setChecked(false);
        // Сорма leaves the box enabled.
        if (!Info().verificationStaysEnabled)
            ui_.chkAlertVerification->setEnabled(false);
    }

    void chkAlertVerificationClick() {
        if (ui_.chkAlertVerification->isChecked() && ui_.rb5StateLoop->isChecked())
            ui_.chkAlertVerification->setChecked(false);
    }

    void ShowLoopPage(int loop) {
        const TRecordSpan r = Record();
        const std::uint8_t b0 = r[el::LoopOffset(loop)];
        const std::uint8_t b1 = r[el::LoopOffset(loop) + el::kLoopReaction];
        ui_.gbxLoopParameters->setTitle(QStringLiteral(" Параметры шлейфа № %1 ").arg(loop + 1));
        // Тимбра offers the smoke type on its first eight loops only.
        ui_.rbSmokeDblWirLoopType->setEnabled(loop < Info().smokeLoops);

        const std::size_t rule = RuleIndexOf(b0 & el::kLoopTypeMask);
        types_[rule]->setChecked(true);
        ApplyTypeRule(rule, loop);
        const bool smoke = kTypeRules[rule].type == ltSmoke;

        if (smoke) {
            const bool four = TestBit(b0, kFourStatesBit);
            (four ? ui_.rb4StateLoop : ui_.rb5StateLoop)->setChecked(true);
            ui_.chkAlertVerification->setEnabled(four);
        } else {
            QRadioButton* states = TestBit(b0, kFourStatesBit)   ? ui_.rb4StateLoop
                                   : TestBit(b0, kFiveStatesBit) ? ui_.rb5StateLoop
                                                                 : ui_.rb3StateLoop;
            states->setChecked(true);
        }

        const bool next = TestBit(b0, kLinkNextBit);
        ui_.chkLoopLinkNext->setChecked(next);
        ui_.chkLoopLinkPrev->setChecked(!next && TestBit(b0, kLinkPrevBit));

        fields_->Show(Record(), loop);
        ui_.chkAlertVerification->setChecked(smoke && !TestBit(b1, kVerificationOffBit));
        ui_.chkDelay1->setChecked(TestBit(b1, kDelay1Bit));
        ui_.chkDelay2->setChecked(TestBit(b1, kDelay2Bit));
    }

    void StoreLoopPage(int loop) {
        std::uint8_t type = ltDisabled;
        for (std::size_t i = 0; i < types_.size(); ++i)
            if (types_[i]->isChecked())
                type = kTypeRules[i].type;
        const unsigned states = ui_.rb3StateLoop->isChecked()   ? 0
                                : ui_.rb4StateLoop->isChecked() ? 1
                                                                : 2;
        auto b0 = static_cast<std::uint8_t>(type | states << 4);
        if (type == ltFire || type == ltSmoke) {
            b0 = AssignBit(b0, kLinkNextBit, ui_.chkLoopLinkNext->isChecked());
            b0 = AssignBit(b0, kLinkPrevBit, ui_.chkLoopLinkPrev->isChecked());
        }
        // Byte 1 holds the reaction (bound), the delays and the verification only.
        std::uint8_t b1 = 0;
        if (type == ltGuard) {
            b1 = AssignBit(b1, kDelay1Bit, ui_.chkDelay1->isChecked());
            b1 = AssignBit(b1, kDelay2Bit, ui_.chkDelay2->isChecked());
        }
        if (type == ltSmoke)
            b1 = AssignBit(b1, kVerificationOffBit, !ui_.chkAlertVerification->isChecked());
        const TRecordSpan r = Record();
        r[el::LoopOffset(loop)] = b0;
        r[el::LoopOffset(loop) + el::kLoopReaction] = b1;
        fields_->Store(r, loop);
    }

    Ui::TEightLoopLoopPage ui_;
    std::array<QRadioButton*, 6> types_{};
    std::array<QRadioButton*, 4> reactions_{};
    TBoundFields* fields_ = nullptr;
};

} // namespace

std::unique_ptr<TProgramPage> CreateLoopPage(TPageContext& context) {
    return std::make_unique<TEightLoopLoopPage>(context);
}

} // namespace zorkan
