#pragma once
// Two-digit decimal bytes in an edit box (access codes, station numbers, times): shown
// as their hex digits and stored digit by digit. A byte that a numeric box refuses
// leaves the box empty, and bytes whose hex digits are letters keep their letters; in
// both cases the store keeps the bytes until the user types a decimal value.

#include "core/uPanelTypes.h"

#include <QObject>
#include <cstddef>

class QLineEdit;

namespace zorkan {

class TDecimalField : public QObject {
    Q_OBJECT
public:
    enum class TStore {
        AsTyped,     // the box keeps the text as typed
        ShowsPadded, // the box shows the stored text with its leading zeros
    };

    TDecimalField(QLineEdit* box, std::size_t offset, std::size_t count,
                  TStore form = TStore::AsTyped);

    void Show(TConstRecordSpan record);
    void Store(TRecordSpan record);
    // An empty box that stores nothing until the user types (a value this mode has not).
    void Clear();

private:
    QLineEdit* box_;
    std::size_t offset_;
    std::size_t count_;
    TStore form_;
    bool unshown_ = false;
};

} // namespace zorkan
