#include "editors/common/uProgramFrame.h"

#include "editors/common/uDescription.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uProgramHost.h"
#include "editors/common/uScreenFit.h"
#include "editors/common/uTabOrder.h"
#include "platform/system/uFileIO.h"
#include "platform/system/uSettings.h"
#include "platform/widgets/uFileDialogs.h"
#include "platform/widgets/uMessages.h"
#include "platform/widgets/uPageControl.h"
#include "storage/commands/uFileCommands.h"
#include "storage/files/uConfigStore.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollArea>
#include <QShortcut>
#include <QShowEvent>
#include <QTabBar>
#include <QTableWidget>
#include <QTime>
#include <QVBoxLayout>

#include <algorithm>

namespace zorkan {

namespace {

const QString kErrorCaption = QStringLiteral("Ошибка");
const QString kInfoCaption = QStringLiteral("Информация");

// "<what> в HH:mm:ss": the status line says when.
QString TimedText(const QString& what) {
    return QStringLiteral("%1 в %2").arg(what,
                                         QTime::currentTime().toString(QStringLiteral("HH:mm:ss")));
}

void ShowError(const QString& text, QWidget* parent) {
    ShowMessageBox(text, kErrorCaption, TMsgIcon::Error, parent);
}

} // namespace

TProgramFrame::TProgramFrame(IProgramHost& host, int panelTypeCode, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      host_(host) {
    context_.record = [this] { return Record(); };
    context_.panelTypeCode = panelTypeCode;
    context_.window = this;
    setModal(true);
    setSizeGripEnabled(false);

    // The pages scroll rather than push the window off a small screen.
    scroll_ = new QScrollArea(this);
    scroll_->setFrameShape(QFrame::NoFrame);
    // Not a stop of its own: Tab goes from the pages' controls straight to the buttons.
    scroll_->setFocusPolicy(Qt::NoFocus);
    scroll_->setWidgetResizable(true);
    content_ = new QWidget;
    content_->setObjectName(QStringLiteral("frameContent"));
    scroll_->setWidget(content_);

    auto* buttons = new QHBoxLayout;
    btnSaveConfig_ = AddButton("btnSaveConfig", QStringLiteral("&Сохранить"),
                               QStringLiteral("Сохранить конфигурацию в файл"));
    btnLoadConfig_ = AddButton("btnLoadConfig", QStringLiteral("&Загрузить"),
                               QStringLiteral("Загрузить конфигурацию из файла"));
    btnWriteConfig_ = AddButton("btnWriteConfig", QStringLiteral("За&писать"),
                                QStringLiteral("Записать конфигурацию в прибор"));
    btnCleanUp_ = AddButton("btnCleanUp", QStringLiteral("Очис&тить"),
                            QStringLiteral("Очистка параметров текущей программной страницы"));
    btnPrint_ = AddButton("btnPrint", QStringLiteral("Печать…"),
                          QStringLiteral("Просмотр и печать конфигурации (Ctrl+P)"));
    btnPrint_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    btnClose_ = AddButton("btnClose", QStringLiteral("Зак&рыть"),
                          QStringLiteral("Закрытие режима программирования"));
    for (QPushButton* button : {btnSaveConfig_, btnLoadConfig_, btnWriteConfig_, btnCleanUp_})
        buttons->addWidget(button);
    buttons->addStretch(1);
    buttons->addWidget(btnPrint_);
    buttons->addWidget(btnClose_);

    status_ = new QLabel(this);
    status_->setObjectName(QStringLiteral("lblStatus"));
    status_->setTextFormat(Qt::PlainText);
    // Its line is there from the start: a status never moves the pages.
    status_->setMinimumHeight(status_->fontMetrics().height());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(scroll_, 1);
    layout->addWidget(status_);
    layout->addLayout(buttons);
    buttons_ = buttons;

    connect(btnSaveConfig_, &QPushButton::clicked, this, &TProgramFrame::btnSaveConfigClick);
    connect(btnLoadConfig_, &QPushButton::clicked, this, &TProgramFrame::btnLoadConfigClick);
    connect(btnWriteConfig_, &QPushButton::clicked, this, &TProgramFrame::btnWriteConfigClick);
    connect(btnCleanUp_, &QPushButton::clicked, this, &TProgramFrame::btnCleanUpClick);
    connect(btnPrint_, &QPushButton::clicked, this, &TProgramFrame::btnPrintClick);
    connect(btnClose_, &QPushButton::clicked, this, &TProgramFrame::reject);
    // Beside the button's own Alt mnemonic: Ctrl+S keeps the window's file, "Сохранить
    // как…" always asks.
    auto* saveShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_S), this);
    saveShortcut->setObjectName(QStringLiteral("scSave"));
    connect(saveShortcut, &QShortcut::activated, this, &TProgramFrame::SaveToWindowFile);
    auto* saveAsShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S), this);
    saveAsShortcut->setObjectName(QStringLiteral("scSaveAs"));
    connect(saveAsShortcut, &QShortcut::activated, this, &TProgramFrame::SaveConfiguration);

    keyListMenu_ = new QMenu(this);
    keyListMenu_->setObjectName(QStringLiteral("mnuLoadKeyListFromFile"));
    QAction* save = keyListMenu_->addAction(QStringLiteral("&Сохранить список ключей в файл"));
    save->setObjectName(QStringLiteral("SaveKeyListInFile"));
    QAction* load = keyListMenu_->addAction(QStringLiteral("&Загрузить список ключей из файла"));
    load->setObjectName(QStringLiteral("LoadKeyListFromFile"));
    keyListMenu_->addSeparator();
    clearKeyListAction_ = keyListMenu_->addAction(QStringLiteral("&Очистить список ключей"));
    clearKeyListAction_->setObjectName(QStringLiteral("ClearKeyList"));
    connect(save, &QAction::triggered, this, &TProgramFrame::SaveKeyListInFileClick);
    connect(load, &QAction::triggered, this, &TProgramFrame::LoadKeyListFromFileClick);
    connect(clearKeyListAction_, &QAction::triggered, this, &TProgramFrame::ClearKeyListClick);
}

TProgramFrame::~TProgramFrame() {
    // The pages go before the page control: removing their tabs must not leave or show
    // a page that is already being destroyed.
    if (pages_) {
        // Both are needed: the handler would call LeavePage on the current page, and the signal
        // would run PageChanged, while table_ is being emptied.
        pages_->SetChangingHandler({});
        pages_->blockSignals(true);
    }
    table_.clear();
}

QPushButton* TProgramFrame::AddButton(const char* name, const QString& caption,
                                      const QString& hint) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(QString::fromLatin1(name));
    button->setToolTip(hint);
    button->setStatusTip(hint);
    // Enter in a page's field must not press a button behind the user's back.
    button->setAutoDefault(false);
    button->setDefault(false);
    return button;
}

namespace {

// The tab that is or holds the widget, -1 for none.
int TabOf(const TPageControl* pages, const QWidget* widget) {
    // A page's widget may be the tab itself or lie deeper inside one, so both cases count as a
    // match.
    for (int i = 0; i < pages->count(); ++i)
        if (pages->widget(i) == widget || pages->widget(i)->isAncestorOf(widget))
            return i;
    return -1;
}

} // namespace

void TProgramFrame::InitFrame(TPageControl* pages, TPageTable table) {
    filePath_ = host_.ConfigFilePath();
    // After the first control took the focus: a failed note gives it to the save button.
    const auto showOpeningStatus = qScopeGuard([this] {
        const QString opening = host_.OpeningText();
        ShowStatus(opening.isEmpty() ? QString() : TimedText(opening), host_.OpeningNote());
    });
    ShowFileInCaption();
    guard_.Start(host_.SelectedPanelTypeCode(), Record(), host_.PanelUnknownAtOpening());
    pages_ = pages;
    table_ = std::move(table);
    if (!pages_)
        return;
    for (std::size_t i = 0; i < table_.size(); ++i) {
        QWidget* widget = table_[i]->Widget();
        int index = TabOf(pages_, widget);
        if (index < 0)
            index = pages_->addTab(widget, table_[i]->Caption());
        // The table is in page order: page i is tab i.
        Q_ASSERT(index == static_cast<int>(i));
    }
    // Creation opens page 0 without storing anything and leaves the timer alone.
    if (pages_->count() > 0)
        pages_->setCurrentIndex(0);
    pages_->SetChangingHandler(
        [this](int current, int next) { return PageChanging(current, next); });
    connect(pages_, &QTabWidget::currentChanged, this, &TProgramFrame::PageChanged);
    for (int index = 0; index < PageCount(); ++index) {
        TProgramPage* page = Page(index);
        if (!page->KeyList() || !page->WithKeyListMenu())
            continue;
        if (QWidget* tab = pages_->widget(index))
            AttachKeyListMenu(tab);
        AttachKeyListMenu(page->KeyList());
    }
    ShowAllPages();
    SetTabOrder();
    FocusFirstControl(pages_->currentIndex());
    KeepOnScreen(this, scroll_, pages_);
}

QString TProgramFrame::StatusText() const {
    return status_->text();
}

void TProgramFrame::ShowStatus(const QString& text) {
    status_->setText(text);
}

void TProgramFrame::ShowStatus(const QString& text, const TRecordNote& note) {
    // The comma appears only between two non-empty parts: "a.cfg" and "not recorded" give "a.cfg,
    // not recorded", while an empty note leaves "a.cfg" alone.
    ShowStatus(text.isEmpty() || note.text.isEmpty() ? text + note.text
                                                     : text + QStringLiteral(", ") + note.text);
    // What was not recorded can still be saved: the save button is the one offered.
    if (note.failed) {
        btnSaveConfig_->setDefault(true);
        btnSaveConfig_->setFocus();
    }
}

void TProgramFrame::ReplaceNote(const QString& pending, const TRecordNote& note) {
    const QString text = StatusText();
    if (!text.endsWith(pending))
        return;
    const QString head = text.chopped(pending.size());
    ShowStatus(head.endsWith(QStringLiteral(", ")) ? head.chopped(2) : head, note);
}

void TProgramFrame::ShowFileInCaption() {
    QString caption = windowTitle();
    if (!captionSuffix_.isEmpty() && caption.endsWith(captionSuffix_))
        caption.chop(captionSuffix_.size());
    captionSuffix_ = filePath_.isEmpty()
                         ? QString()
                         : QStringLiteral(" — %1").arg(QFileInfo(filePath_).fileName());
    if (caption + captionSuffix_ != windowTitle())
        setWindowTitle(caption + captionSuffix_);
}

void TProgramFrame::FileKept(const QString& path) {
    filePath_ = path;
    ShowFileInCaption();
    guard_.Kept(Record());
    host_.ConfigFileUsed(path);
}

void TProgramFrame::SetTabOrder() {
    // The arrows that scroll a long row of tabs are for the mouse; the keyboard has the
    // arrow keys on the tabs.
    for (auto* arrow : pages_->tabBar()->findChildren<QAbstractButton*>())
        arrow->setFocusPolicy(Qt::NoFocus);
    // One chain runs from the tab bar through the stops of each page in tab order to the buttons.
    // Pages not on screen are included as well, since Qt passes over hidden widgets when Tab is
    // pressed.
    QList<QWidget*> chain{pages_->tabBar()};
    for (int i = 0; i < pages_->count(); ++i)
        chain += TabStops(pages_->widget(i));
    chain += {btnSaveConfig_, btnLoadConfig_, btnWriteConfig_, btnCleanUp_, btnPrint_, btnClose_};
    // setTabOrder links two neighbours at a time, so the pairs must be set from front to back:
    // A-B, then B-C, then C-D.
    for (int i = 1; i < chain.size(); ++i)
        QWidget::setTabOrder(chain.at(i - 1), chain.at(i));
}

void TProgramFrame::FocusFirstControl(int pageIndex) {
    for (QWidget* stop : TabStops(pages_->widget(pageIndex))) {
        // Visibility is asked relative to the page, because InitFrame may come here before the
        // window is shown, when isVisible() would still be false for every control. If no stop
        // qualifies, the focus stays where it is.
        if (stop->isVisibleTo(pages_->widget(pageIndex)) && stop->isEnabled()) {
            stop->setFocus(Qt::TabFocusReason);
            return;
        }
    }
}

void TProgramFrame::AttachKeyListMenu(QWidget* widget) {
    widget->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(widget, &QWidget::customContextMenuRequested, this, [this, widget](const QPoint& pos) {
        const QPoint global = widget->mapToGlobal(pos);
        keyListMenu_->popup(global);
    });
    if (auto* list = qobject_cast<TKeyList*>(widget)) {
        // A list is a scroll area whose viewport receives the mouse, so the viewport needs the
        // policy too. Its positions are in viewport coordinates and are mapped from there, not
        // from the list.
        list->viewport()->setContextMenuPolicy(Qt::CustomContextMenu);
        connect(list->viewport(), &QWidget::customContextMenuRequested, this,
                [this, list](const QPoint& pos) {
                    keyListMenu_->popup(list->viewport()->mapToGlobal(pos));
                });
    }
}

// Any index outside the table gives null, including the -1 that a page control without a current
// tab reports; callers test for that.
TProgramPage* TProgramFrame::Page(int index) const {
    return index >= 0 && index < PageCount() ? table_[static_cast<std::size_t>(index)].get()
                                             : nullptr;
}

TKeyList* TProgramFrame::KeyListOfPage(int index) const {
    const TProgramPage* page = Page(index);
    return page ? page->KeyList() : nullptr;
}

TKeyList* TProgramFrame::ActiveKeyList() const {
    return pages_ ? KeyListOfPage(pages_->currentIndex()) : nullptr;
}

TRecordSpan TProgramFrame::Record() const {
    return host_.Record();
}

// A missing page counts as left, so a caller is held back only by a page that refuses.
bool TProgramFrame::LeavePage(int index) {
    TProgramPage* page = Page(index);
    return page == nullptr || page->LeavePage();
}

void TProgramFrame::ShowAllPages() {
    // While the guard is held, the couplings that answer the user's changes stay quiet and the
    // values shown are not altered by them.
    const TCouplingGuard::THold quiet(context_.guard);
    for (const auto& page : table_)
        page->ShowPage();
}

void TProgramFrame::KeyListLoadedFromFile(TKeyList*) {}

// Reached from showEvent and again whenever the window becomes active, so whatever is done here
// must bear being repeated.
void TProgramFrame::FormActivate() {}

// Only the page being left has a say; the target page is not consulted.
bool TProgramFrame::PageChanging(int current, int) {
    return LeavePage(current);
}

void TProgramFrame::PageChanged(int /*index*/) {
    // The active page rather than the signalled one: a change undone while the signal
    // was being delivered leaves the old page active.
    host_.SetKeyCheckTimerEnabled(IsKeyPage(pages_->currentIndex()));
    // Focus must not stay on a control of the page that went away; a user moving along
    // the tabs with the arrow keys keeps the tabs.
    if (!pages_->tabBar()->hasFocus())
        FocusFirstControl(pages_->currentIndex());
}

void TProgramFrame::btnSaveConfigClick() {
    SaveConfiguration();
}

bool TProgramFrame::SaveConfiguration() {
    const QString path = RunFileDialog(TFileDialogKind::SaveConfig, this, filePath_);
    if (path.isEmpty())
        return false;
    if (!LeavePageForSave() || !host_.ConfirmSiteType(this))
        return false;
    const int code = host_.SelectedPanelTypeCode();
    host_.SetFileTypeCode(code);
    if (!SaveConfigFile(path, code, Record())) {
        ShowError(QStringLiteral("Ошибка в процессе сохранения файла конфигурации."), this);
        return false;
    }
    ConfigSaved(path);
    return true;
}

bool TProgramFrame::SaveToWindowFile() {
    if (filePath_.isEmpty())
        return SaveConfiguration();
    if (!LeavePageForSave() || !host_.ConfirmSiteType(this))
        return false;
    const int code = host_.SelectedPanelTypeCode();
    host_.SetFileTypeCode(code);
    if (!SaveConfigFile(filePath_, code, Record())) {
        ShowError(QStringLiteral("Ошибка в процессе сохранения файла конфигурации."), this);
        return false;
    }
    // The status line says it: a box on every Ctrl+S would be one more to click away.
    ConfigSaved(filePath_, false);
    return true;
}

bool TProgramFrame::LeavePageForSave() {
    if (!pages_)
        return true;
    const TErrorNote note([this] { return SaveRefusalNote(); });
    return LeavePage(pages_->currentIndex());
}

QString TProgramFrame::SaveRefusalNote() const {
    const int index = pages_->currentIndex();
    const QString page = PlainCaption(pages_->tabText(index));
    // The refusing check has put the focus on the field it refuses.
    QWidget* field = focusWidget();
    QString name;
    for (QWidget* w = field; w && w != this; w = w->parentWidget()) {
        if (auto* list = qobject_cast<TKeyList*>(w)) {
            if (const QTableWidgetItem* item = list->item(list->currentRow(), 0))
                name = item->text();
            break;
        }
    }
    if (name.isEmpty() && field && pages_->widget(index) &&
        pages_->widget(index)->isAncestorOf(field))
        name = ControlLabel(*this, index, field);
    if (name.isEmpty())
        return QStringLiteral("Конфигурация не сохранена: страница \"%1\".").arg(page);
    return QStringLiteral("Конфигурация не сохранена: поле \"%1\" на странице \"%2\".")
        .arg(name, page);
}

void TProgramFrame::ConfigSaved(const QString& path, bool withMessage) {
    FileKept(path);
    ShowStatus(TimedText(QStringLiteral("Сохранено в %1").arg(QFileInfo(path).fileName())),
               host_.RecordDone(TRecordEvent::Saved));
    if (withMessage)
        ShowMessageBox(QStringLiteral("Конфигурация прибора успешно сохранена."), kInfoCaption,
                       TMsgIcon::Information, this);
}

void TProgramFrame::btnLoadConfigClick() {
    const QString path = RunFileDialog(TFileDialogKind::OpenConfig, this);
    if (path.isEmpty())
        return;
    const int code = host_.SelectedPanelTypeCode();
    if (!LoadConfigIntoRecord(path, code, Record(), this))
        return;
    host_.SetFileTypeCode(code);
    ShowAllPages();
    FileKept(path);
    ShowStatus(TimedText(QStringLiteral("Загружено из %1").arg(QFileInfo(path).fileName())));
}

void TProgramFrame::btnWriteConfigClick() {
    if (pages_ && !LeavePage(pages_->currentIndex()))
        return;
    if (!guard_.ConfirmWrite(Record(), this, [this] { return host_.ReadPanel(); }))
        return;
    if (!host_.ConfirmSiteType(this))
        return;
    // A failed write says so in its own message; the line keeps what it said before.
    if (host_.WriteConfiguration()) {
        guard_.Written(Record());
        ShowStatus(TimedText(QStringLiteral("Записано в прибор")),
                   host_.RecordDone(TRecordEvent::Written));
    } else {
        // Part of the blocks may have reached the panel.
        guard_.PanelUnknown(QStringLiteral("после прерванной записи"));
    }
}

void TProgramFrame::LineTakenUp(const QString& lineText) {
    guard_.PanelUnknown(QStringLiteral("после переподключения"));
    ShowStatus(lineText);
}

void TProgramFrame::btnCleanUpClick() {
    if (!pages_)
        return;
    if (TProgramPage* page = Page(pages_->currentIndex())) {
        // Held for the whole clean-up, so that emptying one control does not set off the couplings
        // that would change another.
        const TCouplingGuard::THold quiet(context_.guard);
        page->CleanUpPage();
    }
}

void TProgramFrame::UseHostDescription() {
    guard_.SetChangeLister(host_.ChangeLister());
    printRoutine_ = host_.PrintRoutine();
}

void TProgramFrame::btnPrintClick() {
    if (!printRoutine_)
        return;
    // What is printed is what the page shows, as a save would store it.
    if (pages_ && !LeavePage(pages_->currentIndex()))
        return;
    printRoutine_(*this, host_.SelectedPanelTypeCode(), Record(),
                  filePath_.isEmpty() ? QString() : QFileInfo(filePath_).fileName(),
                  host_.ReportSubject());
}

TKeyList* TProgramFrame::PopupTargetList() const {
    // Key pages run owner, response team, technician; the menu serves the last two.
    QList<int> indexes;
    for (int index = 0; index < PageCount(); ++index)
        if (IsKeyPage(index))
            indexes.append(index);
    if (indexes.isEmpty())
        return nullptr;
    // With key pages on tabs 2, 3 and 4 this picks 3, and the technician's page is 4. With only 2
    // and 3 it picks 2, and with a single key page both indexes are the same.
    const int responseTeamPage = indexes.size() >= 3 ? indexes.at(1) : indexes.first();
    const int technicianPage = indexes.last();
    if (pages_ && pages_->currentIndex() == responseTeamPage)
        return KeyListOfPage(responseTeamPage);
    // Every other active page, key page or not, leads to the technician's list.
    return KeyListOfPage(technicianPage);
}

void TProgramFrame::SaveKeyListInFileClick() {
    TKeyList* list = PopupTargetList();
    if (!list)
        return;
    const QString path = RunFileDialog(TFileDialogKind::SaveKeyList, this);
    if (path.isEmpty())
        return;
    // The save goes on even when the page check refuses a row.
    if (pages_)
        LeavePage(pages_->currentIndex());
    // The image is built from the record, so it has to come after LeavePage, which stores the rows
    // on screen.
    if (SaveFileAtomically(path, list->KeyListFileImage(Record())))
        ShowMessageBox(QStringLiteral("Список ключей успешно сохранен."), kInfoCaption,
                       TMsgIcon::Information, this);
    else
        ShowError(QStringLiteral("Ошибка в процессе сохранения списка ключей."), this);
}

void TProgramFrame::LoadKeyListFromFileClick() {
    TKeyList* list = PopupTargetList();
    if (!list)
        return;
    const QString path = RunFileDialog(TFileDialogKind::OpenKeyList, this);
    if (path.isEmpty())
        return;
    // An empty result ends the command before the list or the record is touched.
    const std::optional<QByteArray> file = LoadKeyListFile(path, this);
    if (!file)
        return;
    // The list gets the record as writable, so the loaded codes can go into it; the hook after it
    // lets a form react to the list that changed.
    list->LoadKeyListFileImage(*file, Record());
    KeyListLoadedFromFile(list);
}

void TProgramFrame::ClearKeyListClick() {
    // Acts at once, without a question: the list's area in the record is zeroed and its rows are
    // refilled.
    if (TKeyList* list = PopupTargetList())
        list->ClearKeyList(Record());
}

bool TProgramFrame::CloseAllowed() {
    // A refused page keeps the window open with its message, as on a page change.
    if (pages_ && !LeavePage(pages_->currentIndex()))
        return false;
    // No key may land in the list behind the question: the stored page would miss it.
    const bool polling = host_.KeyCheckTimerEnabled();
    host_.SetKeyCheckTimerEnabled(false);
    bool allowed = false;
    switch (guard_.AskClose(Record(), this)) {
    case TEditGuard::TCloseAnswer::Close:
        allowed = true;
        break;
    case TEditGuard::TCloseAnswer::Save:
        allowed = SaveConfiguration();
        break;
    default:
        break;
    }
    if (!allowed && polling)
        host_.SetKeyCheckTimerEnabled(true);
    return allowed;
}

void TProgramFrame::reject() {
    if (!CloseAllowed())
        return;
    host_.SetKeyCheckTimerEnabled(false);
    QDialog::reject();
}

void TProgramFrame::closeEvent(QCloseEvent* event) {
    // The close box goes through reject like "Зак&рыть"; a window still shown stays.
    QDialog::closeEvent(event);
    if (event->isAccepted())
        host_.SetKeyCheckTimerEnabled(false);
}

void TProgramFrame::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!placed_) {
        placed_ = true;
        PlaceOnFirstShow();
    }
    FormActivate();
}

QString TProgramFrame::SizeSettingName() const {
    return QStringLiteral("Program window %1").arg(context_.panelTypeCode);
}

void TProgramFrame::PlaceOnFirstShow() {
    // Pages larger than the screen have been given all of it already.
    if (isMaximized())
        return;
    const QList<QByteArray> stored = StoredWindowGeometry(SizeSettingName()).split('x');
    const QSize size = stored.size() == 2 ? QSize(stored[0].toInt(), stored[1].toInt()) : QSize();
    const QMargins margins = FrameMargins(this);
    // A size kept on a larger screen is cut to this one.
    if (size.isValid() && !size.isEmpty()) {
        // The frame the window has now it is shown, where the guess knows of none.
        const QRect inside = geometry();
        const QRect outside = frameGeometry();
        const QMargins shown(inside.left() - outside.left(), inside.top() - outside.top(),
                             outside.right() - inside.right(), outside.bottom() - inside.bottom());
        QSize room = size;
        if (screen())
            room = screen()->availableGeometry().size().shrunkBy(QMargins(
                std::max(margins.left(), shown.left()), std::max(margins.top(), shown.top()),
                std::max(margins.right(), shown.right()),
                std::max(margins.bottom(), shown.bottom())));
        resize(size.boundedTo(room).expandedTo(minimumSizeHint()));
    }
    if (const QWidget* owner = parentWidget(); owner && owner->isVisible()) {
        QRect frame = FrameRect(this, margins);
        frame.moveCenter(owner->frameGeometry().center());
        MoveFrame(this, frame.topLeft(), margins);
    }
    // Back inside the screen where the centre or the size put it beyond.
    KeepOnScreen(this, scroll_, pages_);
}

void TProgramFrame::done(int result) {
    // A maximized window's size says nothing of the size wanted next time.
    if (!isMaximized() && !isFullScreen())
        StoreWindowGeometry(SizeSettingName(),
                            QByteArray::number(width()) + 'x' + QByteArray::number(height()));
    QDialog::done(result);
}

void TProgramFrame::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    // Windows that set their caption on activation get the file's name after it too.
    if (event->type() == QEvent::WindowTitleChange)
        ShowFileInCaption();
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        FormActivate();
}

} // namespace zorkan
