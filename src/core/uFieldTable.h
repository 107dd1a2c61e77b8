#pragma once
// Plain settings of a record layout, one row each: where the setting lives, its default
// and how the window names it. A page binds its plain controls to rows by the control's
// object name; showing, storing, clean-up, the new record and the description of those
// controls all follow from the row. Couplings and special rules stay code in their page.

#include "core/uPanelTypes.h"

#include <cstddef>
#include <cstdint>
#include <span>

namespace zorkan {

enum class TFieldKind : std::uint8_t {
    Check,   // a check box (or a radio pair, see offControl): checked <=> every mask bit set
             // (or, with a value, <=> (byte & mask) == value); unchecked stores 0 there
    Radio,   // one radio button of a group: checked <=> (byte & mask) == value
    Choice,  // a combo box: index <=> (byte & mask) >> the mask's lowest bit
    Number,  // a number edit (or a plain line edit): the value of (byte & mask) >> the
             // mask's lowest bit
    Decimal, // an edit box showing the whole byte as two decimal digits (mask 0xFF)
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
    std::uint8_t value = 0;           // Radio: the bits' value that checks the button;
                                      // Check: the bits' value when checked (0: the mask)
    const char* offControl = nullptr; // Check on a radio pair: the button of the clear bits
    // ASCII code name of the field's record byte in dumps and comparisons (a record
    // region of one byte). One row of each byte names it; item fields leave it to their
    // set, whose items make one region.
    const char* region = nullptr;
    // False: the page's clean-up leaves the field (another page's clean-up owns its bits).
    bool cleanedUp = true;
};

using TFieldTable = std::span<const TField>;

// A table with where its offsets count from: the record itself, or each item of a list
// of items (loops, zones, relays) that the page shows one at a time.
struct TFieldSet {
    TFieldTable fields;
    std::size_t offset = 0;       // record offset of item 0's first byte
    std::size_t itemSize = 0;     // bytes per item; 0: the fields' offsets are record offsets
    int items = 1;                // items in the record
    const char* region = nullptr; // items: ASCII code name of the region they make
    int firstNumber = 1;          // items: the number of the first item as the window names it

    constexpr bool OfItems() const { return itemSize > 0; }
    // The record byte of a field in an item (0 for record fields).
    constexpr std::size_t ByteOf(const TField& field, int item = 0) const {
        return offset + itemSize * static_cast<std::size_t>(item) + field.offset;
    }
};

// Every row's default bits into every item of the set.
void ApplyFieldDefaults(TRecordSpan record, const TFieldSet& set);
// The same for each set.
void ApplyFieldDefaults(TRecordSpan record, std::span<const TFieldSet> sets);

} // namespace zorkan
