/*
 * Runs the main window: the user selects a panel type in the list, then reads a configuration from
 * the panel or opens one from a file or a recorded site version. These paths fill the shared
 * buffer record_ and meet in RunProgramWindow, which blocks while the programming window edits it.
 * Transfers go through session_, which calls back for progress, line state, messages and the busy
 * flag. The selected list entry gives the type for reading, writing and recording, so it has to be
 * right before such a command starts.
 */
#include "app/uMain.h"

#include "app/uAbout.h"
#include "app/uHelp.h"
#include "app/uLineStatus.h"
#include "app/uProgress.h"
#include "app/uRecentFiles.h"
#include "app/uSetPortForm.h"
#include "app/uSites.h"
#include "app/uWindowPlace.h"
#include "app/uWriteCheck.h"
#include "core/uPanelTypes.h"
#include "core/uRecordRelease.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uProgramFrame.h"
#include "editors/describe/uConfigReport.h"
#include "editors/describe/uDescribeRecord.h"
#include "editors/uProgramWindows.h"
#include "platform/system/uFileIO.h"
#include "platform/system/uSettings.h"
#include "platform/system/uVersion.h"
#include "platform/widgets/uMessages.h"
#include "storage/commands/uOpenCommand.h"
#include "ui_uMain.h"

#include <QAction>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScopeGuard>
#include <QTimer>
#include <new>

namespace zorkan {

namespace {

const QString kCheckLineText = QStringLiteral("Проверьте подключение адаптера и питание прибора.");

void ShowNoMemory() {
    ShowMessageBox(QString::fromUtf8(kNoMemoryText), QString::fromUtf8(kFailureCaption),
                   TMsgIcon::Error);
}

// The progress window's task line for a transfer of the session.
QString TaskText(TSessionTask task) {
    switch (task) {
    case TSessionTask::Read:
        return QStringLiteral("Чтение конфигурации");
    case TSessionTask::Write:
        return QStringLiteral("Запись конфигурации");
    case TSessionTask::WriteCheck:
        return QStringLiteral("Проверка записи");
    }
    // Any other value gives an empty task line.
    return {};
}

// What the window adds below a session's failure: where the transfer stopped and what to do.
QString InformativeText(const TSessionMessage& message) {
    switch (message.event) {
    case TSessionEvent::BlockFailed:
        // Only a write can leave the panel partly changed, so it has a text of its own. A block
        // that fails in any other task gets the reading text: with failedStep 3 and stepCount 16
        // it says "на блоке 3 из 16".
        if (message.task == TSessionTask::Write)
            return QStringLiteral("Запись остановлена на блоке %1 из %2. Прибор мог сохранить "
                                  "часть новой конфигурации: проверьте подключение и повторите "
                                  "запись.")
                .arg(message.failedStep)
                .arg(message.stepCount);
        return QStringLiteral("Чтение остановлено на блоке %1 из %2. %3")
            .arg(message.failedStep)
            .arg(message.stepCount)
            .arg(kCheckLineText);
    case TSessionEvent::CheckFailed:
        return QStringLiteral("Запись прошла, но проверка чтением не удалась: проверьте "
                              "подключение и повторите запись.");
    default:
        return kCheckLineText;
    }
}

} // namespace

TfrmMainForm::TfrmMainForm(QWidget* parent) : TfrmMainForm(parent, nullptr) {}

TfrmMainForm::TfrmMainForm(TCheckAtStart& check, QWidget* parent) : TfrmMainForm(parent, &check) {}

// Both public constructors end here. Without a check the window is built at once and the port is
// not opened. With one, the port is opened first, so the session's callbacks can run before any
// widget exists; ShowLineState allows for that by testing its label.
TfrmMainForm::TfrmMainForm(QWidget* parent, TCheckAtStart* check)
    : QMainWindow(parent), ui(std::make_unique<Ui::TfrmMainForm>()),
      session_({[this](TSessionTask task) -> ITransferProgress& {
                    PrepareProgress(TaskText(task));
                    return Progress();
                },
                [this](TLineState state) { ShowLineState(state); },
                [this](const TSessionMessage& message) { ShowSessionMessage(message); },
                [this](bool busy) { transferRunning_ = busy; }}),
      windowFactory_(CreateProgramWindow) {
    if (!check) {
        BuildWindow();
        return;
    }
    // The check's two commands take 6 ms of line time: the widgets are made while the
    // first is on the line, the native window while the second is. Nothing shows before
    // the check ends, so the order of messages and port use is that of a window built
    // first. FormCreate reads the setting again, to the same name.
    LoadPortSetting();
    // Counts the calls of the callback: the first builds the widgets, a later one calls winId(),
    // which makes the native window. It is a local taken by reference, so the callback must not be
    // kept after OpenPort returns.
    int exchange = 0;
    check->portOpened = OpenPort([this, &exchange] {
        if (exchange++ == 0)
            BuildWindow();
        else
            winId();
    });
    // The callback was not called, so nothing has built the window yet. Without this the
    // constructor would leave a window with no widgets, timer or settings.
    if (exchange == 0)
        BuildWindow();
}

// Runs once per window, from the constructor or from inside the probe. The order counts: setupUi
// makes the widgets the rest works on, the key timer has to exist before FormCreate stops it, and
// BuildMenuAdditions makes the status label before ShowLineState writes to it.
void TfrmMainForm::BuildWindow() {
    // No save of the windows may write over the site register. The register's default
    // place is found here, before its thread runs.
    DefaultSiteDatabaseFile();
    // The setting is read at each call of the check, so a register file chosen later is protected
    // without installing the check again.
    SetProtectedFileCheck([](const QString& path) {
        return SiteRegisterFileRefusal(path, ReadSiteDatabaseSetting());
    });
    ui->setupUi(this);
    // With CustomizeWindowHint only the listed title bar parts are asked for. The maximize button
    // is left out, as the window gets a fixed size below.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);

    // Made here but not started: SetKeyCheckTimerEnabled turns polling on, and transfers pause it.
    keyCheckTimer_ = new QTimer(this);
    keyCheckTimer_->setObjectName(QStringLiteral("tmrKeyCheckTimer"));
    keyCheckTimer_->setInterval(kKeyCheckIntervalMs);
    connect(keyCheckTimer_, &QTimer::timeout, this, &TfrmMainForm::tmrKeyCheckTimerTimer);

    QListWidget* list = ui->lstDeviceType;
    QPalette palette = list->palette();
    const QColor background(240, 250, 255);
    // A palette holds a colour for each group, so Base is set in all three; otherwise the
    // background would change when the window loses focus or the list is disabled.
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        palette.setColor(group, QPalette::Base, background);
    // The selection stays visible when the list has no focus.
    palette.setColor(QPalette::Inactive, QPalette::Highlight,
                     palette.color(QPalette::Active, QPalette::Highlight));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText,
                     palette.color(QPalette::Active, QPalette::HighlightedText));
    list->setPalette(palette);
    // An item view gets its mouse events through the viewport, so the filter has to sit there and
    // not on the list itself.
    list->viewport()->installEventFilter(this);
    // The clicked signal comes from the mouse on an entry, not from a row set by code. Code that
    // changes the row must call lstDeviceTypeClick itself when the adapter has to follow.
    connect(list, &QListWidget::clicked, this, &TfrmMainForm::lstDeviceTypeClick);
    connect(list, &QListWidget::itemSelectionChanged, this, &TfrmMainForm::KeepOneEntrySelected);

    connect(ui->btnLoadConfig, &QPushButton::clicked, this,
            &TfrmMainForm::mnuMainMenu_Action_LoadConfigClick);
    connect(ui->btnOpenConfig, &QPushButton::clicked, this,
            &TfrmMainForm::mnuMainMenu_Action_EditConfigClick);
    connect(ui->btnExit, &QPushButton::clicked, this, &TfrmMainForm::mnuMainMenu_Action_ExitClick);
    connect(ui->mnuMainMenu_Action_LoadConfig, &QAction::triggered, this,
            &TfrmMainForm::mnuMainMenu_Action_LoadConfigClick);
    connect(ui->mnuMainMenu_Action_EditConfig, &QAction::triggered, this,
            &TfrmMainForm::mnuMainMenu_Action_EditConfigClick);
    connect(ui->mnuMainMenu_Action_COMPort, &QAction::triggered, this,
            &TfrmMainForm::mnuMainMenu_Action_COMPortClick);
    connect(ui->mnuMainMenu_Action_Reconnect, &QAction::triggered, this,
            &TfrmMainForm::mnuMainMenu_Action_ReconnectClick);
    connect(ui->mnuMainMenu_Action_Exit, &QAction::triggered, this,
            &TfrmMainForm::mnuMainMenu_Action_ExitClick);
    connect(ui->mnuMainMenu_About, &QAction::triggered, this,
            &TfrmMainForm::mnuMainMenu_AboutClick);
    // "Справка" (F1) beside "О программе"; F1 in every other window opens its own page.
    auto* help = new QAction(QStringLiteral("&Справка"), this);
    help->setObjectName(QStringLiteral("mnuMainMenu_Help"));
    help->setShortcut(QKeySequence(Qt::Key_F1));
    menuBar()->insertAction(ui->mnuMainMenu_About, help);
    connect(help, &QAction::triggered, this, [this] { ShowHelp(HelpTopicOf(this)); });
    InstallHelpKey();
    connect(ui->mnuMainMenu_Action_Sites, &QAction::triggered, this,
            &TfrmMainForm::mnuMainMenu_Action_SitesClick);
    // A version recorded after the command said it would be.
    connect(&sites_, &TSiteRecorder::versionRecorded, this, [this](const TRecordNote& note) {
        // A failure is passed to the programming window too, in place of the pending text. The
        // versions list is refreshed only on success, when it has something new to show.
        if (programWindow_)
            programWindow_->ReplaceNote(PendingVersionText(), note);
        if (sitesWindow_ && !note.failed)
            sitesWindow_->ShowVersions();
    });
    ShowCurrentSite();

    BuildMenuAdditions();
    FormCreate();
    // With a check at start this code can run in the middle of the probe, with the port open
    // already. The state is then left to the session's callback.
    if (!ComPort().IsOpen())
        ShowLineState(TLineState::PortClosed);

    // The style and font have to be applied before sizeHint() is asked, or the fixed size could be
    // worked out from the wrong measures.
    ensurePolished();
    setFixedSize(sizeHint());
    ui->btnLoadConfig->setFocus();
}

// Defined here because deleting the form held by ui needs its complete type, which comes from
// ui_uMain.h.
TfrmMainForm::~TfrmMainForm() = default;

// Each insert puts its item before a given action, so the calls fix the order of the menu: recent
// files, separator, port; and at the end check by reading, ask before writing, separator, exit.
void TfrmMainForm::BuildMenuAdditions() {
    lineStatus_ = new QLabel(this);
    lineStatus_->setObjectName(QStringLiteral("lblLineStatus"));
    lineStatus_->setTextFormat(Qt::PlainText);
    // Framed: a hover hint cut short beside it must not read as part of the line state
    // ("Выберите" + "COM порт ...").
    lineStatus_->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    // Permanent: a hint shown on hover takes the rest of the bar and hides no line state.
    ui->sbStatus->addPermanentWidget(lineStatus_);

    QMenu* menu = ui->mnuMainMenu_Action;
    auto* recent = new QMenu(QStringLiteral("Последние &файлы"), menu);
    recent->setObjectName(QStringLiteral("mnuMainMenu_Action_RecentFiles"));
    menu->insertMenu(ui->mnuMainMenu_Action_COMPort, recent);
    menu->insertSeparator(ui->mnuMainMenu_Action_COMPort);
    recentFiles_ =
        new TRecentFilesMenu(recent, [this](const TRecentFile& file) { OpenRecentFile(file); });

    askBeforeWrite_ = new QAction(QStringLiteral("Спрашивать перед &записью"), this);
    askBeforeWrite_->setObjectName(QStringLiteral("mnuMainMenu_Action_AskBeforeWrite"));
    askBeforeWrite_->setCheckable(true);
    askBeforeWrite_->setChecked(AskBeforeWrite());
    const QString hint = QStringLiteral("Показывать изменения и спрашивать перед записью в прибор");
    askBeforeWrite_->setToolTip(hint);
    askBeforeWrite_->setStatusTip(hint);
    menu->insertAction(ui->mnuMainMenu_Action_Exit, askBeforeWrite_);
    menu->insertSeparator(ui->mnuMainMenu_Action_Exit);
    // The triggered signal comes from the user's choice and not from setChecked, so refreshing the
    // mark when the menu opens does not store the setting again.
    connect(askBeforeWrite_, &QAction::triggered, this, [](bool on) { StoreAskBeforeWrite(on); });
    checkWrite_ = new QAction(QStringLiteral("Проверять запись &чтением"), this);
    checkWrite_->setObjectName(QStringLiteral("mnuMainMenu_Action_CheckWrite"));
    checkWrite_->setCheckable(true);
    checkWrite_->setChecked(CheckWriteByReading());
    const QString checkHint =
        QStringLiteral("После записи считывать записанные блоки и сравнивать с записанным");
    checkWrite_->setToolTip(checkHint);
    checkWrite_->setStatusTip(checkHint);
    menu->insertAction(askBeforeWrite_, checkWrite_);
    connect(checkWrite_, &QAction::triggered, this, [](bool on) { StoreCheckWriteByReading(on); });
    // The write question's check box turns it off from inside a programming window.
    connect(menu, &QMenu::aboutToShow, this,
            [this] { askBeforeWrite_->setChecked(AskBeforeWrite()); });
}

void TfrmMainForm::ShowLineState(TLineState state) {
    // The session may report a state before the label is made. That state is not kept, so
    // BuildWindow sets the text itself when the port is closed.
    if (!lineStatus_)
        return;
    // The port's own name comes first; the name from the setting stands in while the port has
    // none, as before the first opening.
    const QString name = ComPort().PortName().isEmpty() ? portName_ : ComPort().PortName();
    lineStatus_->setText(LineStatusText(name, state));
}

void TfrmMainForm::ShowTransferFailure(const QString& text, const QString& caption,
                                       const QString& informative, bool lineFailure) {
    TMessage message = MessageOf(text, caption, TMsgIcon::Error);
    // Reconnecting is offered only when the line failed, since it cures nothing else. Its button
    // is the second one, so the answer 1 below means it; a change in the order of the buttons must
    // change that number too.
    if (lineFailure) {
        message.informative = informative;
        message.buttons = {QStringLiteral("OK"), QStringLiteral("&Переподключить")};
    }
    // The programming window stays as it is, every edit with it, ready for another try.
    if (AskMessage(message) == 1)
        mnuMainMenu_Action_ReconnectClick();
}

TfrmProgress& TfrmMainForm::Progress() {
    // Made at the first need and then used for all later transfers.
    if (!progress_)
        progress_ = new TfrmProgress(this);
    return *progress_;
}

void TfrmMainForm::SetProgramWindowFactory(TProgramWindowFactory factory) {
    // An empty factory brings back CreateProgramWindow, so windowFactory_ can be called without a
    // test.
    windowFactory_ = factory ? std::move(factory) : TProgramWindowFactory(CreateProgramWindow);
}

void TfrmMainForm::FormCreate() {
    setWindowTitle(MainCaption(ProductVersionText()));
    FillDeviceTypeList();
    // -1 means that no programming window is open; RunProgramWindow puts the same value back at
    // its end.
    openWindowType_ = -1;
    LoadPortSetting();
    keyCheckTimer_->stop();
}

void TfrmMainForm::FillDeviceTypeList() {
    QListWidget* list = ui->lstDeviceType;
    list->clear();
    for (const auto& type : kPanelTypes) {
        auto* item = new QListWidgetItem(QString::fromUtf8(type.caption), list);
        // The code travels with the entry, and SelectedCode takes it from there. The commands
        // therefore do not depend on the order of the entries or on their captions.
        item->setData(Qt::UserRole, static_cast<int>(type.code));
        item->setTextAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    }
    lastSelectedRow_ = 0;
    list->setCurrentRow(0);
}

// A click on empty space or a Ctrl+click would leave no entry selected: the last
// selected entry stays selected instead.
void TfrmMainForm::KeepOneEntrySelected() {
    QListWidget* list = ui->lstDeviceType;
    const QList<QListWidgetItem*> selected = list->selectedItems();
    if (!selected.isEmpty()) {
        lastSelectedRow_ = list->row(selected.first());
        return;
    }
    // Selecting a row calls this slot again, and that call ends in the branch above. The clamp
    // keeps a remembered row inside the list: with 5 entries and a remembered 7, row 4 is
    // selected. An empty list has no row to select and is left alone.
    if (list->count() > 0)
        list->setCurrentRow(std::clamp(lastSelectedRow_, 0, list->count() - 1));
}

void TfrmMainForm::LoadPortSetting() {
    portName_ = QStringLiteral("COM1");
    const TPortSetting setting = ReadPortSetting();
    // A missing key stores COM1 at once, so the next start finds it. A key that exists without a
    // value gives an empty name and not COM1.
    if (setting.keyExists)
        portName_ = setting.portValue.value_or(QString());
    else
        WritePortSetting(portName_);
}

std::optional<int> TfrmMainForm::SelectedCode() const {
    const QList<QListWidgetItem*> selected = ui->lstDeviceType->selectedItems();
    if (selected.isEmpty())
        return std::nullopt;
    return selected.first()->data(Qt::UserRole).toInt();
}

int TfrmMainForm::SelectedPanelTypeCode() const {
    // Turns "nothing selected" into -1 for callers that work with a plain number; ConfirmSiteType
    // takes a negative code as unknown.
    return SelectedCode().value_or(-1);
}

void TfrmMainForm::SetKeyCheckTimerEnabled(bool on) {
    // Starting a timer that already runs begins its interval anew.
    if (on)
        keyCheckTimer_->start();
    else
        keyCheckTimer_->stop();
}

bool TfrmMainForm::KeyCheckTimerEnabled() const {
    return keyCheckTimer_->isActive();
}

TCheckResult TfrmMainForm::CheckAdapter(const TWhileOnLine& whileOnLine) {
    return session_.Probe(whileOnLine);
}

bool TfrmMainForm::OpenPort(const TWhileOnLine& whileProbing) {
    // Only a port error counts as failure. Any other outcome of the probe gives true, also when
    // the adapter or the panel is silent, so the reconnect command asks ComPort().IsOpen() as well
    // before it selects a type.
    return session_.Open(portName_, whileProbing) != TCheckResult::PortError;
}

void TfrmMainForm::ShowSessionMessage(const TSessionMessage& message) {
    // A probe warning and a lack of memory get a plain box. Every other event is treated as a
    // failed transfer, so a new kind of event needs its own case if reconnecting makes no sense
    // for it.
    switch (message.event) {
    case TSessionEvent::ProbeWarning:
        ShowMessageBox(message.text, message.caption, TMsgIcon::Warning);
        return;
    case TSessionEvent::NoMemory:
        ShowNoMemory();
        return;
    default:
        ShowTransferFailure(message.text, message.caption, InformativeText(message),
                            message.lineFailure);
    }
}

void TfrmMainForm::mnuMainMenu_Action_ReconnectClick() {
    // The port named in the setting: the port windows may have changed it.
    LoadPortSetting();
    // A programming window hides the status bar: its own line says what the line answers.
    const auto tellWindow = qScopeGuard([this] {
        // Runs on leaving the function, also after a failed opening, so the label already holds
        // the outcome of this attempt.
        if (programWindow_)
            programWindow_->LineTakenUp(lineStatus_->text());
    });
    if (!OpenPort()) {
        ShowMessageBox(QString::fromUtf8(kPortFailedText), QString::fromUtf8(kFailureCaption),
                       TMsgIcon::Error);
        return;
    }
    // The probe selected type "00"; the adapter follows the list again.
    if (ComPort().IsOpen())
        lstDeviceTypeClick();
}

void TfrmMainForm::lstDeviceTypeClick() {
    session_.Select(SelectedCode());
}

// Returns only when the programming window is closed or could not be made. Callers rely on this:
// they set the opening note, the file path or the version before the call and clear them after it.
// The buffer record_ must already hold a record of this type.
void TfrmMainForm::RunProgramWindow(int panelTypeCode) {
    // The type is "open" from the window's making to its closing.
    openWindowType_ = panelTypeCode;
    // Covers the two early returns below as well as the normal end.
    const auto closed = qScopeGuard([this] { openWindowType_ = -1; });
    std::unique_ptr<TProgramFrame> window;
    try {
        window = windowFactory_(panelTypeCode, *this, this);
    } catch (const std::bad_alloc&) {
        ShowNoMemory();
        return;
    }
    if (!window) {
        ShowMessageBox(QStringLiteral("Редактор для этого типа прибора недоступен."),
                       QStringLiteral("Информация"), TMsgIcon::Information);
        return;
    }
    // A plain pointer to the window owned by the local above, valid while exec() runs. Timer,
    // notes and progress reach the window through it and test it for null. While the factory works
    // it is still null, although openWindowType_ is already set.
    programWindow_ = window.get();
    window->exec();
    programWindow_ = nullptr;
    // The record is let go: a later report names no version of it.
    sites_.SetLastVersion(std::nullopt);
    // No poll may outlive the window whatever way it was closed.
    keyCheckTimer_->stop();
}

void TfrmMainForm::mnuMainMenu_Action_LoadConfigClick() {
    ReadConfiguration();
}

void TfrmMainForm::PrepareProgress(const QString& task) {
    // The progress window is tied to the window the user is working in: the programming window if
    // one runs, else this one.
    Progress().SetTask(task, programWindow_ ? static_cast<QWidget*>(programWindow_) : this);
}

void TfrmMainForm::ReadConfiguration() {
    const std::optional<int> code = SelectedCode();
    // With nothing selected there is no type to compare, so no question is asked and the session
    // gets the empty code. Its Read must then return false, because *code is used after a success.
    if (code && !ConfirmSiteType(this))
        return;
    const TRecordRelease release(record_);
    if (session_.Read(code, record_)) {
        // The window's line says the read and when; the note follows it.
        openingNote_ = RecordForSite(TVersionSource::Read);
        RunProgramWindow(*code);
        openingNote_ = {};
    }
}

// Reads the panel beside the open record: the bytes go to a buffer of their own, so record_ and
// the edits in it stay as they are. A failed read gives nullopt.
std::optional<std::vector<std::uint8_t>> TfrmMainForm::ReadPanel() {
    // A key poll must not cut into the transfer; the timer runs again afterwards.
    const bool polling = keyCheckTimer_->isActive();
    keyCheckTimer_->stop();
    std::vector<std::uint8_t> panel;
    const bool read = session_.Read(SelectedCode(), panel);
    // Started only if it ran before; otherwise a read would begin polling on a page that did not
    // ask for it. This comes before the early return, so a failed read brings polling back too.
    if (polling)
        keyCheckTimer_->start();
    if (!read)
        return std::nullopt;
    return panel;
}

TRecordNote TfrmMainForm::RecordForSite(TVersionSource source) {
    const TRecordNote note = sites_.Record(SelectedPanelTypeCode(), record_, source);
    // The list is refreshed only for a version that is already recorded. For a pending one the
    // versionRecorded connection does it later; a failure or an empty text brings nothing new to
    // show.
    if (sitesWindow_ && !note.failed && !note.text.isEmpty() && note.text != PendingVersionText())
        sitesWindow_->ShowVersions();
    return note;
}

// True lets the command go on, false drops it. The question comes only when both types are known
// and differ: no current site, a site with a negative type or an empty selection passes without
// it.
bool TfrmMainForm::ConfirmSiteType(QWidget* parent) {
    const auto& site = sites_.Current();
    const int code = SelectedPanelTypeCode();
    if (!site || site->panelType < 0 || code < 0 || site->panelType == code)
        return true;
    const auto caption = [](int type) {
        const auto info = FindPanelType(type);
        return info ? QString::fromUtf8(info->caption) : QString::number(type);
    };
    // The three values go into a single arg() call, so a "%2" typed in a site's name is shown as
    // it is and not filled in.
    TMessage question = MessageOf(
        QStringLiteral("Объект \"%1\" записан как \"%2\", а прибор — \"%3\". Записать версию в "
                       "этот объект?")
            .arg(site->name, caption(site->panelType), caption(code)),
        QStringLiteral("Подтверждение"), TMsgIcon::Question);
    question.informative = QStringLiteral(
        "«Без объекта» — продолжить без текущего объекта, версия не записывается; «Отмена» — "
        "ничего не делать.");
    question.buttons = {QStringLiteral("&Записать"), QStringLiteral("Бе&з объекта"),
                        QStringLiteral("&Отмена")};
    // Enter and Esc both mean cancel here, so a hasty key press puts no version into a site of
    // another type.
    question.defaultButton = 2;
    question.escapeButton = 2;
    switch (AskMessage(question, parent)) {
    case 0:
        return true;
    case 1:
        // As "Без объекта" in the sites window: the next command does not ask again.
        sites_.SetCurrent(std::nullopt);
        ShowCurrentSite();
        if (sitesWindow_)
            sitesWindow_->CurrentSiteChanged();
        return true;
    default:
        return false;
    }
}

TRecordNote TfrmMainForm::RecordDone(TRecordEvent event) {
    // Any event other than Written is recorded as a saved version.
    return RecordForSite(event == TRecordEvent::Written ? TVersionSource::Written
                                                        : TVersionSource::Saved);
}

void TfrmMainForm::ShowCurrentSite() {
    const auto& site = sites_.Current();
    const QString text =
        site ? QStringLiteral("Объект: %1").arg(site->name) : QStringLiteral("без объекта");
    QLabel* label = ui->lblCurrentSite;
    // The tool tip gets the full text, because the label cuts a long name to its own width.
    label->setToolTip(text);
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideRight, label->width()));
}

void TfrmMainForm::OfferSitePort() {
    const auto& site = sites_.Current();
    // No question when there is nothing to gain (no site, no port of its own, or that port set and
    // open already), nor while a programming window or a transfer would be disturbed. A port that
    // is set but closed is still offered.
    if (!site || site->port.isEmpty() || programWindow_ || transferRunning_ ||
        (site->port == portName_ && ComPort().IsOpen()))
        return;
    TMessage question =
        MessageOf(QStringLiteral("Подключиться через порт объекта \"%1\"?").arg(site->name),
                  QStringLiteral("Подтверждение"), TMsgIcon::Question);
    question.informative = QStringLiteral("Порт: %1").arg(site->port);
    question.buttons = {QStringLiteral("&Подключиться"), QStringLiteral("&Не подключаться")};
    question.defaultButton = 0;
    question.escapeButton = 1;
    if (AskMessage(question, sitesWindow_ ? static_cast<QWidget*>(sitesWindow_) : this) != 0)
        return;
    // As if chosen in the port window, then reconnected.
    StoreChosenPort(site->port);
    // The reconnect reads the port name back from the setting, so the store above has to come
    // first.
    mnuMainMenu_Action_ReconnectClick();
}

void TfrmMainForm::mnuMainMenu_Action_SitesClick() {
    // Opened at once: the register's answer, or why there is none, shows in it.
    if (!sitesWindow_) {
        // Made on first use and kept in sitesWindow_; later calls only bring the same window to
        // the front.
        sitesWindow_ = new TfrmSites(sites_,
                                     {[this] {
                                          ShowCurrentSite();
                                          OfferSitePort();
                                      },
                                      [this](const TSite& site, const TSiteVersion& version) {
                                          OpenSiteVersion(site, version);
                                      }},
                                     this);
    }
    // Shown with show(), not exec(), so it stays usable beside the main window. Its requests can
    // therefore come during a transfer or while a programming window runs, which is why the
    // methods it calls test for both.
    sitesWindow_->show();
    sitesWindow_->raise();
    sitesWindow_->activateWindow();
}

void TfrmMainForm::OpenSiteVersion(const TSite& site, const TSiteVersion& version) {
    // The request is dropped without a message while record_ may be in use, or when the version's
    // type has no record size.
    if (programWindow_ || transferRunning_ || RecordSizeOf(version.panelType) <= 0)
        return;
    // The version's type becomes the selected entry: a save or write goes by it.
    QListWidget* list = ui->lstDeviceType;
    // The row is set only when it differs from the current one. Setting it by code sends no click,
    // so an open port is told of the new type by hand.
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == version.panelType &&
            list->currentRow() != row) {
            list->setCurrentRow(row);
            if (ComPort().IsOpen())
                lstDeviceTypeClick();
        }
    const TRecordRelease release(record_);
    // The bytes are copied, so edits leave the version's own record unchanged.
    record_.assign(version.record.begin(), version.record.end());
    fileTypeCode_ = version.panelType;
    // The number is filled in first and the name last, so a "%1" inside the name meets no further
    // arg().
    openingNote_ = {QStringLiteral("версия %1 объекта \"%2\"").arg(version.number).arg(site.name),
                    false};
    openingVersion_ = true;
    // Has to be set before the programming window runs; RunProgramWindow takes it back after that
    // window closes.
    sites_.SetLastVersion(version);
    openingVersionText_ = QStringLiteral("конфигурация открыта из версии %1 объекта \"%2\"")
                              .arg(version.number)
                              .arg(site.name);
    RunProgramWindow(version.panelType);
    openingVersion_ = false;
    openingNote_ = {};
}

TChangeLister TfrmMainForm::ChangeLister() const {
    return DescriptionChangeLister();
}

TPrintRoutine TfrmMainForm::PrintRoutine() const {
    return ReportPrintRoutine();
}

bool TfrmMainForm::WriteConfiguration() {
    // A key poll must not cut into the transfer; the timer runs again afterwards.
    const bool polling = keyCheckTimer_->isActive();
    keyCheckTimer_->stop();
    const std::optional<int> code = SelectedCode();
    // The callback gives the verdict on the write: true at once when checking is switched off,
    // else the result of reading back. It uses *code, so the session must not call it when no type
    // is selected.
    const bool written = session_.Write(code, record_, [this, &code] {
        return !CheckWriteByReading() || CheckWrittenByReading(*code);
    });
    if (polling)
        keyCheckTimer_->start();
    return written;
}

bool TfrmMainForm::CheckWrittenByReading(int panelTypeCode) {
    // Sized like record_, so both can be compared over the same length. The comparison takes
    // record_ as the written data, so nothing may change it between the write and this check.
    std::vector<std::uint8_t> panel(record_.size(), 0);
    if (!session_.ReadBack(panelTypeCode, panel))
        return false;
    // An empty text means that no difference was found. Otherwise it describes the first one, and
    // the write counts as failed although the transfer itself went through.
    const QString difference = FirstWriteDifference(panelTypeCode, record_, panel);
    if (difference.isEmpty())
        return true;
    // Not the line's fault: one OK, and what differs.
    TMessage message =
        MessageOf(QString::fromUtf8(kWriteFailedMessage), QString(), TMsgIcon::Error);
    message.informative = QStringLiteral("Проверка чтением: прибор хранит не то, что записано. "
                                         "Первое различие (записано → в приборе): %1")
                              .arg(difference);
    AskMessage(message);
    return false;
}

void TfrmMainForm::mnuMainMenu_Action_EditConfigClick() {
    OpenConfiguration({});
}

void TfrmMainForm::OpenRecentFile(const TRecentFile& file) {
    QListWidget* list = ui->lstDeviceType;
    for (int row = 0; row < list->count(); ++row) {
        // If no entry has the file's type, the selection stays as it is and the file is opened
        // under the type selected now.
        if (list->item(row)->data(Qt::UserRole).toInt() == file.panelTypeCode) {
            list->setCurrentRow(row);
            // The adapter follows the list as after a click.
            lstDeviceTypeClick();
            break;
        }
    }
    OpenConfiguration(file.path);
}

void TfrmMainForm::OpenFileArgument(const QString& path) {
    const TFileRead head = ReadRegularFile(path, 1);
    // The first byte of a file tells its type. The cast matters because char may be signed: a byte
    // of 0xF0 would otherwise arrive as -16 and not as 240. An empty file gives -1. When no known
    // type is found, the file is opened under the selected type.
    const int code = head.data.isEmpty() ? -1 : PanelTypeOfFileByte(std::uint8_t(head.data.at(0)));
    if (head.status == TFileReadStatus::Read && FindPanelType(code)) {
        OpenRecentFile({path, code});
        return;
    }
    OpenConfiguration(path);
}

void TfrmMainForm::OpenConfiguration(const QString& chosenPath) {
    const TRecordRelease release(record_);
    // Taken once before the command, so the file is opened and edited under the same type.
    const int code = SelectedPanelTypeCode();
    RunOpenCommand(
        code, record_, fileTypeCode_,
        [this, code](const QString& path) {
            // The path is held while the programming window runs and cleared afterwards. The file
            // enters the recent list before the window opens, so closing without a change keeps it
            // there.
            configFilePath_ = path;
            ConfigFileUsed(path);
            RunProgramWindow(code);
            configFilePath_.clear();
        },
        chosenPath);
}

void TfrmMainForm::ConfigFileUsed(const QString& path) {
    AddRecentFile(path, SelectedPanelTypeCode());
    recentFiles_->Rebuild();
}

void TfrmMainForm::mnuMainMenu_Action_COMPortClick() {
    // Choosing a port does not reconnect by itself: the next reconnect reads the setting again and
    // takes it up.
    TfrmSetCOMPortForm form(portName_, this);
    form.exec();
}

void TfrmMainForm::mnuMainMenu_AboutClick() {
    TfrmAboutBox form(this);
    form.exec();
}

void TfrmMainForm::mnuMainMenu_Action_ExitClick() {
    close();
}

void TfrmMainForm::tmrKeyCheckTimerTimer() {
    // Handlers run inside this call and can change the window's state, so the timer is tested
    // after it and not before.
    QCoreApplication::processEvents();
    // The events may have left the key page or closed the window.
    if (!keyCheckTimer_->isActive())
        return;
    PollKeyReader();
}

void TfrmMainForm::PollKeyReader() {
    // The line is read first in any case. The code is then dropped if it is empty, if no
    // programming window runs, or if the page on screen has no key list.
    const QString code = Link().ReadKeyCode();
    if (code.isEmpty() || !ProgramWindowOpen() || !programWindow_)
        return;
    if (TKeyList* list = programWindow_->ActiveKeyList())
        list->TakeReaderCode(code);
}

bool TfrmMainForm::event(QEvent* event) {
    // Each time the window becomes active the list gets the focus, so the arrow keys choose a type
    // at once.
    if (event->type() == QEvent::WindowActivate)
        ui->lstDeviceType->setFocus();
    return QMainWindow::event(event);
}

bool TfrmMainForm::eventFilter(QObject* watched, QEvent* event) {
    // A click on empty space of the list is a click on the list too.
    if (watched == ui->lstDeviceType->viewport() && event->type() == QEvent::MouseButtonRelease) {
        // The list sends no clicked signal when there is no entry under the mouse, so this branch
        // stands in for it. A click on an entry is left to the signal, or it would select the type
        // twice. The event still goes on to the base class.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() == Qt::LeftButton &&
            !ui->lstDeviceType->indexAt(mouse->position().toPoint()).isValid())
            lstDeviceTypeClick();
    }
    return QMainWindow::eventFilter(watched, event);
}

void TfrmMainForm::showEvent(QShowEvent* event) {
    // Only the first showing centres the window; after that it stays where the user has moved it.
    if (!placed_) {
        placed_ = true;
        CentreOnScreen(this);
    }
    QMainWindow::showEvent(event);
}

void TfrmMainForm::closeEvent(QCloseEvent* event) {
    // The progress window lets the window system through; a close that comes in
    // while the line is busy would pull the window from under the command.
    if (transferRunning_) {
        event->ignore();
        return;
    }
    // Polling has to end before the close is accepted, or the timer could go on reading the line
    // behind a hidden window.
    keyCheckTimer_->stop();
    event->accept();
    emit Closed();
}

} // namespace zorkan
