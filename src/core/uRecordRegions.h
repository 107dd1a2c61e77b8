#pragma once
// Named regions of each record kind (name, offset, length, how the bytes read), one
// table per kind; together the regions of a kind cover every record byte once.
// Record dumps and comparisons are written from these tables.

#include "core/uRecord.h"

#include <span>

namespace zorkan {

enum class TRegionKind : unsigned char {
    Bytes,     // plain bytes
    Items,     // a table of items of itemSize bytes (loops, zones, relays, ...)
    KeySlots,  // eight-byte key slots, read as key code texts
    LastaKeys, // six-byte key areas, read as key code texts
    Decimal,   // two-digit decimal bytes, read as their digits (access code, numbers)
    DigitText, // one digit character per byte, 0 after the last (keyboard access code)
};

struct TRecordRegion {
    const char* name; // code name, ASCII
    int offset;
    int length;
    TRegionKind kind = TRegionKind::Bytes;
    int itemSize = 1;    // Items and key kinds: bytes per item
    int firstNumber = 0; // number of the first item as the window names it
    int ItemCount() const { return itemSize > 0 ? length / itemSize : 0; }
};

// The tables of the record layouts, named by the panel types' descriptors (the Сорма
// keyboard variant keeps another access code in the eight-loop record).
std::span<const TRecordRegion> LastaRegions();
std::span<const TRecordRegion> OrvelRegions();
std::span<const TRecordRegion> MelornRegions();
std::span<const TRecordRegion> EightLoopRegions();
std::span<const TRecordRegion> SormaKeyboardRegions();

// The regions as a panel type reads its record; empty for a code without a record.
std::span<const TRecordRegion> RecordRegionsOf(int panelTypeCode);

// The region that holds a record byte; nullptr past the record.
const TRecordRegion* RegionAt(int panelTypeCode, int offset);

} // namespace zorkan

// The panel types whose codes these functions take (the descriptors name the tables above).
#include "core/uPanelTypes.h"
