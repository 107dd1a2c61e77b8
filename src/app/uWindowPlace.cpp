#include "app/uWindowPlace.h"

#include "editors/common/uScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <algorithm>

namespace zorkan {

namespace {
QRect AvailableArea(const QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void PlaceCentred(QWidget* window, const QPoint& centre, const QRect& area) {
    window->adjustSize();
    // Before the first show the window manager's frame is not known yet: its guess.
    QRect frame(window->pos(), window->size().grownBy(FrameMargins(window)));
    frame.moveCenter(centre);
    if (area.isValid()) {
        frame.moveRight(std::min(frame.right(), area.right()));
        frame.moveBottom(std::min(frame.bottom(), area.bottom()));
        frame.moveLeft(std::max(frame.left(), area.left()));
        frame.moveTop(std::max(frame.top(), area.top()));
    }
    window->move(frame.topLeft());
    // Once framed, a frame larger than guessed still stays on the screen.
    KeepOnScreen(window);
}
} // namespace

void CentreOnScreen(QWidget* window) {
    const QRect area = AvailableArea(window);
    PlaceCentred(window, area.isValid() ? area.center() : window->frameGeometry().center(), area);
}

void CentreOnWindow(QWidget* window, const QWidget* owner) {
    if (!owner || !owner->isVisible()) {
        CentreOnScreen(window);
        return;
    }
    PlaceCentred(window, owner->frameGeometry().center(), AvailableArea(owner));
}

} // namespace zorkan
