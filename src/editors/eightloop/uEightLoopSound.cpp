#include "editors/eightloop/uEightLoopPage.h"

namespace zorkan {

std::unique_ptr<TEightLoopPage> CreateSoundPage(TEightLoopContext& context) {
    return CreatePlaceholderPage(context, QStringLiteral("Звуковая сигнализация"));
}

} // namespace zorkan
