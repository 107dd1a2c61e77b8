#pragma once
// The one page type of every programming window: an object that shows its part of the
// record, stores it when the page is left and cleans it up. A window hands the frame a
// table of these in page order; the frame walks it for showing, the page change,
// "Очис&тить" and the key-list commands.

#include "core/uFieldTable.h"
#include "core/uKeyListLayout.h"
#include "core/uPanelTypes.h"
#include "editors/common/uBoundFields.h"
#include "editors/common/uCleanUp.h"
#include "editors/common/uCouplingGuard.h"
#include "editors/common/uListSelector.h"

#include <QString>
#include <array>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <utility>
#include <vector>

class QListWidget;
class QWidget;

namespace zorkan {

class TKeyList;

// A setting the description lists: the shown value of control, named
// "page › [item ›] group › label". A row of a list's item names the item shown.
struct TDeclaredRow {
    QWidget* control = nullptr;
    QString group;
    QString label;
    TListSelector* list = nullptr; // the list whose item the control shows; nullptr: the page's own
};

// What every page of one window shares.
struct TPageContext {
    std::function<TRecordSpan()> record;
    int panelTypeCode = -1;
    // Held while pages are filled or cleaned up: couplings act on the user's changes only.
    TCouplingGuard guard;
    // The window's widget, parent of the pages' message boxes.
    QWidget* window = nullptr;
};

class TProgramPage {
public:
    explicit TProgramPage(TPageContext& context) : context_(context) {}
    virtual ~TProgramPage();
    TProgramPage(const TProgramPage&) = delete;
    TProgramPage& operator=(const TProgramPage&) = delete;

    // The page's tab, or a widget on a tab of the window's form.
    virtual QWidget* Widget() = 0;
    // Caption of a tab the frame adds; a page of a form keeps the form's.
    virtual QString Caption() const { return {}; }
    // This page's step of ShowAllPages. Default: the fields, then every list to its
    // first item (Shown := 0, shown).
    virtual void ShowPage();
    // Checks, then stores; false refuses the page change (the page and record stay).
    // Default: the fields, then every list stores its shown item and remembers the
    // selected one.
    virtual bool LeavePage();
    // "Очис&тить" on this page. Default: the page's bytes from a new record, then the show.
    virtual void CleanUpPage();
    // The key list of a key page, else nullptr.
    virtual TKeyList* KeyList() const { return nullptr; }
    // Key pages that offer the key-list file menu.
    virtual bool WithKeyListMenu() const { return false; }
    // A setting of the description (bound fields declare theirs when bound; pages declare their
    // other controls).
    void DeclareRow(QWidget* control, QString label, QString group = {},
                    TListSelector* list = nullptr) {
        rows_.push_back({control, std::move(group), std::move(label), list});
    }
    // The settings the page declares, in declaration order.
    const std::vector<TDeclaredRow>& DeclaredRows() const { return rows_; }
    // A declared row whose box or label the page retitles with what it shows (the shown
    // item, a value) is renamed with it, so that the row reads as the window does.
    void RenameRow(const QWidget* control, const QString& group, const QString& label) {
        for (TDeclaredRow& row : rows_)
            if (row.control == control) {
                row.group = group;
                row.label = label;
            }
    }
    // The page's bound field tables, in binding order.
    const std::vector<std::unique_ptr<TBoundFields>>& BoundFields() const { return bound_; }
    // The bytes and bits the page's clean-up takes (besides any special code of the page).
    std::span<const TCleanUpBytes> CleanUpTable() const { return cleanUp_; }

protected:
    // The page's own fields, beside its lists.
    virtual void ShowFields() {}
    virtual void StoreFields() {}

    TRecordSpan Record() const { return context_.record(); }
    int PanelTypeCode() const { return context_.panelTypeCode; }
    TCouplingGuard& Guard() const { return context_.guard; }
    QWidget* Window() const { return context_.window; }

    // A list that shows one item at a time; the page shows and leaves it.
    TListSelector* AddList(QListWidget* list, TListSelector::TItemAction store,
                           TListSelector::TItemAction show);
    // Binds the plain controls among widget's children to the set's rows and declares their
    // rows (under `list` for an item's fields). The page shows and stores them itself
    // (Show, Store); CopyCleanUpBytes cleans them up.
    TBoundFields& BindFields(QWidget* widget, const TFieldSet& set, TListSelector* list = nullptr);
    // The bytes (or bits) that clean-up takes from a new record of the panel type.
    void SetCleanUpBytes(std::vector<TCleanUpBytes> rows) { cleanUp_ = std::move(rows); }
    // Those bytes, then every bound field from its row's default.
    void CopyCleanUpBytes() const;
    // Bytes first..last of the record := those of a fresh new record.
    void CopyDefaults(std::size_t first, std::size_t last) const;

private:
    TPageContext& context_;
    std::vector<TListSelector*> lists_;
    std::vector<TCleanUpBytes> cleanUp_;
    std::vector<TDeclaredRow> rows_;
    std::vector<std::unique_ptr<TBoundFields>> bound_;
};

// A key page: the frame's key-list commands act on its list. Shows by filling the list,
// leaves by the page check and storing, cleans up by clearing the list.
class TKeyListPage : public TProgramPage {
public:
    TKeyListPage(TPageContext& context, QWidget* widget, TKeyList* list, bool withMenu,
                 QString caption = {});

    QWidget* Widget() override { return widget_; }
    QString Caption() const override { return caption_; }
    void ShowPage() override;
    bool LeavePage() override;
    void CleanUpPage() override;
    TKeyList* KeyList() const override { return list_; }
    bool WithKeyListMenu() const override { return withMenu_; }

private:
    QWidget* widget_;
    TKeyList* list_;
    bool withMenu_;
    QString caption_;
};

using TPageTable = std::vector<std::unique_ptr<TProgramPage>>;

// The owner, response-team and technician key pages of a form, configured from the record
// layout's table; the last two offer the key-list file menu.
void AddKeyListPages(TPageTable& table, TPageContext& context,
                     const std::array<TKeyList*, 3>& lists,
                     std::span<const TKeyListLayout, 3> layouts);

} // namespace zorkan
