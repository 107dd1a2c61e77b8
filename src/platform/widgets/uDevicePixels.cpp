/*
 * Asks the X server itself, over the connection Qt already holds, for the work area and for a
 * window's framed position in device pixels. Both public functions first get that connection, then
 * read window manager properties through one helper that turns a failed or missing reply into an
 * empty list. Each request waits for its reply before the code goes on. Built without xcb, both
 * functions return nothing.
 */
#include "platform/widgets/uDevicePixels.h"

#include <QGuiApplication>
#include <QWindow>

// A toolkit built without X11 has no connection to give.
#if defined(ZORKAN_HAVE_XCB) && !QT_CONFIG(xcb)
#undef ZORKAN_HAVE_XCB
#endif

#ifdef ZORKAN_HAVE_XCB
#include <xcb/xcb.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>
#endif

namespace zorkan {

#ifdef ZORKAN_HAVE_XCB
namespace {

template <typename T> using TReply = std::unique_ptr<T, decltype(&std::free)>;

// xcb hands out replies allocated with malloc, so they must go back through free, not delete. A
// null reply may be wrapped too and is tested by the caller.
template <typename T> TReply<T> Owned(T* reply) {
    return TReply<T>(reply, &std::free);
}

xcb_connection_t* Connection() {
    // A build with xcb can still run on another platform plugin, so this is decided at run time.
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_window_t Root(xcb_connection_t* connection) {
    const xcb_screen_iterator_t screens = xcb_setup_roots_iterator(xcb_get_setup(connection));
    // rem counts the screens left; at zero, data must not be read. The first screen's root is
    // used.
    return screens.rem > 0 ? screens.data->root : xcb_window_t{XCB_WINDOW_NONE};
}

// The 32-bit numbers of a window's property; none when it is not set.
std::vector<quint32> Cardinals(xcb_connection_t* connection, xcb_window_t window,
                               const char* name) {
    // The 1 asks only for an atom that already exists, so a name nobody has registered comes back
    // as XCB_ATOM_NONE instead of being created.
    const auto atom = Owned(xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, static_cast<quint16>(std::strlen(name)), name),
        nullptr));
    if (!atom || atom->atom == XCB_ATOM_NONE)
        return {};
    // Offset and length count 32-bit units: at most 64 numbers are read, from the start of the
    // property.
    const auto property = Owned(xcb_get_property_reply(
        connection, xcb_get_property(connection, 0, window, atom->atom, XCB_ATOM_CARDINAL, 0, 64),
        nullptr));
    if (!property || property->format != 32)
        return {};
    const auto* values = static_cast<const quint32*>(xcb_get_property_value(property.get()));
    // The length is in bytes, so 16 bytes make 4 numbers. They lie inside the reply and are copied
    // out before it is freed.
    const int count = xcb_get_property_value_length(property.get()) / 4;
    return std::vector<quint32>(values, values + count);
}

} // namespace
#endif

std::optional<QRect> DeviceWorkArea() {
#ifdef ZORKAN_HAVE_XCB
    xcb_connection_t* connection = Connection();
    if (!connection)
        return std::nullopt;
    // One area per virtual desktop; they are alike where no program's strut differs.
    const std::vector<quint32> area = Cardinals(connection, Root(connection), "_NET_WORKAREA");
    // The first four numbers are x, y, width and height of the first desktop; later desktops are
    // ignored.
    if (area.size() < 4 || area[2] == 0 || area[3] == 0)
        return std::nullopt;
    return QRect(static_cast<int>(area[0]), static_cast<int>(area[1]), static_cast<int>(area[2]),
                 static_cast<int>(area[3]));
#else
    return std::nullopt;
#endif
}

std::optional<TDeviceFrame> DeviceFrameOf(const QWindow* window) {
#ifdef ZORKAN_HAVE_XCB
    xcb_connection_t* connection = Connection();
    // winId() would create a native window where there is none, so handle() is tested before it.
    if (!connection || !window || !window->handle() || !window->isVisible())
        return std::nullopt;
    const auto id = static_cast<xcb_window_t>(window->winId());
    // The window manager sets the extents when it frames the window.
    const std::vector<quint32> sides = Cardinals(connection, id, "_NET_FRAME_EXTENTS");
    if (sides.size() != 4)
        return std::nullopt;
    const auto geometry =
        Owned(xcb_get_geometry_reply(connection, xcb_get_geometry(connection, id), nullptr));
    const xcb_window_t root = Root(connection);
    // The geometry's own x and y are relative to the parent, which may be the window manager's
    // frame. The window's corner (0, 0) is therefore translated to the root, and only width and
    // height come from the geometry.
    const auto at = Owned(xcb_translate_coordinates_reply(
        connection, xcb_translate_coordinates(connection, id, root, 0, 0), nullptr));
    if (!geometry || !at)
        return std::nullopt;
    // QMargins takes left, top, right, bottom, hence the order 0, 2, 1, 3: extents 1, 2, 30, 4
    // become left 1, top 30, right 2, bottom 4.
    const auto side = [&](std::size_t i) { return static_cast<int>(sides[i]); };
    // _NET_FRAME_EXTENTS: left, right, top, bottom.
    return TDeviceFrame{QRect(at->dst_x, at->dst_y, geometry->width, geometry->height),
                        QMargins(side(0), side(2), side(1), side(3))};
#else
    Q_UNUSED(window);
    return std::nullopt;
#endif
}

} // namespace zorkan
