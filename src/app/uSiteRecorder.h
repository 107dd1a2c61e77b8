#pragma once
// The main window's side of the site register: the register's thread, the current site,
// and the versions that reads, writes and saves record into it. A version goes first
// into a small queue file in the data folder, then to the register; it leaves the queue
// once the register has it, so that a register that is slow or gone loses none and a
// version is never recorded twice (the register knows each queued version's token).

#include "core/uPanelTypes.h"
#include "editors/common/uProgramHost.h"
#include "platform/system/uSettings.h"
#include "sites/uSiteRegister.h"
#include "sites/uSiteService.h"

#include <QObject>
#include <QTimer>
#include <optional>
#include <vector>

namespace zorkan {

// "Версия будет записана, когда база объектов ответит…"
QString PendingVersionText();

class TSiteRecorder : public QObject {
    Q_OBJECT
public:
    // How long a transfer's end waits for the register before it says "will be recorded".
    static constexpr int kPromptMs = 60;

    explicit TSiteRecorder(QObject* parent = nullptr);
    ~TSiteRecorder() override;

    TSiteService& Service() { return service_; }
    const std::optional<TSite>& Current() const { return current_; }
    void SetCurrent(std::optional<TSite> site) { current_ = std::move(site); }

    // The record as a version of the current site; an empty note with no current site.
    // The note says it was recorded when the register answered at once, else that it
    // will be (versionRecorded follows).
    TRecordNote Record(int panelTypeCode, TConstRecordSpan record, TVersionSource source);
    // Versions in the queue, not recorded yet.
    int Queued() const { return static_cast<int>(queue_.size()); }
    // The queue file: beside the default register file, in the user's data folder.
    static QString QueueFile();

    // The version the record in hand is (the last recorded or opened one; without its
    // bytes), for a report's title; cleared when the record is let go.
    void SetLastVersion(std::optional<TSiteVersion> version);
    // The current site and the last version for a report's title.
    TReportSubject ReportSubject() const;

signals:
    // A queued version was recorded, or refused for good: what the pending note becomes.
    void versionRecorded(const TRecordNote& note);

private:
    struct TQueued {
        TSiteVersion version;
        QString siteName;
        QString registerName; // the register it belongs to
    };
    struct TOutcome;
    struct TSend;

    void Load();
    bool Store();
    // Sends the queue's versions of the register in use; at most one send at a time.
    std::shared_ptr<TSend> Send();
    // What came back; what is still queued is sent again later. Safe to apply twice.
    std::vector<std::pair<QString, TRecordNote>> Apply(const std::vector<TOutcome>& outcomes);

    TSiteService service_{ReadSiteDatabaseSetting};
    std::optional<TSite> current_;
    std::vector<TQueued> queue_;
    std::shared_ptr<TSend> sending_;
    QTimer retry_;
    std::optional<TSiteVersion> lastVersion_;
    QString lastToken_; // the record in hand's queued version, until it is recorded
};

} // namespace zorkan
