#pragma once
// The configuration in words: what a programming window shows, as an ordered list of
// rows (page, list item, group, setting, value) read from its controls. The report,
// the command line and the windows' questions all use these rows, so that they can
// never disagree with the window.

#include "editors/common/uProgramPage.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

class QWidget;

namespace zorkan {

class TProgramFrame;

enum class TRowKind {
    Setting,   // a control's value
    Key,       // a non-empty row of a key list (cells: code, PIN, ...)
    EmptyKeys, // how many rows of a key list are empty (value: the count, cells: their names)
};

struct TDescriptionRow {
    TRowKind kind = TRowKind::Setting;
    QString page;        // tab caption, without its mnemonic
    QString item;        // list item ("Шлейф № 3"); empty on a page without a list
    QString group;       // group box title
    QString label;       // setting label, key row name
    QString value;       // value text; a key row's cells joined
    QStringList cells;   // key rows: the cells after the name
    QStringList columns; // key rows: the titles of those cells
};

using TDescription = std::vector<TDescriptionRow>;

struct TRowChange {
    QString path; // "Шлейфы › Шлейф № 3 › Тип шлейфа"
    QString before;
    QString after;
};

// The rows of a window built on the record to describe: each page in turn, the rows it
// declares (each item of each of its lists, then its own) and its key lists, in the
// page's reading order. The window is changed (its lists step through their items, which
// stores them into the window's record): give it a copy.
TDescription DescribeWindow(TProgramFrame& window);

// The controls of a page whose shown value a row would read (check boxes, choices, edit
// boxes, drop-downs, lists; not the key lists and the lists that pick an item), those
// shown, in reading order: what the page has to declare.
QList<QWidget*> SettingControls(QWidget* page);

// The label a row gives a control of page `index`: the one the page declares for it, or
// on a page that declares none the label in front of it; empty when it has none.
QString ControlLabel(const TProgramFrame& window, int index, const QWidget* control);

// "page › item › group › label" without the empty parts.
QString RowPath(const TDescriptionRow& row);
// One line of a dump: "path: value".
QString RowLine(const TDescriptionRow& row);

// The rows in which b differs from a, in a's order (rows only in b after their
// predecessor); a row missing on one side reads "(пусто)" for a key, "не применяется"
// else.
std::vector<TRowChange> DiffDescriptions(const TDescription& a, const TDescription& b);
// "path: before → after".
QString ChangeLine(const TRowChange& change);

} // namespace zorkan
