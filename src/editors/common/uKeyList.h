#pragma once
// One key-list component, configured per list: the code column, its entry filter
// and cell check, filling from and storing into the record, the page check, and
// loading and saving through the key-list file format. The bytes are the list's
// codec's business (core/uKeyListCodec.h); the list holds only texts.

#include "core/uKeyListCodec.h"
#include "core/uKeyListLayout.h"
#include "core/uPanelTypes.h"

#include <QByteArray>
#include <QString>
#include <QTableWidget>

namespace zorkan {

struct TKeyListConfig {
    int rows = 0;
    QString namePrefix;                          // "Ключ \"Хозяин\" №"
    int firstNumber = 1;                         // number of the first row's name (0 or 1)
    int recordOffset = 0;                        // first byte of the list's area in the record
    const TKeyListCodec* codec = &kKeySlotCodec; // how a row sits in its slot
    bool numberMode = false; // eight-loop filter: texts not starting with "0" take up to 7 digits
    int extraColumns = 0;    // further editable columns (the owner grid's PIN column)
    bool cellCheck = true;   // leaving an edited code cell refuses texts not starting with "0"
};

// The configuration of a list from its record layout's table row.
TKeyListConfig KeyListConfigOf(const TKeyListLayout& layout);

class TKeyList : public QTableWidget {
    Q_OBJECT
public:
    explicit TKeyList(QWidget* parent = nullptr);

    void Configure(const TKeyListConfig& config);
    const TKeyListConfig& Config() const { return config_; }

    // Record area <-> rows.
    void FillKeyList(TConstRecordSpan record);
    void StoreKeyList(TRecordSpan record) const;
    // Page check: empties rows not starting with "0" silently; refuses (message, row
    // selected) a row starting with "0" that is shorter than 14 characters.
    bool CheckKeyList();
    // Zeroes the area and refills the list.
    void ClearKeyList(TRecordSpan record);

    // The key-list file (core/uKeyListFile.h) of the list, and loading one; the six-byte
    // variant works on the texts.
    QByteArray KeyListFileImage(TConstRecordSpan record) const;
    void LoadKeyListFileImage(const QByteArray& image, TRecordSpan record);

    // Code column (column 1) of a row.
    QString CodeText(int row) const;
    void SetCodeText(int row, const QString& text);
    int CurrentKeyRow() const;
    // A code from the adapter's key reader: into the code column of the current row.
    // A list that keeps more than the code per row (PIN codes) overrides this.
    virtual void TakeReaderCode(const QString& code);

    // Commits a cell being edited (running the cell check), so that the page check and
    // the store see what the user typed.
    void CommitEdit();

    // Entry filter of the code cells: the character to insert, or a null QChar when the
    // key is dropped. Backspace is not a character and always passes.
    static QChar FilterKeyChar(const QString& cellText, QChar typed, bool numberMode);

signals:
    // A code cell was edited by the user or the key reader.
    void KeyListEdited();

protected:
    // The texts of a row that the codec stores (the code column and, where there is
    // one, the PIN column next to it).
    virtual TKeyRowTexts RowTexts(int row) const;
    // Closes the cell's editor, if open, without taking its text.
    void DropEditor(int row, int column);
    // Code column := code, further columns emptied.
    void SetRowCells(int row, const QString& code);
    // The cell check on leaving an edited cell (`before` is its text when the edit
    // began); true when the text stays.
    virtual bool ValidateCell(int row, int column, const QString& before, const QString& text);
    // One row of the page check; false stops the walk, the row refused and selected.
    virtual bool CheckRow(int row);
    // The length rule of a key code: false, after the message, for a short one.
    bool CheckCodeLength(int row, const QString& code);
    // The message for a code that does not begin with "0".
    void ShowDallasTypeMessage();
    // Shows the error and makes the cell current.
    void RefuseRow(int row, int column, const QString& message);

    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;
    bool focusNextPrevChild(bool next) override;
    // Whether Tab (next) or Shift+Tab takes the focus out of the list from the current cell.
    bool TabLeaves(bool next);
    void keyPressEvent(QKeyEvent* event) override;

private:
    // Where the list's slots lie in the record.
    TKeyListArea Area() const;
    void FillRow(int row, const TKeyRowTexts& texts);
    void SetRowNames();
    // Called by the code delegate when an edit changed a cell.
    void NoteEdited(int row, int column, const QString& before);
    void RunPendingCheck();
    friend class TKeyCodeDelegate;

    TKeyListConfig config_;
    // Cell whose edited text awaits the cell check once its editor is closed.
    int pendingRow_ = -1;
    int pendingColumn_ = -1;
    QString pendingBefore_;
    bool checking_ = false;
    bool forwarding_ = false;
};

} // namespace zorkan
