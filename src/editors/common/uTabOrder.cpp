#include "editors/common/uTabOrder.h"

#include <QGridLayout>
#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace zorkan {

namespace {

bool IsTabStop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

void CollectStops(QWidget* widget, QList<QWidget*>& stops);

void CollectStops(QLayout* layout, QList<QWidget*>& stops) {
    QList<QLayoutItem*> items;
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
        if (QWidget* widget = item->widget())
            CollectStops(widget, stops);
        else if (QLayout* inner = item->layout())
            CollectStops(inner, stops);
    }
}

// A control is one stop: its inner parts (a spin box's edit, a list's viewport) are its own.
void CollectStops(QWidget* widget, QList<QWidget*>& stops) {
    if (widget->isWindow() || stops.contains(widget))
        return;
    if (IsTabStop(widget)) {
        stops.append(widget);
        return;
    }
    if (QLayout* layout = widget->layout())
        CollectStops(layout, stops);
    // Children placed outside the layout, by their place on the screen.
    QList<QWidget*> rest;
    for (QWidget* child : widget->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (!child->isWindow() && !stops.contains(child))
            rest.append(child);
    std::stable_sort(rest.begin(), rest.end(), [](const QWidget* a, const QWidget* b) {
        const QPoint pa = a->pos(), pb = b->pos();
        return pa.y() != pb.y() ? pa.y() < pb.y() : pa.x() < pb.x();
    });
    for (QWidget* child : rest)
        CollectStops(child, stops);
}

} // namespace

QList<QWidget*> TabStops(QWidget* page) {
    QList<QWidget*> stops;
    if (page)
        CollectStops(page, stops);
    return stops;
}

} // namespace zorkan
