/*
 * Runs the report commands: each loads its file or files, has DescribeRecord turn the records into
 * rows, and writes the rows as a PDF or as text lines. The outcome is returned as an exit code,
 * and a file that fails to load ends the command before anything is described. The message hook is
 * set before DescribeRecord, so that what the page checks say reaches err.
 */
#include "uReport.h"

#include "editors/describe/uConfigReport.h"
#include "editors/describe/uDescribeRecord.h"
#include "platform/uMessages.h"
#include "uCli.h"
#include "uCliFile.h"

#include <QFileInfo>
#include <QTextDocument>
#include <QTextStream>

namespace zorkan {

namespace {

// The hook holds err by reference and is not taken down here, so the stream must outlive any later
// message.
void SayMessages(QTextStream& err) {
    // A page check that refuses a stored value says so, as it would in the window.
    SetMessageHook([&err](const TMessage& message) { err << message.text << '\n'; });
}

} // namespace

int WriteConfigurationReport(const QString& configPath, const QString& pdfPath, bool changedOnly,
                             QTextStream& err) {
    std::optional<TLoadedFile> file = LoadConfigFile(configPath, err);
    if (!file)
        return kCliFailure;
    SayMessages(err);
    TDescription rows = DescribeRecord(file->code, file->record);
    // Tested before ChangedRows, since a record equal to a new one may rightly leave no rows after
    // it.
    if (rows.empty()) {
        err << QStringLiteral("Редактор для этого типа прибора недоступен.") << '\n';
        return kCliFailure;
    }
    if (changedOnly)
        rows = ChangedRows(file->code, rows);
    TReportInfo info;
    info.panelTypeCode = file->code;
    info.fileName = QFileInfo(configPath).fileName();
    info.created = QDateTime::currentDateTime();
    info.changedOnly = changedOnly;
    const std::unique_ptr<QTextDocument> document = BuildReportDocument(info, rows);
    QString error;
    const QString title = QString::fromUtf8(FindPanelType(file->code)->caption) +
                          QStringLiteral(" — ") + info.fileName;
    if (!WriteReportPdf(*document, title, pdfPath, error)) {
        err << QStringLiteral("Ошибка записи отчёта") << ' ' << pdfPath << ": " << error << '\n';
        return kCliFailure;
    }
    return kCliOk;
}

int DumpDescription(const QString& configPath, QTextStream& out, QTextStream& err) {
    const std::optional<TLoadedFile> file = LoadConfigFile(configPath, err);
    if (!file)
        return kCliFailure;
    SayMessages(err);
    for (const TDescriptionRow& row : DescribeRecord(file->code, file->record))
        out << RowLine(row) << '\n';
    return kCliOk;
}

int DiffFileDescriptions(const QString& pathA, const QString& pathB, QTextStream& out,
                         QTextStream& err) {
    const std::optional<TLoadedFile> a = LoadConfigFile(pathA, err);
    // The second file is tried only once the first has loaded, so a failure is reported for one
    // file at most.
    const std::optional<TLoadedFile> b = a ? LoadConfigFile(pathB, err) : std::nullopt;
    if (!a || !b)
        return kCliFailure;
    SayMessages(err);
    const std::vector<TRowChange> changes =
        DiffDescriptions(DescribeRecord(a->code, a->record), DescribeRecord(b->code, b->record));
    for (const TRowChange& change : changes)
        out << ChangeLine(change) << '\n';
    // Differing is a result of its own, kept apart from kCliFailure so that scripts can tell the
    // two.
    return changes.empty() ? kCliOk : kCliDiffers;
}

} // namespace zorkan
