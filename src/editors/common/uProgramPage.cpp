#include "editors/common/uProgramPage.h"

#include "editors/common/uKeyList.h"

namespace zorkan {

TProgramPage::~TProgramPage() = default;

TListSelector* TProgramPage::AddList(QListWidget* list, TListSelector::TItemAction store,
                                     TListSelector::TItemAction show) {
    lists_.push_back(new TListSelector(list, std::move(store), std::move(show), &Guard()));
    return lists_.back();
}

void TProgramPage::ShowPage() {
    ShowFields();
    for (TListSelector* list : lists_)
        list->ShowFirst();
}

bool TProgramPage::LeavePage() {
    StoreFields();
    for (TListSelector* list : lists_)
        list->Leave();
    return true;
}

void TProgramPage::CleanUpPage() {
    // The record must change before the show, or the controls would be refilled with the old
    // values.
    CopyCleanUpBytes();
    ShowPage();
}

TBoundFields& TProgramPage::BindFields(QWidget* widget, const TFieldSet& set, TListSelector* list) {
    bound_.push_back(std::make_unique<TBoundFields>(*this, widget, set, list));
    return *bound_.back();
}

void TProgramPage::CopyCleanUpBytes() const {
    CleanUpFromNewRecord(PanelTypeCode(), Record(), cleanUp_);
    for (const auto& fields : bound_)
        fields->CleanUp(Record());
}

void TProgramPage::CopyDefaults(std::size_t first, std::size_t last) const {
    CopyFromNewRecord(PanelTypeCode(), Record(), first, last);
}

TKeyListPage::TKeyListPage(TPageContext& context, QWidget* widget, TKeyList* list, bool withMenu,
                           QString caption)
    : TProgramPage(context), widget_(widget), list_(list), withMenu_(withMenu),
      caption_(std::move(caption)) {}

void TKeyListPage::ShowPage() {
    list_->FillKeyList(Record());
}

bool TKeyListPage::LeavePage() {
    // The check comes before the store, so a refused page leaves the record untouched.
    if (!list_->CheckKeyList())
        return false;
    list_->StoreKeyList(Record());
    return true;
}

void TKeyListPage::CleanUpPage() {
    list_->ClearKeyList(Record());
}

void AddKeyListPages(TPageTable& table, TPageContext& context,
                     const std::array<TKeyList*, 3>& lists,
                     std::span<const TKeyListLayout, 3> layouts) {
    for (std::size_t i = 0; i < lists.size(); ++i) {
        lists[i]->Configure(KeyListConfigOf(layouts[i]));
        // The list serves as its own page widget; index 0 gets no menu, 1 and 2 do.
        table.push_back(std::make_unique<TKeyListPage>(context, lists[i], lists[i], i > 0));
    }
}

} // namespace zorkan
