#pragma once
// What the window manager reports in the screen's own pixels, where the window system
// tells it (an X11 desktop). At a fractional scale the toolkit's logical pixels round
// these numbers, so a window fitted in logical pixels may lie a pixel beyond the screen.

#include <QMargins>
#include <QRect>

#include <optional>

class QWindow;

namespace zorkan {

// A window as the window manager framed it: its inside and the sides of its frame.
struct TDeviceFrame {
    QRect inside;
    QMargins sides;

    QRect Outside() const { return inside.marginsAdded(sides); }
};

// The area the window manager leaves to windows (its task bars taken out); nothing where
// the window system does not tell it.
std::optional<QRect> DeviceWorkArea();

// window as it lies on the screen once the window manager has framed it; nothing before
// that or where the window system does not tell it.
std::optional<TDeviceFrame> DeviceFrameOf(const QWindow* window);

} // namespace zorkan
