#include "editors/common/uScreenFit.h"

#include <QLayout>
#include <QScreen>
#include <QScrollArea>
#include <QWidget>

#include <algorithm>

namespace zorkan {

QSize WantedSize(const QWidget* window, const QScrollArea* scroll) {
    const QLayout* layout = window->layout();
    const QWidget* pages = scroll->widget();
    if (!layout || !pages)
        return window->sizeHint();
    // The layout's own hint with the scroll area's share swapped for the whole pages.
    const QSize pagesSize = pages->sizeHint().expandedTo(pages->minimumSizeHint());
    const QSize scrollSize = scroll->sizeHint().expandedTo(scroll->minimumSizeHint());
    const QSize layoutSize = layout->sizeHint();
    const QMargins margins = layout->contentsMargins();
    return {std::max(layoutSize.width(), pagesSize.width() + margins.left() + margins.right()),
            layoutSize.height() - scrollSize.height() + pagesSize.height()};
}

void FitToScreen(QWidget* window) {
    const QScreen* where = window->screen();
    if (!where && window->parentWidget())
        where = window->parentWidget()->screen();
    if (!where)
        return;
    const QRect available = where->availableGeometry();
    const QRect frame = window->frameGeometry();
    const QSize extra = frame.size() - window->size();
    const QSize limit = available.size() - extra;
    if (window->width() > limit.width() || window->height() > limit.height())
        window->resize(std::min(window->width(), limit.width()),
                       std::min(window->height(), limit.height()));
    QRect placed = window->frameGeometry();
    placed.moveLeft(std::clamp(placed.left(), available.left(),
                               std::max(available.left(), available.right() - placed.width() + 1)));
    placed.moveTop(std::clamp(placed.top(), available.top(),
                              std::max(available.top(), available.bottom() - placed.height() + 1)));
    if (placed.topLeft() != frame.topLeft())
        window->move(placed.topLeft());
}

} // namespace zorkan
