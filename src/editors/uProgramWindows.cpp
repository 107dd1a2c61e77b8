#include "editors/uProgramWindows.h"

#include "editors/common/uProgramFrame.h"
#include "editors/eightloop/uProgrammSorma.h"
#include "editors/eightloop/uProgrammTimbra.h"
#include "editors/eightloop/uProgrammTimbra2.h"
#include "editors/fourloop/uProgrammMelorn.h"
#include "editors/fourloop/uProgrammOrvel.h"
#include "editors/lasta/uProgrammLasta.h"

namespace zorkan {

namespace {

std::unique_ptr<TProgramFrame> CreateWindowOfType(int panelTypeCode, IProgramHost& host,
                                                  QWidget* parent) {
    switch (panelTypeCode) {
    case ptLasta:
        return std::make_unique<TfrmProgramLastaForm>(host, parent);
    case ptOrvel:
        return std::make_unique<TfrmProgramOrvelForm>(host, parent);
    case ptMelorn:
        return std::make_unique<TfrmProgramMelornForm>(host, parent);
    case ptTimbra:
        return std::make_unique<TfrmProgramTimbraForm>(host, parent);
    case ptTimbra2:
        return std::make_unique<TfrmProgramTimbra2Form>(host, parent);
    case ptSormaConsole:
    case ptSormaKeyboard:
        return std::make_unique<TfrmProgramSormaForm>(host, parent);
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<TProgramFrame> CreateProgramWindow(int panelTypeCode, IProgramHost& host,
                                                   QWidget* parent) {
    std::unique_ptr<TProgramFrame> window = CreateWindowOfType(panelTypeCode, host, parent);
    if (window)
        window->UseHostDescription();
    return window;
}

} // namespace zorkan
