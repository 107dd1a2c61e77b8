#include "sites/uSiteService.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>

namespace zorkan {

namespace {

const QString kNotAnswering = QStringLiteral("база объектов не отвечает");

} // namespace

// Lives on the register's thread; every question runs there in turn.
class TSiteService::TWorker : public QObject {
public:
    using QObject::QObject;
};

TSiteService::TSiteService(TSettingSource setting, QObject* parent)
    : QObject(parent), setting_(std::move(setting)), register_(std::make_shared<TSiteRegister>()) {
    thread_ = new QThread;
    thread_->setObjectName(QStringLiteral("sites"));
    worker_ = new TWorker;
    worker_->moveToThread(thread_);
    connect(thread_, &QThread::finished, worker_, &QObject::deleteLater);
    thread_->start();
    watch_.setInterval(200);
    connect(&watch_, &QTimer::timeout, this, &TSiteService::Watch);
    retry_.setInterval(kRetryMs);
    connect(&retry_, &QTimer::timeout, this, &TSiteService::Probe);
}

TSiteService::~TSiteService() {
    watch_.stop();
    retry_.stop();
    // The connection is closed on the thread that opened it; questions not yet begun
    // are dropped.
    *stopping_ = true;
    std::shared_ptr<TSiteRegister> sites = register_;
    QMetaObject::invokeMethod(
        worker_,
        [sites] {
            sites->Close();
            QThread::currentThread()->quit();
        },
        Qt::QueuedConnection);
    // A statement still waiting on a silent server is broken off; a connection attempt
    // ends by its own time-out.
    if (thread_->wait(QDeadlineTimer(1000)) ||
        (sites->Abort(), thread_->wait(QDeadlineTimer(8000)))) {
        delete thread_;
        return;
    }
    // Still stuck: left to end with the process rather than destroyed while it runs.
    static std::vector<std::pair<QThread*, std::shared_ptr<TSiteRegister>>> abandoned;
    abandoned.emplace_back(thread_, register_);
}

void TSiteService::Post(std::function<void(TSiteRegister&)> work, QObject* context,
                        std::function<void(const TSiteReply&)> done) {
    ++pending_;
    watch_.start();
    QPointer<QObject> asker(context);
    std::shared_ptr<TSiteRegister> sites = register_;
    QMetaObject::invokeMethod(
        worker_,
        [this, sites, stopping = stopping_, setting = setting_, work = std::move(work), asker,
         done = std::move(done)] {
            if (*stopping)
                return;
            TSiteReply reply;
            sites->ClearError();
            const bool opened = sites->IsOpen() || sites->Open(setting());
            if (opened)
                work(*sites);
            if (!opened || sites->ConnectionLost()) {
                reply = {sites->ErrorText(), sites->UnavailableMessage(), true};
                // Opened again by the next question.
                sites->Close();
            } else if (sites->Failed()) {
                reply = {sites->ErrorText(), sites->UnavailableMessage(), false};
            }
            if (*stopping)
                return;
            QMetaObject::invokeMethod(
                this,
                [this, asker, done, reply] {
                    Answered(reply);
                    if (asker)
                        done(reply);
                },
                Qt::QueuedConnection);
        },
        Qt::QueuedConnection);
}

void TSiteService::Answered(const TSiteReply& reply) {
    --pending_;
    if (pending_ == 0)
        watch_.stop();
    SetUnavailable(reply.unavailable ? reply.message : QString());
}

void TSiteService::SetUnavailable(const QString& message) {
    if (message.isEmpty())
        retry_.stop();
    else if (!retry_.isActive())
        retry_.start();
    if (message == unavailable_)
        return;
    unavailable_ = message;
    emit availabilityChanged();
}

void TSiteService::Watch() {
    // A statement (or a connection) that waits, not a long question of many short ones.
    if (register_->WaitingMs() >= kSilenceMs && Available())
        SetUnavailable(QStringLiteral("База объектов недоступна: ") + kNotAnswering);
    // The server's own limit did not end it: the server itself is silent.
    if (register_->WaitingMs() >= kAbortMs)
        register_->Abort();
}

TSiteWatchdog::TSiteWatchdog(TSiteRegister& sites)
    : thread_([this, &sites] {
          std::unique_lock hold(lock_);
          while (!wake_.wait_for(hold, std::chrono::milliseconds(200), [this] { return stop_; }))
              if (sites.WaitingMs() >= TSiteService::kAbortMs)
                  sites.Abort();
      }) {}

TSiteWatchdog::~TSiteWatchdog() {
    {
        const std::lock_guard hold(lock_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

void TSiteService::Probe() {
    if (pending_ > 0 || probing_)
        return;
    probing_ = true;
    Post([](TSiteRegister&) {}, this, [this](const TSiteReply&) { probing_ = false; });
}

} // namespace zorkan
