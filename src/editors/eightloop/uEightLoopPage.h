#pragma once
// A page of the eight-loop window: an object that shows its part of the record,
// stores it when the page is left and cleans it up. The window walks a table of
// these; the variant decides counts, texts and which controls exist.

#include "core/uEightLoopLayout.h"
#include "core/uPanelTypes.h"
#include "editors/common/uCouplingGuard.h"
#include "editors/common/uListPage.h"

#include <QString>
#include <QWidget>
#include <cstddef>
#include <functional>
#include <memory>

namespace zorkan {

class TKeyList;

// What every page of one window shares.
struct TEightLoopContext {
    std::function<TRecordSpan()> record;
    eightloop::TVariant variant;
    // Held while pages are filled: couplings act on the user's changes only.
    TCouplingGuard guard;
    // The window's widget, parent of the page's message boxes.
    QWidget* window = nullptr;
};

class TEightLoopPage : public QWidget {
    Q_OBJECT
public:
    explicit TEightLoopPage(TEightLoopContext& context, QWidget* parent = nullptr);

    // Tab caption.
    virtual QString Caption() const = 0;
    // This page's step of ShowAllPages (lists to their first item, Shown := 0, show).
    virtual void ShowPage() = 0;
    // Checks, then stores; false refuses the page change (the page and record stay).
    virtual bool LeavePage() = 0;
    // "Очис&тить" on this page.
    virtual void CleanUpPage() = 0;
    // The key list of a key page, else nullptr; the frame checks, stores and clears it.
    virtual TKeyList* KeyList() const { return nullptr; }
    // Key pages that offer the key-list file menu.
    virtual bool WithKeyListMenu() const { return false; }

protected:
    TRecordSpan Record() const { return context_.record(); }
    eightloop::TVariant Variant() const { return context_.variant; }
    const eightloop::TVariantInfo& Info() const { return eightloop::VariantInfo(context_.variant); }
    TCouplingGuard& Guard() const { return context_.guard; }
    QWidget* Window() const { return context_.window; }
    // Bytes first..last of the record := those of a fresh new record of this variant.
    void CopyDefaults(std::size_t first, std::size_t last) const;

private:
    TEightLoopContext& context_;
};

// A page that shows one item of its list at a time (a loop, a zone, a relay, ...):
// showing and leaving go through its TListPage, and "Очис&тить" restores the bytes
// of its record range and shows the first item again.
class TEightLoopListPage : public TEightLoopPage {
public:
    using TEightLoopPage::TEightLoopPage;

    void ShowPage() override { list_->ShowFirst(); }
    bool LeavePage() override {
        list_->Leave();
        return true;
    }
    void CleanUpPage() override {
        CopyDefaults(first_, last_);
        ShowPage();
    }

protected:
    // Once the form is built: the list, its item routines and the bytes first..last
    // that clean-up restores.
    void SetList(QListWidget* list, TListPage::TItemAction store, TListPage::TItemAction show,
                 std::size_t first, std::size_t last) {
        list_ = new TListPage(list, std::move(store), std::move(show), &Guard());
        first_ = first;
        last_ = last;
    }
    TListPage& List() const { return *list_; }

private:
    TListPage* list_ = nullptr;
    std::size_t first_ = 0;
    std::size_t last_ = 0;
};

using TEightLoopPageFactory = std::function<std::unique_ptr<TEightLoopPage>(TEightLoopContext&)>;

// The eleven pages in page-index order.
std::unique_ptr<TEightLoopPage> CreateDevicePage(TEightLoopContext& context);
std::unique_ptr<TEightLoopPage> CreateLoopPage(TEightLoopContext& context);
std::unique_ptr<TEightLoopPage> CreateZonePage(TEightLoopContext& context);
std::unique_ptr<TEightLoopPage> CreateRelayPage(TEightLoopContext& context);
std::unique_ptr<TEightLoopPage> CreateSoundPage(TEightLoopContext& context);
std::unique_ptr<TEightLoopPage> CreateTimePage(TEightLoopContext& context);
std::unique_ptr<TEightLoopPage> CreateKeyZonePage(TEightLoopContext& context);
std::unique_ptr<TEightLoopPage> CreateKeySorterPage(TEightLoopContext& context);
std::unique_ptr<TEightLoopPage> CreateOwnerKeyPage(TEightLoopContext& context);
std::unique_ptr<TEightLoopPage> CreateResponseKeyPage(TEightLoopContext& context);
std::unique_ptr<TEightLoopPage> CreateTechnicianKeyPage(TEightLoopContext& context);

// A page not built yet: a caption and nothing else.
std::unique_ptr<TEightLoopPage> CreatePlaceholderPage(TEightLoopContext& context,
                                                      const QString& caption);

} // namespace zorkan
