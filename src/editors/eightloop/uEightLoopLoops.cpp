#include "editors/eightloop/uEightLoopPage.h"

namespace zorkan {

std::unique_ptr<TEightLoopPage> CreateLoopPage(TEightLoopContext& context) {
    return CreatePlaceholderPage(context, QStringLiteral("Шлейфы"));
}

} // namespace zorkan
