#pragma once
// Layout of the 245-byte two-loop record.

#include "core/uKeyListLayout.h"
#include "core/uPanelTypes.h"

#include <array>
#include <cstddef>

namespace zorkan::lasta {

constexpr std::size_t kLoopSettings = 0; // loop n (from 0) at kLoopSettings + n
constexpr int kLoopCount = 2;
constexpr std::size_t kLineCode = 4;
constexpr std::size_t kSoundLength = 5;
constexpr std::size_t kConfirmationTime = 6;
constexpr std::size_t kDeviceFlags = 7;
constexpr std::size_t kAutorepair = 8;
constexpr std::size_t kReserved = 9; // two bytes, written 0 by the device page
constexpr std::size_t kReservedSize = 2;

// Owner, response-team and technician keys, in page order.
inline constexpr std::array<TKeyListLayout, 3> kKeyLists{{
    {11, 15, &kLastaAreaCodec, 1, kOwnerKeyCaption},
    {101, 12, &kLastaAreaCodec, 1, kResponseKeyCaption},
    {173, 12, &kLastaAreaCodec, 1, kTechnicianKeyCaption},
}};
constexpr std::size_t kOwnerKeys = kKeyLists[0].offset;
constexpr std::size_t kResponseKeys = kKeyLists[1].offset;
constexpr std::size_t kTechnicianKeys = kKeyLists[2].offset;

static_assert(kKeyLists[0].End() == kResponseKeys && kKeyLists[1].End() == kTechnicianKeys);
static_assert(kKeyLists[2].End() == static_cast<std::size_t>(kLastaRecordSize));

} // namespace zorkan::lasta
