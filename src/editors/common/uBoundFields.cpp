#include "editors/common/uBoundFields.h"

#include "controls/umEdit.h"
#include "editors/common/uDecimalField.h"
#include "editors/common/uProgramPage.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QLineEdit>
#include <QString>
#include <bit>
#include <cstring>

namespace zorkan {

namespace {

unsigned ShiftOf(const TField& field) {
    return field.mask == 0 ? 0 : static_cast<unsigned>(std::countr_zero(field.mask));
}

// The bits a checked box stands for.
std::uint8_t OnBits(const TField& field) {
    return static_cast<std::uint8_t>((field.value != 0 ? field.value : field.mask) & field.mask);
}

std::uint8_t Replace(std::uint8_t byte, const TField& field, unsigned bits) {
    return static_cast<std::uint8_t>((byte & ~field.mask) | (bits & field.mask));
}

template <class T> T* Find(QWidget* widget, const char* name) {
    return widget->findChild<T*>(QString::fromLatin1(name));
}

} // namespace

TBoundFields::TBoundFields(TProgramPage& page, QWidget* widget, const TFieldSet& set,
                           TListSelector* list)
    : set_(set) {
    for (const TField& field : set_.fields) {
        QWidget* control = Find<QWidget>(widget, field.control);
        if (!control)
            continue;
        TBinding binding{&field, control};
        bool fits = false;
        switch (field.kind) {
        case TFieldKind::Check:
        case TFieldKind::Radio:
            binding.button = qobject_cast<QAbstractButton*>(control);
            fits = binding.button != nullptr;
            if (fits && field.offControl) {
                binding.off = Find<QAbstractButton>(widget, field.offControl);
                fits = binding.off != nullptr;
            }
            break;
        case TFieldKind::Choice:
            binding.combo = qobject_cast<QComboBox*>(control);
            fits = binding.combo != nullptr;
            break;
        case TFieldKind::Number:
            binding.number = qobject_cast<TumNumberEdit*>(control);
            binding.edit = binding.number ? nullptr : qobject_cast<QLineEdit*>(control);
            fits = binding.number != nullptr || binding.edit != nullptr;
            break;
        case TFieldKind::Decimal:
            if (auto* box = qobject_cast<QLineEdit*>(control); box && field.mask == 0xFF)
                binding.decimal = new TDecimalField(box, 0, 1);
            fits = binding.decimal != nullptr;
            break;
        }
        if (!fits) {
            qWarning("Field %s: the control does not fit the field's kind", field.control);
            continue;
        }
        bound_.push_back(binding);
        const QString label = QString::fromUtf8(field.label);
        const QString group = QString::fromUtf8(field.group);
        page.DeclareRow(control, label, group, list);
        if (binding.off)
            page.DeclareRow(binding.off, label, group, list);
    }
}

void TBoundFields::Show(TConstRecordSpan record, int item) const {
    for (const TBinding& b : bound_) {
        const TField& field = *b.field;
        const std::size_t at = set_.ByteOf(field, item);
        if (at >= record.size())
            continue;
        const unsigned bits = record[at] & field.mask;
        switch (field.kind) {
        case TFieldKind::Check:
            if (bits != OnBits(field) && b.off)
                b.off->setChecked(true);
            else
                b.button->setChecked(bits == OnBits(field));
            break;
        case TFieldKind::Radio:
            // The other buttons of the group follow; no match leaves the group as it is.
            if (bits == (field.value & field.mask))
                b.button->setChecked(true);
            break;
        case TFieldKind::Choice:
            b.combo->setCurrentIndex(static_cast<int>(bits >> ShiftOf(field)));
            break;
        case TFieldKind::Number:
            if (b.number)
                b.number->SetValue(static_cast<int>(bits >> ShiftOf(field)));
            else
                b.edit->setText(QString::number(bits >> ShiftOf(field)));
            break;
        case TFieldKind::Decimal:
            b.decimal->Show(record.subspan(at, 1));
            break;
        }
    }
}

void TBoundFields::Store(TRecordSpan record, int item) const {
    for (const TBinding& b : bound_) {
        const TField& field = *b.field;
        const std::size_t at = set_.ByteOf(field, item);
        if (at >= record.size())
            continue;
        std::uint8_t& byte = record[at];
        switch (field.kind) {
        case TFieldKind::Check:
            byte = Replace(byte, field, b.button->isChecked() ? OnBits(field) : 0u);
            break;
        case TFieldKind::Radio:
            if (b.button->isChecked())
                byte = Replace(byte, field, field.value);
            break;
        case TFieldKind::Choice:
            if (const int index = b.combo->currentIndex(); index >= 0)
                byte = Replace(byte, field, static_cast<unsigned>(index) << ShiftOf(field));
            break;
        case TFieldKind::Number: {
            QLineEdit* box = b.number ? b.number : b.edit;
            if (box->text().isEmpty())
                box->setText(QStringLiteral("0"));
            // A plain box's text that is no number reads as 0; its page checks the range.
            const int number = b.number ? b.number->Value() : box->text().toInt();
            byte = Replace(byte, field, static_cast<unsigned>(number) << ShiftOf(field));
            break;
        }
        case TFieldKind::Decimal:
            b.decimal->Store(record.subspan(at, 1));
            break;
        }
    }
}

void TBoundFields::CleanUp(TRecordSpan record) const {
    for (int item = 0; item < set_.items; ++item)
        for (const TBinding& b : bound_) {
            const std::size_t at = set_.ByteOf(*b.field, item);
            if (b.field->cleanedUp && at < record.size())
                record[at] = Replace(record[at], *b.field, b.field->defaultValue);
        }
}

QWidget* TBoundFields::Control(const char* control) const {
    for (const TBinding& b : bound_)
        if (std::strcmp(b.field->control, control) == 0)
            return b.control;
    return nullptr;
}

} // namespace zorkan
