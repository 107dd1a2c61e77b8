#pragma once
// Layout of the 404-byte four-loop record; bytes 0-11 are uFourLoopLayout.h's.

#include "core/uFourLoopLayout.h"
#include "core/uKeyListLayout.h"
#include "core/uPanelTypes.h"

#include <array>
#include <cstddef>

namespace zorkan::orvel {

using namespace fourloop;

constexpr std::size_t kSounderEvents = 12; // buzzer, then siren
constexpr int kSounderCount = 2;
constexpr std::size_t kRelays = 14; // relay 1, then relay 2
constexpr int kRelayCount = 2;
constexpr std::size_t kLineCode = 16;
constexpr std::size_t kLineFlags = 17;
constexpr std::size_t kOwnerKeySplit = 18;
constexpr std::size_t kLoopAutorepair = 19;

// Owner, response-team and technician keys, in page order.
inline constexpr std::array<TKeyListLayout, 3> kKeyLists{{
    {20, 16, &kKeySlotCodec, 0, kOwnerKeyCaption},
    {148, 16, &kKeySlotCodec, 0, kResponseKeyCaption},
    {276, 16, &kKeySlotCodec, 0, kTechnicianKeyCaption},
}};

static_assert(kSounderEvents == kSoundingTime + 1 && kLoopAutorepair + 1 == kKeyLists[0].offset);
static_assert(kKeyLists[2].End() == static_cast<std::size_t>(kOrvelRecordSize));

} // namespace zorkan::orvel
