#pragma once
// Where a key list lives in a record: the rows of one list, their slots and the codec
// that turns a slot into the row's texts. Each record family's layout header has a table
// of these; the windows configure their key lists from it and the block maps and tests
// take the offsets from it.

#include "core/uKeyListCodec.h"

#include <cstddef>

namespace zorkan {

struct TKeyListLayout {
    std::size_t offset; // first byte of the list's area
    int rows;
    const TKeyListCodec* codec; // the slot form: eight bytes, or six in the two-loop record
    int firstNumber;            // number of the first row's name (0 or 1)
    const char* caption;        // row name before the number, UTF-8

    constexpr std::size_t SlotSize() const { return codec->slotSize; }
    constexpr std::size_t End() const {
        return offset + static_cast<std::size_t>(rows) * SlotSize();
    }
    constexpr TKeyListArea Area() const { return {codec, offset, rows}; }
};

inline constexpr const char* kOwnerKeyCaption = "Ключ \"Хозяин\" №";
inline constexpr const char* kResponseKeyCaption = "Ключ \"ГЗ\" №";
inline constexpr const char* kTechnicianKeyCaption = "Ключ \"Монтер\" №";

} // namespace zorkan
