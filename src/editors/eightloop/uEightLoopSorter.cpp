/*
 * Edits the agreement table: for each owner key, four card numbers of 0 to 15 packed two to a
 * byte. The list shows a key by unpacking its bytes into the four boxes and stores it by packing
 * them again. Automatic sorting works on the record directly and then shows the first key, so the
 * boxes follow the table.
 */
#include "core/uKeySorter.h"
#include "editors/eightloop/uEightLoopPage.h"
#include "ui_uEightLoopSorter.h"

#include <array>

namespace zorkan {

namespace {

using namespace eightloop;

class TKeySorterPage : public TEightLoopListPage {
public:
    explicit TKeySorterPage(TPageContext& context) : TEightLoopListPage(context) {
        ui_.setupUi(this);
        for (int key = 0; key < kOwnerKeyCount; ++key)
            ui_.lbxMasterKeyList->addItem(
                QStringLiteral("Ключ \"Хозяин\" № %1").arg(key + Info().firstOwnerKeyNumber));
        cards_ = {ui_.cbxCardCode1, ui_.cbxCardCode2, ui_.cbxCardCode3, ui_.cbxCardCode4};
        QStringList numbers;
        // Item n is the hexadecimal digit of n, so a box's index is the card number itself and
        // needs no conversion.
        for (int n = 0; n < 16; ++n)
            numbers << QString::number(n, 16).toUpper();
        for (QComboBox* card : cards_)
            card->addItems(numbers);
        connect(ui_.btnAutoSort, &QPushButton::clicked, this, [this] { btnAutoSortClick(); });
        SetList(
            ui_.lbxMasterKeyList, [this](int key) { StoreKeySorterPage(key); },
            [this](int key) { ShowKeySorterPage(key); }, kAgreementTable,
            kAgreementTable + kAgreementSize * kOwnerKeyCount - 1);
    }

    QString Caption() const override {
        return QStringLiteral("Сортировщик ключей для режима \"Алеся\"");
    }

private:
    std::size_t At(int key) const {
        return kAgreementTable + kAgreementSize * static_cast<std::size_t>(key);
    }

    void ShowKeySorterPage(int key) {
        ui_.gbxAgreement->setTitle(
            QStringLiteral(" Параметры согласования для ключа \"Хозяин\" № %1 ")
                .arg(key + Info().firstOwnerKeyNumber));
        const TRecordSpan record = Record();
        for (std::size_t card = 0; card < cards_.size(); ++card) {
            // Cards 0 and 1 share the key's first byte, 2 and 3 the second; the even card has the
            // low half. A first byte of 0x3A shows A in the first box and 3 in the second.
            const std::uint8_t byte = record[At(key) + card / 2];
            cards_[card]->setCurrentIndex(card % 2 == 0 ? byte & 0x0F : byte >> 4);
        }
    }

    void StoreKeySorterPage(int key) {
        const auto number = [this](std::size_t card) {
            // A box with nothing selected has index -1, which would put unwanted ones into the
            // byte when combined; it is stored as 0.
            return std::max(cards_[card]->currentIndex(), 0);
        };
        const TRecordSpan record = Record();
        record[At(key)] = static_cast<std::uint8_t>(number(0) | number(1) << 4);
        record[At(key) + 1] = static_cast<std::uint8_t>(number(2) | number(3) << 4);
    }

    // The numbers on screen are not stored: the sort overwrites the whole table.
    void btnAutoSortClick() {
        AutoSortKeys(Record(), KeySortRuleOf(Variant()));
        List().ShowFirst();
    }

    Ui::EightLoopSorterPage ui_;
    std::array<QComboBox*, 4> cards_{};
};

} // namespace

std::unique_ptr<TProgramPage> CreateKeySorterPage(TPageContext& context) {
    return std::make_unique<TKeySorterPage>(context);
}

} // namespace zorkan
