/*
 * Keeps the mode buttons, the line code and the not-a-code-line box of a device page in step. A
 * change by the user runs one of the guarded handlers, while Show sets the same controls from a
 * given code under the caller's hold; the code itself carries the mode.
 */
#include "editors/common/uLineFields.h"

#include "controls/umEdit.h"
#include "editors/common/uCouplingGuard.h"

#include <QAbstractButton>

namespace zorkan {

namespace {

constexpr int kStandAloneCode = 255;
constexpr int kNotCodeLine = 0;
constexpr int kDefaultLineCode = 100; // proposed when a code line is chosen

} // namespace

TLineFields::TLineFields(TLineControls controls, TCouplingGuard& guard, QObject* parent)
    : QObject(parent), c_(std::move(controls)) {
    connect(c_.standAlone, &QAbstractButton::toggled, this, guard.UserChange([this](bool checked) {
        if (!checked)
            return;
        c_.lineCode->SetValue(kStandAloneCode);
        c_.notCodeLine->setChecked(false);
        EnableLineControls(false);
    }));
    connect(c_.alesya, &QAbstractButton::toggled, this, guard.UserChange([this](bool checked) {
        if (!checked)
            return;
        // Only 255 is replaced, since it would mean stand-alone again: 255 becomes 100, while a
        // code of 7 stays.
        if (c_.lineCode->Value() == kStandAloneCode)
            c_.lineCode->SetValue(kDefaultLineCode);
        c_.notCodeLine->setChecked(false);
        EnableLineControls(true);
    }));
    connect(c_.notCodeLine, &QAbstractButton::toggled, this, guard.UserChange([this](bool checked) {
        c_.lineCode->SetValue(checked ? kNotCodeLine : kDefaultLineCode);
    }));
    connect(c_.lineCode, &TumNumberEdit::OnChange, this,
            guard.UserChange([this](QObject*) { ShowMode(c_.lineCode->Value()); }));
}

void TLineFields::Show(int shownCode) {
    c_.lineCode->SetValue(shownCode);
    ShowMode(shownCode);
}

// Derives the rest from the code alone: 0 ticks the box and picks the line mode, 255 unticks it
// and disables the line controls, 100 leaves the box clear and the controls enabled.
void TLineFields::ShowMode(int shownCode) {
    c_.notCodeLine->setChecked(shownCode == kNotCodeLine);
    const bool standAlone = shownCode == kStandAloneCode;
    (standAlone ? c_.standAlone : c_.alesya)->setChecked(true);
    EnableLineControls(!standAlone);
}

void TLineFields::EnableLineControls(bool on) {
    c_.lineCode->setEnabled(on);
    c_.notCodeLine->setEnabled(on);
    for (QWidget* widget : c_.lineOnly)
        widget->setEnabled(on);
}

} // namespace zorkan
