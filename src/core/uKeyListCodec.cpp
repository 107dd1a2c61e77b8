#include "core/uKeyListCodec.h"

#include "core/uKeyCodes.h"
#include "core/uPinCodes.h"

#include <algorithm>

namespace zorkan {

namespace {

bool BeginsWithZero(const QString& text) {
    return text.startsWith(QLatin1Char('0'));
}

} // namespace

namespace keycodec {

TKeyRowTexts FillKeySlot(TConstRecordSpan slot) {
    return {SlotToKeyText(slot), {}};
}

void StoreKeySlot(const TKeyRowTexts& row, TRecordSpan slot) {
    KeyTextToSlot(row.code, slot);
}

TKeyRowTexts FillLastaArea(TConstRecordSpan area) {
    return {LastaAreaToKeyText(area), {}};
}

void StoreLastaArea(const TKeyRowTexts& row, TRecordSpan area) {
    KeyTextToLastaArea(row.code, area);
}

TKeyRowTexts FillPinOrKeySlot(TConstRecordSpan slot) {
    return {PinOrKeySlotText(slot), {}};
}

void StorePinOrKeySlot(const TKeyRowTexts& row, TRecordSpan slot) {
    if (BeginsWithZero(row.code))
        KeyTextToSlot(row.code, slot);
    else
        PinTextToSlot(row.code, slot);
}

TKeyRowTexts FillPinColumnSlot(TConstRecordSpan slot) {
    const QString text = PinOrKeySlotText(slot);
    if (BeginsWithZero(text))
        return {text, {}};
    return {{}, text};
}

void StorePinColumnSlot(const TKeyRowTexts& row, TRecordSpan slot) {
    // A key code wins over the PIN code; both empty store zeros as well.
    if (BeginsWithZero(row.code))
        KeyTextToSlot(row.code, slot);
    else
        PinTextToSlot(row.pin, slot);
}

} // namespace keycodec

TConstRecordSpan TKeyListArea::Slot(TConstRecordSpan record, int row) const {
    const std::size_t size = codec->slotSize;
    if (row < 0 || offset > record.size())
        return {};
    const std::size_t start = offset + static_cast<std::size_t>(row) * size;
    if (start < offset || start > record.size() || record.size() - start < size)
        return {};
    return record.subspan(start, size);
}

TRecordSpan TKeyListArea::Slot(TRecordSpan record, int row) const {
    const TConstRecordSpan slot = Slot(TConstRecordSpan(record), row);
    if (slot.empty())
        return {};
    return record.subspan(static_cast<std::size_t>(slot.data() - record.data()), slot.size());
}

TConstRecordSpan TKeyListArea::Bytes(TConstRecordSpan record) const {
    if (offset > record.size())
        return {};
    const std::size_t size = static_cast<std::size_t>(std::max(rows, 0)) * codec->slotSize;
    return record.subspan(offset, std::min(size, record.size() - offset));
}

TRecordSpan TKeyListArea::Bytes(TRecordSpan record) const {
    const TConstRecordSpan bytes = Bytes(TConstRecordSpan(record));
    return record.subspan(static_cast<std::size_t>(bytes.data() - record.data()), bytes.size());
}

std::vector<TKeyRowTexts> ReadKeyRows(const TKeyListArea& list, TConstRecordSpan record) {
    std::vector<TKeyRowTexts> rows(static_cast<std::size_t>(std::max(list.rows, 0)));
    for (int row = 0; row < list.rows; ++row)
        if (const TConstRecordSpan slot = list.Slot(record, row); !slot.empty())
            rows[static_cast<std::size_t>(row)] = list.codec->fill(slot);
    return rows;
}

void WriteKeyRows(const TKeyListArea& list, const std::vector<TKeyRowTexts>& rows,
                  TRecordSpan record) {
    const int count = std::min(list.rows, static_cast<int>(rows.size()));
    for (int row = 0; row < count; ++row)
        if (const TRecordSpan slot = list.Slot(record, row); !slot.empty())
            list.codec->store(rows[static_cast<std::size_t>(row)], slot);
}

void ClearKeyRows(const TKeyListArea& list, TRecordSpan record) {
    for (int row = 0; row < list.rows; ++row) {
        const TRecordSpan slot = list.Slot(record, row);
        std::fill(slot.begin(), slot.end(), std::uint8_t{0});
    }
}

} // namespace zorkan
