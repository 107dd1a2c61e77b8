#pragma once
// The controls of a page in reading order: its layouts item by item (grids row by row,
// so the controls of a group stay together), then children placed outside any layout
// by their place on the screen.

#include <functional>

class QWidget;

namespace zorkan {

// Visits widget and what lies inside it in reading order, each widget once, windows
// never; `take` returns true for a widget whose inside is its own (not visited).
void WalkInReadingOrder(QWidget* widget, const std::function<bool(QWidget*)>& take);

} // namespace zorkan
