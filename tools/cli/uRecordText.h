#pragma once
// A configuration record as text, region by region (core/uRecordRegions): the dump of
// one record and the differences between two.

#include "core/uPanelTypes.h"

#include <QStringList>

namespace zorkan {

// Every region with its offsets and contents; key lists as key texts, the non-empty
// slots only, each with its raw bytes when the text does not give them back.
QStringList DumpRecord(TRecordKind kind, TConstRecordSpan record);

// One line per differing item, byte or key of a region ("A -> B"); empty when equal.
QStringList DiffRecords(TRecordKind kind, TConstRecordSpan a, TConstRecordSpan b);

} // namespace zorkan
