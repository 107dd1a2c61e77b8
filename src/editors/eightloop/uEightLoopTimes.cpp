#include "editors/eightloop/uEightLoopPage.h"

namespace zorkan {

std::unique_ptr<TEightLoopPage> CreateTimePage(TEightLoopContext& context) {
    return CreatePlaceholderPage(context, QStringLiteral("Временные параметры"));
}

} // namespace zorkan
