#include "editors/common/uScreenFit.h"

#include "platform/widgets/uDevicePixels.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <cmath>
#include <optional>

namespace zorkan {

namespace {

// What a window manager's title bar and borders take at most on the desktops the program
// meets, used only until one window has been framed.
constexpr QMargins kGuessedFrame(8, 40, 8, 8);

bool IsFramed(const QWindow* window) {
    return window && window->isVisible() && window->isExposed();
}

// While a window manager is still framing a window, the window system may report the
// frame from a half-made tree: sides below nothing or wider than a title bar can be.
bool IsPlausible(const QMargins& margins) {
    constexpr int kWidest = 200;
    const auto fits = [](int side) { return side >= 0 && side <= kWidest; };
    return fits(margins.left()) && fits(margins.top()) && fits(margins.right()) &&
           fits(margins.bottom());
}

bool PlatformHasDecorations() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal") &&
           platform != QLatin1String("eglfs") && platform != QLatin1String("linuxfb") &&
           platform != QLatin1String("vnc");
}

// The screen the window's middle lies on (where it was moved to before its first show).
QScreen* ScreenOf(const QWidget* window) {
    QScreen* where = QGuiApplication::screenAt(
        QRect(window->pos(), window->size().grownBy(FrameMargins(window))).center());
    if (!where)
        where = window->screen();
    if (!where && window->parentWidget())
        where = window->parentWidget()->screen();
    return where ? where : QGuiApplication::primaryScreen();
}

// The extra width a tab widget needs for its whole tab bar: its hint is cut to a few
// tabs while the bar may scroll.
int TabBarShortfall(const QTabWidget* tabs) {
    if (!tabs || !tabs->usesScrollButtons())
        return 0;
    auto* measured = const_cast<QTabWidget*>(tabs);
    const int scrolling = measured->sizeHint().width();
    measured->setUsesScrollButtons(false);
    const int whole = measured->sizeHint().width();
    measured->setUsesScrollButtons(true);
    return std::max(0, whole - scrolling);
}

// Moves the frame of window, margins around it, inside available.
void PlaceInside(QWidget* window, const QRect& available, const QMargins& margins) {
    const QRect placed = FrameRect(window, margins);
    const QPoint topLeft(
        std::clamp(placed.left(), available.left(),
                   std::max(available.left(), available.right() - placed.width() + 1)),
        std::clamp(placed.top(), available.top(),
                   std::max(available.top(), available.bottom() - placed.height() + 1)));
    if (topLeft != placed.topLeft())
        MoveFrame(window, topLeft, margins);
}

// One axis of the screen in its own pixels: the toolkit puts a window's inside at logical
// position p at round((p - origin) * scale) + origin and gives a logical length of n
// round(n * scale) pixels, so a window fitted in logical pixels may end a pixel beyond the
// screen at a fractional scale.
struct TDeviceAxis {
    int origin;
    qreal scale;

    int Device(int logical) const { return qRound((logical - origin) * scale) + origin; }
    int Length(int logical) const { return qRound(logical * scale); }
    // The first logical position at or after device.
    int FirstFrom(int device) const {
        int logical = origin + static_cast<int>(std::floor((device - origin) / scale));
        while (Device(logical) < device)
            ++logical;
        return logical;
    }
    // The last logical position at or before device.
    int LastTo(int device) const {
        int logical = origin + static_cast<int>(std::ceil((device - origin) / scale));
        while (Device(logical) > device)
            --logical;
        return logical;
    }
    // The longest logical length within room device pixels (rounding down).
    int LongestIn(int room) const {
        int logical = static_cast<int>(std::floor(room / scale)) + 1;
        while (logical > 0 && Length(logical) > room)
            --logical;
        return logical;
    }
};

// The part of the screen the window manager leaves to windows, in the screen's own
// pixels; nothing where the window system does not tell it.
std::optional<QRect> DeviceArea(const QScreen* screen) {
    const std::optional<QRect> work = DeviceWorkArea();
    if (!work || !screen)
        return std::nullopt;
    const qreal scale = screen->devicePixelRatio();
    const QRect logical = screen->geometry();
    // The logical size is rounded: the window manager's area trims what is too much.
    const QRect whole(logical.topLeft(),
                      QSize(qRound(logical.width() * scale), qRound(logical.height() * scale)));
    const QRect area = work->intersected(whole);
    return area.isEmpty() ? std::nullopt : std::optional<QRect>(area);
}

// The sides of window's frame in the screen's own pixels: its own once framed, before that
// those of another framed window of the program, or the guess scaled up.
QMargins DeviceSides(const QWidget* window, qreal scale) {
    if (const auto own = DeviceFrameOf(window->windowHandle()))
        return own->sides;
    if (window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    QMargins seen;
    bool framed = false;
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other == window->windowHandle() || !IsFramed(other))
            continue;
        const auto frame = DeviceFrameOf(other);
        if (!frame || frame->sides.isNull() || !IsPlausible(frame->sides))
            continue;
        const QMargins& sides = frame->sides;
        seen = QMargins(std::max(seen.left(), sides.left()), std::max(seen.top(), sides.top()),
                        std::max(seen.right(), sides.right()),
                        std::max(seen.bottom(), sides.bottom()));
        framed = true;
    }
    if (framed)
        return seen;
    const auto up = [scale](int side) { return static_cast<int>(std::ceil(side * scale)); };
    return {up(kGuessedFrame.left()), up(kGuessedFrame.top()), up(kGuessedFrame.right()),
            up(kGuessedFrame.bottom())};
}

// Where the inside of window lies in logical pixels, margins being its frame.
QPoint InsidePos(const QWidget* window, const QMargins& margins) {
    return FrameRect(window, margins).topLeft() + QPoint(margins.left(), margins.top());
}

// The size that shows as much of window as the limit allows: where the pages are cut one
// way, the scroll bar that then appears takes room the other way.
QSize FittedSize(QSize size, QSize limit, const QScrollArea* scroll) {
    if (scroll) {
        if (size.height() > limit.height())
            size.rwidth() += scroll->verticalScrollBar()->sizeHint().width();
        if (size.width() > limit.width())
            size.rheight() += scroll->horizontalScrollBar()->sizeHint().height();
    }
    return size.boundedTo(limit);
}

// Fits window once and refits it while its frame is not yet where it belongs: until the
// window manager has framed it inside the available area, and again whenever the frame
// changes. A loaded desktop may frame a window late, or twice, or announce the frame only
// after the window was placed, so each step is checked again as it comes.
class TScreenKeeper : public QObject {
public:
    TScreenKeeper(QWidget* window, QScrollArea* scroll, QTabWidget* tabs)
        : QObject(window), window_(window), scroll_(scroll), tabs_(tabs) {
        window->installEventFilter(this);
        // The toolkit learns of a changed frame only as the window moves; a window the
        // manager framed in place is looked at again until it has come to rest.
        watch_.setInterval(kWatchInterval);
        connect(&watch_, &QTimer::timeout, this, [this] {
            if (!window_->isVisible() || --watchesLeft_ <= 0)
                watch_.stop();
            Refit();
        });
        Fit(scroll_ ? WantedSize(window_, scroll_, tabs_) : window_->size());
    }

    void Fit() { Fit(window_->size()); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_) {
            if (event->type() == QEvent::Show && !event->spontaneous())
                Shown();
            else if (event->type() == QEvent::Move || event->type() == QEvent::Resize)
                Refit();
        } else if (event->type() == QEvent::Expose) {
            Refit();
        }
        return false;
    }

private:
    static constexpr int kWatchInterval = 100;
    // How long a shown window waits at most for its frame: a minute.
    static constexpr int kWatches = 600;

    void Shown() {
        if (QWindow* handle = window_->windowHandle(); handle && handle != watchedHandle_) {
            watchedHandle_ = handle;
            handle->installEventFilter(this);
        }
        settled_ = false;
        watchesLeft_ = kWatches;
        watch_.start();
        // Only now are the pages polished with their real fonts and styles, so the size
        // they ask for is known.
        if (!sized_ && scroll_) {
            sized_ = true;
            wanted_ = WantedSize(window_, scroll_, tabs_).expandedTo(window_->size());
            Fit(wanted_);
            // Pages larger than the screen get all of it, as the window manager fits it
            // (without one the fit above has given the window the whole area).
            if (cut_ && PlatformHasDecorations())
                window_->setWindowState(window_->windowState() | Qt::WindowMaximized);
        } else {
            Fit();
        }
    }

    // A window that came to rest inside the screen and that the user then moves or sizes
    // stays where the user put it, until its frame changes.
    void Refit() {
        if (!window_->isVisible())
            return;
        const QMargins margins = FrameMargins(window_);
        if (margins != fittedTo_) {
            settled_ = false;
            // A guess too large left the window smaller than it could be.
            Fit(wanted_.expandedTo(window_->size()));
            return;
        }
        if (settled_)
            return;
        if (!Maximized() && !LiesInside()) {
            Fit(wanted_.expandedTo(window_->size()));
            return;
        }
        if (HasItsFrame()) {
            settled_ = true;
            watch_.stop();
        }
    }

    // Framed by the window manager, or never to be.
    bool HasItsFrame() const {
        const QWindow* handle = window_->windowHandle();
        if (!IsFramed(handle))
            return false;
        const QMargins margins = handle->frameMargins();
        return (!margins.isNull() && IsPlausible(margins)) || !PlatformHasDecorations() ||
               window_->windowFlags().testFlag(Qt::FramelessWindowHint);
    }

    bool Maximized() const {
        return (window_->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen)) != 0;
    }

    // Inside the available area, frame included: in the screen's own pixels where the
    // window system tells them.
    bool LiesInside() const {
        const QScreen* where = ScreenOf(window_);
        if (!where)
            return true;
        const std::optional<QRect> area = DeviceArea(where);
        const std::optional<TDeviceFrame> frame = DeviceFrameOf(window_->windowHandle());
        if (area && frame)
            return area->contains(frame->Outside());
        return where->availableGeometry().contains(FrameRect(window_, FrameMargins(window_)));
    }

    void Fit(QSize size) {
        // The window manager keeps a maximized window inside the screen.
        if (Maximized())
            return;
        const QScreen* where = ScreenOf(window_);
        if (!where)
            return;
        fittedTo_ = FrameMargins(window_);
        if (const std::optional<QRect> area = DeviceArea(where)) {
            FitInDevicePixels(size, *where, *area);
            return;
        }
        const QRect available = where->availableGeometry();
        const QSize room = available.size().shrunkBy(fittedTo_);
        // A frame the window system reports half-way through framing is no guide.
        if (room.isEmpty())
            return;
        cut_ = size.width() > room.width() || size.height() > room.height();
        size = FittedSize(size, room, scroll_).expandedTo(window_->minimumSize());
        if (size != window_->size())
            window_->resize(size);
        PlaceInside(window_, available, fittedTo_);
    }

    // The same in the screen's own pixels, rounding down, so that the frame lies inside
    // area at every scale.
    void FitInDevicePixels(QSize size, const QScreen& where, const QRect& area) {
        const qreal scale = where.devicePixelRatio();
        const TDeviceAxis across{where.geometry().left(), scale};
        const TDeviceAxis down{where.geometry().top(), scale};
        const QMargins sides = DeviceSides(window_, scale);
        if (!IsPlausible(sides))
            return;
        const int right = area.left() + area.width() - sides.right();
        const int bottom = area.top() + area.height() - sides.bottom();
        const int firstX = across.FirstFrom(area.left() + sides.left());
        const int firstY = down.FirstFrom(area.top() + sides.top());
        const QSize room(across.LongestIn(right - across.Device(firstX)),
                         down.LongestIn(bottom - down.Device(firstY)));
        if (room.isEmpty())
            return;
        cut_ = size.width() > room.width() || size.height() > room.height();
        size = FittedSize(size, room, scroll_).expandedTo(window_->minimumSize());
        if (size != window_->size())
            window_->resize(size);

        const QPoint inside = InsidePos(window_, fittedTo_);
        const std::optional<TDeviceFrame> frame = DeviceFrameOf(window_->windowHandle());
        const QPoint at = frame ? frame->inside.topLeft()
                                : QPoint(across.Device(inside.x()), down.Device(inside.y()));
        const int width = across.Length(size.width());
        const int height = down.Length(size.height());
        QPoint target = inside;
        const bool outsideAcross = at.x() - sides.left() < area.left() || at.x() + width > right;
        const bool outsideDown = at.y() - sides.top() < area.top() || at.y() + height > bottom;
        if (!outsideAcross && !outsideDown)
            return;
        if (outsideAcross)
            target.setX(at.x() - sides.left() < area.left()
                            ? firstX
                            : std::max(firstX, across.LastTo(right - width)));
        if (outsideDown)
            target.setY(at.y() - sides.top() < area.top()
                            ? firstY
                            : std::max(firstY, down.LastTo(bottom - height)));
        // Where the window manager put the window between two logical pixels, the toolkit
        // takes a move to where it believes the window is for no move at all.
        if (target == inside && frame)
            MoveInside(target + QPoint(1, 0));
        MoveInside(target);
    }

    void MoveInside(const QPoint& target) {
        window_->move(window_->pos() + (target - InsidePos(window_, fittedTo_)));
    }

    QWidget* window_;
    QPointer<QScrollArea> scroll_;
    QPointer<QTabWidget> tabs_;
    QPointer<QWindow> watchedHandle_;
    QTimer watch_;
    int watchesLeft_ = 0;
    QMargins fittedTo_;
    QSize wanted_;
    bool sized_ = false;
    bool settled_ = false;
    // The last fit cut the window to the screen.
    bool cut_ = false;
};

} // namespace

QSize WantedSize(const QWidget* window, const QScrollArea* scroll, const QTabWidget* tabs) {
    const QLayout* layout = window->layout();
    const QWidget* pages = scroll->widget();
    if (!layout || !pages)
        return window->sizeHint();
    // The layout's own hint with the scroll area's share swapped for the whole pages.
    const QSize pagesSize = pages->sizeHint().expandedTo(pages->minimumSizeHint());
    const QSize scrollSize = scroll->sizeHint().expandedTo(scroll->minimumSizeHint());
    const QSize layoutSize = layout->sizeHint();
    const QMargins margins = layout->contentsMargins();
    const int pagesWidth = pagesSize.width() + TabBarShortfall(tabs);
    return {std::max(layoutSize.width(), pagesWidth + margins.left() + margins.right()),
            layoutSize.height() - scrollSize.height() + pagesSize.height()};
}

QMargins FrameMargins(const QWidget* window) {
    const QWindow* own = window->windowHandle();
    if (IsFramed(own) && IsPlausible(own->frameMargins()))
        return own->frameMargins();
    if (!PlatformHasDecorations() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    // Windows of one program get the same decorations; dialogs and tool windows at most
    // those of the main window.
    QMargins seen;
    bool framed = false;
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other == own || !IsFramed(other) || other->frameMargins().isNull() ||
            !IsPlausible(other->frameMargins()))
            continue;
        const QMargins margins = other->frameMargins();
        seen = QMargins(std::max(seen.left(), margins.left()), std::max(seen.top(), margins.top()),
                        std::max(seen.right(), margins.right()),
                        std::max(seen.bottom(), margins.bottom()));
        framed = true;
    }
    return framed ? seen : kGuessedFrame;
}

QRect FrameRect(const QWidget* window, const QMargins& margins) {
    // Until it is created a window's position is its frame's; after that its geometry is
    // its inside, wherever the toolkit believes its frame to be.
    if (!window->testAttribute(Qt::WA_WState_Created))
        return {window->pos(), window->size().grownBy(margins)};
    return window->geometry().marginsAdded(margins);
}

void MoveFrame(QWidget* window, const QPoint& topLeft, const QMargins& margins) {
    // A move shifts the window by as much as it shifts its position, whatever frame the
    // toolkit takes it to have.
    window->move(window->pos() + (topLeft - FrameRect(window, margins).topLeft()));
}

void KeepOnScreen(QWidget* window, QScrollArea* scroll, QTabWidget* tabs) {
    for (QObject* child : window->children()) {
        if (auto* keeper = dynamic_cast<TScreenKeeper*>(child)) {
            keeper->Fit();
            return;
        }
    }
    new TScreenKeeper(window, scroll, tabs);
}

} // namespace zorkan
