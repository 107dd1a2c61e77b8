#pragma once
// Fitting a programming window to the screen it opens on: the size its pages ask for,
// kept, frame included, inside the screen's available area.

class QScrollArea;
class QSize;
class QWidget;

namespace zorkan {

// The size window asks for when scroll shows the whole of its widget, as if the pages
// were not in a scroll area.
QSize WantedSize(const QWidget* window, const QScrollArea* scroll);
// Shrinks window where its frame is larger than the available area of its screen and
// moves it inside that area.
void FitToScreen(QWidget* window);

} // namespace zorkan
