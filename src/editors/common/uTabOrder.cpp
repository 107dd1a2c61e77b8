#include "editors/common/uTabOrder.h"

#include "editors/common/uReadingOrder.h"

#include <QWidget>

namespace zorkan {

namespace {

bool IsTabStop(const QWidget* widget) {
    return (widget->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !widget->focusProxy();
}

} // namespace

QList<QWidget*> TabStops(QWidget* page) {
    // A control is one stop: its inner parts (a spin box's edit, a list's viewport) are its own.
    QList<QWidget*> stops;
    if (!page)
        return stops;
    WalkInReadingOrder(page, [&stops](QWidget* widget) {
        if (!IsTabStop(widget))
            return false;
        stops.append(widget);
        return true;
    });
    return stops;
}

} // namespace zorkan
