#pragma once
// The card numbers of the owner keys for the monitoring-system mode, computed from the
// key-zone map and the zones' loop masks of an eight-loop record.

#include "core/uEightLoopLayout.h"
#include "core/uPanelTypes.h"

namespace zorkan::eightloop {

struct TKeySortRule {
    // Zone values below this are numbered from their zone record; any other value is
    // "no zone": no numbers, no counter advanced.
    int numberedZones;
    // Whether keys of zone 0 are numbered (zone 0 is a shown zone in some windows).
    bool numberZoneZero;
};

// Тимбра and Сорма skip zone 0 and read every zone record there is; Тимбра (версия 2)
// numbers its eight shown zones and skips the no-zone value.
constexpr TKeySortRule KeySortRuleOf(TVariant variant) {
    return variant == TVariant::Timbra2 ? TKeySortRule{8, true} : TKeySortRule{kMaxZones, false};
}

// Overwrites the whole agreement table: each card counts, in key order, the keys whose
// zone holds loops of that card's group; key 0 never gets a number, and once any
// counter has reached 15 no later key does.
void AutoSortKeys(TRecordSpan record, TKeySortRule rule);

} // namespace zorkan::eightloop
