#include "editors/eightloop/uProgrammSorma.h"

#include "editors/common/uProgramHost.h"

#include <QEvent>

namespace zorkan {

namespace {

eightloop::TVariant SormaVariantOf(const IProgramHost& host) {
    return host.SelectedPanelTypeCode() == ptSormaConsole ? eightloop::TVariant::SormaConsole
                                                          : eightloop::TVariant::SormaKeyboard;
}

} // namespace

TfrmProgramSormaForm::TfrmProgramSormaForm(IProgramHost& host, QWidget* parent)
    : TEightLoopWindow(host, SormaVariantOf(host), parent) {}

void TfrmProgramSormaForm::FormActivate() {
    setWindowTitle(Variant() == eightloop::TVariant::SormaConsole
                       ? QStringLiteral("Режим программирования - Сорма (пульт)")
                       : QStringLiteral("Режим программирования - Сорма (клавиатура)"));
}

void TfrmProgramSormaForm::showEvent(QShowEvent* event) {
    TEightLoopWindow::showEvent(event);
    FormActivate();
}

void TfrmProgramSormaForm::changeEvent(QEvent* event) {
    TEightLoopWindow::changeEvent(event);
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

} // namespace zorkan
