/*
 * Numbers the owner keys in one pass over the key-zone map, keeping a running count per card, and
 * writes each key's two agreement bytes even when it gets no number. The zone map and the zone
 * records must be final before the call.
 */
#include "core/uKeySorter.h"

#include <algorithm>
#include <array>

namespace zorkan::eightloop {

namespace {
constexpr int kCards = 4;
constexpr int kMaxCardNumber = 15;
} // namespace

void AutoSortKeys(TRecordSpan record, TKeySortRule rule) {
    if (record.size() < static_cast<std::size_t>(kEightLoopRecordSize))
        return;
    std::array<int, kCards> counters{};
    for (int key = 0; key < kOwnerKeyCount; ++key) {
        const int zone = record[kKeyZoneMap + static_cast<std::size_t>(key)];
        std::array<int, kCards> numbers{};
        // Tested before the key is counted, so no number passes 15, the most that four bits hold.
        const bool full =
            std::find(counters.begin(), counters.end(), kMaxCardNumber) != counters.end();
        const bool numbered =
            key != 0 && !full && zone < rule.numberedZones && (zone != 0 || rule.numberZoneZero);
        if (numbered) {
            for (int card = 0; card < kCards; ++card) {
                if (record[ZoneOffset(zone) + 1 + static_cast<std::size_t>(card)] != 0)
                    numbers[static_cast<std::size_t>(card)] =
                        ++counters[static_cast<std::size_t>(card)];
            }
        }
        const std::size_t at = kAgreementTable + kAgreementSize * static_cast<std::size_t>(key);
        // Numbers 3, 1, 0, 2 are stored as 13h 20h.
        record[at] = static_cast<std::uint8_t>(numbers[0] | numbers[1] << 4);
        record[at + 1] = static_cast<std::uint8_t>(numbers[2] | numbers[3] << 4);
    }
}

} // namespace zorkan::eightloop
