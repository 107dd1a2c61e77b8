#include "editors/eightloop/uEightLoopPage.h"

namespace zorkan {

std::unique_ptr<TEightLoopPage> CreateKeyZonePage(TEightLoopContext& context) {
    return CreatePlaceholderPage(context, QStringLiteral("Соответствие \"ключ - зона\""));
}

} // namespace zorkan
