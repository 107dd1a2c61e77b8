#include "editors/common/uDecimalField.h"

#include "controls/umEdit.h"
#include "core/uBytes.h"
#include "core/uPageRules.h"

#include <QLineEdit>

namespace zorkan {

TDecimalField::TDecimalField(QLineEdit* box, std::size_t offset, std::size_t count, TStore form)
    : QObject(box), box_(box), offset_(offset), count_(count), form_(form) {
    // An edit by the user replaces a value the box could not show.
    connect(box_, &QLineEdit::textEdited, this, [this] { unshown_ = false; });
}

void TDecimalField::Show(TConstRecordSpan record) {
    const QString text = QString::fromStdString(DecimalBytesText(record.subspan(offset_, count_)));
    box_->clear();
    box_->setText(text);
    unshown_ = box_->text() != text;
    // The numeric box refused the digits: show nothing rather than a stale value.
    if (unshown_)
        box_->clear();
}

void TDecimalField::Store(TRecordSpan record) {
    // Kept only while the box is still as the show left it, however its text came.
    if (unshown_ && box_->text().isEmpty())
        return;
    if (box_->text().isEmpty() && qobject_cast<TumNumberEdit*>(box_) != nullptr)
        box_->setText(QStringLiteral("0"));
    const std::string text = PadLeftZeros(box_->text().toStdString(), 2 * count_);
    if (!StoreDecimalBytes(text, record.subspan(offset_, count_))) {
        // Letters shown from bytes that are not decimal: those bytes stay as they are.
        Show(record);
        return;
    }
    if (form_ == TStore::ShowsPadded)
        box_->setText(QString::fromStdString(text));
}

void TDecimalField::Clear() {
    box_->clear();
    unshown_ = false;
}

} // namespace zorkan
