#pragma once
// The site register on a thread of its own, with its own connection: a window asks, the
// answer comes back later on the window's thread, so that no wait on the database holds
// the window. The register is opened where its owner says on first use and again after
// its connection was lost; while it does not answer, a probe asks again every few seconds.

#include "sites/uSiteRegister.h"

#include <QEventLoop>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

class QThread;

namespace zorkan {

// How a question went: error (the reason) is empty when it was answered; unavailable
// when the register could not be reached at all.
struct TSiteReply {
    QString error;
    // For a status line or a message: "База объектов недоступна: <reason>" (or
    // "повреждена").
    QString message;
    bool unavailable = false;
    bool Ok() const { return error.isEmpty(); }
    QString Message() const { return message; }
};

class TSiteService : public QObject {
    Q_OBJECT
public:
    // A statement or a connection attempt waiting this long: the register counts as not
    // answering.
    static constexpr int kSilenceMs = 3000;
    // A statement still waiting this long after the server's own limit is broken off.
    static constexpr int kAbortMs = TSiteRegister::kStatementTimeoutMs + 2000;
    static constexpr int kRetryMs = 2000;

    // Where the register lives, asked on the register's thread at each opening.
    using TSettingSource = std::function<TSiteDatabaseSetting()>;

    explicit TSiteService(TSettingSource setting, QObject* parent = nullptr);
    ~TSiteService() override;
    TSiteService(const TSiteService&) = delete;
    TSiteService& operator=(const TSiteService&) = delete;

    // Runs work on the register's thread, then done(result, reply) on this thread unless
    // context is gone by then. work finds the register open; when it cannot be opened,
    // work is not run and done gets a default result.
    template <class R>
    void Ask(std::function<R(TSiteRegister&)> work, QObject* context,
             std::function<void(R, const TSiteReply&)> done) {
        auto result = std::make_shared<R>();
        Post([work = std::move(work), result](TSiteRegister& sites) { *result = work(sites); },
             context,
             [done = std::move(done), result](const TSiteReply& reply) {
                 done(std::move(*result), reply);
             });
    }
    // The same, waiting for the answer in a local event loop: the windows go on painting
    // and answering meanwhile. For what a modal step needs before it can go on.
    template <class R> R Wait(std::function<R(TSiteRegister&)> work, TSiteReply& reply) {
        R result{};
        bool answered = false;
        QEventLoop loop;
        Ask<R>(std::move(work), this, [&](R value, const TSiteReply& got) {
            result = std::move(value);
            reply = got;
            answered = true;
            loop.quit();
        });
        // Input waits for the answer; painting and timers do not.
        if (!answered)
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        return result;
    }

    // What the last answer said about the register: empty while it answers, else
    // "База объектов недоступна: ...".
    QString UnavailableMessage() const { return unavailable_; }
    bool Available() const { return unavailable_.isEmpty(); }

signals:
    // UnavailableMessage() changed: the register stopped or started answering again.
    void availabilityChanged();

private:
    class TWorker;
    void Post(std::function<void(TSiteRegister&)> work, QObject* context,
              std::function<void(const TSiteReply&)> done);
    void Answered(const TSiteReply& reply);
    void SetUnavailable(const QString& message);
    void Watch();
    void Probe();

    TSettingSource setting_;
    QThread* thread_ = nullptr;
    TWorker* worker_ = nullptr;
    std::shared_ptr<TSiteRegister> register_;
    std::shared_ptr<std::atomic<bool>> stopping_ = std::make_shared<std::atomic<bool>>(false);
    int pending_ = 0;
    bool probing_ = false;
    QString unavailable_;
    QTimer watch_;
    QTimer retry_;
};

// For a program that works the register on its own thread (the command line): a thread
// that breaks off a statement still waiting kAbortMs, so that a silent server ends the
// command with the register's message instead of holding it for ever.
class TSiteWatchdog {
public:
    explicit TSiteWatchdog(TSiteRegister& sites);
    ~TSiteWatchdog();
    TSiteWatchdog(const TSiteWatchdog&) = delete;
    TSiteWatchdog& operator=(const TSiteWatchdog&) = delete;

private:
    std::mutex lock_;
    std::condition_variable wake_;
    bool stop_ = false;
    std::thread thread_;
};

} // namespace zorkan
