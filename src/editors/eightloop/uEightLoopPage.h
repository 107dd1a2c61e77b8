#pragma once
// A page of the eight-loop window: a page object that is its own tab. The window hands
// the frame a table of these; the variant decides counts, texts and which controls exist.

#include "core/uEightLoopLayout.h"
#include "core/uPanelTypes.h"
#include "editors/common/uProgramPage.h"

#include <QString>
#include <QWidget>
#include <cstddef>
#include <memory>

namespace zorkan {

class TEightLoopPage : public QWidget, public TProgramPage {
    Q_OBJECT
public:
    explicit TEightLoopPage(TPageContext& context, QWidget* parent = nullptr)
        : QWidget(parent), TProgramPage(context) {}

    QWidget* Widget() override { return this; }

protected:
    eightloop::TVariant Variant() const { return *eightloop::VariantOfPanelType(PanelTypeCode()); }
    const eightloop::TVariantInfo& Info() const { return eightloop::VariantInfo(Variant()); }
};

// A page that shows one item of its list at a time (a loop, a zone, a relay, ...):
// showing and leaving go through its TListSelector, and "Очис&тить" restores the bytes
// of its record range and shows the first item again.
class TEightLoopListPage : public TEightLoopPage {
public:
    using TEightLoopPage::TEightLoopPage;

protected:
    // Once the form is built: the list, its item routines and the bytes first..last
    // that clean-up restores.
    void SetList(QListWidget* list, TListSelector::TItemAction store,
                 TListSelector::TItemAction show, std::size_t first, std::size_t last) {
        list_ = AddList(list, std::move(store), std::move(show));
        SetCleanUpBytes({{first, last}});
    }
    TListSelector& List() const { return *list_; }

private:
    TListSelector* list_ = nullptr;
};

// The eleven pages in page-index order.
std::unique_ptr<TProgramPage> CreateDevicePage(TPageContext& context);
std::unique_ptr<TProgramPage> CreateLoopPage(TPageContext& context);
std::unique_ptr<TProgramPage> CreateZonePage(TPageContext& context);
std::unique_ptr<TProgramPage> CreateRelayPage(TPageContext& context);
std::unique_ptr<TProgramPage> CreateSoundPage(TPageContext& context);
std::unique_ptr<TProgramPage> CreateTimePage(TPageContext& context);
std::unique_ptr<TProgramPage> CreateKeyZonePage(TPageContext& context);
std::unique_ptr<TProgramPage> CreateKeySorterPage(TPageContext& context);
std::unique_ptr<TProgramPage> CreateOwnerKeyPage(TPageContext& context);
std::unique_ptr<TProgramPage> CreateResponseKeyPage(TPageContext& context);
std::unique_ptr<TProgramPage> CreateTechnicianKeyPage(TPageContext& context);

} // namespace zorkan
