/*
 * Turns item signals into LineToggled, sent for the user's changes only. The methods that set
 * marks hold updating_ meanwhile, because setCheckState raises itemChanged, which ends in
 * UserToggled; the handlers mark through SetChecked and emit after it has restored the flag.
 */
#include "editors/common/uCheckList.h"

#include <QScopedValueRollback>

namespace zorkan {

TCheckListBox::TCheckListBox(QWidget* parent) : QListWidget(parent) {
    connect(this, &QListWidget::itemChanged, this, &TCheckListBox::UserToggled);
    // In radio mode a click on a line's text marks it as well as a click on its box.
    connect(this, &QListWidget::itemClicked, this, &TCheckListBox::UserMarked);
}

void TCheckListBox::SetLines(const QStringList& lines) {
    const QScopedValueRollback quiet(updating_, true);
    clear();
    for (const QString& text : lines) {
        // The parent argument adds the item to the list, which then owns it.
        auto* item = new QListWidgetItem(text, this);
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    setCurrentRow(count() > 0 ? 0 : -1);
}

bool TCheckListBox::IsChecked(int line) const {
    const QListWidgetItem* it = item(line);
    return it != nullptr && it->checkState() == Qt::Checked;
}

// Unmarking the marked line in radio mode is not refused here and leaves none marked, so
// MarkedLine then gives -1.
void TCheckListBox::SetChecked(int line, bool on) {
    QListWidgetItem* it = item(line);
    if (it == nullptr)
        return;
    const QScopedValueRollback quiet(updating_, true);
    if (radio_ && on)
        for (int i = 0; i < count(); ++i)
            item(i)->setCheckState(Qt::Unchecked);
    it->setCheckState(on ? Qt::Checked : Qt::Unchecked);
}

void TCheckListBox::UncheckAll() {
    const QScopedValueRollback quiet(updating_, true);
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(Qt::Unchecked);
}

int TCheckListBox::MarkedLine() const {
    for (int i = 0; i < count(); ++i)
        if (IsChecked(i))
            return i;
    return -1;
}

void TCheckListBox::UserToggled(QListWidgetItem* it) {
    if (updating_)
        return;
    const int line = row(it);
    const bool checked = it->checkState() == Qt::Checked;
    // A click on the marked line's box emits LineToggled(line, true) again.
    if (radio_) {
        // A radio line cannot be unmarked by itself: some line is always marked.
        SetChecked(line, true);
        emit LineToggled(line, true);
        return;
    }
    emit LineToggled(line, checked);
}

// A click on a box has normally gone through UserToggled by now, and the IsChecked test keeps it
// from being reported twice.
void TCheckListBox::UserMarked(QListWidgetItem* it) {
    if (!radio_ || updating_ || it == nullptr || IsChecked(row(it)))
        return;
    SetChecked(row(it), true);
    emit LineToggled(row(it), true);
}

} // namespace zorkan
