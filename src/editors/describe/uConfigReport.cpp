/*
 * Turns the described settings of a panel into a printable report and puts it on paper, into a PDF
 * or into a preview. The rows are grouped page by page into one HTML string, which a QTextDocument
 * lays out as headings, tables and a sign-off block. PaintReport then fits that document to a
 * device: it sets the paint device and page size, has PaginateReport place the page breaks, and
 * draws page after page with a footer. The order matters, since breaks and page counts hold for
 * one page size. The same document may be painted again, so pagination first undoes its earlier
 * breaks.
 */
#include "editors/describe/uConfigReport.h"

#include "editors/describe/uDescribeRecord.h"
#include "platform/system/uVersion.h"

#include <QAbstractTextDocumentLayout>
#include <QFileInfo>
#include <QHash>
#include <QPageLayout>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QSaveFile>
#include <QSet>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextTable>

#include <algorithm>
#include <map>

namespace zorkan {

namespace {

// Names, values and notes may hold "<" or "&"; escaping them keeps such text from being read as
// markup.
QString Html(const QString& text) {
    return text.toHtmlEscaped();
}

// The text is escaped here, so callers pass it raw; attributes go in as they are. Both are put in
// by one arg call, so a "%1" inside a value is not taken for a placeholder.
QString Cell(const QString& text, const char* attributes = "") {
    return QStringLiteral("<td%1>%2</td>").arg(QString::fromLatin1(attributes), Html(text));
}

const char* const kTable = "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\" "
                           "style=\"border-collapse: collapse; margin-bottom: 6px\">";
// Begins with a space because Cell puts the attributes straight after the tag name.
const char* const kHeaderCell = " bgcolor=\"#e8e8e8\"";

// "Ключ "Хозяин" № 5" and "Ключ "Хозяин" №5" name one key.
QString Folded(const QString& name) {
    // Just the plain spaces go; letter case and quotes still tell two names apart.
    QString folded = name;
    folded.remove(QLatin1Char(' '));
    return folded;
}

// A numbered name split at its "№": the words before it and the number; -1 without one.
std::pair<QString, int> Numbered(const QString& name) {
    // The last sign counts, so an earlier one stays among the words. "Ключ № 5" gives "Ключ" and
    // 5; with "5а" after the sign the words are still cut off but the number is -1.
    const qsizetype sign = name.lastIndexOf(QStringLiteral("№"));
    if (sign < 0)
        return {name, -1};
    bool ok = false;
    const int number = name.mid(sign + 1).trimmed().toInt(&ok);
    return {name.left(sign).trimmed(), ok ? number : -1};
}

// "5–31", "1, 2", "0, 4–9".
QString Ranges(std::vector<int> numbers) {
    // The numbers arrive by value, so sorting them leaves the caller's list as it was.
    std::sort(numbers.begin(), numbers.end());
    QStringList parts;
    for (std::size_t i = 0; i < numbers.size();) {
        // j runs to the end of the consecutive run that starts at i. For 0, 4, 5, 6, 7, 8, 9 the
        // first run is 0 alone and the second stretches from 4 to 9, giving "0, 4–9".
        std::size_t j = i;
        while (j + 1 < numbers.size() && numbers[j + 1] == numbers[j] + 1)
            ++j;
        // A dash needs at least three numbers: 1 and 2 are written "1, 2", while 1, 2 and 3 become
        // "1–3".
        if (j - i >= 2)
            parts << QStringLiteral("%1–%2").arg(numbers[i]).arg(numbers[j]);
        else
            for (std::size_t k = i; k <= j; ++k)
                parts << QString::number(numbers[k]);
        i = j + 1;
    }
    return parts.join(QStringLiteral(", "));
}

// What the report leaves out, said in one line per list and reason:
// `Ключи "Хозяин" № 5–31: не заданы`.
class TLeftOut {
public:
    // Collects two lookups from the rows that name unset keys: the folded names themselves, and
    // for the words before the number the page they were listed on. If two pages use the same
    // words, the later one wins.
    explicit TLeftOut(const TDescription& rows) {
        for (const TDescriptionRow& row : rows) {
            if (row.kind != TRowKind::EmptyKeys)
                continue;
            for (const QString& name : row.cells) {
                emptyKeys_.insert(Folded(name));
                listOf_.insert(Folded(Numbered(name).first), row.page);
            }
        }
    }

    bool IsEmptyKey(const QString& item) const { return emptyKeys_.contains(Folded(item)); }

    // Names the items by their list: the key list's caption for a key's item.
    QString Line(const QStringList& names, const QString& reason) const {
        // Numbered names are gathered per list caption so that their numbers can be folded into
        // ranges. The map sorts the captions; names without a number come first, in the order
        // given.
        std::map<QString, std::vector<int>> numbers;
        QStringList plain;
        for (const QString& name : names) {
            const auto [words, number] = Numbered(name);
            // Words unknown to the lookup stand for themselves, so items that are no keys are
            // still joined under their own words.
            if (number < 0)
                plain << name;
            else
                numbers[listOf_.value(Folded(words), words)].push_back(number);
        }
        QStringList parts = plain;
        for (const auto& [list, list_numbers] : numbers)
            parts << QStringLiteral("%1 № %2").arg(list, Ranges(list_numbers));
        return QStringLiteral("%1: %2").arg(parts.join(QStringLiteral("; ")), reason);
    }

private:
    QSet<QString> emptyKeys_;
    QHash<QString, QString> listOf_;
};

const QString kNotSet = QStringLiteral("не заданы");
const QString kAllZero = QStringLiteral("все значения 0");

// An item holds nothing when every value it shows is 0 (a sorter card without a key).
bool AllZero(const TDescription& rows, std::size_t first, std::size_t end) {
    // A row of another kind or a value written in any other way than "0", an empty one included,
    // counts as content and keeps the item in the report.
    for (std::size_t i = first; i < end; ++i)
        if (rows[i].kind != TRowKind::Setting || rows[i].value != QLatin1String("0"))
            return false;
    // An empty range is not taken for an item of zeros.
    return end > first;
}

// The rows of one page: a table per list item (one table for a page without a list),
// the key rows as a table of their own with the empty rows named under it; the items
// that hold nothing are left out and named in one line.
QString PageHtml(const TDescription& rows, const TLeftOut& leftOut) {
    QString html;
    bool open = false;
    QString item, group;
    QStringList emptyItems, zeroItems;
    // Can be called with no table open, so each place that ends a table may call it without
    // checking first.
    const auto close = [&] {
        if (open)
            html += QStringLiteral("</table>");
        open = false;
    };
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const TDescriptionRow& row = rows[i];
        // At the first row of an item its whole run is measured, since leaving it out is decided
        // for the item as a whole. This relies on the caller having put the rows of an item next
        // to each other.
        if (!row.item.isEmpty() && (i == 0 || rows[i - 1].item != row.item)) {
            std::size_t end = i;
            while (end < rows.size() && rows[end].item == row.item)
                ++end;
            // The unset key is tested first, so a key that is both unset and all zeros is named
            // once, as not set.
            QStringList* skipped = leftOut.IsEmptyKey(row.item) ? &emptyItems
                                   : AllZero(rows, i, end)      ? &zeroItems
                                                                : nullptr;
            if (skipped) {
                *skipped << row.item;
                // Stops on the item's last row because the loop's own step moves on to the next
                // item.
                i = end - 1;
                continue;
            }
        }
        // The unset keys are a paragraph, which cannot stand inside a table; the row after it
        // finds no table open and starts a new one.
        if (row.kind == TRowKind::EmptyKeys) {
            close();
            if (!row.cells.isEmpty())
                html += QStringLiteral("<p>%1</p>").arg(Html(leftOut.Line(row.cells, kNotSet)));
            continue;
        }
        const bool key = row.kind == TRowKind::Key;
        // A new table starts on a new item and where key rows and settings meet, as their columns
        // differ. Testing open first also keeps rows[i - 1] from being read at i = 0.
        if (!open || row.item != item || (key != (rows[i - 1].kind == TRowKind::Key))) {
            close();
            // A table reopened within the same item gets no second heading.
            if (!row.item.isEmpty() && row.item != item)
                html += QStringLiteral("<h3>%1</h3>").arg(Html(row.item));
            item = row.item;
            // Forgetting the group makes the new table print its group title again, even when the
            // group is the one the last table ended with.
            group.clear();
            html += QString::fromLatin1(kTable);
            if (key) {
                // A header row repeats on every page the table runs over.
                html += QStringLiteral("<thead><tr>") +
                        Cell(QStringLiteral("Наименование ключа"), kHeaderCell);
                // The column titles come from the first key row of the run and serve the rows
                // below it.
                for (const QString& title : row.columns)
                    html += Cell(title, kHeaderCell);
                html += QStringLiteral("</tr></thead>");
            }
            open = true;
        }
        if (key) {
            html += QStringLiteral("<tr>") + Cell(row.label);
            for (const QString& cell : row.cells)
                html += Cell(cell);
            html += QStringLiteral("</tr>");
            continue;
        }
        // A group title is written where the group changes. Rows that start a table without a
        // group match the cleared value and get no title.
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
    // The items passed over in the loop are named here, after the page's last table, split by
    // reason.
    if (!emptyItems.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(Html(leftOut.Line(emptyItems, kNotSet)));
    if (!zeroItems.isEmpty())
        html += QStringLiteral("<p>%1</p>").arg(Html(leftOut.Line(zeroItems, kAllZero)));
    return html;
}

// Where the installer and the customer sign, with a line for a note.
QString SignOffHtml(const TReportInfo& info) {
    QString html = QStringLiteral("<h2>Подписи</h2>");
    html += QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"8\" "
                           "width=\"100%\" style=\"border-collapse: collapse\">");
    const QString line = QStringLiteral("______________________");
    // The titles are narrow UTF-8 literals, hence fromUtf8 below; the Latin-1 conversion used for
    // the tags would garble them.
    for (const char* who : {"Монтажник", "Заказчик"})
        html += QStringLiteral("<tr><td width=\"20%\"><b>%1</b></td><td>%2 (подпись, "
                               "фамилия)</td><td width=\"30%\">Дата: ____________</td></tr>")
                    .arg(QString::fromUtf8(who), line);
    QStringList notes;
    // A note of nothing but blanks counts as none.
    if (!info.note.trimmed().isEmpty())
        notes << Html(info.note.trimmed());
    // Line ends become breaks after the escaping; done the other way round, the break tags would
    // be escaped and printed as text.
    if (!info.subject.siteNotes.trimmed().isEmpty())
        notes << Html(info.subject.siteNotes.trimmed())
                     .replace(QLatin1Char('\n'), QStringLiteral("<br>"));
    // Without notes a blank line twice as long as the signature line is left for writing by hand.
    html += QStringLiteral("<tr><td colspan=\"3\">Примечание: %1</td></tr>")
                .arg(notes.isEmpty() ? line + line : notes.join(QStringLiteral("<br>")));
    html += QStringLiteral("</table>");
    return html;
}

} // namespace

std::unique_ptr<QTextDocument> BuildReportDocument(const TReportInfo& info,
                                                   const TDescription& rows) {
    // An unknown type code is no error: the report is built with an empty caption.
    const auto type = FindPanelType(info.panelTypeCode);
    const QString caption = type ? QString::fromUtf8(type->caption) : QString();
    QString html = QStringLiteral("<h1>Конфигурация прибора «%1»</h1>").arg(Html(caption));
    html += QStringLiteral("<table cellpadding=\"2\">");
    const auto line = [&](const QString& name, const QString& value) {
        html +=
            QStringLiteral("<tr><td>%1:</td><td><b>%2</b></td></tr>").arg(Html(name), Html(value));
    };
    const TReportSubject& subject = info.subject;
    // The address and the contact belong to a named site, so without a name neither is shown.
    if (!subject.siteName.isEmpty()) {
        line(QStringLiteral("Объект"), subject.siteName);
        if (!subject.siteAddress.isEmpty())
            line(QStringLiteral("Адрес"), subject.siteAddress);
        if (!subject.siteContact.isEmpty())
            line(QStringLiteral("Контакт"), subject.siteContact);
    }
    line(QStringLiteral("Тип прибора"), caption);
    line(QStringLiteral("Файл"), info.fileName.isEmpty() ? QStringLiteral("—") : info.fileName);
    // A version number of 0 or less means there is no version to show.
    if (subject.versionNumber > 0)
        line(QStringLiteral("Версия"),
             QStringLiteral("№ %1 от %2")
                 .arg(subject.versionNumber)
                 .arg(subject.versionWhen.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"))));
    line(QStringLiteral("Дата и время"),
         info.created.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
    line(QStringLiteral("Программа"), MainCaption(ProductVersionText()).trimmed());
    html += QStringLiteral("</table>");
    if (info.changedOnly)
        html +=
            QStringLiteral("<p><i>Только параметры, отличающиеся от новой конфигурации.</i></p>");
    // Built from the rows of the whole report, not page by page, because an item can be left out
    // on one page while the row that names it as unset stands on another.
    const TLeftOut leftOut(rows);
    // A page is a run of neighbouring rows with the same page name; a name that came back later
    // would get a second heading.
    for (std::size_t first = 0; first < rows.size();) {
        std::size_t end = first;
        while (end < rows.size() && rows[end].page == rows[first].page)
            ++end;
        html += QStringLiteral("<h2>%1</h2>").arg(Html(rows[first].page));
        // A group's rows stand together under its title, items and groups in the order
        // they come.
        std::map<QString, std::size_t> firstOf;
        // Each row is paired with the index where its item first occurs and the index where its
        // group within that item first occurs. Groups A, B, A at rows 0, 1, 2 of one item get
        // (0,0), (0,1), (0,0) and so come out as A, A, B.
        std::vector<std::pair<std::pair<std::size_t, std::size_t>, TDescriptionRow>> keyed;
        for (std::size_t i = first; i < end; ++i) {
            const TDescriptionRow& row = rows[i];
            // try_emplace keeps the index already stored, so later rows get the first one. The two
            // separator characters let items and groups share one map: an item alone and the same
            // item with an empty group remain different keys.
            const std::size_t item =
                firstOf.try_emplace(row.item + QLatin1Char('\x1e'), i).first->second;
            const std::size_t group =
                firstOf.try_emplace(row.item + QLatin1Char('\x1f') + row.group, i).first->second;
            keyed.push_back({{item, group}, row});
        }
        // Rows with equal keys must keep their order, which a plain sort would not promise; the
        // comparison looks at the indexes alone.
        std::stable_sort(keyed.begin(), keyed.end(),
                         [](const auto& x, const auto& y) { return x.first < y.first; });
        TDescription page;
        for (auto& entry : keyed)
            page.push_back(std::move(entry.second));
        html += PageHtml(page, leftOut);
        first = end;
    }
    html += SignOffHtml(info);
    auto document = std::make_unique<QTextDocument>();
    QFont font = document->defaultFont();
    // No ligatures: the text is searched and copied as typed.
    font.setStyleStrategy(QFont::PreferNoShaping);
    // Given in points, the size follows the resolution of the device that PaintReport sets, so the
    // text is equally large on a printer and in a PDF.
    font.setPointSizeF(9);
    document->setDefaultFont(font);
    document->setHtml(html);
    // ShowReportPreview reads this title back as the name of the print job.
    document->setMetaInformation(QTextDocument::DocumentTitle, caption);
    return document;
}

namespace {

// A heading or a table of the document's top level; empty blocks take no part.
struct TElement {
    // Holds a valid block when table is null; otherwise the block is left empty and must not be
    // used.
    QTextBlock block;
    QTextTable* table = nullptr;
};

// Walks the root frame's direct children, so the text inside table cells is not listed. The
// results refer into the document and are of use just as long as it lives.
std::vector<TElement> TopLevelElements(QTextDocument& document) {
    std::vector<TElement> elements;
    for (auto it = document.rootFrame()->begin(); !it.atEnd(); ++it) {
        if (auto* table = qobject_cast<QTextTable*>(it.currentFrame()))
            elements.push_back({{}, table});
        else if (it.currentBlock().isValid() && !it.currentBlock().text().trimmed().isEmpty())
            elements.push_back({it.currentBlock(), nullptr});
    }
    return elements;
}

bool IsHeading(const TElement& element) {
    return !element.table && element.block.blockFormat().headingLevel() > 0;
}

// The rectangle is in document coordinates that run on over all pages, so its y divided by the
// page height tells the page.
QRectF RectOf(QTextDocument& document, const TElement& element) {
    QAbstractTextDocumentLayout* layout = document.documentLayout();
    return element.table ? layout->frameBoundingRect(element.table)
                         : layout->blockBoundingRect(element.block);
}

// Returns early when the policy is already the wanted one, because setting a format makes the
// document lay itself out again.
void SetBreakBefore(const TElement& element, bool on) {
    const auto policy = on ? QTextFormat::PageBreak_AlwaysBefore : QTextFormat::PageBreak_Auto;
    if (element.table) {
        QTextTableFormat format = element.table->format();
        if (format.pageBreakPolicy() == policy)
            return;
        format.setPageBreakPolicy(policy);
        element.table->setFormat(format);
        return;
    }
    QTextBlockFormat format = element.block.blockFormat();
    if (format.pageBreakPolicy() == policy)
        return;
    format.setPageBreakPolicy(policy);
    // The whole block format is replaced, so it starts from the block's own one; otherwise a
    // heading would lose its level.
    QTextCursor(element.block).setBlockFormat(format);
}

// The bottom of a table's first rows: its header rows and one row of its own.
qreal FirstRowsBottom(QTextDocument& document, QTextTable& table) {
    // Row indexes start at 0, so the header count is also the index of the first row below the
    // header: one header row gives row 1. The limit covers a table that has nothing but header
    // rows.
    const int row = std::min(table.format().headerRowCount(), table.rows() - 1);
    const QTextBlock block = table.cellAt(row, 0).firstCursorPosition().block();
    return document.documentLayout()->blockBoundingRect(block).bottom();
}

// A settings table taller than a page gets a header row to repeat.
void AddHeaderRow(QTextTable& table) {
    // Key tables bring their own header, and the sign-off table has three columns, so both are
    // passed over. The first test also keeps a second pagination of the same document from adding
    // another header.
    if (table.format().headerRowCount() > 0 || table.columns() != 2)
        return;
    table.insertRows(0, 1);
    QTextCharFormat bold;
    bold.setFontWeight(QFont::Bold);
    const char* const titles[] = {"Параметр", "Значение"};
    for (int column = 0; column < 2; ++column) {
        QTextTableCell cell = table.cellAt(0, column);
        QTextCharFormat format = cell.format();
        format.setBackground(QColor(0xe8, 0xe8, 0xe8));
        cell.setFormat(format);
        cell.firstCursorPosition().insertText(QString::fromUtf8(titles[column]), bold);
    }
    QTextTableFormat format = table.format();
    // Bold text on grey is just looks; this count is what makes the layout repeat the row on each
    // page the table reaches.
    format.setHeaderRowCount(1);
    table.setFormat(format);
}

} // namespace

void PaginateReport(QTextDocument& document) {
    const qreal pageHeight = document.pageSize().height();
    // A document without a page size is one endless page, so there is nothing to break and no
    // height to divide by.
    if (pageHeight <= 0)
        return;
    const std::vector<TElement> elements = TopLevelElements(document);
    // This pass must finish before the units are measured: old breaks and added header rows both
    // shift what lies below them.
    for (const TElement& element : elements) {
        SetBreakBefore(element, false);
        if (element.table && RectOf(document, element).height() > pageHeight)
            AddHeaderRow(*element.table);
    }
    const auto pageOf = [pageHeight](qreal y) { return static_cast<int>(y / pageHeight); };
    // A unit is a run of headings and what follows them: a table no taller than a page
    // stays whole, else the headings keep its first rows (or a paragraph's first line).
    for (std::size_t first = 0; first < elements.size();) {
        std::size_t content = first;
        while (content < elements.size() && IsHeading(elements[content]))
            ++content;
        // Continues after the content element. With two headings at 0 and 1 and a table at 2,
        // content is 2 and the next unit starts at 3; after trailing headings it passes the end
        // and the loop stops.
        const std::size_t next = std::max(content, first) + 1;
        // Measured afresh for each unit, since a break set for an earlier one has moved this one.
        // That is why the units are taken from top to bottom.
        const qreal top = RectOf(document, elements[first]).top();
        qreal bottom = 0;
        // Headings at the end with nothing after them just have to stay together.
        if (content == elements.size()) {
            bottom = RectOf(document, elements.back()).bottom();
        } else if (const TElement& element = elements[content]; element.table) {
            const QRectF rect = RectOf(document, element);
            // A table that fits a page but starts below the top of one is moved whole.
            bottom = rect.height() <= pageHeight * 0.9 ? rect.bottom()
                                                       : FirstRowsBottom(document, *element.table);
        } else {
            const QTextLayout* text = element.block.layout();
            const qreal line = text && text->lineCount() > 0 ? text->lineAt(0).height() : 0;
            bottom = RectOf(document, element).top() + line;
        }
        // True when the unit already opens its page, because the element before it ends on an
        // earlier one; a break would gain no room there.
        const bool firstOnPage =
            first == 0 ||
            pageOf(RectOf(document, elements[first - 1]).bottom() - 0.5) < pageOf(top + 0.5);
        // The half unit keeps an edge from counting as the next page: with pages 1000 high, a unit
        // from 900 to 1000 gives pages 0 and 0, where an unshifted 1000 would give page 1. The
        // break goes on the first heading, so that the headings move with their table.
        if (pageOf(top + 0.5) != pageOf(bottom - 0.5) && !firstOnPage)
            SetBreakBefore(elements[first], true);
        first = next;
    }
}

bool PaintReport(QTextDocument& document, QPagedPaintDevice& device) {
    QPainter painter;
    if (!painter.begin(&device))
        return false;
    const QRect area = painter.viewport();
    // Set before the page size, so that the text is measured in the same device pixels as the
    // body.
    document.documentLayout()->setPaintDevice(&device);
    QFont footerFont = document.defaultFont();
    const QFontMetrics metrics(footerFont, &device);
    // Two line heights are kept free: the page number fills the lower one and the upper one is the
    // gap. With a viewport 3000 high and lines of 40 the body is 2920 and the number stands from
    // 2960 to 3000.
    const int footer = 2 * metrics.height();
    const QSizeF body(area.width(), area.height() - footer);
    document.setPageSize(body);
    PaginateReport(document);
    // Counted after the pagination, whose breaks and header rows can add pages; the footer prints
    // this total.
    const int count = document.pageCount();
    for (int page = 0; page < count; ++page) {
        // Beginning to paint has already opened the first page, so a new one is asked for from the
        // second page on.
        if (page > 0 && !device.newPage())
            return false;
        painter.save();
        // The pages lie below one another in the document, so it is shifted up by the pages
        // already drawn: at a body height of 2920, page index 2 shows the band from 5840 to 8760.
        painter.translate(0, -page * body.height());
        document.drawContents(&painter, QRectF(QPointF(0, page * body.height()), body));
        // The shift must be undone before the footer, which is placed in the coordinates of the
        // sheet.
        painter.restore();
        painter.setFont(footerFont);
        painter.drawText(QRect(0, area.height() - metrics.height(), area.width(), metrics.height()),
                         Qt::AlignRight, QStringLiteral("стр. %1 из %2").arg(page + 1).arg(count));
    }
    return painter.end();
}

bool WriteReportPdf(QTextDocument& document, const QString& title, const QString& path,
                    QString& error) {
    // QSaveFile writes to a temporary file and replaces the target on commit, so a report already
    // at this path survives a failed attempt.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        error = file.errorString();
        return false;
    }
    {
        // The inner block ends the writer's life before the commit, so that nothing writes to the
        // file once it is being closed.
        QPdfWriter pdf(&file);
        // Layout and resolution have to be set before painting begins, as PaintReport takes its
        // area from them. A4 less 15 mm on each side leaves 180 by 267 mm, about 2126 by 3150 dots
        // at 300 per inch.
        pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
        pdf.setResolution(300);
        pdf.setTitle(title);
        pdf.setCreator(ApplicationTitle());
        if (!PaintReport(document, pdf)) {
            // The file's own error says more, for instance about a full disk; the general text
            // serves when painting failed for another reason.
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
                       const QString& fileName, const TReportSubject& subject) {
    TReportInfo info;
    info.panelTypeCode = panelTypeCode;
    info.fileName = fileName;
    info.subject = subject;
    info.created = QDateTime::currentDateTime();
    // The record is described once, before the dialog opens; repaints of the preview reuse this
    // document and do not read the record again.
    const std::unique_ptr<QTextDocument> document =
        BuildReportDocument(info, DescribeRecord(panelTypeCode, record));
    QPrinter printer(QPrinter::HighResolution);
    printer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                      QMarginsF(15, 15, 15, 15), QPageLayout::Millimeter));
    printer.setDocName(document->metaInformation(QTextDocument::DocumentTitle));
    QPrintPreviewDialog preview(&printer, parent);
    preview.setObjectName(QStringLiteral("dlgPrintPreview"));
    preview.setWindowTitle(QStringLiteral("Предварительный просмотр"));
    // The signal comes each time the preview has to be drawn anew, for instance after a change of
    // paper, and the one document is laid out again for the printer passed in. Capturing it by
    // reference works because exec returns before the document goes out of scope.
    QObject::connect(&preview, &QPrintPreviewDialog::paintRequested, &preview,
                     [&document](QPrinter* target) { PaintReport(*document, *target); });
    preview.exec();
}

TPrintRoutine ReportPrintRoutine() {
    // The routine captures nothing, so it can be kept and called later; the window passed in
    // becomes the parent of the preview.
    return [](QWidget& window, int code, TConstRecordSpan record, const QString& fileName,
              const TReportSubject& subject) {
        ShowReportPreview(&window, code, record, fileName, subject);
    };
}

} // namespace zorkan
