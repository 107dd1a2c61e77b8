#pragma once
// Placing the program's windows so that they are centred and fit the screen.

class QWidget;

namespace zorkan {

// Centres window on the available area of the screen it is on (or the primary one),
// moving it inside that area when it is larger.
void CentreOnScreen(QWidget* window);
// Centres window over owner, kept inside owner's screen; on the screen when no owner.
void CentreOnWindow(QWidget* window, const QWidget* owner);

} // namespace zorkan
