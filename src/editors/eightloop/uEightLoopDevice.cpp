#include "editors/eightloop/uEightLoopPage.h"

namespace zorkan {

std::unique_ptr<TEightLoopPage> CreateDevicePage(TEightLoopContext& context) {
    return CreatePlaceholderPage(context, QStringLiteral("Прибор"));
}

} // namespace zorkan
