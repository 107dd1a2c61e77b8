/*
 * Moves bits between a byte and its buttons, refills pick lists and switches groups of widgets for
 * the programming pages. The functions keep no state of their own; ShowBits and StoreBits work
 * from the same kind of field table, and bits that no field names pass through StoreBits
 * unchanged.
 */
#include "editors/common/uPageFields.h"

#include "core/uBytes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QSignalBlocker>
#include <QStringList>
#include <algorithm>

namespace zorkan {

void ShowBits(std::uint8_t value, std::span<const TBitField> fields) {
    for (const auto& f : fields) {
        const bool on = TestBit(value, f.bit);
        // An exclusive radio ignores setChecked(false), so a clear bit is shown by checking its
        // partner, which releases this one.
        if (!on && f.offControl != nullptr)
            f.offControl->setChecked(true);
        else
            f.control->setChecked(on);
    }
}

std::uint8_t StoreBits(std::uint8_t value, std::span<const TBitField> fields) {
    for (const auto& f : fields)
        value = AssignBit(value, f.bit, f.control->isChecked());
    return value;
}

void FillItems(QComboBox* list, int count, const std::function<QString(int)>& text,
               int unselected) {
    // Read first because clear() loses the selection; the last line puts it back, also undoing the
    // item 0 that filling an emptied box selects.
    const int index = list->currentIndex();
    QStringList items;
    for (int i = 0; i < count; ++i)
        items << text(i);
    const QSignalBlocker blocker(list);
    if (list->count() == count) {
        for (int i = 0; i < count; ++i)
            list->setItemText(i, items[i]);
    } else {
        list->clear();
        list->addItems(items);
    }
    list->setCurrentIndex(index < 0 ? unselected : index);
}

void SetEnabled(std::initializer_list<QWidget*> widgets, bool on) {
    for (QWidget* w : widgets)
        w->setEnabled(on);
}

void UncheckButtons(std::initializer_list<QAbstractButton*> buttons) {
    for (QAbstractButton* button : buttons) {
        if (!button->isChecked())
            continue;
        const bool exclusive = button->autoExclusive();
        button->setAutoExclusive(false);
        button->setChecked(false);
        button->setAutoExclusive(exclusive);
    }
}

} // namespace zorkan
