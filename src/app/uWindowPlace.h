#pragma once
// Placing the program's windows so that they are centred and fit the screen.

class QWidget;

namespace zorkan {

// Centres window on the available area of the screen it is on (or the primary one);
// its frame, title bar included, is kept inside that area (uScreenFit).
void CentreOnScreen(QWidget* window);
// Centres window over owner, kept inside the screen it is then on; on the screen when no
// owner.
void CentreOnWindow(QWidget* window, const QWidget* owner);

} // namespace zorkan
