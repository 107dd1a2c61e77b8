/*
 * Edits the loops of a four-loop panel, whose settings lie as single bits in bytes shared by the
 * loops. TLoopPage ties the list, the guard and the delay fields together; TLoopFields moves type,
 * reaction, zone and properties between record and controls. The loop type leads: ApplyLoopType
 * decides which controls are enabled and what the entry list offers, so it runs before the delays
 * are shown. For a smoke loop that list means verification time, and NameEntryRow renames its row
 * to match.
 */
#include "editors/fourloop/uFourLoopPage.h"

#include "core/uBytes.h"
#include "editors/common/uDurationText.h"
#include "editors/common/uPageFields.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <algorithm>
#include <initializer_list>

namespace zorkan::fourloop {

namespace {

// Loop types in their order of precedence: the first set bit names the type.
struct TLoopTypeBit {
    TLoopType type;
    std::size_t offset;
    unsigned bitBase; // bit = bitBase + loop
};
// With zero-based loop 2, guard is bit 6 and alert bit 2 of kLoopTypeA; heat and smoke are the
// same bits of kLoopTypeB.
constexpr std::array<TLoopTypeBit, 4> kLoopTypeBits{{
    {ltGuard, kLoopTypeA, 4},
    {ltAlert, kLoopTypeA, 0},
    {ltFireHeat, kLoopTypeB, 4},
    {ltFireSmoke, kLoopTypeB, 0},
}};

} // namespace

// Index 0 means off; the others step by 30, so index 3 gives DurationText(90).
QString SoundingTimeItemText(int index) {
    return index == 0 ? QStringLiteral("Сирена и зуммер отключены") : DurationText(index * 30);
}

TLoopFields::TLoopFields(const TLoopControls& controls, TEntryItemText entryText)
    : c_(controls), entryText_(std::move(entryText)) {}

void TLoopFields::FillLoopList() const {
    for (int n = 1; n <= kLoopCount; ++n)
        c_.loopList->addItem(QStringLiteral("Шлейф № %1").arg(n));
}

std::array<std::pair<QRadioButton*, TLoopType>, 5> TLoopFields::TypeButtons() const {
    return {{{c_.types[ltGuard], ltGuard},
             {c_.types[ltAlert], ltAlert},
             {c_.types[ltFireHeat], ltFireHeat},
             {c_.types[ltFireSmoke], ltFireSmoke},
             {c_.types[ltDisabled], ltDisabled}}};
}

// Touches the controls and not the record, so it serves both a click on a type and the loading of
// a loop.
void TLoopFields::ApplyLoopType(TLoopType type) const {
    const bool inUse = type != ltDisabled;
    const bool smoke = type == ltFireSmoke;
    const bool guard = type == ltGuard || type == ltAlert;
    // The same index reads differently for smoke, so the items are made anew for the type.
    FillItems(c_.enterDelays, kDelayItems, [this, smoke](int i) { return entryText_(i, smoke); });
    c_.delayText->setText(smoke ? QStringLiteral("Время верификации:")
                                : QStringLiteral("Задержка на  вход:"));
    SetEnabled({c_.reaction70, c_.reaction750, c_.toZone1, c_.toZone2, c_.fourStates}, inUse);
    // A two-wire smoke loop has four states only.
    c_.threeStates->setEnabled(inUse && !smoke);
    if (smoke)
        c_.fourStates->setChecked(true);
    // Guard and alert loops have both delays, smoke keeps only the entry list for its verification
    // time, and heat and disabled loops have neither.
    SetEnabled({c_.linkBypass, c_.exitDelays}, guard);
    c_.enterDelays->setEnabled(guard || smoke);
}

TLoopType TLoopFields::SelectedLoopType() const {
    // Relies on the enum running from ltGuard up to ltDisabled and on c_.types being indexed by
    // it. With none of these ticked the loop counts as disabled.
    for (int type = ltGuard; type < ltDisabled; ++type)
        if (c_.types[static_cast<std::size_t>(type)]->isChecked())
            return static_cast<TLoopType>(type);
    return ltDisabled;
}

void TLoopFields::Show(TRecordSpan r) const {
    // With no current row, currentRow() is -1 and the first loop is shown.
    const int loop = std::max(c_.loopList->currentRow(), 0);
    const auto n = static_cast<unsigned>(loop);
    c_.parameters->setTitle(QStringLiteral(" Параметры шлейфа № %1 ").arg(loop + 1));

    // Remains when none of the loop's four type bits is set, which is how a disabled loop is
    // stored.
    TLoopType type = ltDisabled;
    for (const auto& t : kLoopTypeBits) {
        if (TestBit(r[t.offset], t.bitBase + n)) {
            type = t.type;
            break;
        }
    }
    c_.types[type]->setChecked(true);
    // Called directly because toggled is not emitted when the button was ticked already.
    ApplyLoopType(type);

    const std::uint8_t reactionZone = r[kReactionAndZone];
    (TestBit(reactionZone, 4 + n) ? c_.reaction750 : c_.reaction70)->setChecked(true);
    (TestBit(reactionZone, n) ? c_.toZone2 : c_.toZone1)->setChecked(true);
    const std::uint8_t properties = r[kLoopProperties];
    (TestBit(properties, 4 + n) ? c_.fourStates : c_.threeStates)->setChecked(true);
    c_.linkBypass->setChecked(TestBit(properties, n));
}

void TLoopFields::Store(TRecordSpan r, int loop) const {
    if (loop < 0 || loop >= kLoopCount)
        return;
    const auto n = static_cast<unsigned>(loop);
    const TLoopType type = SelectedLoopType();
    // Writes all four type bits, clearing those of the former type. Loop 1 set to heat gets bit 5
    // of kLoopTypeB, while bit 1 there and bits 5 and 1 of kLoopTypeA become 0; a disabled loop
    // clears all four.
    for (const auto& t : kLoopTypeBits)
        r[t.offset] = AssignBit(r[t.offset], t.bitBase + n, t.type == type);
    // The old byte is passed in because it also carries the other loops. For loop 1, bit 5 is the
    // reaction of 750 and bit 1 is zone 2, so both ticked set 0x22.
    const std::array<TBitField, 2> reactionZone{{{c_.reaction750, 4 + n}, {c_.toZone2, n}}};
    const std::array<TBitField, 2> properties{{{c_.fourStates, 4 + n}, {c_.linkBypass, n}}};
    r[kReactionAndZone] = StoreBits(r[kReactionAndZone], reactionZone);
    r[kLoopProperties] = StoreBits(r[kLoopProperties], properties);
}

TLoopPage::TLoopPage(TPageContext& context, QWidget* widget, const TLoopControls& controls,
                     TLoopFields::TEntryItemText entryText, const TFieldSet& delays,
                     const QString& linkBypassGroup)
    : TProgramPage(context), widget_(widget), c_(controls), loops_(controls, std::move(entryText)) {
    SetCleanUpBytes({{kLoopTypeA, kLoopProperties}});
    loops_.FillLoopList();
    // The type is copied into the handler, as the loop variable is gone by the time a button is
    // toggled.
    for (const auto& [radio, type] : loops_.TypeButtons())
        QObject::connect(radio, &QAbstractButton::toggled, widget_,
                         Guard().UserCheck([this, type = type] {
                             loops_.ApplyLoopType(type);
                             NameEntryRow(type);
                         }));
    // Both actions use delays_, which is set further down, so neither may run before BindFields
    // has returned. BindFields in turn needs list_, which fixes the order.
    list_ = AddList(
        controls.loopList,
        [this](int loop) {
            if (loop < 0 || loop >= kLoopCount)
                return;
            loops_.Store(Record(), loop);
            delays_->Store(Record(), loop);
        },
        [this](int loop) {
            // Holds the guard that also wraps the radio handlers while the controls are being
            // filled.
            const TCouplingGuard::THold filling(Guard());
            loops_.Show(Record());
            // After the type, which gives the entry list its items.
            delays_->Show(Record(), loop);
            // Names the row for the type just loaded, since a handler may not have done so.
            NameEntryRow(loops_.SelectedLoopType());
        });
    DeclareRows(linkBypassGroup);
    delays_ = &BindFields(widget_, delays, list_);
    // Needs delays_, and gives the row its ordinary name until a loop is shown.
    NameEntryRow(ltGuard);
}

void TLoopPage::DeclareRows(const QString& linkBypassGroup) {
    const auto declare = [this](std::initializer_list<QWidget*> controls, const QString& group,
                                const QString& label) {
        for (QWidget* control : controls)
            DeclareRow(control, label, group, list_);
    };
    declare({c_.types[ltGuard], c_.types[ltAlert], c_.types[ltFireHeat], c_.types[ltFireSmoke],
             c_.types[ltDisabled]},
            {}, QStringLiteral("Тип шлейфа"));
    declare({c_.threeStates, c_.fourStates}, {}, QStringLiteral("Свойства шлейфа"));
    declare({c_.linkBypass}, linkBypassGroup, QStringLiteral("Проходной шлейф"));
    declare({c_.reaction70, c_.reaction750}, {}, QStringLiteral("Время реакции шлейфов"));
    declare({c_.toZone1, c_.toZone2}, {}, QStringLiteral("Соответствие \"шлейф - зона\""));
}

void TLoopPage::NameEntryRow(TLoopType type) {
    // Finds the entry list among the bound delays, so its group and ordinary label come from the
    // field table; types other than smoke get that label back.
    for (const TBoundFields::TBinding& b : delays_->Bindings())
        if (b.control == c_.enterDelays)
            RenameRow(b.control, QString::fromUtf8(b.field->group),
                      type == ltFireSmoke ? QStringLiteral("Время верификации")
                                          : QString::fromUtf8(b.field->label));
}

} // namespace zorkan::fourloop
