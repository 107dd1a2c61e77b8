#include "editors/common/uKeyList.h"

#include "core/uKeyCodes.h"
#include "core/uKeyListFile.h"

#include "platform/widgets/uMessages.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStyledItemDelegate>

#include <algorithm>
#include <vector>

namespace zorkan {

namespace {

constexpr int kNameColumn = 0;
constexpr int kCodeColumn = 1;
// The first further column: the PIN codes of a codec that keeps them apart.
constexpr int kPinColumn = 2;
// Applies while the text does not start with 0; after a leading 0 the limit is kKeyCodeLength.
constexpr int kNumberModeMaxLength = 7;

const QString kDallasTypeMessage =
    QStringLiteral("Внимание! Введенный номер ключа не соответствует типу ключей Dallas.");
const QString kKeyLengthMessage =
    QStringLiteral("Внимание! Вводимый номер ключа должен быть длиной 14 символов.\n"
                   "Пожалуйста повторите ввод номера ключа.");
const QString kErrorCaption = QStringLiteral("Ошибка");

bool IsCycleKey(const QKeyEvent* event) {
    if (!(event->modifiers() & Qt::ControlModifier))
        return false;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        return true;
    default:
        return false;
    }
}

// Return reaches the list after the editor's delegate has queued its commit.
bool EndsAnEdit(const QKeyEvent* event) {
    return event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

// The in-cell editor of the code columns: every typed character goes through the
// entry filter, pasted text too.
class TKeyCodeEdit : public QLineEdit {
public:
    TKeyCodeEdit(bool numberMode, QWidget* parent) : QLineEdit(parent), numberMode_(numberMode) {
        setFrame(false);
        // Right-clicking reaches the list, which may carry the key-list menu.
        setContextMenuPolicy(Qt::NoContextMenu);
    }

protected:
    void keyPressEvent(QKeyEvent* event) override {
        // The line edit's own paste would insert the clipboard past the filter.
        if (event->matches(QKeySequence::Paste)) {
            InsertFiltered(QApplication::clipboard()->text());
            event->accept();
            return;
        }
        const QString typed = event->text();
        // Ctrl, Alt and Meta combinations are commands, not input, and go to the line edit
        // unfiltered, as do the cursor keys, which carry no printable text.
        const bool plainChar =
            typed.size() == 1 && typed.at(0).isPrint() &&
            !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        if (!plainChar || event->key() == Qt::Key_Backspace) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        const QChar passed = TKeyList::FilterKeyChar(text(), typed.at(0), numberMode_);
        // Accepted although refused: an ignored key would travel up to the list.
        if (passed.isNull()) {
            event->accept();
            return;
        }
        if (passed == typed.at(0)) {
            QLineEdit::keyPressEvent(event);
            return;
        }
        // Reached for a lower-case hex letter: typing "a" has to arrive as "A", so a copy of the
        // event carries the changed text. The result goes back to the real event, so that it stops
        // or travels on as the copy would.
        QKeyEvent changed(event->type(), event->key(), event->modifiers(), QString(passed),
                          event->isAutoRepeat(), static_cast<ushort>(event->count()));
        QLineEdit::keyPressEvent(&changed);
        event->setAccepted(changed.isAccepted());
    }

private:
    void InsertFiltered(const QString& pasted) {
        // The text is read again for each character, so those already inserted count towards the
        // length. In an empty cell without number mode "01-ab" becomes "01AB".
        for (const QChar c : pasted) {
            const QChar passed = TKeyList::FilterKeyChar(text(), c, numberMode_);
            if (!passed.isNull())
                insert(QString(passed));
        }
    }

    bool numberMode_;
};

} // namespace

// Creates the filtering editor and reports changed cells to the list for the cell check.
class TKeyCodeDelegate : public QStyledItemDelegate {
public:
    explicit TKeyCodeDelegate(TKeyList* list) : QStyledItemDelegate(list), list_(list) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        if (index.column() == kNameColumn)
            return nullptr;
        return new TKeyCodeEdit(list_->Config().numberMode, parent);
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        if (auto* edit = qobject_cast<QLineEdit*>(editor))
            edit->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel* model,
                      const QModelIndex& index) const override {
        auto* edit = qobject_cast<QLineEdit*>(editor);
        if (!edit)
            return;
        const QString text = edit->text();
        // Has to be read before setData, after which the index gives the new text.
        const QString before = index.data(Qt::EditRole).toString();
        if (text == before)
            return;
        model->setData(index, text, Qt::EditRole);
        // Only noted here: the editor is still open, and the check may show a message box.
        list_->NoteEdited(index.row(), index.column(), before);
    }

private:
    TKeyList* list_;
};

TKeyListConfig KeyListConfigOf(const TKeyListLayout& layout) {
    TKeyListConfig config;
    config.rows = layout.rows;
    config.namePrefix = QString::fromUtf8(layout.caption);
    config.firstNumber = layout.firstNumber;
    config.recordOffset = static_cast<int>(layout.offset);
    config.codec = layout.codec;
    return config;
}

TKeyList::TKeyList(QWidget* parent) : QTableWidget(parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setItemDelegate(new TKeyCodeDelegate(this));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::SelectedClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::AnyKeyPressed);
    setWordWrap(false);
    verticalHeader()->setVisible(false);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    horizontalHeader()->setStretchLastSection(true);
    horizontalHeader()->setSectionsClickable(false);
    horizontalHeader()->setHighlightSections(false);
    // Tab leaves the list; the arrow keys move between its cells.
    setTabKeyNavigation(false);
    // The names are not a place to be: the cursor stays in the row's code cell.
    connect(this, &QTableWidget::currentCellChanged, this, [this](int row, int column) {
        // The call raises the same signal again, now with the code column, so it ends after one
        // step.
        if (column == kNameColumn && row >= 0 && columnCount() > kCodeColumn)
            setCurrentCell(row, kCodeColumn);
    });
    Configure(config_);
}

void TKeyList::Configure(const TKeyListConfig& config) {
    config_ = config;
    config_.rows = std::max(config_.rows, 0);
    config_.extraColumns = std::max(config_.extraColumns, 0);
    setColumnCount(2 + config_.extraColumns);
    QStringList titles{QStringLiteral("Наименование ключа"), QStringLiteral("Код ключа")};
    for (int i = 0; i < config_.extraColumns; ++i)
        titles << QString();
    setHorizontalHeaderLabels(titles);
    horizontalHeader()->setSectionResizeMode(kNameColumn, QHeaderView::ResizeToContents);
    // Going through 0 rows throws away the old cells, so no text of an earlier configuration
    // remains.
    setRowCount(0);
    setRowCount(config_.rows);
    SetRowNames();
    for (int row = 0; row < config_.rows; ++row)
        SetRowCells(row, QString());
}

void TKeyList::SetRowNames() {
    for (int row = 0; row < rowCount(); ++row) {
        auto* name =
            new QTableWidgetItem(config_.namePrefix + QString::number(config_.firstNumber + row));
        name->setFlags(Qt::ItemIsEnabled);
        setItem(row, kNameColumn, name);
    }
}

void TKeyList::SetRowCells(int row, const QString& code) {
    for (int column = kCodeColumn; column < columnCount(); ++column) {
        const QString text = column == kCodeColumn ? code : QString();
        if (QTableWidgetItem* cell = item(row, column))
            cell->setText(text);
        else
            setItem(row, column, new QTableWidgetItem(text));
    }
}

TKeyListArea TKeyList::Area() const {
    return {config_.codec ? config_.codec : &kKeySlotCodec,
            static_cast<std::size_t>(std::max(config_.recordOffset, 0)), config_.rows};
}

void TKeyList::FillRow(int row, const TKeyRowTexts& texts) {
    SetRowCells(row, texts.code);
    if (!texts.pin.isEmpty() && columnCount() > kPinColumn)
        item(row, kPinColumn)->setText(texts.pin);
}

TKeyRowTexts TKeyList::RowTexts(int row) const {
    const QTableWidgetItem* pin = columnCount() > kPinColumn ? item(row, kPinColumn) : nullptr;
    return {CodeText(row), pin ? pin->text() : QString()};
}

void TKeyList::FillKeyList(TConstRecordSpan record) {
    pendingRow_ = -1;
    setRowCount(0);
    setRowCount(config_.rows);
    SetRowNames();
    const std::vector<TKeyRowTexts> rows = ReadKeyRows(Area(), record);
    for (int row = 0; row < config_.rows; ++row)
        FillRow(row, rows[static_cast<std::size_t>(row)]);
    if (config_.rows > 0)
        setCurrentCell(0, kCodeColumn);
}

void TKeyList::StoreKeyList(TRecordSpan record) const {
    std::vector<TKeyRowTexts> rows;
    for (int row = 0; row < std::min(config_.rows, rowCount()); ++row)
        rows.push_back(RowTexts(row));
    WriteKeyRows(Area(), rows, record);
}

bool TKeyList::CheckKeyList() {
    CommitEdit();
    // Stops at the first refused row, so there is one message and the cursor stands on that row.
    for (int row = 0; row < rowCount(); ++row)
        if (!CheckRow(row))
            return false;
    return true;
}

bool TKeyList::CheckRow(int row) {
    const QString text = CodeText(row);
    if (text.isEmpty())
        return true;
    // A text without a leading 0 is dropped in silence and does not fail the check. The empty test
    // above must stay first, since at(0) needs a character.
    if (text.at(0) != QLatin1Char('0')) {
        SetRowCells(row, QString());
        return true;
    }
    return CheckCodeLength(row, text);
}

bool TKeyList::CheckCodeLength(int row, const QString& code) {
    if (code.size() >= kKeyCodeLength)
        return true;
    RefuseRow(row, kCodeColumn, kKeyLengthMessage);
    return false;
}

void TKeyList::ShowDallasTypeMessage() {
    ShowMessageBox(kDallasTypeMessage, kErrorCaption, TMsgIcon::Error, this);
}

void TKeyList::RefuseRow(int row, int column, const QString& message) {
    // The row first: the box names the row it returns to.
    setCurrentCell(row, column);
    setFocus();
    ShowMessageBox(message, kErrorCaption, TMsgIcon::Error, this);
}

void TKeyList::ClearKeyList(TRecordSpan record) {
    ClearKeyRows(Area(), record);
    FillKeyList(record);
}

QByteArray TKeyList::KeyListFileImage(TConstRecordSpan record) const {
    QStringList codes;
    for (int row = 0; row < std::min(config_.rows, rowCount()); ++row)
        codes.append(CodeText(row));
    return KeyListFileOf(Area(), record, codes);
}

void TKeyList::LoadKeyListFileImage(const QByteArray& image, TRecordSpan record) {
    const TKeyListFileLoad loaded = LoadKeyListFile(Area(), image, record);
    if (loaded.recordChanged) {
        FillKeyList(record);
        return;
    }
    // Only the texts change; the record takes them when the page is stored.
    for (int row = 0; row < std::min(static_cast<int>(loaded.codes.size()), rowCount()); ++row)
        SetRowCells(row, loaded.codes.at(row));
    emit KeyListEdited();
}

QString TKeyList::CodeText(int row) const {
    const QTableWidgetItem* cell = item(row, kCodeColumn);
    return cell ? cell->text() : QString();
}

void TKeyList::SetCodeText(int row, const QString& text) {
    if (row < 0 || row >= rowCount())
        return;
    DropEditor(row, kCodeColumn);
    if (QTableWidgetItem* cell = item(row, kCodeColumn))
        cell->setText(text);
    else
        setItem(row, kCodeColumn, new QTableWidgetItem(text));
    emit KeyListEdited();
}

void TKeyList::DropEditor(int row, int column) {
    // A text set from outside replaces whatever is being typed in that cell; the editor
    // would otherwise write the typed text back when it closes.
    if (QWidget* editor = indexWidget(model()->index(row, column)))
        QAbstractItemView::closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

int TKeyList::CurrentKeyRow() const {
    return currentRow();
}

void TKeyList::TakeReaderCode(const QString& code) {
    const int row = CurrentKeyRow();
    // Without a current cell the row is -1 and the code is dropped. The text goes to the row's
    // code cell, whichever cell is current, and does not pass the entry filter.
    if (row >= 0 && row < rowCount())
        SetCodeText(row, code);
}

void TKeyList::CommitEdit() {
    if (state() != QAbstractItemView::EditingState)
        return;
    QWidget* editor = indexWidget(currentIndex());
    if (!editor)
        return;
    // The delegate writes the cell and notes the edit here; closing then runs the check, so the
    // order matters.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
}

QChar TKeyList::FilterKeyChar(const QString& cellText, QChar typed, bool numberMode) {
    const char16_t c = typed.unicode();
    const bool digit = c >= u'0' && c <= u'9';
    // In number mode up to 7 digits are taken, unless a leading 0 makes it a full code: after
    // "1234567" nothing more passes, after "0" hex digits pass up to kKeyCodeLength. A null result
    // means the character is refused.
    if (numberMode && !cellText.startsWith(QLatin1Char('0'))) {
        if (digit && cellText.size() < kNumberModeMaxLength)
            return typed;
        return {};
    }
    if (cellText.size() >= kKeyCodeLength)
        return {};
    if (digit || (c >= u'A' && c <= u'F'))
        return typed;
    if (c >= u'a' && c <= u'f')
        return QChar(static_cast<char16_t>(c - u'a' + u'A'));
    return {};
}

void TKeyList::NoteEdited(int row, int column, const QString& before) {
    // One edit is remembered, the last; RunPendingCheck uses it up when the editor closes.
    pendingRow_ = row;
    pendingColumn_ = column;
    pendingBefore_ = before;
    emit KeyListEdited();
}

void TKeyList::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Tab in a cell commits it; where Tab does not walk on, the focus then leaves the list.
    const bool tabbed = hint == QAbstractItemDelegate::EditNextItem ||
                        hint == QAbstractItemDelegate::EditPreviousItem;
    // Asked before the editor closes, because closing with the hint can move the current cell.
    const bool leave = tabbed && TabLeaves(hint == QAbstractItemDelegate::EditNextItem);
    // The editor goes first: the check's message box must not find it still open.
    QTableWidget::closeEditor(editor, leave ? QAbstractItemDelegate::NoHint : hint);
    RunPendingCheck();
    // If the check has left the focus elsewhere, it is not moved a second time.
    if (leave && hasFocus())
        focusNextPrevChild(hint == QAbstractItemDelegate::EditNextItem);
}

bool TKeyList::TabLeaves(bool next) {
    if (!tabKeyNavigation())
        return true;
    // A list that Tab walks lets Tab go at its ends rather than start over.
    const QModelIndex current = currentIndex();
    // moveCursor only works out the target. From the last cell of 10 rows it wraps to row 0, and 0
    // < 9 tells that Tab has reached the end.
    const QModelIndex to = moveCursor(next ? MoveNext : MovePrevious, Qt::NoModifier);
    return !to.isValid() || to == current ||
           (next ? to.row() < current.row() : to.row() > current.row());
}

bool TKeyList::focusNextPrevChild(bool next) {
    if (!TabLeaves(next))
        return QTableWidget::focusNextPrevChild(next);
    // Leaving by Tab takes along what is being typed.
    CommitEdit();
    // Skips the item view's own version, which would turn Tab into another step between cells.
    return QAbstractScrollArea::focusNextPrevChild(next);
}

void TKeyList::RunPendingCheck() {
    // ValidateCell may open a message box, and an editor closing meanwhile comes back here: the
    // flag keeps checks from nesting.
    if (checking_ || pendingRow_ < 0)
        return;
    const int row = pendingRow_;
    const int column = pendingColumn_;
    // Cleared before the check, so that one edit is checked at most once; with the check switched
    // off the note is simply dropped.
    pendingRow_ = -1;
    pendingColumn_ = -1;
    if (!config_.cellCheck || row >= rowCount())
        return;
    checking_ = true;
    const QTableWidgetItem* cell = item(row, column);
    ValidateCell(row, column, pendingBefore_, cell ? cell->text() : QString());
    checking_ = false;
}

bool TKeyList::ValidateCell(int row, int column, const QString&, const QString& text) {
    // Only the code column has a rule here: an empty code passes, "0A" passes, "1A" is refused and
    // cleared.
    if (column != kCodeColumn || text.isEmpty() || text.at(0) == QLatin1Char('0'))
        return true;
    ShowDallasTypeMessage();
    if (QTableWidgetItem* cell = item(row, column))
        cell->setText(QString());
    // NoteEdited reported the typed text; the clearing is a further change.
    emit KeyListEdited();
    return false;
}

void TKeyList::keyPressEvent(QKeyEvent* event) {
    // Page switching keys belong to the page control around the list.
    if (IsCycleKey(event)) {
        // Ignored, so that Qt passes the key on to the parent widget.
        event->ignore();
        return;
    }
    // Typing that reaches the list while a cell is being edited belongs to that cell's
    // editor (a key the editor does not take comes back here: no second forward).
    // Return has been through the editor's delegate already: sent again, a second commit
    // would come for an editor that is gone by then.
    if (state() == QAbstractItemView::EditingState && !forwarding_ && !event->text().isEmpty() &&
        !EndsAnEdit(event)) {
        if (QWidget* editor = indexWidget(currentIndex())) {
            forwarding_ = true;
            QCoreApplication::sendEvent(editor, event);
            forwarding_ = false;
            return;
        }
    }
    QTableWidget::keyPressEvent(event);
}

} // namespace zorkan
