#include "editors/uProgramWindows.h"

#include "editors/common/uProgramFrame.h"

namespace zorkan {

std::unique_ptr<TProgramFrame> CreateProgramWindow(int panelTypeCode, IProgramHost& host,
                                                   QWidget* parent) {
    (void)host;
    (void)parent;
    switch (panelTypeCode) {
    default:
        return nullptr;
    }
}

} // namespace zorkan
