#include "core/uFieldTable.h"

namespace zorkan {

void ApplyFieldDefaults(TRecordSpan record, const TFieldSet& set) {
    for (int item = 0; item < set.items; ++item)
        for (const TField& field : set.fields) {
            const std::size_t at = set.ByteOf(field, item);
            if (at < record.size())
                record[at] = static_cast<std::uint8_t>((record[at] & ~field.mask) |
                                                       (field.defaultValue & field.mask));
        }
}

void ApplyFieldDefaults(TRecordSpan record, std::span<const TFieldSet> sets) {
    for (const TFieldSet& set : sets)
        ApplyFieldDefaults(record, set);
}

} // namespace zorkan
