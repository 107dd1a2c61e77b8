#pragma once
// A configuration record as text, region by region (core/uRecordRegions): the dump of
// one record and the differences between two.

#include "core/uPanelTypes.h"

#include <QStringList>

namespace zorkan {

// Every region with its offsets and contents, as the panel type reads its record; key lists as key
// texts, the non-empty slots only, each with its raw bytes when the text does not give them back.
QStringList DumpRecord(int panelTypeCode, TConstRecordSpan record);

// One line per differing item, byte or key of a region ("A -> B"), the regions as the
// panel type reads them; empty when equal.
QStringList DiffRecords(int panelTypeCode, TConstRecordSpan a, TConstRecordSpan b);

} // namespace zorkan
