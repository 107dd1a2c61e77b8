#pragma once
// Loop page of the four-loop panels. Both keep their loops in bytes 2-10 of the
// record alike (core/uFourLoopLayout.h); they differ only in the texts of the
// entry-delay list.

#include "core/uFourLoopLayout.h"
#include "core/uPanelTypes.h"
#include "editors/common/uPageFields.h"
#include "editors/common/uProgramPage.h"

#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <utility>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QListWidget;
class QRadioButton;

namespace zorkan::fourloop {

enum TLoopType { ltGuard, ltAlert, ltFireHeat, ltFireSmoke, ltDisabled };

struct TLoopControls {
    QListWidget* loopList;
    QGroupBox* parameters;
    std::array<QRadioButton*, 5> types; // in TLoopType order
    QRadioButton* reaction70;
    QRadioButton* reaction750;
    QRadioButton* toZone1;
    QRadioButton* toZone2;
    QRadioButton* threeStates;
    QRadioButton* fourStates;
    QCheckBox* linkBypass;
    QComboBox* enterDelays;
    QComboBox* exitDelays;
    QLabel* delayText;
};

// The loop page controls of a form; both forms name them alike.
template <typename TUi> TLoopControls LoopControls(const TUi& ui) {
    return {ui.lbxLoopList,
            ui.gbxLoopParameters,
            {ui.rbGuardLoopType, ui.rbAlertLoopType, ui.rbFireHeatLoopType, ui.rbFireSmokeLoopType,
             ui.rbDisabledLoopType},
            ui.rbLoopReaction70,
            ui.rbLoopReaction750,
            ui.rbLoopToZone1,
            ui.rbLoopToZone2,
            ui.rb3StateLoop,
            ui.rb4StateLoop,
            ui.chkLoopLinkBypass,
            ui.cbxEnterDelayList,
            ui.cbxExitDelayList,
            ui.lblDelayText};
}

// Relay byte bits 0-3: the loops whose events drive the relay.
template <typename TUi> std::array<TBitField, 4> RelayEventBits(const TUi& ui) {
    return {{{ui.chkEventForLoop1, 0},
             {ui.chkEventForLoop2, 1},
             {ui.chkEventForLoop3, 2},
             {ui.chkEventForLoop4, 3}}};
}

// Sounding time list of both panels: index x 30 s.
QString SoundingTimeItemText(int index);

// Delay and verification lists: index k stands for k x 15 s.
constexpr int kDelayItems = 16;

class TLoopFields {
public:
    // Text of an entry-list item in the delay or the verification form.
    using TEntryItemText = std::function<QString(int index, bool verification)>;

    TLoopFields(const TLoopControls& controls, TEntryItemText entryText);

    // Fills the loop list; the delay lists are the window's to fill.
    void FillLoopList() const;
    // Each type button with the type it selects, for the window's couplings.
    std::array<std::pair<QRadioButton*, TLoopType>, 5> TypeButtons() const;

    // Shows the loop selected in the list (the first with none selected).
    void Show(TRecordSpan record) const;
    // Stores the page into loop `loop`; a loop outside 0-3 stores nothing.
    void Store(TRecordSpan record, int loop) const;
    // Enable state and entry-list form for the type.
    void ApplyLoopType(TLoopType type) const;
    TLoopType SelectedLoopType() const;

private:
    TLoopControls c_;
    TEntryItemText entryText_;
};

// The loop page of both four-loop windows: one loop at a time from the loop list, the
// type buttons deciding what is enabled. Clean-up takes bytes 2-5 and the bound loop delays
// (byte 6 between them is the confirmation button's, another page's).
class TLoopPage : public TProgramPage {
public:
    // `delays`: the form's table of the delay lists; `linkBypassGroup`: the box the form puts
    // the pass-through box in ("" for none), as the description names it.
    TLoopPage(TPageContext& context, QWidget* widget, const TLoopControls& controls,
              TLoopFields::TEntryItemText entryText, const TFieldSet& delays,
              const QString& linkBypassGroup);

    QWidget* Widget() override { return widget_; }
    int ShownLoop() const { return list_->Shown(); }

private:
    void DeclareRows(const QString& linkBypassGroup);
    // The entry list's row is named as its label reads for the type.
    void NameEntryRow(TLoopType type);

    QWidget* widget_;
    TLoopControls c_;
    TLoopFields loops_;
    TListSelector* list_ = nullptr;
    TBoundFields* delays_ = nullptr;
};

} // namespace zorkan::fourloop
