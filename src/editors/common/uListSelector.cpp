#include "editors/common/uListSelector.h"

#include "editors/common/uCouplingGuard.h"

#include <QListWidget>
#include <optional>

namespace zorkan {

TListSelector::TListSelector(QListWidget* list, TItemAction store, TItemAction show,
                             TCouplingGuard* guard)
    : QObject(list), list_(list), store_(std::move(store)), show_(std::move(show)), guard_(guard) {
    // A click, or the arrow keys moving the selection, is the list's click.
    connect(list_, &QListWidget::currentRowChanged, this, [this](int row) {
        if (row >= 0 && row != shown_ && !(guard_ && guard_->Held()))
            ListClick();
    });
}

int TListSelector::Selected() const {
    const int row = list_->currentRow();
    return row < 0 ? 0 : row;
}

void TListSelector::ShowItem(int item) {
    std::optional<TCouplingGuard::THold> hold;
    if (guard_)
        hold.emplace(*guard_);
    show_(item);
}

void TListSelector::ShowFirst() {
    {
        std::optional<TCouplingGuard::THold> hold;
        if (guard_)
            hold.emplace(*guard_);
        const QSignalBlocker quiet(list_);
        list_->setCurrentRow(list_->count() > 0 ? 0 : -1);
    }
    shown_ = 0;
    ShowItem(0);
}

void TListSelector::Leave() {
    store_(shown_);
    shown_ = Selected();
}

void TListSelector::ListClick() {
    const int next = Selected();
    store_(shown_);
    ShowItem(next);
    shown_ = next;
}

} // namespace zorkan
