#include "editors/eightloop/uEightLoopPage.h"

namespace zorkan {

std::unique_ptr<TEightLoopPage> CreateZonePage(TEightLoopContext& context) {
    return CreatePlaceholderPage(context, QStringLiteral("Зоны"));
}

} // namespace zorkan
