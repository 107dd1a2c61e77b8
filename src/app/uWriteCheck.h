#pragma once
// "Проверять запись чтением": what the panel gives back after a write, against what the
// write sent.

#include "core/uPanelTypes.h"

#include <QString>

namespace zorkan {

// The first difference, in the programming window's words ("path: written → in the
// panel"); the first differing block with its page when no setting shows it; empty when
// every block the write sends reads back as sent.
QString FirstWriteDifference(int panelTypeCode, TConstRecordSpan written, TConstRecordSpan panel);

} // namespace zorkan
