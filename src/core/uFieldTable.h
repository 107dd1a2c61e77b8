#pragma once
// Plain settings of a record layout, one row each: where the setting lives, its default
// and how the window names it. A page binds its plain controls to rows by the control's
// object name; showing, storing, clean-up, the new record and the description of those
// controls all follow from the row. Couplings and special rules stay code in their page.

#include <cstddef>
#include <cstdint>
#include <span>

namespace zorkan {

enum class TFieldKind : std::uint8_t {
    Check,  // a check box (or a radio pair, see offControl): checked <=> every mask bit set
    Radio,  // one radio button of a group: checked <=> (byte & mask) == value
    Choice, // a combo box: index <=> (byte & mask) >> the mask's lowest bit
    Number, // a number edit: the value of (byte & mask) >> the mask's lowest bit
};

struct TField {
    const char* control;       // object name of the bound control in the page's form
    std::size_t offset;        // record byte; for a field of a list item, byte within the item
    std::uint8_t mask;         // the bits the field holds
    std::uint8_t defaultValue; // the default of those bits, in place (defaultValue & mask)
    const char* page;          // UTF-8, the tab caption as the description names it
    const char* group;         // UTF-8, the group box title, "" for none
    const char* label;         // UTF-8, the setting's label
    TFieldKind kind = TFieldKind::Check;
    std::uint8_t value = 0;           // Radio: the bits' value that checks the button
    const char* offControl = nullptr; // Check on a radio pair: the button of the clear bits
};

using TFieldTable = std::span<const TField>;

} // namespace zorkan
