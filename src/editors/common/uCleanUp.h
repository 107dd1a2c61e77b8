#pragma once
// Clean-up of a page from a fresh default record: the page's bytes (or some bits of a
// byte) are copied from what the panel type's new-record routine makes, with the
// default access code of the settings; a few bits are cleared whatever it holds.

#include "core/uPanelTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace zorkan {

struct TCleanUpBytes {
    std::size_t first;
    std::size_t last;
    std::uint8_t bits = 0xFF; // the bits of each byte that come from the new record
    std::uint8_t cleared = 0; // the bits of each byte set to 0, after the copy
};

// Bytes first..last of record := those of a fresh record of the type.
void CopyFromNewRecord(int panelTypeCode, TRecordSpan record, std::size_t first, std::size_t last);
// Every row of a page's table.
void CleanUpFromNewRecord(int panelTypeCode, TRecordSpan record,
                          std::span<const TCleanUpBytes> table);

} // namespace zorkan
