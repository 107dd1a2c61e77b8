#pragma once
// Layout of the 327-byte four-loop radio record; bytes 0-11 are uFourLoopLayout.h's.

#include "core/uFourLoopLayout.h"
#include "core/uKeyListLayout.h"
#include "core/uPanelTypes.h"

#include <array>
#include <cstddef>

namespace zorkan::melorn {

using namespace fourloop;

constexpr std::size_t kRelays = 12; // relays 1-4, one byte each; relay 5 has bits of kFlags
constexpr int kRelayBytes = 4;
constexpr std::size_t kFlags = 16;
constexpr std::size_t kStationNumber = 17; // two bytes
constexpr std::size_t kDeviceNumber = 19;  // two bytes
constexpr std::size_t kAutoTestTime = 21;
constexpr std::size_t kPacketCount = 22; // PIMA and МАЯК
constexpr std::size_t kRepeatAlarmTime = 23;
constexpr std::size_t kRFPacketCount = 24;
constexpr std::size_t kRFPacketsRepeat = 25;
constexpr std::size_t kTimeAbsendControlPower = 26;
constexpr std::size_t kTimeControlBattery = 27;
constexpr std::size_t kTimeAbsendControlTamper = 28;
constexpr std::size_t kOperatingMode = 29;
constexpr std::size_t kAdditionalFlags = 30;

// Owner, response-team and technician keys, in page order.
inline constexpr std::array<TKeyListLayout, 3> kKeyLists{{
    {31, 15, &kKeySlotCodec, 1, kOwnerKeyCaption},
    {151, 10, &kKeySlotCodec, 1, kResponseKeyCaption},
    {231, 12, &kKeySlotCodec, 1, kTechnicianKeyCaption},
}};

static_assert(kRelays + kRelayBytes == kFlags && kAdditionalFlags + 1 == kKeyLists[0].offset);
static_assert(kKeyLists[2].End() == static_cast<std::size_t>(kMelornRecordSize));

} // namespace zorkan::melorn
