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

template <typename TWindow>
std::unique_ptr<TProgramFrame> Make(IProgramHost& host, QWidget* parent) {
    return std::make_unique<TWindow>(host, parent);
}

constexpr TProgramWindowEntry kProgramWindows[] = {
    {ptLasta, Make<TfrmProgramLastaForm>},         {ptOrvel, Make<TfrmProgramOrvelForm>},
    {ptMelorn, Make<TfrmProgramMelornForm>},       {ptTimbra, Make<TfrmProgramTimbraForm>},
    {ptTimbra2, Make<TfrmProgramTimbra2Form>},     {ptSormaConsole, Make<TfrmProgramSormaForm>},
    {ptSormaKeyboard, Make<TfrmProgramSormaForm>},
};

std::unique_ptr<TProgramFrame> CreateWindowOfType(int panelTypeCode, IProgramHost& host,
                                                  QWidget* parent) {
    for (const TProgramWindowEntry& entry : kProgramWindows)
        if (entry.panelTypeCode == panelTypeCode)
            return entry.make(host, parent);
    return nullptr;
}

} // namespace

std::span<const TProgramWindowEntry> ProgramWindows() {
    return kProgramWindows;
}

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
