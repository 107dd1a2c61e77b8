#include "editors/eightloop/uEightLoopPage.h"

namespace zorkan {

std::unique_ptr<TEightLoopPage> CreateKeySorterPage(TEightLoopContext& context) {
    return CreatePlaceholderPage(context,
                                 QStringLiteral("Сортировщик ключей для режима \"Алеся\""));
}

} // namespace zorkan
