#pragma once
// How the rows of a key list sit in their record area: one codec per list layout, so
// that a list widget only shows texts and the byte rules live here beside the key-list
// file format.

#include "core/uPanelTypes.h"

#include <QString>
#include <cstddef>
#include <vector>

namespace zorkan {

// A row as its list shows it: the key code and, in a list with a PIN-code column of its
// own, the PIN code.
struct TKeyRowTexts {
    QString code;
    QString pin;
    bool operator==(const TKeyRowTexts&) const = default;
};

struct TKeyListCodec {
    std::size_t slotSize;
    TKeyRowTexts (*fill)(TConstRecordSpan slot);
    void (*store)(const TKeyRowTexts& row, TRecordSpan slot);
    // The slots lack the family code: a key-list file is made from the rows' code texts,
    // and a loaded file changes the texts only (the record takes them when stored).
    bool fileFromTexts;
};

namespace keycodec {
TKeyRowTexts FillKeySlot(TConstRecordSpan slot);
void StoreKeySlot(const TKeyRowTexts& row, TRecordSpan slot);
TKeyRowTexts FillLastaArea(TConstRecordSpan area);
void StoreLastaArea(const TKeyRowTexts& row, TRecordSpan area);
TKeyRowTexts FillPinOrKeySlot(TConstRecordSpan slot);
void StorePinOrKeySlot(const TKeyRowTexts& row, TRecordSpan slot);
TKeyRowTexts FillPinColumnSlot(TConstRecordSpan slot);
void StorePinColumnSlot(const TKeyRowTexts& row, TRecordSpan slot);
} // namespace keycodec

// Eight-byte key slots (the four-loop and eight-loop records).
inline constexpr TKeyListCodec kKeySlotCodec{8, keycodec::FillKeySlot, keycodec::StoreKeySlot,
                                             false};
// Six-byte areas of the two-loop record: no family code.
inline constexpr TKeyListCodec kLastaAreaCodec{6, keycodec::FillLastaArea, keycodec::StoreLastaArea,
                                               true};
// Eight-byte slots of the keyboard variant: a key code (beginning with "0") or a PIN code
// in the one code column.
inline constexpr TKeyListCodec kPinOrKeySlotCodec{8, keycodec::FillPinOrKeySlot,
                                                  keycodec::StorePinOrKeySlot, false};
// The same slots shown with the PIN code in a column of its own (the keyboard variant's
// owner grid): a row keeps its key code, or else its PIN code.
inline constexpr TKeyListCodec kPinColumnSlotCodec{8, keycodec::FillPinColumnSlot,
                                                   keycodec::StorePinColumnSlot, false};

// Where a list's slots lie: rows slots of the codec's size from offset.
struct TKeyListArea {
    const TKeyListCodec* codec;
    std::size_t offset;
    int rows;

    // Slot of a row; empty when the record holds no whole slot for it.
    TConstRecordSpan Slot(TConstRecordSpan record, int row) const;
    TRecordSpan Slot(TRecordSpan record, int row) const;
    // The bytes of every row, as far as the record holds them.
    TConstRecordSpan Bytes(TConstRecordSpan record) const;
    TRecordSpan Bytes(TRecordSpan record) const;
};

// The rows as the list shows them (a row the record holds no slot for is empty).
std::vector<TKeyRowTexts> ReadKeyRows(const TKeyListArea& list, TConstRecordSpan record);
// Row i into slot i, for the rows given and as far as the record holds their slots.
void WriteKeyRows(const TKeyListArea& list, const std::vector<TKeyRowTexts>& rows,
                  TRecordSpan record);
// Every slot of the list zero.
void ClearKeyRows(const TKeyListArea& list, TRecordSpan record);

} // namespace zorkan
