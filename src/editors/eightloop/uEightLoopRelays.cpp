#include "editors/eightloop/uEightLoopPage.h"

namespace zorkan {

std::unique_ptr<TEightLoopPage> CreateRelayPage(TEightLoopContext& context) {
    return CreatePlaceholderPage(context, QStringLiteral("Реле"));
}

} // namespace zorkan
