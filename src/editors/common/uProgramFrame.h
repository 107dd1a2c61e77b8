#pragma once
// The frame every programming window derives from: modal tool window, the page
// control whose change the leaving page can refuse, the five bottom buttons, save,
// load, write, clean-up, the key-check timer and the key-list popup menu.
// A device window supplies its pages as a table of page objects.

#include "core/uPanelTypes.h"
#include "editors/common/uEditGuard.h"
#include "editors/common/uProgramHost.h"
#include "editors/common/uProgramPage.h"

#include <QDialog>
#include <QList>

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
class TPageControl;

class TProgramFrame : public QDialog {
    Q_OBJECT
public:
    ~TProgramFrame() override;

    TPageControl* PageControl() const { return pages_; }
    // The panel type whose record the window edits (its pages' clean-ups take its new record).
    int PanelTypeCode() const { return context_.panelTypeCode; }
    // The page objects in page order.
    int PageCount() const { return static_cast<int>(table_.size()); }
    TProgramPage* Page(int index) const;
    // Key list of the active page when it is a key page, else nullptr.
    TKeyList* ActiveKeyList() const;
    bool IsKeyPage(int index) const { return KeyListOfPage(index) != nullptr; }
    TKeyList* KeyListOfPage(int index) const;

    // The derived window's form is set up on this widget, above the button row.
    QWidget* Content() const { return content_; }

    // The key-list popup menu's clearing item (the eight-loop windows rename it).
    QAction* ClearKeyListAction() const { return clearKeyListAction_; }

    // The line under the pages: what the last read, write, save or load did, and when.
    QString StatusText() const;
    // The status line's note that said "pending" says what became of it.
    void ReplaceNote(const QString& pending, const TRecordNote& note);

    // The questions on close and before a write; they ask once the window uses the host's
    // description.
    TEditGuard& EditGuard() { return guard_; }
    // The questions and "Печать…" (Ctrl+P) reach the record's description through the
    // host; until then (a stand-in window) the window asks nothing and prints nothing.
    void UseHostDescription();
    // "&Сохранить" as a step of another command: true when the file was written.
    bool SaveConfiguration();
    // Ctrl+S: straight into the window's file (opened, loaded or saved) with a word in
    // the status line; "&Сохранить" when the window has none.
    bool SaveToWindowFile();
    // The configuration file the window works on; empty when it has none.
    const QString& FilePath() const { return filePath_; }
    // The main window took up the line again ("Переподключить"): the panel may be another
    // one, and the status line says what the line answers.
    void LineTakenUp(const QString& lineText);

public slots:
    void btnSaveConfigClick();
    void btnLoadConfigClick();
    void btnWriteConfigClick();
    void btnCleanUpClick();
    void btnPrintClick();
    void SaveKeyListInFileClick();
    void LoadKeyListFromFileClick();
    void ClearKeyListClick();
    // "Зак&рыть", Esc and the title bar's close box: the active page is left as on a page
    // change, and unsaved changes are asked about; then the key-check timer stops.
    void reject() override;

protected:
    // The pages' context holds the panel type the clean-up takes its new record from.
    TProgramFrame(IProgramHost& host, int panelTypeCode, QWidget* parent = nullptr);

    // What the derived window's pages share; pass it to them as they are made.
    TPageContext& PageContext() { return context_; }

    // Call at the end of the derived constructor, after setupUi(Content()), with the
    // window's pages in page order: a page whose widget is on no tab yet gets a tab of its
    // caption. Binds the page control, attaches the key-list menu, opens page 0 and runs
    // ShowAllPages. The buttons exist from the constructor on.
    void InitFrame(TPageControl* pages, TPageTable table);

    // Every page's show in page order, the guard held.
    void ShowAllPages();
    // A key list was loaded from a file (the six-byte variant loads texts only).
    virtual void KeyListLoadedFromFile(TKeyList* list);
    // The window was shown or became the active window (captions that name a variant).
    virtual void FormActivate();

    IProgramHost& Host() const { return host_; }
    TRecordSpan Record() const;

    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void done(int result) override;
    void changeEvent(QEvent* event) override;

private:
    bool LeavePage(int index);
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
    // The Part's caption, then " — <file name>" while the window has a file.
    void ShowFileInCaption();
    // A file now holds the record: caption, the host's recent files, the close question.
    void FileKept(const QString& path);
    bool CloseAllowed();
    // The page check before a save; a refusal's box names the field and the page.
    bool LeavePageForSave();
    QString SaveRefusalNote() const;
    // The one place a save of the configuration file succeeded.
    void ConfigSaved(const QString& path, bool withMessage = true);
    void AttachKeyListMenu(QWidget* widget);
    // First show: the size the window last had for its panel type, centred over the main
    // window, inside the screen (pages larger than the screen have opened it maximized).
    void PlaceOnFirstShow();
    QString SizeSettingName() const;

    IProgramHost& host_;
    QScrollArea* scroll_ = nullptr;
    QWidget* content_ = nullptr;
    QHBoxLayout* buttons_ = nullptr;
    QLabel* status_ = nullptr;
    TPageControl* pages_ = nullptr;
    TPageContext context_;
    TPageTable table_;
    QMenu* keyListMenu_ = nullptr;
    QAction* clearKeyListAction_ = nullptr;
    QPushButton* btnSaveConfig_ = nullptr;
    QPushButton* btnLoadConfig_ = nullptr;
    QPushButton* btnWriteConfig_ = nullptr;
    QPushButton* btnCleanUp_ = nullptr;
    QPushButton* btnPrint_ = nullptr;
    QPushButton* btnClose_ = nullptr;
    // The configuration file opened, loaded or last saved in this window.
    QString filePath_;
    QString captionSuffix_;
    TPrintRoutine printRoutine_;
    TEditGuard guard_;
    bool placed_ = false;
};

} // namespace zorkan
