#pragma once
// The frame every programming window derives from: modal tool window, the page
// control whose change the leaving page can refuse, the five bottom buttons, save,
// load, write, clean-up, the key-check timer and the key-list popup menu.
// A device window supplies its pages.

#include "core/uKeyListLayout.h"
#include "core/uPanelTypes.h"

#include <QDialog>
#include <QList>
#include <QMap>
#include <array>
#include <functional>
#include <map>
#include <span>
#include <vector>

class QAction;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QMenu;
class QScrollArea;

namespace zorkan {

class IProgramHost;
struct TRecordNote;
class TKeyList;
class TListPage;
class TPageControl;
struct TCleanUpBytes;

class TProgramFrame : public QDialog {
    Q_OBJECT
public:
    TProgramFrame(IProgramHost& host, QWidget* parent = nullptr);
    ~TProgramFrame() override;

    TPageControl* PageControl() const { return pages_; }
    // Key list of the active page when it is a key page, else nullptr.
    TKeyList* ActiveKeyList() const;
    bool IsKeyPage(int index) const { return keyPages_.contains(index); }
    TKeyList* KeyListOfPage(int index) const { return keyPages_.value(index, nullptr); }

    // The derived window's form is set up on this widget, above the button row.
    QWidget* Content() const { return content_; }

    // The key-list popup menu and its clearing item (the eight-loop windows rename it).
    QMenu* KeyListMenu() const { return keyListMenu_; }
    QAction* ClearKeyListAction() const { return clearKeyListAction_; }

    // The line under the pages: what the last write, save or load did.
    QString StatusText() const;

    // The controls of a page that Tab visits, in reading order: its layouts item by item
    // (grids row by row), so the controls of a group stay together.
    static QList<QWidget*> TabStops(QWidget* page);

    // "Печать…" (Ctrl+P): the routine gets the window's record once the page on screen
    // is stored, and the configuration file's name (empty when it came from the panel).
    using TPrintRoutine = std::function<void(TProgramFrame& window, int panelTypeCode,
                                             TConstRecordSpan record, const QString& fileName)>;
    void SetPrintRoutine(TPrintRoutine routine) { printRoutine_ = std::move(routine); }

public slots:
    void btnSaveConfigClick();
    void btnLoadConfigClick();
    void btnWriteConfigClick();
    void btnCleanUpClick();
    void btnPrintClick();
    void SaveKeyListInFileClick();
    void LoadKeyListFromFileClick();
    void ClearKeyListClick();
    // "Зак&рыть" and the title bar's close box: the key-check timer stops, closing is allowed.
    void reject() override;

protected:
    // Call at the end of the derived constructor, after setupUi(Content()) and
    // AddKeyPage: binds the page control, attaches the key-list menu, opens page 0
    // and runs ShowAllPages. The buttons exist from the constructor on.
    void InitFrame(TPageControl* pages);
    // Declares a key page; withPopupMenu attaches the key-list file menu.
    void AddKeyPage(int pageIndex, TKeyList* list, bool withPopupMenu);
    // The owner, response-team and technician key pages from firstPage on, configured
    // from the record layout's table; the last two have the key-list file menu.
    void AddKeyPages(int firstPage, const std::array<TKeyList*, 3>& lists,
                     std::span<const TKeyListLayout, 3> layouts);
    // FillKeyList of every key page.
    void FillKeyPages();

    // A page that is not a key page, for the default ShowAllPages, StorePage and
    // CleanUpPage: its show and store routines (either may be empty) and the item lists
    // it shows one item of at a time.
    struct TPageRoutines {
        std::function<void()> show;
        std::function<void()> store;
        std::vector<TListPage*> lists;
        // Run by the clean-up after the bytes came from the new record, before the show.
        std::function<void()> afterCleanUp;
    };
    void AddPage(int pageIndex, TPageRoutines routines);
    // The clean-up of the pages added with AddPage takes their bytes from a fresh
    // default record of the panel type.
    void SetCleanUp(int panelTypeCode, std::span<const TCleanUpBytes> table);

    // Default: each added page in page order is shown and its lists go to their first
    // item (Shown := 0, shown); then every key list is filled.
    virtual void ShowAllPages();
    // Default: key page -> CheckKeyList then StoreKeyList; other page -> StorePage; true.
    virtual bool LeavePage(int index);
    // Default for an added page: its store, then each list stores its shown item and
    // remembers the selected one.
    virtual void StorePage(int index);
    // Clean-up of a page that is not a key page (key pages are handled here). Default for
    // an added page: the bytes of the clean-up table, afterCleanUp, the show, and its
    // lists to their first item.
    virtual void CleanUpPage(int index);
    // A key list was loaded from a file (the six-byte variant loads texts only).
    virtual void KeyListLoadedFromFile(TKeyList* list);
    // The window was shown or became the active window (captions that name a variant).
    virtual void FormActivate();

    IProgramHost& Host() const { return host_; }
    TRecordSpan Record() const;

    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    bool PageChanging(int current, int next);
    void PageChanged(int index);
    TKeyList* PopupTargetList() const;
    QPushButton* AddButton(const char* name, const QString& caption, const QString& hint);
    // Tab order: the tabs, the active page's controls in reading order, then the buttons.
    void SetTabOrder();
    void FocusFirstControl(int pageIndex);
    void ShowStatus(const QString& text);
    // The text and, after it, what the main window did with the record.
    void ShowStatus(const QString& text, const TRecordNote& note);
    void AttachKeyListMenu(QWidget* widget);

    IProgramHost& host_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QLabel* status_ = nullptr;
    TPageControl* pages_ = nullptr;
    QMap<int, TKeyList*> keyPages_;
    std::map<int, TPageRoutines> plainPages_;
    int cleanUpPanelType_ = -1;
    std::span<const TCleanUpBytes> cleanUpTable_;
    QList<int> popupPages_;
    QMenu* keyListMenu_ = nullptr;
    QAction* clearKeyListAction_ = nullptr;
    QPushButton* btnSaveConfig_ = nullptr;
    QPushButton* btnLoadConfig_ = nullptr;
    QPushButton* btnWriteConfig_ = nullptr;
    QPushButton* btnCleanUp_ = nullptr;
    QPushButton* btnPrint_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    TPrintRoutine printRoutine_;
    // The configuration file opened, loaded or last saved in this window.
    QString filePath_;
};

} // namespace zorkan
