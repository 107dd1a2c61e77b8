#pragma once
// One key-list component, configured per list: the code column, its entry filter
// and cell check, filling from and storing into the record, the page check, and
// the 128-byte key-list file image.

#include "core/uPanelTypes.h"

#include <QByteArray>
#include <QString>
#include <QTableWidget>

namespace zorkan {

struct TKeyListConfig {
    int rows = 0;
    QString namePrefix;    // "Ключ \"Хозяин\" №"
    int firstNumber = 1;   // number of the first row's name (0 or 1)
    int recordOffset = 0;  // first byte of the list's area in the record
    int slotSize = 8;      // 8 (slot with family code) or 6 (the six-byte area)
    bool numberMode = false; // eight-loop filter: texts not starting with "0" take up to 7 digits
    int extraColumns = 0;  // further editable columns (the three-column owner grid)
};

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

    // The 128-byte file image of the list, and loading one (see the .cpp for the
    // six-byte variant, which works on the texts).
    QByteArray KeyListFileImage(TConstRecordSpan record) const;
    void LoadKeyListFileImage(const QByteArray& image, TRecordSpan record);

    // Code column (column 1) of a row.
    QString CodeText(int row) const;
    void SetCodeText(int row, const QString& text);
    int CurrentKeyRow() const;

signals:
    // A code cell was edited by the user or the key reader.
    void KeyListEdited();

private:
    TKeyListConfig config_;
};

// Text <-> slot conversions, shared with tests and other windows.
QString SlotToKeyText(TConstRecordSpan slot8);   // "" for an all-zero slot
void KeyTextToSlot(const QString& text, TRecordSpan slot8);
QString LastaAreaToKeyText(TConstRecordSpan area6); // "" for 00.. and FF..; else 12 chars + "01"
void KeyTextToLastaArea(const QString& text, TRecordSpan area6);

} // namespace zorkan
