#include "editors/describe/uDescribeRecord.h"

#include "core/uDefaultRecords.h"
#include "editors/common/uProgramFrame.h"
#include "editors/common/uProgramHost.h"
#include "editors/describe/uConfigReport.h"
#include "editors/uProgramWindows.h"
#include "platform/system/uSettings.h"
#include "platform/widgets/uMessages.h"

#include <QHash>
#include <QScopeGuard>
#include <memory>
#include <vector>

namespace zorkan {

TChangeLister TRecordCopyHost::ChangeLister() const {
    return DescriptionChangeLister();
}

TPrintRoutine TRecordCopyHost::PrintRoutine() const {
    return ReportPrintRoutine();
}

TDescription DescribeRecord(int panelTypeCode, TConstRecordSpan record) {
    if (static_cast<int>(record.size()) != RecordSizeOf(panelTypeCode))
        return {};
    // A message of the hidden window's pages must not open a box on the user's screen;
    // a hook that is set (the command line's) still hears it.
    TMessageHook before = SetMessageHook({});
    const bool quiet = !before;
    SetMessageHook(quiet ? TMessageHook([](const TMessage&) {}) : std::move(before));
    const auto restore = qScopeGuard([quiet] {
        if (quiet)
            SetMessageHook({});
    });
    TRecordCopyHost host(panelTypeCode, record);
    std::unique_ptr<TProgramFrame> window = CreateProgramWindow(panelTypeCode, host, nullptr);
    if (!window)
        return {};
    // Read, never shown: not even a running program's screen sees it.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    return DescribeWindow(*window);
}

TDescription DescribeNewRecord(int panelTypeCode) {
    const std::vector<std::uint8_t> fresh =
        NewRecord(panelTypeCode, PackAccessCode(DefaultAccessCode().toStdString()));
    return DescribeRecord(panelTypeCode, fresh);
}

TDescription ChangedRows(int panelTypeCode, const TDescription& rows) {
    QHash<QString, QString> defaults;
    for (const TDescriptionRow& row : DescribeNewRecord(panelTypeCode))
        defaults.insert(RowPath(row), row.value);
    TDescription changed;
    for (const TDescriptionRow& row : rows) {
        const auto found = defaults.constFind(RowPath(row));
        if (row.kind == TRowKind::EmptyKeys || found == defaults.constEnd() || *found != row.value)
            changed.push_back(row);
    }
    return changed;
}

TChangeLister DescriptionChangeLister() {
    return [](int code, TConstRecordSpan before, TConstRecordSpan after) {
        QStringList lines;
        for (const TRowChange& change :
             DiffDescriptions(DescribeRecord(code, before), DescribeRecord(code, after)))
            lines << ChangeLine(change);
        return lines;
    };
}

} // namespace zorkan
