#include "editors/eightloop/uEightLoopPage.h"

namespace zorkan {

std::unique_ptr<TEightLoopPage> CreateOwnerKeyPage(TEightLoopContext& context) {
    return CreatePlaceholderPage(context, QStringLiteral("Ключи \"Хозяин\""));
}

std::unique_ptr<TEightLoopPage> CreateResponseKeyPage(TEightLoopContext& context) {
    return CreatePlaceholderPage(context, QStringLiteral("Ключи \"ГЗ\""));
}

std::unique_ptr<TEightLoopPage> CreateTechnicianKeyPage(TEightLoopContext& context) {
    return CreatePlaceholderPage(context, QStringLiteral("Ключи \"Монтер\""));
}

} // namespace zorkan
