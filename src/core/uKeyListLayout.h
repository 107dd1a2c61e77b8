#pragma once
// Where a key list lives in a record: the rows of one list and their slots. Each record
// family's layout header has a table of these; the windows configure their key lists
// from it and the block maps and tests take the offsets from it.

#include <cstddef>

namespace zorkan {

struct TKeyListLayout {
    std::size_t offset; // first byte of the list's area
    int rows;
    std::size_t slotSize; // 8, or 6 in the two-loop record
    int firstNumber;      // number of the first row's name (0 or 1)
    const char* caption;  // row name before the number, UTF-8

    constexpr std::size_t End() const { return offset + static_cast<std::size_t>(rows) * slotSize; }
};

inline constexpr const char* kOwnerKeyCaption = "Ключ \"Хозяин\" №";
inline constexpr const char* kResponseKeyCaption = "Ключ \"ГЗ\" №";
inline constexpr const char* kTechnicianKeyCaption = "Ключ \"Монтер\" №";

} // namespace zorkan
