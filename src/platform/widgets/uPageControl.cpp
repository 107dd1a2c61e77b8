#include "platform/widgets/uPageControl.h"

#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QMouseEvent>
#include <QShortcutEvent>
#include <QStyle>
#include <QWheelEvent>

#include <cstdlib>

namespace zorkan {

namespace {

// Moves to another tab only through the owner's question. QTabBar::setCurrentIndex is
// not virtual, so every input that would change the tab is caught before the base
// class sees it.
class TPageTabBar : public QTabBar {
public:
    TPageTabBar(TPageControl* owner) : QTabBar(owner), owner_(owner) {}

    // Next usable tab from the active one in the given direction, -1 when none.
    int NextUsableTab(int from, int step, bool wrap) const {
        const int n = count();
        if (n == 0)
            return -1;
        int index = from;
        for (int tried = 0; tried < n; ++tried) {
            index += step;
            if (wrap)
                index = (index % n + n) % n;
            else if (index < 0 || index >= n)
                return -1;
            if (Usable(index))
                return index == from ? -1 : index;
        }
        return -1;
    }

    bool Usable(int index) const { return isTabEnabled(index) && isTabVisible(index); }

protected:
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            const int index = tabAt(event->position().toPoint());
            if (index >= 0 && index != currentIndex() && Usable(index)) {
                event->accept();
                if (!owner_->RequestPage(index))
                    return;
            }
        }
        QTabBar::mousePressEvent(event);
    }

    void keyPressEvent(QKeyEvent* event) override {
        if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) {
            QTabBar::keyPressEvent(event);
            return;
        }
        const bool rtl = isRightToLeft();
        int target = -2;
        switch (event->key()) {
        case Qt::Key_Left:
            target = NextUsableTab(currentIndex(), rtl ? 1 : -1, false);
            break;
        case Qt::Key_Right:
            target = NextUsableTab(currentIndex(), rtl ? -1 : 1, false);
            break;
        case Qt::Key_Up:
            target = NextUsableTab(currentIndex(), -1, false);
            break;
        case Qt::Key_Down:
            target = NextUsableTab(currentIndex(), 1, false);
            break;
        case Qt::Key_Home:
            target = NextUsableTab(-1, 1, false);
            break;
        case Qt::Key_End:
            target = NextUsableTab(count(), -1, false);
            break;
        default:
            QTabBar::keyPressEvent(event);
            return;
        }
        event->accept();
        if (target >= 0 && target != currentIndex())
            owner_->RequestPage(target);
    }

#if QT_CONFIG(wheelevent)
    void wheelEvent(QWheelEvent* event) override {
        if (!style()->styleHint(QStyle::SH_TabBar_AllowWheelScrolling, nullptr, this)) {
            QWidget::wheelEvent(event);
            return;
        }
        const QPoint delta = event->angleDelta();
        accumulated_ += std::abs(delta.y()) >= std::abs(delta.x()) ? delta.y() : delta.x();
        const int steps = accumulated_ / QWheelEvent::DefaultDeltasPerStep;
        event->accept();
        if (steps == 0)
            return;
        accumulated_ = 0;
        const int target = NextUsableTab(currentIndex(), steps > 0 ? -1 : 1, false);
        if (target >= 0)
            owner_->RequestPage(target);
    }
#endif

    bool event(QEvent* event) override {
        if (event->type() == QEvent::Shortcut) {
            // A tab's mnemonic (Alt + the letter after "&" in its caption).
            const auto* shortcut = static_cast<QShortcutEvent*>(event);
            for (int i = 0; i < count(); ++i) {
                if (!Usable(i) || QKeySequence::mnemonic(tabText(i)) != shortcut->key())
                    continue;
                if (i != currentIndex())
                    owner_->RequestPage(i);
                return true;
            }
        }
        return QTabBar::event(event);
    }

private:
    TPageControl* owner_;
    int accumulated_ = 0;
};

// Ctrl+Tab and its kin, as the page control switches with them: -1 back, +1 on, 0 none.
int CycleStep(const QKeyEvent* event) {
    const Qt::KeyboardModifiers mods =
        event->modifiers() &
        (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier);
    switch (event->key()) {
    case Qt::Key_Tab:
        if (mods == Qt::ControlModifier)
            return 1;
        if (mods == (Qt::ControlModifier | Qt::ShiftModifier))
            return -1;
        return 0;
    case Qt::Key_Backtab:
        return mods == (Qt::ControlModifier | Qt::ShiftModifier) || mods == Qt::ControlModifier ? -1
                                                                                                : 0;
    case Qt::Key_PageDown:
        return mods == Qt::ControlModifier ? 1 : 0;
    case Qt::Key_PageUp:
        return mods == Qt::ControlModifier ? -1 : 0;
    default:
        return 0;
    }
}

} // namespace

TPageControl::TPageControl(QWidget* parent) : QTabWidget(parent) {
    setTabBar(new TPageTabBar(this));
    // Widgets on the pages (item views above all) take Ctrl+Tab and Ctrl+PgUp/PgDn for
    // themselves; the page control must see them first, as the user expects.
    qApp->installEventFilter(this);
    // Connected before any owner's slot, so the page left is handled before the owner
    // reacts to the new one.
    connect(this, &QTabWidget::currentChanged, this, &TPageControl::PageChangedUnasked);
}

void TPageControl::PageChangedUnasked(int index) {
    const int left = shownIndex_;
    shownIndex_ = index;
    if (asking_ || !handler_ || left < 0 || left >= count() || index == left)
        return;
    asking_ = true;
    if (!handler_(left, index) && left < count())
        setCurrentIndex(left);
    asking_ = false;
    shownIndex_ = currentIndex();
}

void TPageControl::SetChangingHandler(TChangingHandler handler) {
    handler_ = std::move(handler);
}

bool TPageControl::SetActivePage(int index) {
    return RequestPage(index);
}

bool TPageControl::RequestPage(int index) {
    if (index < 0 || index >= count())
        return false;
    const int current = currentIndex();
    if (index == current)
        return true;
    if (handler_ && current >= 0 && !handler_(current, index))
        return false;
    // The handler may have run a modal message loop; the tab must still be there.
    if (index >= count())
        return false;
    asking_ = true;
    setCurrentIndex(index);
    asking_ = false;
    return currentIndex() == index;
}

void TPageControl::keyPressEvent(QKeyEvent* event) {
    const int step = CycleStep(event);
    if (step == 0) {
        QTabWidget::keyPressEvent(event);
        return;
    }
    event->accept();
    const auto* bar = static_cast<TPageTabBar*>(tabBar());
    const int target = bar->NextUsableTab(currentIndex(), step, true);
    if (target >= 0)
        RequestPage(target);
}

bool TPageControl::event(QEvent* event) {
    return QTabWidget::event(event);
}

bool TPageControl::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return QTabWidget::eventFilter(watched, event);
    auto* widget = static_cast<QWidget*>(watched);
    auto* key = static_cast<QKeyEvent*>(event);
    // Keys sent to the window itself (it has no focus child) count as the page control's.
    const bool ours = widget == this || isAncestorOf(widget) || widget == window();
    if (ours && CycleStep(key) != 0 && isEnabled() && isVisible()) {
        keyPressEvent(key);
        return true;
    }
    return QTabWidget::eventFilter(watched, event);
}

} // namespace zorkan
