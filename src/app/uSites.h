#pragma once
// The sites window: the site register searched by name and address, the selected site's
// versions newest first, and what can be done with them. Non-modal; a selected site
// becomes the main window's current site only through "Сделать текущим" (or a
// double-click, Enter), so that looking at a site records nothing into it.

#include "sites/uSiteRegister.h"

#include <QDialog>
#include <functional>
#include <memory>
#include <optional>

class QTreeWidgetItem;

namespace zorkan {

namespace Ui {
class TfrmSites;
}

class TSiteListModel;
class TSiteRecorder;

struct TSitesWindowHooks {
    // The current site changed (nothing: no site).
    std::function<void()> currentChanged;
    // "Открыть": the version (with its record) of the site in its programming window.
    std::function<void(const TSite&, const TSiteVersion&)> openVersion;
};

class TfrmSites : public QDialog {
    Q_OBJECT
public:
    TfrmSites(TSiteRecorder& recorder, TSitesWindowHooks hooks, QWidget* parent = nullptr);
    ~TfrmSites() override;

    TSiteListModel* SiteList() const { return model_; }
    // The selected site's versions again (a read, write or save recorded one).
    void ShowVersions();
    // The main window changed the current site: the buttons follow.
    void CurrentSiteChanged() { UpdateButtons(); }
    // The site whose versions are shown (the selected row).
    const std::optional<TSite>& Selected() const { return shown_; }
    QString StatusText() const;

public slots:
    void ebxSearchChange(const QString& text);
    void btnNewSiteClick();
    void btnEditSiteClick();
    void btnNoSiteClick();
    void btnMakeCurrentClick();
    void btnOpenVersionClick();
    // The rows in which the two chosen versions differ, in words.
    void btnCompareClick();
    void btnExportVersionClick();
    void btnImportClick();
    // The selected site, or the selected versions, into the archive or back.
    void ArchiveSite(bool archived);
    void ArchiveVersions(bool archived);
    void chkShowArchivedToggle(bool show);
    void done(int result) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void SiteChosen(const QModelIndex& index);
    void SelectShownRow();
    // Asks for the next page of the selected site's versions (newest first).
    void AskVersions();
    void AddVersionRows(const std::vector<TSiteVersion>& versions);
    // A button pressed, a site chosen, a search typed: the status line's old news goes.
    void NextAction();
    void AvailabilityChanged();
    void UpdateButtons();
    std::optional<TSiteVersion> ChosenVersion();
    // A version of the selected site with its record, checked against its panel type.
    std::optional<TSiteVersion> LoadVersion(int number);
    void ShowStatus(const QString& text);
    bool EditSite(TSite site);
    void CurrentChanged();

    std::unique_ptr<Ui::TfrmSites> ui;
    TSiteRecorder& recorder_;
    TSitesWindowHooks hooks_;
    TSiteListModel* model_ = nullptr;
    std::optional<TSite> shown_;
    static constexpr int kVersionPage = 200;
    int versionsGeneration_ = 0;
    int oldestVersion_ = 0; // the oldest number shown
    bool versionsComplete_ = false;
    bool versionsAsked_ = false;
};

} // namespace zorkan
