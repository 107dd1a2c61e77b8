#pragma once
// The Tab stops of the programming windows' pages.

#include <QList>

class QWidget;

namespace zorkan {

// The controls of a page that Tab visits, in reading order (uReadingOrder.h). A control
// is one stop: its inner parts (a spin box's edit, a list's viewport) are its own.
QList<QWidget*> TabStops(QWidget* page);

} // namespace zorkan
