/*
 * Records configurations as versions of the current site, through a queue that is also kept on
 * disk so that versions survive a register that doesn't answer or a program that ends. Record
 * queues and stores a version, then Send hands the queued ones to the register's thread, and Apply
 * takes the answered ones off the queue. Versions are matched by token, since the queue can change
 * while a send is under way. One send runs at a time; what it leaves behind goes with a later one,
 * started by the reply, the retry timer or the register becoming available.
 */
#include "app/uSiteRecorder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QUuid>
#include <condition_variable>
#include <mutex>

namespace zorkan {

namespace {

// Send compares this with the register's error text. The two must match exactly, or a version for
// a deleted site would be retried instead of refused.
const QString kSiteGone = QStringLiteral("объект не найден");

QString RecordedText(const QString& siteName) {
    return QStringLiteral("записано в объект \"%1\"").arg(siteName);
}

TRecordNote RefusedNote(const QString& siteName, const QString& reason) {
    // Both texts go in with one call, so a "%2" in a site's name stays as it is.
    return {QStringLiteral("не записано в объект \"%1\" (%2); сохраните конфигурацию в файл: "
                           "«Сохранить»")
                .arg(siteName, reason),
            true};
}

// Which register a queued version belongs to: one that the settings name no longer is
// not given another's versions.
QString RegisterName(const TSiteDatabaseSetting& setting) {
    // An empty file setting and the default file spelled out give the same name, and so do a
    // relative and an absolute path to one file.
    if (!setting.postgres)
        return QStringLiteral("sqlite:") + QFileInfo(setting.sqliteFile.isEmpty()
                                                         ? DefaultSiteDatabaseFile()
                                                         : setting.sqliteFile)
                                               .absoluteFilePath();
    return QStringLiteral("postgresql:%1:%2:%3:%4:%5")
        .arg(setting.service, setting.host)
        .arg(setting.port)
        .arg(setting.database, setting.user);
}

// Indexed by TVersionSource, so the order must follow the enumeration. The words are written to
// the queue file: changing one makes entries already stored lose their source on loading.
const char* const kSourceCodes[] = {"read", "written", "saved", "imported"};

} // namespace

QString PendingVersionText() {
    return QStringLiteral("Версия будет записана, когда база объектов ответит…");
}

// The final answer for one version. An empty refusal means it was recorded under number. A version
// the register didn't get to has no outcome and stays queued.
struct TSiteRecorder::TOutcome {
    QString token;
    int number = 0;  // recorded
    QString refusal; // refused for good
};

// One send: filled on the register's thread, read on this one.
struct TSiteRecorder::TSend {
    // Guards done and outcomes. The send is shared by the job, its reply and a waiting Record, so
    // it outlives a wait that gives up.
    std::mutex lock;
    std::condition_variable answered;
    bool done = false;
    std::vector<TOutcome> outcomes;
};

TSiteRecorder::TSiteRecorder(QObject* parent) : QObject(parent) {
    retry_.setInterval(TSiteService::kRetryMs);
    // The reply starts the timer again while versions remain, so no retry is due while a send is
    // still unanswered because of the timer's own repetition.
    retry_.setSingleShot(true);
    connect(&retry_, &QTimer::timeout, this, [this] { Send(); });
    connect(&service_, &TSiteService::availabilityChanged, this, [this] {
        if (service_.Available() && !queue_.empty())
            Send();
    });
    Load();
    if (!queue_.empty())
        Send();
}

TSiteRecorder::~TSiteRecorder() = default;

QString TSiteRecorder::QueueFile() {
    return QFileInfo(DefaultSiteDatabaseFile())
        .dir()
        .filePath(QStringLiteral("queued-versions.json"));
}

// A missing file or broken JSON leaves the queue empty. Entries without a token or a positive site
// id are skipped, as an answer could not be matched or a site found for them.
void TSiteRecorder::Load() {
    QFile file(QueueFile());
    if (!file.open(QIODevice::ReadOnly))
        return;
    const QJsonArray entries = QJsonDocument::fromJson(file.readAll()).array();
    for (const QJsonValue& value : entries) {
        const QJsonObject entry = value.toObject();
        TQueued queued;
        TSiteVersion& version = queued.version;
        version.token = entry.value(QStringLiteral("token")).toString();
        version.siteId = entry.value(QStringLiteral("site")).toInteger();
        version.panelType = entry.value(QStringLiteral("panelType")).toInt(-1);
        const QString source = entry.value(QStringLiteral("source")).toString();
        for (int i = 0; i < 4; ++i)
            if (source == QLatin1String(kSourceCodes[i]))
                version.source = static_cast<TVersionSource>(i);
        version.when =
            QDateTime::fromMSecsSinceEpoch(entry.value(QStringLiteral("when")).toInteger());
        version.who = entry.value(QStringLiteral("operator")).toString();
        version.comment = entry.value(QStringLiteral("comment")).toString();
        version.record =
            QByteArray::fromBase64(entry.value(QStringLiteral("record")).toString().toLatin1());
        queued.siteName = entry.value(QStringLiteral("siteName")).toString();
        queued.registerName = entry.value(QStringLiteral("register")).toString();
        if (!version.token.isEmpty() && version.siteId > 0)
            queue_.push_back(std::move(queued));
    }
}

bool TSiteRecorder::Store() {
    const QString path = QueueFile();
    // An empty queue is still written when the file exists; otherwise versions already recorded
    // would be loaded and sent again at the next start.
    if (queue_.empty() && !QFileInfo::exists(path))
        return true;
    QJsonArray entries;
    for (const TQueued& queued : queue_) {
        const TSiteVersion& version = queued.version;
        entries.append(QJsonObject{
            {QStringLiteral("token"), version.token},
            {QStringLiteral("site"), version.siteId},
            {QStringLiteral("siteName"), queued.siteName},
            {QStringLiteral("register"), queued.registerName},
            {QStringLiteral("panelType"), version.panelType},
            {QStringLiteral("source"),
             QString::fromLatin1(kSourceCodes[static_cast<int>(version.source)])},
            {QStringLiteral("when"), version.when.toMSecsSinceEpoch()},
            {QStringLiteral("operator"), version.who},
            {QStringLiteral("comment"), version.comment},
            {QStringLiteral("record"), QString::fromLatin1(version.record.toBase64())},
        });
    }
    // Whole or not at all: a crash while writing leaves the queue as it was.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) &&
           file.write(QJsonDocument(entries).toJson(QJsonDocument::Compact)) >= 0 && file.commit();
}

// Returns the send under way, or a new one, or null when no queued version belongs to the register
// now set. Versions of other registers stay in the queue.
std::shared_ptr<TSiteRecorder::TSend> TSiteRecorder::Send() {
    if (sending_)
        return sending_;
    const QString name = RegisterName(ReadSiteDatabaseSetting());
    std::vector<TSiteVersion> versions;
    for (const TQueued& queued : queue_)
        if (queued.registerName == name)
            versions.push_back(queued.version);
    if (versions.empty())
        return nullptr;
    auto send = std::make_shared<TSend>();
    sending_ = send;
    service_.Ask<bool>(
        [send, versions](TSiteRegister& sites) {
            std::vector<TOutcome> outcomes;
            for (const TSiteVersion& version : versions) {
                // The error text tested below must come from this version, not from an earlier
                // one.
                sites.ClearError();
                const std::optional<TSiteVersion> recorded = sites.AddVersion(version);
                if (recorded) {
                    // Of three versions, the first may be recorded, the second refused because its
                    // site is gone, and the third meet a register that doesn't answer: two
                    // outcomes result and the third stays queued.
                    outcomes.push_back({version.token, recorded->number, {}});
                } else if (sites.ErrorText() == kSiteGone || sites.Damaged()) {
                    outcomes.push_back({version.token, 0, sites.ErrorText()});
                } else {
                    // In order: the rest waits for the register with this one.
                    break;
                }
            }
            // Only what stopped the send is the reply's failure.
            if (outcomes.size() == versions.size())
                sites.ClearError();
            const std::lock_guard hold(send->lock);
            send->outcomes = std::move(outcomes);
            send->done = true;
            send->answered.notify_all();
            return true;
        },
        this,
        [this, send, count = versions.size()](bool, const TSiteReply&) {
            // Cleared before the Send below, which would otherwise return this finished send
            // instead of starting another.
            if (sending_ == send)
                sending_.reset();
            // Record may have applied these outcomes already. Their tokens are then gone from the
            // queue, so Apply gives no notes and nothing is announced twice.
            for (const auto& [token, note] : Apply(send->outcomes))
                emit versionRecorded(note);
            // What was queued meanwhile goes at once; what the register refused, later.
            if (send->outcomes.size() == count && !queue_.empty())
                Send();
            else if (!queue_.empty())
                retry_.start();
        });
    return send;
}

// Removes the answered versions from the queue and returns a note for each, with its token. Tokens
// no longer queued are passed over, which makes a second call with the same outcomes harmless. The
// file is rewritten only when something was removed.
std::vector<std::pair<QString, TRecordNote>>
TSiteRecorder::Apply(const std::vector<TOutcome>& outcomes) {
    std::vector<std::pair<QString, TRecordNote>> notes;
    for (const TOutcome& outcome : outcomes) {
        const auto found = std::find_if(queue_.begin(), queue_.end(), [&](const TQueued& queued) {
            return queued.version.token == outcome.token;
        });
        if (found == queue_.end())
            continue;
        // Only the version recorded last becomes the last version; an older one answered late must
        // not replace it.
        if (outcome.refusal.isEmpty() && outcome.token == lastToken_) {
            TSiteVersion recorded = found->version;
            recorded.number = outcome.number;
            SetLastVersion(recorded);
        }
        notes.emplace_back(outcome.token, outcome.refusal.isEmpty()
                                              ? TRecordNote{RecordedText(found->siteName), false}
                                              : RefusedNote(found->siteName, outcome.refusal));
        queue_.erase(found);
    }
    if (!notes.empty())
        Store();
    return notes;
}

// Queues the record for the current site and waits briefly for the register, so that the note can
// often give the final result at once. Without a current site nothing is queued and the note is
// empty.
TRecordNote TSiteRecorder::Record(int panelTypeCode, TConstRecordSpan record,
                                  TVersionSource source) {
    if (!current_)
        return {};
    TQueued queued;
    TSiteVersion& version = queued.version;
    version.token = QUuid::createUuid().toString(QUuid::WithoutBraces);
    version.siteId = current_->id;
    version.panelType = panelTypeCode;
    version.source = source;
    version.when = QDateTime::currentDateTime();
    version.who = OperatorName();
    version.record = QByteArray(reinterpret_cast<const char*>(record.data()),
                                static_cast<qsizetype>(record.size()));
    // A site with no panel type takes the first one recorded, as the register does.
    if (current_->panelType < 0)
        current_->panelType = panelTypeCode;
    queued.siteName = current_->name;
    queued.registerName = RegisterName(ReadSiteDatabaseSetting());
    queue_.push_back(queued);
    // Clears lastToken_ as well, so the new token must be set after this call.
    SetLastVersion(std::nullopt);
    lastToken_ = version.token;
    // The version must be on disk before it is sent. If that fails it is taken off the queue
    // again, and the note asks the user to save to a file instead.
    if (!Store()) {
        queue_.pop_back();
        return RefusedNote(current_->name, QStringLiteral("очередь версий не записана: %1")
                                               .arg(QDir::toNativeSeparators(QueueFile())));
    }
    // A send under way takes this version in the next one.
    const std::shared_ptr<TSend> send = sending_ ? nullptr : Send();
    if (!send)
        return {PendingVersionText(), false};
    std::unique_lock hold(send->lock);
    // Blocks this thread for at most kPromptMs. The condition also covers an answer that came
    // before the wait began. After a timeout the version stays queued and the reply announces it
    // through versionRecorded.
    if (!send->answered.wait_for(hold, std::chrono::milliseconds(kPromptMs),
                                 [&] { return send->done; }))
        return {PendingVersionText(), false};
    // Copied under the lock and released before Apply, which writes the file and needs no lock.
    const std::vector<TOutcome> outcomes = send->outcomes;
    hold.unlock();
    std::optional<TRecordNote> mine;
    for (auto& [token, note] : Apply(outcomes)) {
        if (token == version.token)
            mine = note;
        else
            emit versionRecorded(note);
    }
    // Empty when the register stopped at an earlier version in the queue, so this one has no
    // answer yet.
    if (mine)
        return *mine;
    return {PendingVersionText(), false};
}

void TSiteRecorder::SetLastVersion(std::optional<TSiteVersion> version) {
    lastToken_.clear();
    // The configuration bytes are dropped; ReportSubject uses just the site id, number and time.
    if (version)
        version->record.clear();
    lastVersion_ = std::move(version);
}

TReportSubject TSiteRecorder::ReportSubject() const {
    TReportSubject subject;
    if (!current_)
        return subject;
    subject.siteName = current_->name;
    subject.siteAddress = current_->address;
    subject.siteContact = current_->contact;
    subject.siteNotes = current_->notes;
    // After a change of site the last version belongs to another one, and the report then names no
    // version.
    if (lastVersion_ && lastVersion_->siteId == current_->id) {
        subject.versionNumber = lastVersion_->number;
        subject.versionWhen = lastVersion_->when;
    }
    return subject;
}

} // namespace zorkan
