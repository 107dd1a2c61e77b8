#pragma once
// Fitting windows to the screen they open on: the size their pages ask for, kept,
// the window manager's frame included, inside the screen's available area.

#include <QMargins>
#include <QRect>
#include <QSize>

class QScrollArea;
class QTabWidget;
class QWidget;

namespace zorkan {

// The size window asks for when scroll shows the whole of its widget, as if the pages
// were not in a scroll area, and wide enough for the tab bar of tabs (when given) to
// show every tab without its scroll arrows.
QSize WantedSize(const QWidget* window, const QScrollArea* scroll, const QTabWidget* tabs);

// The window manager's frame around window: the real one once the window is on the
// screen; before that the frame of another window on the screen, or a generous guess
// where no window is framed yet (nothing for a frameless window or on a platform without
// decorations).
QMargins FrameMargins(const QWidget* window);

// Where window's frame lies (margins around it) as the window system will place it.
QRect FrameRect(const QWidget* window, const QMargins& margins);
// Moves window so that its frame, margins around it, has its top left corner at topLeft.
void MoveFrame(QWidget* window, const QPoint& topLeft, const QMargins& margins);

// Keeps window, frame included, inside the available area of its screen from now on: it
// is fitted at once and on every show. A window with a scroll area takes on its first
// show the size its pages and tab bar ask for; where that is more than the available
// area, it opens maximized (the scroll area takes the rest). It is fitted again until the
// window manager has framed it inside that area, and whenever its frame changes. Where
// the window system tells the window manager's numbers in the screen's own pixels, the
// fit works in those, rounding down, so that no scale puts the frame a pixel beyond.
void KeepOnScreen(QWidget* window, QScrollArea* scroll = nullptr, QTabWidget* tabs = nullptr);

} // namespace zorkan
