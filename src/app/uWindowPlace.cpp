#include "app/uWindowPlace.h"

#include "editors/common/uScreenFit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>

namespace zorkan {

namespace {
QRect AvailableArea(const QWidget* window) {
    QScreen* screen = window ? window->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry() : QRect();
}

void PlaceCentred(QWidget* window, const QPoint& centre) {
    window->adjustSize();
    // Before the first show the window manager's frame is not known yet: its guess.
    const QMargins margins = FrameMargins(window);
    QRect frame = FrameRect(window, margins);
    frame.moveCenter(centre);
    MoveFrame(window, frame.topLeft(), margins);
    // Inside the available area of that screen, and still once the real frame is known.
    KeepOnScreen(window);
}
} // namespace

void CentreOnScreen(QWidget* window) {
    const QRect area = AvailableArea(window);
    PlaceCentred(window, area.isValid() ? area.center() : window->frameGeometry().center());
}

void CentreOnWindow(QWidget* window, const QWidget* owner) {
    if (!owner || !owner->isVisible()) {
        CentreOnScreen(window);
        return;
    }
    // The owner's frame as the window system has it now: a widget keeps the sides it first
    // learnt, which may have been told half-way through framing.
    const QWindow* handle = owner->windowHandle();
    PlaceCentred(window, (handle ? handle->frameGeometry() : owner->frameGeometry()).center());
}

} // namespace zorkan
