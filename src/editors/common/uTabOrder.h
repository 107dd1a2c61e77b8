#pragma once
// The tab-order walker of the programming windows.

#include <QList>

class QWidget;

namespace zorkan {

// The controls of a page that Tab visits, in reading order: its layouts item by item
// (grids row by row), so the controls of a group stay together; children outside the
// layouts by their place on the screen. A control is one stop: its inner parts (a spin
// box's edit, a list's viewport) are its own.
QList<QWidget*> TabStops(QWidget* page);

} // namespace zorkan
