/*
 * Replaces chosen byte ranges of a record, bit mask by bit mask, with those of a newly made
 * default record; ranges running past the shorter of the two are cut off there.
 */
#include "editors/common/uCleanUp.h"

#include "core/uDefaultRecords.h"
#include "platform/system/uSettings.h"

#include <vector>

namespace zorkan {

namespace {

std::vector<std::uint8_t> Fresh(int panelTypeCode) {
    return NewRecord(panelTypeCode, PackAccessCode(DefaultAccessCode().toStdString()));
}

void Copy(const std::vector<std::uint8_t>& fresh, TRecordSpan record, const TCleanUpBytes& row) {
    // With bits 0x0F and cleared 0x01, a record byte 0xA2 and a fresh 0x35 merge to 0xA5, then end
    // as 0xA4.
    for (std::size_t i = row.first; i <= row.last && i < record.size() && i < fresh.size(); ++i)
        record[i] = static_cast<std::uint8_t>(((record[i] & ~row.bits) | (fresh[i] & row.bits)) &
                                              ~row.cleared);
}

} // namespace

void CopyFromNewRecord(int panelTypeCode, TRecordSpan record, std::size_t first, std::size_t last) {
    Copy(Fresh(panelTypeCode), record, {first, last});
}

void CleanUpFromNewRecord(int panelTypeCode, TRecordSpan record,
                          std::span<const TCleanUpBytes> table) {
    if (table.empty())
        return;
    // One fresh record serves the whole table.
    const std::vector<std::uint8_t> fresh = Fresh(panelTypeCode);
    for (const TCleanUpBytes& row : table)
        Copy(fresh, record, row);
}

} // namespace zorkan
