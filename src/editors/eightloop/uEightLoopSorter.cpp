/*
 * Edits the card numbers of one owner key at a time, through drop-down lists bound to the
 * agreement table. The list selector calls ShowKeySorterPage and StoreKeySorterPage with the key's
 * row; the texts add the variant's first key number to that row. The sort button instead has
 * AutoSortKeys rewrite the table and then shows the first key.
 */
#include "core/uKeySorter.h"
#include "editors/eightloop/uEightLoopPage.h"
#include "ui_uEightLoopSorter.h"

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
        QStringList numbers;
        // An item's index equals the number it shows in hexadecimal, so index 10 reads A and 15
        // reads F.
        for (int n = 0; n < 16; ++n)
            numbers << QString::number(n, 16).toUpper();
        for (QComboBox* card :
             {ui_.cbxCardCode1, ui_.cbxCardCode2, ui_.cbxCardCode3, ui_.cbxCardCode4})
            card->addItems(numbers);
        connect(ui_.btnAutoSort, &QPushButton::clicked, this, [this] { btnAutoSortClick(); });
        // Comes before BindFields, because List() needs the pointer stored here. The end of the
        // range is inclusive, hence the - 1.
        SetList(
            ui_.lbxMasterKeyList, [this](int key) { StoreKeySorterPage(key); },
            [this](int key) { ShowKeySorterPage(key); }, kAgreementTable,
            kAgreementTable + kAgreementSize * kOwnerKeyCount - 1);
        cards_ = &BindFields(this, SorterFields(Variant()), &List());
    }

    QString Caption() const override {
        return QStringLiteral("Сортировщик ключей для режима \"Алеся\"");
    }

private:
    void ShowKeySorterPage(int key) {
        ui_.gbxAgreement->setTitle(
            QStringLiteral(" Параметры согласования для ключа \"Хозяин\" № %1 ")
                .arg(key + Info().firstOwnerKeyNumber));
        cards_->Show(Record(), key);
    }

    void StoreKeySorterPage(int key) { cards_->Store(Record(), key); }

    // The numbers on screen are not stored: the sort overwrites the whole table.
    void btnAutoSortClick() {
        AutoSortKeys(Record(), KeySortRuleOf(Variant()));
        // Reloads the boxes from the sorted table; old numbers left on screen could later be
        // stored over it.
        List().ShowFirst();
    }

    Ui::EightLoopSorterPage ui_;
    TBoundFields* cards_ = nullptr;
};

} // namespace

std::unique_ptr<TProgramPage> CreateKeySorterPage(TPageContext& context) {
    return std::make_unique<TKeySorterPage>(context);
}

} // namespace zorkan
