#include "editors/uProgramWindows.h"

#include "editors/common/uProgramFrame.h"
#include "editors/describe/uConfigReport.h"
#include "editors/describe/uDescribeRecord.h"
#include "editors/eightloop/uProgrammSorma.h"
#include "editors/eightloop/uProgrammTimbra.h"
#include "editors/eightloop/uProgrammTimbra2.h"
#include "editors/fourloop/uProgrammMelorn.h"
#include "editors/fourloop/uProgrammOrvel.h"
#include "editors/lasta/uProgrammLasta.h"

namespace zorkan {

namespace {

std::unique_ptr<TProgramFrame> CreateWindowOfType(int panelTypeCode, IProgramHost& host,
                                                  QWidget* parent) {
    switch (panelTypeCode) {
    case ptLasta:
        return std::make_unique<TfrmProgramLastaForm>(host, parent);
    case ptOrvel:
        return std::make_unique<TfrmProgramOrvelForm>(host, parent);
    case ptMelorn:
        return std::make_unique<TfrmProgramMelornForm>(host, parent);
    case ptTimbra:
        return std::make_unique<TfrmProgramTimbraForm>(host, parent);
    case ptTimbra2:
        return std::make_unique<TfrmProgramTimbra2Form>(host, parent);
    case ptSormaConsole:
    case ptSormaKeyboard:
        return std::make_unique<TfrmProgramSormaForm>(host, parent);
    default:
        return nullptr;
    }
}

} // namespace

std::unique_ptr<TProgramFrame> CreateProgramWindow(int panelTypeCode, IProgramHost& host,
                                                   QWidget* parent) {
    std::unique_ptr<TProgramFrame> window = CreateWindowOfType(panelTypeCode, host, parent);
    if (!window)
        return window;
    window->SetPrintRoutine([](TProgramFrame& shown, int code, TConstRecordSpan record,
                               const QString& fileName, const TReportSubject& subject) {
        ShowReportPreview(&shown, code, record, fileName, subject);
    });
    // The questions compare copies of the records in words; the shown window is never read.
    window->EditGuard().SetChangeLister(
        [](int code, TConstRecordSpan before, TConstRecordSpan after) {
            QStringList lines;
            for (const TRowChange& change :
                 DiffDescriptions(DescribeRecord(code, before), DescribeRecord(code, after)))
                lines << ChangeLine(change);
            return lines;
        });
    return window;
}

} // namespace zorkan
