/*
 * Walks a widget tree depth first, offering each widget to the callback before its contents.
 * Widgets and layouts recurse into each other: a widget's layout goes first, then its remaining
 * direct children. A shared set of visited widgets keeps a child reached through the layout from
 * being offered again among the rest.
 */
#include "editors/common/uReadingOrder.h"

#include <QGridLayout>
#include <QSet>
#include <QWidget>
#include <algorithm>

namespace zorkan {

namespace {

class TWalk {
public:
    explicit TWalk(const std::function<bool(QWidget*)>& take) : take_(take) {}

    void Widget(QWidget* widget) {
        if (widget->isWindow() || seen_.contains(widget))
            return;
        seen_.insert(widget);
        if (take_(widget))
            return;
        if (QLayout* layout = widget->layout())
            Layout(layout);
        // Collected only after the layout walk, because seen_ must already hold the children it
        // reached.
        QList<QWidget*> rest;
        for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
            if (!child->isWindow() && !seen_.contains(child))
                rest.append(child);
        // Top to bottom, then left to right: a child at x 50, y 10 precedes one at x 5, y 12.
        // Equal positions keep their child order.
        std::stable_sort(rest.begin(), rest.end(), [](const QWidget* a, const QWidget* b) {
            const QPoint pa = a->pos(), pb = b->pos();
            return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
        });
        for (QWidget* child : rest)
            Widget(child);
    }

private:
    void Layout(QLayout* layout) {
        QList<QLayoutItem*> items;
        // A grid returns items in the order they were added, so they are sorted by row, then
        // column: cell (0, 2) precedes (1, 0). Spans play no part.
        if (auto* grid = qobject_cast<QGridLayout*>(layout)) {
            QList<std::pair<std::pair<int, int>, QLayoutItem*>> cells;
            for (int i = 0; i < grid->count(); ++i) {
                int row = 0, column = 0, rowSpan = 0, columnSpan = 0;
                grid->getItemPosition(i, &row, &column, &rowSpan, &columnSpan);
                cells.append({{row, column}, grid->itemAt(i)});
            }
            std::stable_sort(cells.begin(), cells.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            for (const auto& cell : cells)
                items.append(cell.second);
        } else {
            for (int i = 0; i < layout->count(); ++i)
                items.append(layout->itemAt(i));
        }
        for (QLayoutItem* item : items) {
            // Spacers have neither widget nor layout and are skipped.
            if (QWidget* widget = item->widget())
                Widget(widget);
            else if (QLayout* inner = item->layout())
                Layout(inner);
        }
    }

    const std::function<bool(QWidget*)>& take_;
    QSet<QWidget*> seen_;
};

} // namespace

void WalkInReadingOrder(QWidget* widget, const std::function<bool(QWidget*)>& take) {
    if (widget)
        TWalk(take).Widget(widget);
}

} // namespace zorkan
