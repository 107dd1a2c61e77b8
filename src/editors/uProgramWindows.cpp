#include "editors/uProgramWindows.h"

#include "editors/common/uProgramFrame.h"
#include "editors/uProgrammLasta.h"
#include "editors/uProgrammMelorn.h"
#include "editors/uProgrammOrvel.h"

namespace zorkan {

std::unique_ptr<TProgramFrame> CreateProgramWindow(int panelTypeCode, IProgramHost& host,
                                                   QWidget* parent) {
    (void)host;
    (void)parent;
    switch (panelTypeCode) {
    case ptLasta:
        return std::make_unique<TfrmProgramLastaForm>(host, parent);
    case ptOrvel:
        return std::make_unique<TfrmProgramOrvelForm>(host, parent);
    case ptMelorn:
        return std::make_unique<TfrmProgramMelornForm>(host, parent);
    default:
        return nullptr;
    }
}

} // namespace zorkan
