#pragma once
// The printed configuration: a text document of a record's description (title block
// with the site, a section per page, a table per list item, key lists as tables of their
// non-empty rows, one line for the list items that hold nothing, a sign-off block),
// paged on A4 with "стр. N из M", as a PDF file or in the print preview.

#include "core/uPanelTypes.h"
#include "editors/common/uDescription.h"
#include "editors/common/uProgramHost.h"

#include <QDateTime>
#include <QString>
#include <memory>

class QPagedPaintDevice;
class QTextDocument;
class QWidget;

namespace zorkan {

struct TReportInfo {
    int panelTypeCode = -1;
    QString fileName;         // shown in the title block; empty for a record not from a file
    QDateTime created;        // date and time in the title block
    bool changedOnly = false; // the rows are those that differ from a new record
    TReportSubject subject;   // the site and its version, when the record is one
    QString note;             // the installer's note in the sign-off block
};

std::unique_ptr<QTextDocument> BuildReportDocument(const TReportInfo& info,
                                                   const TDescription& rows);

// Lays the document out on pages of its page size so that no heading ends a page, a
// table no taller than a page stays on one, and a taller one repeats its header row.
void PaginateReport(QTextDocument& document);

// Paints the document page by page with the page numbers; false when the device
// cannot be painted on.
bool PaintReport(QTextDocument& document, QPagedPaintDevice& device);

// Writes the PDF through a temporary file renamed only when whole: a failure leaves
// an old file at the path untouched and puts the system's reason into `error`.
bool WriteReportPdf(QTextDocument& document, const QString& title, const QString& path,
                    QString& error);

// The print preview of the record as a report, over `parent`.
void ShowReportPreview(QWidget* parent, int panelTypeCode, TConstRecordSpan record,
                       const QString& fileName, const TReportSubject& subject = {});

// "Печать…" of a programming window: the print preview over the window.
TPrintRoutine ReportPrintRoutine();

} // namespace zorkan
