#pragma once
// A record of any panel type in words: its programming window is built hidden on a copy
// of the record (no host, no port, never on a screen) and read page by page.

#include "core/uPanelTypes.h"
#include "editors/common/uDescription.h"

namespace zorkan {

// The rows of the record as the type's window shows them; empty for a type without a
// window. The record is not touched. Works in a running QApplication on any platform.
TDescription DescribeRecord(int panelTypeCode, TConstRecordSpan record);

// The rows of a new record of the type (as "Очис&тить" would set every page).
TDescription DescribeNewRecord(int panelTypeCode);

// Only the rows of `rows` that differ from a new record of the type.
TDescription ChangedRows(int panelTypeCode, const TDescription& rows);

} // namespace zorkan
