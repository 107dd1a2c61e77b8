#pragma once
// The list of a page whose fields show one item at a time (loops, zones, ...). A click
// on the list stores the item on screen, shows the selected one and remembers it;
// leaving the page stores the item on screen the same way.

#include <QObject>
#include <functional>

class QListWidget;

namespace zorkan {

class TCouplingGuard;

class TListSelector : public QObject {
    Q_OBJECT
public:
    using TItemAction = std::function<void(int item)>;

    // `show` fills the fields from item's record, `store` copies them back. A guard, when
    // given, is held while an item is shown.
    TListSelector(QListWidget* list, TItemAction store, TItemAction show,
                  TCouplingGuard* guard = nullptr);

    // Index of the item whose values are on screen (ShownLoop, ShownRelay, ...).
    int Shown() const { return shown_; }

    // Filling and clean-up: list to its first item, Shown := 0, show it.
    void ShowFirst();
    // Leaving the page: store the shown item; Shown := the selected item.
    void Leave();
    // The list's click: store the shown item, show the selected one, remember it.
    void ListClick();

    QListWidget* List() const { return list_; }

private:
    void ShowItem(int item);
    int Selected() const;

    QListWidget* list_;
    TItemAction store_;
    TItemAction show_;
    TCouplingGuard* guard_;
    int shown_ = 0;
};

} // namespace zorkan
