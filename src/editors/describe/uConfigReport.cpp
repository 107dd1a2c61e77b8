/*
 * Builds an HTML report from description rows and paints it on any paged device.
 * BuildReportDocument cuts the rows into sections by page, regroups each section and passes it to
 * PageHtml for the tables, then loads the whole text into a QTextDocument. PaintReport lays that
 * document out for a given device and adds the page footers. The PDF writer and the print preview
 * both paint through it, so they share one paging rule.
 */
#include "editors/describe/uConfigReport.h"

#include "editors/describe/uDescribeRecord.h"
#include "platform/uVersion.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QTextDocument>

#include <algorithm>
#include <map>

namespace zorkan {

namespace {

QString Html(const QString& text) {
    return text.toHtmlEscaped();
}

QString Cell(const QString& text, const char* attributes = "") {
    // Both values go into a single arg call, so a "%1" inside the text is left as it is. The
    // attributes are inserted unescaped and must be ready HTML with a leading space.
    return QStringLiteral("<td%1>%2</td>").arg(QString::fromLatin1(attributes), Html(text));
}

const char* const kTable = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
                           "style=\"border-collapse: collapse; margin-bottom: 6px\">";

// The rows of one page: a table per list item (one table for a page without a list),
// the key rows as a table of their own with the count of empty rows under it.
QString PageHtml(const TDescription& rows, std::size_t first, std::size_t end) {
    // One pass with three pieces of state: whether a table is open, and the item and group last
    // written. For one item with plain rows, key rows and an EmptyKeys row, the result is a
    // heading, a plain table, a key table with a header row, and a paragraph.
    QString html;
    bool open = false;
    QString item, group;
    const auto close = [&] {
        if (open)
            html += QStringLiteral("</table>");
        open = false;
    };
    for (std::size_t i = first; i < end; ++i) {
        const TDescriptionRow& row = rows[i];
        if (row.kind == TRowKind::EmptyKeys) {
            close();
            html += QStringLiteral("<p>%1: %2</p>").arg(Html(row.label), Html(row.value));
            continue;
        }
        const bool key = row.kind == TRowKind::Key;
        // rows[i - 1] is read only while a table is open, which means an earlier row of this range
        // opened it, so the index never falls before first.
        if (!open || row.item != item || (key != (rows[i - 1].kind == TRowKind::Key))) {
            close();
            // The heading depends on the item alone: going from plain to key rows within one item
            // starts a new table without repeating the title.
            if (!row.item.isEmpty() && row.item != item)
                html += QStringLiteral("<h3>%1</h3>").arg(Html(row.item));
            item = row.item;
            // A new table has no group title yet, so the first grouped row must write it again.
            group.clear();
            html += QString::fromLatin1(kTable);
            if (key) {
                html += QStringLiteral("<tr>") +
                        Cell(QStringLiteral("Наименование ключа"), " bgcolor=\"#e8e8e8\"");
                for (const QString& title : row.columns)
                    html += Cell(title, " bgcolor=\"#e8e8e8\"");
                html += QStringLiteral("</tr>");
            }
            open = true;
        }
        if (key) {
            html += QStringLiteral("<tr>") + Cell(row.label);
            for (const QString& cell : row.cells)
                html += Cell(cell);
            html += QStringLiteral("</tr>");
            // Key rows skip the group handling below, so their group is not printed.
            continue;
        }
        if (row.group != group) {
            group = row.group;
            if (!group.isEmpty())
                html +=
                    QStringLiteral("<tr><td colspan=\"2\" bgcolor=\"#e8e8e8\"><b>%1</b></td></tr>")
                        .arg(Html(group));
            else // rows outside any group must not read as the last group's
                html += QStringLiteral("</table>") + QString::fromLatin1(kTable);
        }
        html += QStringLiteral("<tr>") + Cell(row.label, " width=\"65%\"") + Cell(row.value) +
                QStringLiteral("</tr>");
    }
    close();
    return html;
}

} // namespace

std::unique_ptr<QTextDocument> BuildReportDocument(const TReportInfo& info,
                                                   const TDescription& rows) {
    const auto type = FindPanelType(info.panelTypeCode);
    // An unknown type code gives an empty caption; the report is still built.
    const QString caption = type ? QString::fromUtf8(type->caption) : QString();
    QString html = QStringLiteral("<h1>Конфигурация прибора «%1»</h1>").arg(Html(caption));
    html += QStringLiteral("<table cellpadding=\"2\">");
    const auto line = [&](const QString& name, const QString& value) {
        html +=
            QStringLiteral("<tr><td>%1:</td><td><b>%2</b></td></tr>").arg(Html(name), Html(value));
    };
    line(QStringLiteral("Тип прибора"), caption);
    line(QStringLiteral("Файл"), info.fileName.isEmpty() ? QStringLiteral("—") : info.fileName);
    line(QStringLiteral("Дата и время"),
         info.created.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    line(QStringLiteral("Программа"), MainCaption(ProductVersionText()).trimmed());
    html += QStringLiteral("</table>");
    if (info.changedOnly)
        html +=
            QStringLiteral("<p><i>Только параметры, отличающиеся от новой конфигурации.</i></p>");
    // Only neighbouring rows with the same page form a section; a page name that returns later
    // gets a second heading.
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t end = first;
        while (end < rows.size() && rows[end].page == rows[first].page)
            ++end;
        html += QStringLiteral("<h2>%1</h2>").arg(Html(rows[first].page));
        // A group's rows stand together under its title, items and groups in the order
        // they come.
        std::map<QString, std::size_t> firstOf;
        // Each row is keyed by the index where its item first appears and the index where its
        // group first appears within that item. Rows 0 to 2 of one item with groups g1, g2, g1 get
        // (0,0), (0,1), (0,0) and come out as 0, 2, 1.
        std::vector<std::pair<std::pair<std::size_t, std::size_t>, TDescriptionRow>> keyed;
        for (std::size_t i = first; i < end; ++i) {
            const TDescriptionRow& row = rows[i];
            // The two separators differ so that an item's own entry cannot coincide with the entry
            // of its empty group.
            const std::size_t item =
                firstOf.try_emplace(row.item + QLatin1Char('\x1e'), i).first->second;
            const std::size_t group =
                firstOf.try_emplace(row.item + QLatin1Char('\x1f') + row.group, i).first->second;
            keyed.push_back({{item, group}, row});
        }
        // The sort must be stable: rows with equal keys keep the order they came in.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        TDescription page;
        for (auto& entry : keyed)
            page.push_back(std::move(entry.second));
        html += PageHtml(page, 0, page.size());
        first = end;
    }
    auto document = std::make_unique<QTextDocument>();
    QFont font = document->defaultFont();
    // No ligatures: the text is searched and copied as typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    font.setPointSizeF(9);
    document->setDefaultFont(font);
    document->setHtml(html);
    // ShowReportPreview reads this title back as the name of the print job.
    document->setMetaInformation(QTextDocument::DocumentTitle, caption);
    return document;
}

bool PaintReport(QTextDocument& document, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect area = painter.viewport();
    // The layout has to measure text in the device's resolution, and the page size below is in the
    // same units; both must be set before pageCount is asked.
    document.documentLayout()->setPaintDevice(&device);
    QFont footerFont = document.defaultFont();
    const QFontMetrics metrics(footerFont, &device);
    // Two line heights are kept free at the bottom: the footer takes the lower one, the upper one
    // separates it from the text. With an area 1000 high and lines of 20, the body is 960 high and
    // the footer starts at 980.
    const int footer = 2 * metrics.height();
    const QSizeF body(area.width(), area.height() - footer);
    document.setPageSize(body);
    const int count = document.pageCount();
    for (int page = 0; page < count; ++page) {
        // The painter starts on the first page, so a new one is requested only between pages;
        // asking after the last would add an empty sheet.
        if (page > 0 && !device.newPage())
            return false;
        painter.save();
        // The document is one tall strip. With a body of 960, page index 1 shifts it up by 960 and
        // draws only the part from 960 to 1920.
        painter.translate(0, -page * body.height());
        document.drawContents(&painter, QRectF(QPointF(0, page * body.height()), body));
        // Undoes the shift, since the footer is placed in page coordinates.
        painter.restore();
        painter.setFont(footerFont);
        painter.drawText(QRect(0, area.height() - metrics.height(), area.width(), metrics.height()),
                         Qt::AlignRight, QStringLiteral("стр. %1 из %2").arg(page + 1).arg(count));
    }
    return painter.end();
}

bool WriteReportPdf(QTextDocument& document, const QString& title, const QString& path,
                    QString& error) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    {
        // The inner block ends the writer's life before commit puts the finished file in place.
        QPdfWriter pdf(&file);
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        pdf.setResolution(300);
        pdf.setTitle(title);
        pdf.setCreator(ApplicationTitle());
        if (!PaintReport(document, pdf)) {
            // PaintReport returns only a bool, so a file error supplies the reason where there is
            // one. It is read before cancelWriting, which sets an error of its own.
            error = file.error() != QFileDevice::NoError ? file.errorString()
                                                         : QStringLiteral("PDF не создан");
            file.cancelWriting();
            return false;
        }
    }
    if (!file.commit()) {
        error = file.errorString();
        return false;
    }
    return true;
}

void ShowReportPreview(QWidget* parent, int panelTypeCode, TConstRecordSpan record,
                       const QString& fileName) {
    // changedOnly stays false because the preview lists the full record.
    TReportInfo info;
    info.panelTypeCode = panelTypeCode;
    info.fileName = fileName;
    info.created = QDateTime::currentDateTime();
    const std::unique_ptr<QTextDocument> document =
        BuildReportDocument(info, DescribeRecord(panelTypeCode, record));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    printer.setDocName(document->metaInformation(QTextDocument::DocumentTitle));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("dlgPrintPreview"));
    preview.setWindowTitle(QStringLiteral("Предварительный просмотр"));
    // The dialog asks for painting again when the page setup changes, and PaintReport then pages
    // the same document anew for the printer it is given. Capturing by reference works because
    // exec blocks until the dialog closes, while document is still alive.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document](QPrinter* target) { PaintReport(*document, *target); });
    preview.exec();
}

} // namespace zorkan
