#pragma once
// The plain controls of a page bound to the rows of a field table by object name: one
// object shows them from the record, stores them back, cleans them up from the rows'
// defaults and declares their description rows. A page creates one per table
// (TProgramPage::BindFields) and calls Show and Store where it shows and stores.

#include "core/uFieldTable.h"
#include "core/uPanelTypes.h"

#include <vector>

class QAbstractButton;
class QComboBox;
class QLineEdit;
class QWidget;

namespace zorkan {

class TDecimalField;
class TListSelector;
class TProgramPage;
class TumNumberEdit;

class TBoundFields {
public:
    struct TBinding {
        const TField* field;
        QWidget* control;
        QAbstractButton* button = nullptr; // Check, Radio
        QAbstractButton* off = nullptr;    // Check on a radio pair
        QComboBox* combo = nullptr;        // Choice
        TumNumberEdit* number = nullptr;   // Number on a number edit
        QLineEdit* edit = nullptr;         // Number on a plain line edit
        TDecimalField* decimal = nullptr;  // Decimal
    };

    // Binds each row whose control is among the children of `widget`; a row whose control
    // is not there (the variant dropped it) is skipped. A control of the wrong kind is not
    // bound and warned about. Declares each bound control's row on `page` in table order,
    // under `list` for the fields of a list's item.
    TBoundFields(TProgramPage& page, QWidget* widget, const TFieldSet& set,
                 TListSelector* list = nullptr);

    // Record (for item fields: item `item` of the record) to controls and back. Only a
    // row's mask bits are stored; a radio group with none checked, a combo with no
    // selection keep their bits; an empty number box is stored (and shown) as 0; a decimal
    // box stores as TDecimalField does (a byte it could not show is kept).
    void Show(TConstRecordSpan record, int item = 0) const;
    void Store(TRecordSpan record, int item = 0) const;
    // Every bound row's bits := its default, in every item of the set (rows not cleanedUp
    // are left).
    void CleanUp(TRecordSpan record) const;

    const TFieldSet& Set() const { return set_; }
    const std::vector<TBinding>& Bindings() const { return bound_; }
    // The bound control of a row named `control`, else nullptr.
    QWidget* Control(const char* control) const;

private:
    TFieldSet set_;
    std::vector<TBinding> bound_;
};

} // namespace zorkan
