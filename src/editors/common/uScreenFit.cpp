#include "editors/common/uScreenFit.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLayout>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace zorkan {

namespace {

// What a window manager's title bar and borders take at most on the desktops the program
// meets, used only until one window has been framed.
constexpr QMargins kGuessedFrame(8, 40, 8, 8);

bool IsFramed(const QWindow* window) {
    return window && window->isVisible() && window->isExposed();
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
    // A window's position is its frame's (before the first show, where the frame will go).
    const QRect placed(window->pos(), window->size().grownBy(margins));
    const QPoint topLeft(
        std::clamp(placed.left(), available.left(),
                   std::max(available.left(), available.right() - placed.width() + 1)),
        std::clamp(placed.top(), available.top(),
                   std::max(available.top(), available.bottom() - placed.height() + 1)));
    if (topLeft != placed.topLeft())
        window->move(topLeft);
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

// Fits window once and refits it when the window manager's real frame turns out to
// differ from the one it was fitted to.
class TScreenKeeper : public QObject {
public:
    TScreenKeeper(QWidget* window, QScrollArea* scroll, QTabWidget* tabs)
        : QObject(window), window_(window), scroll_(scroll), tabs_(tabs) {
        window->installEventFilter(this);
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
    void Shown() {
        if (QWindow* handle = window_->windowHandle(); handle && handle != watchedHandle_) {
            watchedHandle_ = handle;
            handle->installEventFilter(this);
        }
        // Only now are the pages polished with their real fonts and styles, so the size
        // they ask for is known.
        if (!sized_ && scroll_) {
            sized_ = true;
            wanted_ = WantedSize(window_, scroll_, tabs_).expandedTo(window_->size());
            Fit(wanted_);
        } else {
            Fit();
        }
    }

    // Only a frame that changed: a window the user moved or sized stays where it is.
    void Refit() {
        if (!window_->isVisible() || FrameMargins(window_) == fittedTo_)
            return;
        // A guess too large left the window smaller than it could be.
        Fit(wanted_.expandedTo(window_->size()));
    }

    void Fit(QSize size) {
        const QScreen* where = ScreenOf(window_);
        if (!where)
            return;
        const QRect available = where->availableGeometry();
        fittedTo_ = FrameMargins(window_);
        size = FittedSize(size, available.size().shrunkBy(fittedTo_), scroll_)
                   .expandedTo(window_->minimumSize());
        if (size != window_->size())
            window_->resize(size);
        PlaceInside(window_, available, fittedTo_);
    }

    QWidget* window_;
    QPointer<QScrollArea> scroll_;
    QPointer<QTabWidget> tabs_;
    QPointer<QWindow> watchedHandle_;
    QMargins fittedTo_;
    QSize wanted_;
    bool sized_ = false;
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
    if (IsFramed(own))
        return own->frameMargins();
    if (!PlatformHasDecorations() || window->windowFlags().testFlag(Qt::FramelessWindowHint))
        return {};
    // Windows of one program get the same decorations; dialogs and tool windows at most
    // those of the main window.
    QMargins seen;
    bool framed = false;
    for (const QWindow* other : QGuiApplication::topLevelWindows()) {
        if (other == own || !IsFramed(other) || other->frameMargins().isNull())
            continue;
        const QMargins margins = other->frameMargins();
        seen = QMargins(std::max(seen.left(), margins.left()), std::max(seen.top(), margins.top()),
                        std::max(seen.right(), margins.right()),
                        std::max(seen.bottom(), margins.bottom()));
        framed = true;
    }
    return framed ? seen : kGuessedFrame;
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
