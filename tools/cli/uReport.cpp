/*
 * Produces descriptions of configurations in the editors' terms: a PDF report, a plain listing,
 * and the differences between two files. Each function first gets a whole record, from a file or
 * from a site's version, then routes messages to err and has DescribeRecord turn the record into
 * rows. The rows are then laid out, printed or compared.
 */
#include "uReport.h"

#include "editors/describe/uConfigReport.h"
#include "editors/describe/uDescribeRecord.h"
#include "platform/widgets/uMessages.h"
#include "uCli.h"
#include "uCliFile.h"
#include "uCliSites.h"

#include <QFileInfo>
#include <QTextDocument>
#include <QTextStream>

namespace zorkan {

namespace {

// The hook keeps a reference to err, so err has to outlive any message sent through it. It is
// installed before DescribeRecord, whose checks may speak.
void SayMessages(QTextStream& err) {
    // A page check that refuses a stored value says so, as it would in the window.
    SetMessageHook([&err](const TMessage& message) { err << message.text << '\n'; });
}

} // namespace

int WriteConfigurationReport(const TReportRequest& request, QTextStream& err) {
    TReportInfo info;
    std::optional<TLoadedFile> file;
    if (request.siteName.isEmpty()) {
        file = LoadConfigFile(request.configPath, err);
        info.fileName = QFileInfo(request.configPath).fileName();
    } else if (const std::optional<TSiteVersionOf> found =
                   LoadSiteVersion(request.siteName, request.versionNumber, err)) {
        const QByteArray& bytes = found->version.record;
        // LoadSiteVersion has matched the bytes to the type's record size, so both sources yield a
        // whole record.
        file =
            TLoadedFile{found->version.panelType, FindPanelType(found->version.panelType)->record,
                        std::vector<std::uint8_t>(bytes.begin(), bytes.end())};
        info.subject = {found->site.name,  found->site.address,   found->site.contact,
                        found->site.notes, found->version.number, found->version.when};
    }
    if (!file)
        return kCliFailure;
    SayMessages(err);
    TDescription rows = DescribeRecord(file->code, file->record);
    if (rows.empty()) {
        err << QStringLiteral("Редактор для этого типа прибора недоступен.") << '\n';
        return kCliFailure;
    }
    // Filtered after the test for empty rows, so a configuration with no changed rows still gets a
    // report and is not taken for a type without an editor.
    if (request.changedOnly)
        rows = ChangedRows(file->code, rows);
    info.panelTypeCode = file->code;
    info.created = QDateTime::currentDateTime();
    info.changedOnly = request.changedOnly;
    info.note = request.note;
    const std::unique_ptr<QTextDocument> document = BuildReportDocument(info, rows);
    QString error;
    const QString title = QString::fromUtf8(FindPanelType(file->code)->caption) +
                          QStringLiteral(" — ") +
                          (info.subject.siteName.isEmpty() ? info.fileName : info.subject.siteName);
    if (!WriteReportPdf(*document, title, request.pdfPath, error)) {
        err << QStringLiteral("Ошибка записи отчёта") << ' ' << request.pdfPath << ": " << error
            << '\n';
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
    // The second file is not tried when the first fails, so err holds one reason.
    const std::optional<TLoadedFile> b = a ? LoadConfigFile(pathB, err) : std::nullopt;
    if (!a || !b)
        return kCliFailure;
    SayMessages(err);
    const std::vector<TRowChange> changes =
        DiffDescriptions(DescribeRecord(a->code, a->record), DescribeRecord(b->code, b->record));
    for (const TRowChange& change : changes)
        out << ChangeLine(change) << '\n';
    // Judged by the described rows, not by raw bytes: two files whose descriptions agree give
    // kCliOk.
    return changes.empty() ? kCliOk : kCliDiffers;
}

} // namespace zorkan
