/*
 * Picks the variant once, as a base constructor argument, from the host's selected panel type; any
 * code other than ptSormaConsole gives the keyboard variant.
 */
#include "editors/eightloop/uProgrammSorma.h"

#include "editors/common/uProgramHost.h"

namespace zorkan {

namespace {

eightloop::TVariant SormaVariantOf(const IProgramHost& host) {
    return host.SelectedPanelTypeCode() == ptSormaConsole ? eightloop::TVariant::SormaConsole
                                                          : eightloop::TVariant::SormaKeyboard;
}

} // namespace

TfrmProgramSormaForm::TfrmProgramSormaForm(IProgramHost& host, QWidget* parent)
    : TEightLoopWindow(host, SormaVariantOf(host), parent) {}

} // namespace zorkan
