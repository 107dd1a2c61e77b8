#include "app/uWriteCheck.h"

#include "core/uBlockMap.h"
#include "editors/common/uDescription.h"
#include "editors/describe/uDescribeRecord.h"

namespace zorkan {

QString FirstWriteDifference(int panelTypeCode, TConstRecordSpan written, TConstRecordSpan panel) {
    const std::vector<TBlockStep> differing = DifferingSteps(panelTypeCode, written, panel);
    if (differing.empty())
        return {};
    // Bytes that never reach the panel are no difference.
    const std::vector<std::uint8_t> sent = RecordAsWritten(panelTypeCode, written, panel);
    const std::vector<TRowChange> changes =
        DiffDescriptions(DescribeRecord(panelTypeCode, sent), DescribeRecord(panelTypeCode, panel));
    if (!changes.empty())
        return ChangeLine(changes.front());
    const TBlockStep& step = differing.front();
    QString block = QStringLiteral("блок %1").arg(step.block);
    if (*step.writePage)
        block += QStringLiteral(" (страница %1)").arg(QString::fromUtf8(step.writePage));
    return block;
}

} // namespace zorkan
