/*
 * Turns what a programming window's controls show into ordered rows of text, and compares two such
 * sets of rows. DescribeWindow goes tab by tab; DescribePage sorts the declared rows and the key
 * lists into reading order, steps the item lists through their items, and has a TPageWalk read the
 * controls as they stand after each selection. Selecting must therefore come before reading.
 * DiffDescriptions touches no widgets: it pairs finished rows by path and occurrence, so a change
 * in how paths are built also changes what counts as the same setting.
 */
#include "editors/common/uDescription.h"

#include "editors/common/uCheckList.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uListSelector.h"
#include "editors/common/uProgramFrame.h"
#include "editors/common/uProgramPage.h"
#include "editors/common/uReadingOrder.h"
#include "platform/widgets/uPageControl.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QSet>
#include <algorithm>
#include <iterator>
#include <optional>

namespace zorkan {

namespace {

const QString kYes = QStringLiteral("да");
const QString kNo = QStringLiteral("нет");
// A setting whose control is disabled or hidden on one side.
const QString kNone = QStringLiteral("не применяется");
// A check list with no line ticked.
const QString kNoneTicked = QStringLiteral("(нет)");
const QString kEmptyKey = QStringLiteral("(пусто)");
const QString kPathSeparator = QStringLiteral(" › ");

// "&Тип && код:" becomes "Тип & код". The "\x01" stands in for a doubled ampersand while the
// single ones are removed.
QString PlainText(QString text) {
    // A single "&" marks a mnemonic; "&&" stands for the character itself.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"))
        .remove(QLatin1Char('&'))
        .replace(QStringLiteral("\x01"), QStringLiteral("&"));
    // Outer blanks go first, or a space after the colon would hide it from the test below.
    text = text.simplified();
    if (text.endsWith(QLatin1Char(':')))
        text.chop(1);
    // Dropping the colon of "Код :" leaves a blank at the end, hence the second trim.
    return text.trimmed();
}

// A control whose inner parts (a spin box's edit, a combo's list) are its own.
bool IsLeafControl(const QWidget* widget) {
    return qobject_cast<const QAbstractButton*>(widget) ||
           qobject_cast<const QAbstractSpinBox*>(widget) ||
           qobject_cast<const QComboBox*>(widget) || qobject_cast<const QLineEdit*>(widget) ||
           qobject_cast<const QAbstractItemView*>(widget);
}

// The controls of a page in reading order; a check box in a group's title stands before
// the group's controls.
QList<QWidget*> ControlsOf(QWidget* page) {
    QList<QWidget*> controls;
    WalkInReadingOrder(page, [&controls](QWidget* widget) {
        auto* box = qobject_cast<QGroupBox*>(widget);
        // A checkable group is listed as a control but is not reported as a leaf, since the
        // controls inside it are settings too.
        if (IsLeafControl(widget) || (box && box->isCheckable()))
            controls.append(widget);
        return IsLeafControl(widget);
    });
    return controls;
}

// A control whose shown value a row reads (key lists are read as lists of keys).
bool IsSetting(const QWidget* control) {
    // A group without a check box is only a frame and has no value to read.
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->isCheckable();
    return qobject_cast<const QRadioButton*>(control) || qobject_cast<const QCheckBox*>(control) ||
           qobject_cast<const QAbstractSpinBox*>(control) ||
           qobject_cast<const QComboBox*>(control) || qobject_cast<const QLineEdit*>(control) ||
           qobject_cast<const QListWidget*>(control);
}

// The value a setting control shows; none for a choice that is not taken and a list with
// nothing selected.
std::optional<QString> ShownValue(const QWidget* control) {
    if (auto* radio = qobject_cast<const QRadioButton*>(control)) {
        // An unchecked radio button yields no row at all, so a set of them is described by the
        // chosen one alone.
        if (!radio->isChecked())
            return std::nullopt;
        return PlainText(radio->text());
    }
    if (auto* check = qobject_cast<const QCheckBox*>(control))
        return check->isChecked() ? kYes : kNo;
    if (auto* box = qobject_cast<const QGroupBox*>(control))
        return box->isChecked() ? kYes : kNo;
    if (auto* spin = qobject_cast<const QAbstractSpinBox*>(control))
        return spin->text();
    if (auto* combo = qobject_cast<const QComboBox*>(control))
        return combo->currentText();
    if (auto* edit = qobject_cast<const QLineEdit*>(control))
        return edit->text();
    // Tested ahead of the plain list below, so that a check list reports its ticks and not its
    // selection. With nothing ticked it still gives a row, whereas a plain list with nothing
    // selected gives none.
    if (auto* checks = qobject_cast<const TCheckListBox*>(control)) {
        QStringList ticked;
        for (int line = 0; line < checks->count(); ++line)
            if (checks->IsChecked(line))
                ticked << checks->item(line)->text();
        return ticked.isEmpty() ? kNoneTicked : ticked.join(QStringLiteral(", "));
    }
    if (auto* list = qobject_cast<const QListWidget*>(control)) {
        QStringList selected;
        for (const QListWidgetItem* line : list->selectedItems())
            selected << line->text();
        if (selected.isEmpty())
            return std::nullopt;
        return selected.join(QStringLiteral(", "));
    }
    return std::nullopt;
}

// Reads the controls of one page and appends to the caller's description, which it holds by
// reference. One walk serves the whole page: the set of lines already shown lasts across the
// Describe calls, but as a line includes the item, equal values under two differently named items
// both stay.
class TPageWalk {
public:
    TPageWalk(TDescription& rows, QWidget* page, QString caption)
        : rows_(rows), page_(page), caption_(std::move(caption)), controls_(ControlsOf(page)) {}

    // The declared rows (in reading order), as they show now, as rows of the item.
    void Describe(const QString& item, const std::vector<const TDeclaredRow*>& rows) {
        item_ = item;
        for (const TDeclaredRow* row : rows) {
            // Asked anew on each call, because selecting another item may enable, disable, show or
            // hide controls.
            if (!Applies(row->control))
                continue;
            // A key list is a table that ShownValue has no case for; it would come back without a
            // value and be dropped.
            if (auto* keys = qobject_cast<TKeyList*>(row->control))
                DescribeKeys(*keys);
            else if (const std::optional<QString> value = ShownValue(row->control))
                AddSetting(row->group, row->label, *value);
        }
    }

    // Where a control stands in the page's reading order; past the end for one the walk
    // does not reach.
    qsizetype ReadingPlace(const QWidget* control) const {
        // indexOf gives -1 for an unknown control, which would sort it to the front; the list's
        // size puts it behind all the others.
        const qsizetype place = controls_.indexOf(control);
        return place < 0 ? controls_.size() : place;
    }

private:
    bool Applies(const QWidget* control) const {
        // Visibility is judged relative to the page, so controls on a tab that is not in front
        // still count as shown.
        return control->isVisibleTo(page_) && control->isEnabled();
    }

    void Add(TDescriptionRow row) {
        // Page and item must be set before the line is built, as both are part of the path that
        // tells duplicates apart. Only settings are dropped as duplicates; two key rows with the
        // same name and cells both stay.
        row.page = caption_;
        row.item = item_;
        // A value shown in two controls is one row.
        const QString key = RowLine(row);
        if (row.kind == TRowKind::Setting && shown_.contains(key))
            return;
        shown_.insert(key);
        rows_.push_back(std::move(row));
    }

    void AddSetting(const QString& group, const QString& label, const QString& value) {
        TDescriptionRow row;
        row.group = group;
        row.label = label;
        row.value = value;
        Add(std::move(row));
    }

    // Keys are named by their row, under the page: "Ключи "Хозяин" › Ключ "Хозяин" №5".
    void DescribeKeys(TKeyList& keys) {
        // Text in an open cell editor is not yet in the table's item, so it has to be committed
        // before the cells are read.
        keys.CommitEdit();
        QStringList columns;
        // Column 0 holds the row's name. The titles start at column 1, so the title of column n is
        // at index n - 1.
        for (int column = 1; column < keys.columnCount(); ++column) {
            const QTableWidgetItem* header = keys.horizontalHeaderItem(column);
            columns << (header ? header->text() : QString());
        }
        int empty = 0;
        QStringList emptyNames;
        for (int row = 0; row < keys.rowCount(); ++row) {
            TDescriptionRow key;
            key.kind = TRowKind::Key;
            const QTableWidgetItem* name = keys.item(row, 0);
            key.label = name ? name->text() : QString();
            key.columns = columns;
            QStringList parts;
            for (int column = 1; column < keys.columnCount(); ++column) {
                const QTableWidgetItem* cell = keys.item(row, column);
                const QString text = cell ? cell->text().trimmed() : QString();
                // Blank cells are kept here, so that cells and columns stay aligned by index; only
                // the joined value leaves them out.
                key.cells << text;
                if (text.isEmpty())
                    continue;
                const QString title = columns.value(column - 1);
                // The first cell stands bare and later ones carry their title: with the titles
                // "Код", "PIN", "Зона", the cells "1234", "", "5" read "1234, Зона 5".
                parts << (column == 1 || title.isEmpty() ? text : title + QLatin1Char(' ') + text);
            }
            // A row with a name but only blank cells counts as empty. It gets no row of its own;
            // its name goes into the summary added after the loop.
            if (parts.isEmpty()) {
                ++empty;
                emptyNames << key.label;
                continue;
            }
            key.value = parts.join(QStringLiteral(", "));
            Add(std::move(key));
        }
        // Added even when the count is 0, so a key list that applies always ends with its summary
        // row.
        TDescriptionRow count;
        count.kind = TRowKind::EmptyKeys;
        count.label = QStringLiteral("Пустые строки");
        count.value = QString::number(empty);
        count.cells = emptyNames;
        Add(std::move(count));
    }

    TDescription& rows_;
    QWidget* page_;
    QString caption_;
    QString item_;
    QList<QWidget*> controls_;
    QSet<QString> shown_;
};

// A page's declared rows in the page's reading order (so that where a label sits changes
// nothing), each list's rows for each of its items, then the page's own rows; the key
// lists stand among the page's own rows as controls of their own.
void DescribePage(TDescription& rows, QWidget* page, const QString& caption,
                  const std::vector<TDeclaredRow>& declared) {
    TPageWalk walk(rows, page, caption);
    // Key lists are found among the page's children rather than declared. With a null list they
    // fall in with the page's own rows.
    std::vector<TDeclaredRow> keyRows;
    for (TKeyList* keys : page->findChildren<TKeyList*>())
        keyRows.push_back({keys, {}, {}, nullptr});
    // These pointers lead into declared and keyRows, so neither vector may grow from here on.
    std::vector<const TDeclaredRow*> ordered;
    for (const std::vector<TDeclaredRow>* from :
         std::initializer_list<const std::vector<TDeclaredRow>*>{&declared, &keyRows})
        for (const TDeclaredRow& row : *from)
            if (row.control)
                ordered.push_back(&row);
    // Stable, so rows with the same place, such as controls the walk does not reach, keep the
    // order in which they were declared.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [&walk](const TDeclaredRow* a, const TDeclaredRow* b) {
                         return walk.ReadingPlace(a->control) < walk.ReadingPlace(b->control);
                     });
    // Keeps the reading order, as it filters the sorted rows. Passing nullptr picks the rows that
    // belong to no item list.
    const auto rowsOf = [&ordered](const TListSelector* list) {
        std::vector<const TDeclaredRow*> of;
        std::copy_if(ordered.begin(), ordered.end(), std::back_inserter(of),
                     [list](const TDeclaredRow* row) { return row->list == list; });
        return of;
    };
    for (TListSelector* list : page->findChildren<TListSelector*>()) {
        const std::vector<const TDeclaredRow*> itemRows = rowsOf(list);
        QListWidget* items = list->List();
        // Each item as the list shows it: selecting it stores the one shown before.
        for (int item = 0; item < items->count(); ++item) {
            // The selection comes first, because Describe reads whatever the page's controls show
            // at that moment.
            items->setCurrentRow(item);
            walk.Describe(PlainText(items->item(item)->text()), itemRows);
        }
    }
    // Runs after the lists, with their last items still selected. The empty item name leaves that
    // part out of the paths.
    walk.Describe(QString(), rowsOf(nullptr));
}

} // namespace

TDescription DescribeWindow(TProgramFrame& window) {
    TDescription rows;
    TPageControl* pages = window.PageControl();
    if (!pages)
        return rows;
    for (int index = 0; index < pages->count(); ++index) {
        QWidget* page = pages->widget(index);
        const QString caption = PlainText(pages->tabText(index));
        static const std::vector<TDeclaredRow> kNoRows;
        // A tab without a page object declares nothing, but its key lists are still described.
        const TProgramPage* object = window.Page(index);
        DescribePage(rows, page, caption, object ? object->DeclaredRows() : kNoRows);
    }
    return rows;
}

QList<QWidget*> SettingControls(QWidget* page) {
    QSet<const QWidget*> selectors;
    for (const TListSelector* list : page->findChildren<TListSelector*>())
        selectors.insert(list->List());
    QList<QWidget*> controls = ControlsOf(page);
    // Hidden controls are left out but disabled ones stay, unlike in Describe, which skips both: a
    // control that is disabled now still has to be declared.
    controls.removeIf([&](const QWidget* control) {
        return selectors.contains(control) || !IsSetting(control) || !control->isVisibleTo(page);
    });
    return controls;
}

QString RowPath(const TDescriptionRow& row) {
    QStringList parts;
    for (const QString* part : {&row.page, &row.item, &row.group, &row.label})
        if (!part->isEmpty())
            parts << *part;
    return parts.join(kPathSeparator);
}

QString RowLine(const TDescriptionRow& row) {
    return RowPath(row) + QStringLiteral(": ") + row.value;
}

// Both descriptions are walked once against a hash of the other's keys: the first loop finds
// changed rows and those only in a, the second those only in b, and a sort then merges the two by
// place.
std::vector<TRowChange> DiffDescriptions(const TDescription& a, const TDescription& b) {
    // Rows are matched by their path and, where a path repeats, its occurrence.
    const auto keysOf = [](const TDescription& rows) {
        std::vector<QString> keys;
        QHash<QString, int> seen;
        for (const TDescriptionRow& row : rows) {
            const QString path = RowPath(row);
            // The count starts at 0, so two key lists that both have a row "Ключ 1" on a page give
            // two distinct keys. The separator is needed: without it "№ 1" at occurrence 10 and "№
            // 11" at occurrence 0 would both read "№ 110".
            keys.push_back(path + QLatin1Char('\x1f') + QString::number(seen[path]++));
        }
        return keys;
    };
    const std::vector<QString> keysA = keysOf(a);
    const std::vector<QString> keysB = keysOf(b);
    QHash<QString, std::size_t> inA, inB;
    for (std::size_t i = 0; i < keysA.size(); ++i)
        inA.insert(keysA[i], i);
    for (std::size_t i = 0; i < keysB.size(); ++i)
        inB.insert(keysB[i], i);
    const auto missing = [](const TDescriptionRow& row) {
        return row.kind == TRowKind::Key ? kEmptyKey : kNone;
    };
    // (place in a's order, place among the rows only in b after it, change)
    std::vector<std::pair<std::pair<std::size_t, std::size_t>, TRowChange>> changes;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // The summary adds nothing to a comparison, since a key that was filled or emptied appears
        // as a change of its own.
        if (a[i].kind == TRowKind::EmptyKeys)
            continue;
        const auto found = inB.constFind(keysA[i]);
        // A row missing from b is compared by its placeholder text, so it counts as changed unless
        // its value in a is that same text.
        const QString after = found == inB.constEnd() ? missing(a[i]) : b[*found].value;
        if (after != a[i].value)
            changes.push_back({{i + 1, 0}, {RowPath(a[i]), a[i].value, after}});
    }
    // With a = X, Z and b = N, X, M, Z, the row N gets place (0, 1) and M gets (1, 1). Changes of
    // X and Z sit at (1, 0) and (2, 0), so the result reads N, X, M, Z.
    std::size_t anchor = 0, next = 0;
    for (std::size_t i = 0; i < b.size(); ++i) {
        if (const auto found = inA.constFind(keysB[i]); found != inA.constEnd()) {
            anchor = *found + 1;
            next = 0;
            continue;
        }
        if (b[i].kind == TRowKind::EmptyKeys)
            continue;
        changes.push_back({{anchor, ++next}, {RowPath(b[i]), missing(b[i]), b[i].value}});
    }
    // Compares the places only; TRowChange itself has no order.
    std::stable_sort(changes.begin(), changes.end(),
                     [](const auto& x, const auto& y) { return x.first < y.first; });
    std::vector<TRowChange> result;
    result.reserve(changes.size());
    for (auto& change : changes)
        result.push_back(std::move(change.second));
    return result;
}

QString ChangeLine(const TRowChange& change) {
    return change.path + QStringLiteral(": ") + change.before + QStringLiteral(" → ") +
           change.after;
}

QString ControlLabel(const TProgramFrame& window, int index, const QWidget* control) {
    const TProgramPage* page = window.Page(index);
    // A null control, a tab without a page object and an undeclared control all give an empty
    // label.
    if (!control || !page)
        return {};
    for (const TDeclaredRow& row : page->DeclaredRows())
        if (row.control == control)
            return row.label;
    return {};
}

} // namespace zorkan
