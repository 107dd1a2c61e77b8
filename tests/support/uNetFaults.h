#pragma once
// Hostile network peers for the network port's tests, each on a thread of its own so that
// the program can block on its socket in the test's thread: a serial server that plays
// the adapter until a given command and then misbehaves, and a proxy that delays every
// byte (and can stall once) on its way to a real server.

#include <QByteArray>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>

#include <atomic>
#include <deque>
#include <future>
#include <memory>
#include <thread>

namespace zorkan::test {

enum class TNetFault {
    None,
    Silent,   // reads every command, answers none
    Drop,     // closes the connection
    HalfOpen, // neither reads nor answers any more, the connection stays (a vanished peer)
    Junk,     // answers with bytes outside the reply's character set
    Flood,    // sends bytes without end
};

// Plays the adapter with a panel of zero memory on the loopback; from command faultAt on
// (1: the first) it does what fault says, until Disarm. A new client takes the place of
// the one before.
class THostileServer {
public:
    THostileServer(TNetFault fault, int faultAt) : fault_(fault), faultAt_(faultAt) {}
    ~THostileServer() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }

    bool Start() {
        std::promise<quint16> listening;
        auto port = listening.get_future();
        thread_ = std::thread([this, &listening] { Run(listening); });
        port_ = port.get();
        return port_ != 0;
    }
    QString Name() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(port_); }
    QString Address() const { return QStringLiteral("127.0.0.1:%1").arg(port_); }
    // From now on every command is answered.
    void Disarm() { armed_ = false; }
    int Commands() const { return commands_; }

private:
    static int CommandLength(char c) {
        switch (c) {
        case 0x01:
        case 0x05:
            return 1;
        case 0x02:
        case 0x03:
            return 3;
        case 0x04:
            return 35;
        default:
            return 0;
        }
    }
    static QByteArray Reply(char command) {
        switch (command) {
        case 0x03:
            return QByteArray(32, '0');
        case 0x05:
            return {};
        default:
            return QByteArray(1, 'O');
        }
    }

    void Run(std::promise<quint16>& listening) {
        QTcpServer server;
        listening.set_value(server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0);
        std::unique_ptr<QTcpSocket> client;
        QByteArray pending;
        bool halted = false;
        while (!stop_) {
            if (server.waitForNewConnection(client ? 0 : 20) || server.hasPendingConnections()) {
                client.reset(server.nextPendingConnection());
                pending.clear();
                halted = false;
            }
            if (!client || client->state() != QAbstractSocket::ConnectedState) {
                client.reset();
                continue;
            }
            const bool faulting = armed_ && commands_ >= faultAt_;
            if (faulting && fault_ == TNetFault::Flood) {
                client->write(QByteArray(512, '\x5A'));
                client->waitForBytesWritten(20);
            }
            if (halted) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
                continue;
            }
            client->waitForReadyRead(5);
            pending += client->readAll();
            while (!pending.isEmpty()) {
                const int length = CommandLength(pending[0]);
                if (length == 0) {
                    pending.remove(0, 1);
                    continue;
                }
                if (pending.size() < length)
                    break;
                const char command = pending[0];
                pending.remove(0, length);
                ++commands_;
                if (!armed_ || commands_ < faultAt_) {
                    client->write(Reply(command));
                    continue;
                }
                switch (fault_) {
                case TNetFault::None:
                case TNetFault::Flood:
                    client->write(Reply(command));
                    break;
                case TNetFault::Silent:
                    break;
                case TNetFault::Drop:
                    client->flush();
                    client->disconnectFromHost();
                    pending.clear();
                    break;
                case TNetFault::HalfOpen:
                    halted = true;
                    pending.clear();
                    break;
                case TNetFault::Junk:
                    client->write(QByteArray(Reply(command).size(), '\x9C'));
                    break;
                }
            }
            client->flush();
        }
    }

    const TNetFault fault_;
    const int faultAt_;
    std::atomic<bool> armed_{true};
    std::atomic<bool> stop_{false};
    std::atomic<int> commands_{0};
    std::thread thread_;
    quint16 port_ = 0;
};

// Passes bytes between one client and the server at the target port, each direction
// delayed by delayMs. Stall: the bytes from the client that complete the first pattern
// (a command) and everything after them are held stallMs longer.
class TDelayProxy {
public:
    TDelayProxy(quint16 target, int delayMs) : target_(target), delayMs_(delayMs) {}
    ~TDelayProxy() {
        stop_ = true;
        if (thread_.joinable())
            thread_.join();
    }
    void StallAt(const QByteArray& pattern, int stallMs) {
        stallPattern_ = pattern;
        stallMs_ = stallMs;
    }
    bool Start() {
        std::promise<quint16> listening;
        auto port = listening.get_future();
        thread_ = std::thread([this, &listening] { Run(listening); });
        port_ = port.get();
        return port_ != 0;
    }
    quint16 Port() const { return port_; }

private:
    struct TChunk {
        qint64 dueMs;
        QByteArray bytes;
    };

    // Moves what arrived on from into queue, due delay later; sends what is due.
    void Pump(QTcpSocket& from, QTcpSocket& to, std::deque<TChunk>& queue, bool fromClient) {
        QByteArray bytes = from.readAll();
        if (!bytes.isEmpty()) {
            qint64 due = clock_.elapsed() + delayMs_;
            if (fromClient && !stallPattern_.isEmpty() && held_ == 0) {
                seen_ += bytes;
                if (seen_.contains(stallPattern_))
                    held_ = due + stallMs_;
                seen_ = seen_.right(stallPattern_.size());
            }
            queue.push_back({std::max(due, held_), std::move(bytes)});
        }
        while (!queue.empty() && queue.front().dueMs <= clock_.elapsed()) {
            to.write(queue.front().bytes);
            to.flush();
            queue.pop_front();
        }
    }

    void Run(std::promise<quint16>& listening) {
        clock_.start();
        QTcpServer server;
        listening.set_value(server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0);
        std::unique_ptr<QTcpSocket> client;
        std::unique_ptr<QTcpSocket> upstream;
        std::deque<TChunk> up;
        std::deque<TChunk> down;
        while (!stop_) {
            if (server.waitForNewConnection(client ? 0 : 20) || server.hasPendingConnections()) {
                client.reset(server.nextPendingConnection());
                client->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                upstream = std::make_unique<QTcpSocket>();
                upstream->connectToHost(QHostAddress::LocalHost, target_);
                if (!upstream->waitForConnected(3000))
                    client.reset();
                else
                    upstream->setSocketOption(QAbstractSocket::LowDelayOption, 1);
                up.clear();
                down.clear();
            }
            if (!client)
                continue;
            if (client->state() != QAbstractSocket::ConnectedState ||
                upstream->state() != QAbstractSocket::ConnectedState) {
                client.reset();
                upstream.reset();
                continue;
            }
            client->waitForReadyRead(1);
            Pump(*client, *upstream, up, true);
            upstream->waitForReadyRead(1);
            Pump(*upstream, *client, down, false);
        }
    }

    const quint16 target_;
    const int delayMs_;
    QByteArray stallPattern_;
    int stallMs_ = 0;
    QByteArray seen_; // the tail of the client's bytes, for a pattern cut in two
    qint64 held_ = 0;
    std::atomic<bool> stop_{false};
    std::thread thread_;
    QElapsedTimer clock_;
    quint16 port_ = 0;
};

} // namespace zorkan::test
