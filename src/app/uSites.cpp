/*
 * Runs the window where sites are searched, edited, archived and made current, and where their
 * recorded versions are opened, compared, exported, archived and imported. Two sites matter:
 * shown_, whose versions are listed, and the recorder's current one, which changes only through
 * SetCurrent. The version list is filled page by page by asynchronous Ask calls, while actions on
 * a site or version use Wait and report the outcome in the status line or a message box. An action
 * that changes what is listed then refreshes the model or filter and calls ShowVersions, which
 * restarts the paging from the newest state.
 */
#include "app/uSites.h"

#include "app/uSiteEdit.h"
#include "app/uSiteRecorder.h"
#include "app/uVersionCompare.h"
#include "core/uPanelTypes.h"
#include "editors/common/uScreenFit.h"
#include "platform/system/uSettings.h"
#include "platform/widgets/uFileDialogs.h"
#include "platform/widgets/uMessages.h"
#include "sites/uSiteImport.h"
#include "sites/uSiteListModel.h"
#include "storage/files/uConfigStore.h"
#include "ui_uSites.h"

#include "sites/uSiteService.h"

#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QRegularExpression>
#include <QScrollBar>

namespace zorkan {

namespace {

// The key under which the window's geometry is both stored in done and read back in the
// constructor.
const QString kGeometryName = QStringLiteral("Sites");
const QString kErrorCaption = QStringLiteral("Ошибка");

// An unknown code gives an empty caption, so a version of such a type still gets its row in the
// list.
QString PanelCaption(int code) {
    const auto info = FindPanelType(code);
    return info ? QString::fromUtf8(info->caption) : QString();
}

// A file name proposed from a site's name: what a file system refuses becomes "_".
QString FileNameOf(const QString& siteName, int number) {
    // Static, so the expression is compiled once. Besides the reserved punctuation it covers the
    // control characters 0 to 31. A site "Shop 3/4" with version 7 becomes "Shop 3_4 - версия
    // 7.dat".
    static const QRegularExpression refused(QStringLiteral("[\\\\/:*?\"<>|\\x00-\\x1f]"));
    QString name = siteName;
    name.replace(refused, QStringLiteral("_"));
    return QStringLiteral("%1 - версия %2.dat").arg(name.trimmed()).arg(number);
}

} // namespace

TfrmSites::TfrmSites(TSiteRecorder& recorder, TSitesWindowHooks hooks, QWidget* parent)
    : QDialog(parent), ui(std::make_unique<Ui::TfrmSites>()), recorder_(recorder),
      hooks_(std::move(hooks)) {
    ui->setupUi(this);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    setModal(false);
    setSizeGripEnabled(true);

    // Parented to the dialog, which deletes it. The model asks the same service as the version
    // list does.
    model_ = new TSiteListModel(recorder_.Service(), this);
    // A register that fails while it is read says so rather than looking emptier.
    connect(model_, &TSiteListModel::FetchFailed, this, &TfrmSites::ShowStatus);
    // The model comes before the header widths and the selection connections below: sections exist
    // only once there are columns, and setModel gives the view the selection model that
    // currentRowChanged is connected to.
    ui->lvSites->setModel(model_);
    ui->lvSites->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    ui->lvSites->horizontalHeader()->resizeSection(0, 200);
    ui->lvSites->verticalHeader()->setDefaultSectionSize(ui->lvSites->fontMetrics().height() + 6);
    ui->lvVersions->header()->setStretchLastSection(true);
    ui->ebxSearch->installEventFilter(this);

    connect(ui->ebxSearch, &QLineEdit::textChanged, this, &TfrmSites::ebxSearchChange);
    // New rows in the list do not change shown_; the row is only found and marked again. The
    // versions on the right therefore stay as they are.
    connect(model_, &TSiteListModel::shown, this, [this](const TSiteReply& reply) {
        if (!reply.Ok())
            ShowStatus(reply.Message());
        SelectShownRow();
    });
    connect(model_, &TSiteListModel::located, this, [this](int row) {
        // The blocker keeps currentRowChanged from reaching SiteChosen: the row is being marked
        // for the program, not chosen by the user.
        const QSignalBlocker blocker(ui->lvSites->selectionModel());
        ui->lvSites->selectionModel()->setCurrentIndex(
            model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ui->lvSites->scrollTo(model_->index(row, 0), QAbstractItemView::PositionAtCenter);
    });
    connect(&recorder_.Service(), &TSiteService::availabilityChanged, this,
            &TfrmSites::AvailabilityChanged);
    // The next page of versions once the list is scrolled to its end.
    connect(ui->lvVersions->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this](int value) {
                // May fire many times at the end of the list; AskVersions itself ignores calls
                // while a page is awaited or after the last one has come.
                if (value >= ui->lvVersions->verticalScrollBar()->maximum())
                    AskVersions();
            });
    connect(ui->lvSites->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& current) { SiteChosen(current); });
    connect(ui->lvVersions, &QTreeWidget::itemSelectionChanged, this, &TfrmSites::UpdateButtons);
    connect(ui->lvVersions, &QTreeWidget::itemActivated, this, &TfrmSites::btnOpenVersionClick);
    connect(ui->btnNewSite, &QPushButton::clicked, this, &TfrmSites::btnNewSiteClick);
    connect(ui->btnEditSite, &QPushButton::clicked, this, &TfrmSites::btnEditSiteClick);
    connect(ui->btnNoSite, &QPushButton::clicked, this, &TfrmSites::btnNoSiteClick);
    connect(ui->btnMakeCurrent, &QPushButton::clicked, this, &TfrmSites::btnMakeCurrentClick);
    // A double-click or Enter on a site makes it current, as the button does.
    connect(ui->lvSites, &QAbstractItemView::activated, this, [this](const QModelIndex& index) {
        // Goes first because btnMakeCurrentClick works on shown_, not on the index. For the site
        // already shown it returns at once, without reloading the versions.
        SiteChosen(index);
        btnMakeCurrentClick();
    });
    connect(ui->btnOpenVersion, &QPushButton::clicked, this, &TfrmSites::btnOpenVersionClick);
    connect(ui->btnCompare, &QPushButton::clicked, this, &TfrmSites::btnCompareClick);
    connect(ui->btnExportVersion, &QPushButton::clicked, this, &TfrmSites::btnExportVersionClick);
    connect(ui->btnImport, &QPushButton::clicked, this, &TfrmSites::btnImportClick);
    connect(ui->btnClose, &QPushButton::clicked, this, &TfrmSites::reject);
    connect(ui->btnArchiveSite, &QPushButton::clicked, this, [this] { ArchiveSite(true); });
    connect(ui->btnRestoreSite, &QPushButton::clicked, this, [this] { ArchiveSite(false); });
    connect(ui->btnArchiveVersion, &QPushButton::clicked, this, [this] { ArchiveVersions(true); });
    connect(ui->btnRestoreVersion, &QPushButton::clicked, this, [this] { ArchiveVersions(false); });
    connect(ui->chkShowArchived, &QCheckBox::toggled, this, &TfrmSites::chkShowArchivedToggle);

    // The window opens on the current site, if there is one. The model gets the same site with an
    // empty filter, so that list and versions start from one choice.
    shown_ = recorder_.Current();
    model_->SetFilter(QString(), shown_);
    ShowVersions();
    if (!recorder_.Service().Available())
        ShowStatus(recorder_.Service().UnavailableMessage());
    ui->ebxSearch->setFocus();

    // At its stored size and place, or the first time over the main window; kept inside
    // the screen, frame included, whenever it shows.
    const QByteArray geometry = StoredWindowGeometry(kGeometryName);
    // An empty array means nothing was stored, and restoreGeometry returns false for data it can't
    // use; both lead to the default size and place.
    if (geometry.isEmpty() || !restoreGeometry(geometry)) {
        resize(980, 560);
        ui->splSites->setSizes({420, 560});
        if (parent && parent->isVisible()) {
            // Before the first show, frameGeometry has no title bar or borders yet, so the margins
            // are added by hand. The frame's corner is then the right argument for move, which
            // places the window with its frame. A 980 by 560 frame centred on (960, 540) starts
            // near (470, 260).
            QRect frame(pos(), size().grownBy(FrameMargins(this)));
            frame.moveCenter(parent->frameGeometry().center());
            move(frame.topLeft());
        }
    }
    KeepOnScreen(this);
}

// Defined here, where ui_uSites.h makes the form type complete, as deleting it through the smart
// pointer requires.
TfrmSites::~TfrmSites() = default;

// Accepting, rejecting and closing the dialog all come through done, so the geometry is stored on
// each of these ways out, before the window is hidden.
void TfrmSites::done(int result) {
    StoreWindowGeometry(kGeometryName, saveGeometry());
    QDialog::done(result);
}

bool TfrmSites::eventFilter(QObject* watched, QEvent* event) {
    // Down from the search box goes on into the list.
    if (watched == ui->ebxSearch && event->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(event)->key() == Qt::Key_Down && model_->rowCount() > 0) {
        // Focus moves first; an existing current row is kept, and only without one is the first
        // row taken, which also shows its versions through currentRowChanged. Returning true keeps
        // the key from the search box.
        ui->lvSites->setFocus();
        if (!ui->lvSites->currentIndex().isValid())
            ui->lvSites->setCurrentIndex(model_->index(0, 0));
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

QString TfrmSites::StatusText() const {
    return ui->lblStatus->text();
}

// The tooltip repeats the text so that a message too long for the label can still be read.
void TfrmSites::ShowStatus(const QString& text) {
    ui->lblStatus->setText(text);
    ui->lblStatus->setToolTip(text);
}

// Call it at the start of an action, before that action reports anything: it overwrites the status
// line, with an empty text when the register is available.
void TfrmSites::NextAction() {
    // What the last action said is old news; a register that does not answer is not.
    ShowStatus(recorder_.Service().UnavailableMessage());
}

// An empty message means the register answers again. The status is then cleared only if it starts
// with the unavailability prefix, so the result of an earlier action stays readable. That prefix
// must stay in step with the wording of UnavailableMessage.
void TfrmSites::AvailabilityChanged() {
    const QString message = recorder_.Service().UnavailableMessage();
    if (!message.isEmpty()) {
        ShowStatus(message);
        return;
    }
    // Back: what could not be shown is asked for again.
    if (StatusText().startsWith(QStringLiteral("База объектов недоступна: ")))
        ShowStatus(QString());
    model_->Refresh(shown_);
    ShowVersions();
}

// Only the site list is narrowed. shown_ and its versions stay, even when the site no longer
// matches; SelectShownRow then finds no row and clears the selection.
void TfrmSites::ebxSearchChange(const QString& text) {
    NextAction();
    model_->SetFilter(text.trimmed());
}

void TfrmSites::SelectShownRow() {
    // -1 stands for no shown site and takes the same path as a site missing from the rows.
    const int row = shown_ ? model_->RowOf(shown_->id) : -1;
    const QSignalBlocker blocker(ui->lvSites->selectionModel());
    if (row >= 0) {
        ui->lvSites->selectionModel()->setCurrentIndex(
            model_->index(row, 0), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        ui->lvSites->scrollTo(model_->index(row, 0));
    } else {
        ui->lvSites->selectionModel()->clearSelection();
    }
}

// Compares ids, not rows, since a refresh can move a site to another row. Choosing the shown site
// again keeps its versions, their scroll position and selection.
void TfrmSites::SiteChosen(const QModelIndex& index) {
    if (!index.isValid())
        return;
    const TSite* site = model_->SiteAt(index.row());
    if (!site || (shown_ && shown_->id == site->id))
        return;
    NextAction();
    // A copy, so shown_ does not depend on the model's rows, which the next filter or refresh may
    // replace.
    shown_ = *site;
    ShowVersions();
}

// Call after the recorder's current site has been set: the buttons are worked out from it. The
// hook is optional.
void TfrmSites::CurrentChanged() {
    UpdateButtons();
    if (hooks_.currentChanged)
        hooks_.currentChanged();
}

void TfrmSites::btnMakeCurrentClick() {
    if (!shown_)
        return;
    NextAction();
    recorder_.SetCurrent(shown_);
    CurrentChanged();
    ShowStatus(QStringLiteral("Текущий объект: \"%1\"").arg(shown_->name));
}

// Starts the version list afresh for shown_, or leaves it empty when there is none. The paging
// state is reset as a whole, before AskVersions reads it.
void TfrmSites::ShowVersions() {
    // The current site as recorded (its panel type taken from a first version).
    if (shown_ && recorder_.Current() && recorder_.Current()->id == shown_->id)
        shown_ = recorder_.Current();
    QTreeWidget* list = ui->lvVersions;
    list->clear();
    // Makes replies still on their way obsolete. A page asked for under generation 4 is dropped
    // once the user has chosen another site and the count stands at 5.
    ++versionsGeneration_;
    oldestVersion_ = 0;
    versionsComplete_ = false;
    // Must be reset here: a dropped reply returns before clearing this flag, so otherwise the new
    // site's first page would never be asked for.
    versionsAsked_ = false;
    ui->lblVersions->setText(shown_ ? QStringLiteral("&Версии объекта \"%1\":").arg(shown_->name)
                                    : QStringLiteral("&Версии:"));
    if (shown_)
        AskVersions();
    UpdateButtons();
}

// Asks for one page, and does nothing without a shown site, after the last page or while a page is
// awaited. The flag stops a second request from adding the same rows twice.
void TfrmSites::AskVersions() {
    const auto& current = shown_;
    if (!current || versionsComplete_ || versionsAsked_)
        return;
    versionsAsked_ = true;
    const int generation = versionsGeneration_;
    // The job carries copies of the site id, the paging position and the archive setting, so it
    // need not read the window's members while it runs. The dialog is passed as the receiver of
    // the reply.
    recorder_.Service().Ask<std::vector<TSiteVersion>>(
        [site = current->id, olderThan = oldestVersion_, all = model_->ShowArchived()](
            TSiteRegister& sites) { return sites.Versions(site, olderThan, kVersionPage, all); },
        this,
        [this, generation](std::vector<TSiteVersion> versions, const TSiteReply& reply) {
            if (generation != versionsGeneration_)
                return;
            versionsAsked_ = false;
            // versionsComplete_ stays false here and the asked flag is already cleared, so a later
            // scroll to the end can try the same page again.
            if (!reply.Ok()) {
                ShowStatus(reply.Message());
                return;
            }
            AddVersionRows(versions);
        });
}

void TfrmSites::AddVersionRows(const std::vector<TSiteVersion>& versions) {
    QTreeWidget* list = ui->lvVersions;
    // Taken before the rows are added; afterwards the count could no longer tell the first page
    // from a later one.
    const bool first = list->topLevelItemCount() == 0;
    // A page that is not full is the last. If a page held 50, then 120 versions would come as 50,
    // 50 and 20; with exactly 100, a third, empty page would end the list.
    versionsComplete_ = static_cast<int>(versions.size()) < kVersionPage;
    QList<QTreeWidgetItem*> items;
    for (const TSiteVersion& version : versions) {
        auto* item = new QTreeWidgetItem;
        item->setText(0, version.archived ? QStringLiteral("%1 (в архиве)").arg(version.number)
                                          : QString::number(version.number));
        // The number and archive flag are kept as data because the text in column 0 may carry an
        // archive mark. LoadVersion's callers, UpdateButtons and ArchiveVersions read these two
        // roles.
        item->setData(0, Qt::UserRole, version.number);
        item->setData(0, Qt::UserRole + 1, version.archived);
        item->setText(1, version.when.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss")));
        item->setText(2, VersionSourceText(version.source));
        item->setText(3, PanelCaption(version.panelType));
        item->setText(4, version.who);
        item->setText(5, version.comment);
        items << item;
        // After the loop this holds the page's last number, the olderThan of the next request. It
        // relies on the rows coming newest first: a page ending in version 41 is followed by those
        // older than 41.
        oldestVersion_ = version.number;
    }
    list->addTopLevelItems(items);
    if (first && list->topLevelItemCount() > 0) {
        // Only for the first page, so that scrolling on does not move the user's selection or
        // change column widths. The last column is left out of the sizing because it stretches.
        list->setCurrentItem(list->topLevelItem(0));
        for (int column = 0; column < list->columnCount() - 1; ++column)
            list->resizeColumnToContents(column);
    }
    UpdateButtons();
}

// Derives every button from shown_, the recorder's current site and the selected versions. Call it
// after a change to any of these.
void TfrmSites::UpdateButtons() {
    const bool site = shown_.has_value();
    const auto& current = recorder_.Current();
    const int chosen = static_cast<int>(ui->lvVersions->selectedItems().size());
    ui->btnEditSite->setEnabled(site);
    ui->btnMakeCurrent->setEnabled(site && (!current || current->id != shown_->id));
    ui->btnNoSite->setEnabled(current.has_value());
    ui->btnOpenVersion->setEnabled(chosen == 1);
    ui->btnCompare->setEnabled(chosen == 2);
    ui->btnExportVersion->setEnabled(chosen == 1);
    ui->btnArchiveSite->setEnabled(site && !shown_->archived);
    ui->btnRestoreSite->setEnabled(site && shown_->archived);
    bool anyArchived = false;
    bool anyShown = false;
    // Picks which of the two flags to set. A selection mixing archived and other versions enables
    // both buttons, and ArchiveVersions then takes only those that need changing.
    for (const QTreeWidgetItem* item : ui->lvVersions->selectedItems())
        (item->data(0, Qt::UserRole + 1).toBool() ? anyArchived : anyShown) = true;
    ui->btnArchiveVersion->setEnabled(anyShown);
    ui->btnRestoreVersion->setEnabled(anyArchived);
    ui->chkImportToSite->setEnabled(site);
    // Unticked as well as disabled, so a choice made for one site does not carry over to the next
    // one shown.
    if (!site)
        ui->chkImportToSite->setChecked(false);
}

// Fetches one version with its bytes and waits for it. On failure the user has already been told,
// so callers just return on nullopt.
std::optional<TSiteVersion> TfrmSites::LoadVersion(int number) {
    const auto& current = shown_;
    if (!current)
        return std::nullopt;
    TSiteReply reply;
    std::optional<TSiteVersion> version = recorder_.Service().Wait<std::optional<TSiteVersion>>(
        [site = current->id, number](TSiteRegister& sites) { return sites.Version(site, number); },
        reply);
    // An empty result has two causes: with reply.Ok() the register answered but has no such
    // version, otherwise the request itself failed and its own message is shown.
    if (!version) {
        ShowMessageBox(reply.Ok() ? QStringLiteral("Версия %1 объекта \"%2\" не найдена.")
                                        .arg(number)
                                        .arg(current->name)
                                  : reply.Message(),
                       kErrorCaption, TMsgIcon::Error, this);
        return std::nullopt;
    }
    // A record that does not fit its panel type is never handed on.
    if (version->record.size() != RecordSizeOf(version->panelType)) {
        ShowMessageBox(QStringLiteral("Версия %1 объекта \"%2\" повреждена.")
                           .arg(version->number)
                           .arg(current->name),
                       kErrorCaption, TMsgIcon::Error, this);
        return std::nullopt;
    }
    return version;
}

std::optional<TSiteVersion> TfrmSites::ChosenVersion() {
    const QList<QTreeWidgetItem*> chosen = ui->lvVersions->selectedItems();
    if (chosen.size() != 1)
        return std::nullopt;
    return LoadVersion(chosen.first()->data(0, Qt::UserRole).toInt());
}

void TfrmSites::btnCompareClick() {
    const QList<QTreeWidgetItem*> chosen = ui->lvVersions->selectedItems();
    if (chosen.size() != 2 || !shown_)
        return;
    NextAction();
    int first = chosen[0]->data(0, Qt::UserRole).toInt();
    int second = chosen[1]->data(0, Qt::UserRole).toInt();
    // Selection order says nothing about age. Whether the user picked 7 then 3 or 3 then 7,
    // version 3 is loaded as the older.
    if (first > second)
        std::swap(first, second);
    const std::optional<TSiteVersion> older = LoadVersion(first);
    // If the first load fails the second is skipped, so only one message appears; the single check
    // on newer covers both.
    const std::optional<TSiteVersion> newer = older ? LoadVersion(second) : std::nullopt;
    if (!newer)
        return;
    if (older->panelType != newer->panelType) {
        ShowMessageBox(QStringLiteral("Версии разных типов приборов не сравниваются."),
                       kErrorCaption, TMsgIcon::Error, this);
        return;
    }
    TfrmVersionCompare form(*shown_, *older, *newer, this);
    form.exec();
}

// Serves new and existing sites alike: an id of 0 means new. Returns true only when the site was
// stored and the dialog accepted, with shown_ then holding it.
bool TfrmSites::EditSite(TSite site) {
    NextAction();
    TfrmSiteEdit form(
        site,
        [this](TSite& edited) {
            TSiteReply reply;
            // 0 doubles as the failure value, both for a site that could not be added and for an
            // update that was refused.
            const qint64 id = recorder_.Service().Wait<qint64>(
                [edited](TSiteRegister& sites) -> qint64 {
                    if (edited.id == 0)
                        return sites.AddSite(edited).value_or(0);
                    return sites.UpdateSite(edited) ? edited.id : 0;
                },
                reply);
            if (id == 0 || !reply.Ok()) {
                ShowMessageBox(QStringLiteral("Объект не сохранён: %1").arg(reply.error),
                               kErrorCaption, TMsgIcon::Error, this);
                return false;
            }
            // Gives a newly added site the id the register assigned; an updated site keeps its
            // own.
            edited.id = id;
            return true;
        },
        this);
    if (form.exec() != QDialog::Accepted)
        return false;
    TSite stored = form.Site();
    stored.searchKey = SiteSearchKey(stored.name, stored.address);
    // A new site is made for the work at hand: it becomes current. An edited one stays
    // what it was, its new name shown wherever it is current.
    const bool current =
        site.id == 0 || (recorder_.Current() && recorder_.Current()->id == stored.id);
    // Must come before ShowVersions, which replaces shown_ with the recorder's copy when the ids
    // match; the old name would return otherwise.
    if (current)
        recorder_.SetCurrent(stored);
    shown_ = stored;
    // The site is shown in the list whatever the search held: its row found and shown.
    {
        // Without the blocker, clearing the box would run ebxSearchChange and filter the list once
        // more, without the stored site.
        const QSignalBlocker blocker(ui->ebxSearch);
        ui->ebxSearch->clear();
    }
    model_->SetFilter(QString(), stored);
    ShowVersions();
    if (current)
        CurrentChanged();
    ui->lvSites->setFocus();
    return true;
}

void TfrmSites::btnNewSiteClick() {
    TSite site;
    site.panelType = -1;
    if (EditSite(site))
        ShowStatus(QStringLiteral("Объект \"%1\" добавлен").arg(shown_->name));
}

void TfrmSites::btnEditSiteClick() {
    if (shown_)
        EditSite(*shown_);
}

// shown_ is left alone, so the site and its versions stay on view and can be made current again.
void TfrmSites::btnNoSiteClick() {
    NextAction();
    recorder_.SetCurrent(std::nullopt);
    CurrentChanged();
}

void TfrmSites::btnOpenVersionClick() {
    NextAction();
    const std::optional<TSiteVersion> version = ChosenVersion();
    if (version && hooks_.openVersion)
        hooks_.openVersion(*shown_, *version);
}

void TfrmSites::btnExportVersionClick() {
    NextAction();
    const std::optional<TSiteVersion> version = ChosenVersion();
    if (!version)
        return;
    const QString folder = LastFileFolder(TFileKind::Configuration);
    const QString proposed = QDir(folder.isEmpty() ? QDir::currentPath() : folder)
                                 .filePath(FileNameOf(shown_->name, version->number));
    const QString path = RunFileDialog(TFileDialogKind::SaveConfig, this, proposed);
    if (path.isEmpty())
        return;
    // The span only points into version's record, so version has to live until the file is saved.
    // LoadVersion has already checked the length against the panel type.
    const TConstRecordSpan record(reinterpret_cast<const std::uint8_t*>(version->record.data()),
                                  static_cast<std::size_t>(version->record.size()));
    if (!SaveConfigFile(path, version->panelType, record)) {
        ShowMessageBox(QStringLiteral("Ошибка в процессе сохранения файла конфигурации."),
                       kErrorCaption, TMsgIcon::Error, this);
        return;
    }
    ShowStatus(QStringLiteral("Версия %1 сохранена в файл %2")
                   .arg(version->number)
                   .arg(QFileInfo(path).fileName()));
}

void TfrmSites::chkShowArchivedToggle(bool show) {
    NextAction();
    // Set before ShowVersions, since AskVersions takes the archive setting for versions from the
    // model too.
    model_->SetShowArchived(show);
    // A shown site that the list no longer holds shows no versions.
    if (!show && shown_ && shown_->archived)
        shown_.reset();
    model_->Refresh(shown_);
    ShowVersions();
}

void TfrmSites::ArchiveSite(bool archived) {
    if (!shown_)
        return;
    NextAction();
    TSiteReply reply;
    const bool done = recorder_.Service().Wait<bool>(
        [id = shown_->id, archived](TSiteRegister& sites) {
            return sites.SetSiteArchived(id, archived);
        },
        reply);
    if (!done || !reply.Ok()) {
        ShowMessageBox(reply.Ok() ? QStringLiteral("Объект \"%1\" не найден.").arg(shown_->name)
                                  : reply.Message(),
                       kErrorCaption, TMsgIcon::Error, this);
        return;
    }
    // Copied now, because shown_ may be reset below while the status text still needs the name.
    const QString name = shown_->name;
    shown_->archived = archived;
    if (archived && !model_->ShowArchived())
        shown_.reset();
    model_->Refresh(shown_);
    ShowVersions();
    ShowStatus(archived ? QStringLiteral("Объект \"%1\" убран в архив").arg(name)
                        : QStringLiteral("Объект \"%1\" возвращён из архива").arg(name));
}

void TfrmSites::ArchiveVersions(bool archived) {
    if (!shown_)
        return;
    // Leaves out versions already in the wanted state. Archiving a selection of 3 (archived), 5
    // and 6 sends only 5 and 6.
    std::vector<int> numbers;
    for (const QTreeWidgetItem* item : ui->lvVersions->selectedItems())
        if (item->data(0, Qt::UserRole + 1).toBool() != archived)
            numbers.push_back(item->data(0, Qt::UserRole).toInt());
    if (numbers.empty())
        return;
    NextAction();
    TSiteReply reply;
    const int done = recorder_.Service().Wait<int>(
        [id = shown_->id, numbers, archived](TSiteRegister& sites) {
            // A version that is refused without a register failure is passed over and not counted;
            // a failure ends the loop, as the remaining calls would meet it too.
            int count = 0;
            for (const int number : numbers) {
                if (sites.SetVersionArchived(id, number, archived))
                    ++count;
                else if (sites.Failed())
                    break;
            }
            return count;
        },
        reply);
    // Done before the reply is checked: a failure part way may leave some versions already
    // changed, and the list has to show them.
    ShowVersions();
    if (!reply.Ok()) {
        ShowMessageBox(reply.Message(), kErrorCaption, TMsgIcon::Error, this);
        return;
    }
    ShowStatus((archived ? QStringLiteral("Версий убрано в архив: %1")
                         : QStringLiteral("Версий возвращено из архива: %1"))
                   .arg(done));
}

void TfrmSites::btnImportClick() {
    NextAction();
    const QString folder = RunFileDialog(TFileDialogKind::ImportFolder, this);
    if (folder.isEmpty())
        return;
    // Empty unless the box is ticked and a site is shown. The target is handed over by name, not
    // by id.
    const QString into = ui->chkImportToSite->isChecked() && shown_ ? shown_->name : QString();
    ShowStatus(QStringLiteral("Импорт файлов…"));
    TSiteReply reply;
    // OperatorName() is evaluated here, when the job is made, and its result travels with the job.
    const std::vector<TImportedFile> files = recorder_.Service().Wait<std::vector<TImportedFile>>(
        [folder, into, who = OperatorName()](TSiteRegister& sites) {
            sites.SetOperatorName(who);
            std::vector<TImportedFile> imported = ImportConfigFolder(sites, folder, into);
            // Each file says its own failure.
            sites.ClearError();
            return imported;
        },
        reply);
    QStringList failed;
    int imported = 0;
    for (const TImportedFile& file : files) {
        // A number above 0 marks a file that was recorded; the others are listed with their
        // errors. Five files with two failures give "3 из 5" and a box with two lines.
        if (file.number > 0)
            ++imported;
        else
            failed << file.fileName + QStringLiteral(": ") + file.error;
    }
    // The selected site's name may have come from the import: it stays selected.
    model_->Refresh(shown_);
    ShowVersions();
    ShowStatus(
        reply.Ok()
            ? QStringLiteral("Импортировано файлов: %1 из %2").arg(imported).arg(files.size())
            : reply.Message());
    if (!failed.isEmpty())
        ShowMessageBox(failed.join(QLatin1Char('\n')), kErrorCaption, TMsgIcon::Error, this);
}

} // namespace zorkan
