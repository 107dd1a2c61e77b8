#pragma once
// A PostgreSQL server of one test's own, in a temporary folder on a free port of
// 127.0.0.1, that the test may stop (SIGSTOP of the postmaster and its backends), restart
// or put behind a proxy, without touching the server the other tests share. As root the
// server runs as the "postgres" user, as the test command's server does.

#include "platform/system/uSettings.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QHostAddress>
#include <QPointer>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <unistd.h>
#include <vector>

namespace zorkan::test {

class TPrivatePostgres {
public:
    TPrivatePostgres() {
        bin_ = FindBin();
        if (bin_.isEmpty()) {
            error_ = QStringLiteral("no PostgreSQL server programs (initdb)");
            return;
        }
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        port_ = probe.serverPort();
        probe.close();
        data_ = folder_.filePath(QStringLiteral("data"));
        if (::geteuid() == 0 &&
            !Run(QStringLiteral("chown"), {QStringLiteral("postgres"), folder_.path()}))
            return;
        ready_ =
            Run(bin_ + QStringLiteral("/initdb"),
                {QStringLiteral("-D"), data_, QStringLiteral("-U"), QStringLiteral("postgres"),
                 QStringLiteral("--auth=trust"), QStringLiteral("--no-sync"), QStringLiteral("-E"),
                 QStringLiteral("UTF8"), QStringLiteral("--locale=C")}) &&
            Start();
    }
    ~TPrivatePostgres() {
        if (ready_) {
            Resume();
            Run(bin_ + QStringLiteral("/pg_ctl"),
                {QStringLiteral("-D"), data_, QStringLiteral("-m"), QStringLiteral("immediate"),
                 QStringLiteral("-w"), QStringLiteral("stop")});
        }
    }
    TPrivatePostgres(const TPrivatePostgres&) = delete;
    TPrivatePostgres& operator=(const TPrivatePostgres&) = delete;

    bool Ready() const { return ready_; }
    QString Error() const { return error_; }
    quint16 Port() const { return port_; }
    // The register's setting for this server (or for a proxy's port in front of it).
    TSiteDatabaseSetting Setting(quint16 port = 0) const {
        TSiteDatabaseSetting setting;
        setting.postgres = true;
        setting.host = QStringLiteral("127.0.0.1");
        setting.port = port ? port : port_;
        setting.database = QStringLiteral("postgres");
        setting.user = QStringLiteral("postgres");
        return setting;
    }

    bool Start() {
        return Run(bin_ + QStringLiteral("/pg_ctl"),
                   {QStringLiteral("-D"), data_, QStringLiteral("-l"),
                    folder_.filePath(QStringLiteral("log")), QStringLiteral("-w"),
                    QStringLiteral("-o"),
                    QStringLiteral("-p %1 -k %2 -c listen_addresses=127.0.0.1 -c fsync=off")
                        .arg(port_)
                        .arg(folder_.path()),
                    QStringLiteral("start")});
    }
    // A fast stop: every backend is told to end, its client sees the connection close.
    bool Stop() {
        return Run(bin_ + QStringLiteral("/pg_ctl"),
                   {QStringLiteral("-D"), data_, QStringLiteral("-m"), QStringLiteral("fast"),
                    QStringLiteral("-w"), QStringLiteral("stop")});
    }
    // The postmaster and every backend stopped where they are, and let go on.
    bool Freeze() { return Signal(SIGSTOP); }
    bool Resume() { return Signal(SIGCONT); }

private:
    static QString FindBin() {
        const QByteArray config = qgetenv("PG_CONFIG");
        QString bin =
            config.isEmpty() ? QString() : QFileInfo(QString::fromLocal8Bit(config)).path();
        if (!bin.isEmpty() && QFile::exists(bin + QStringLiteral("/initdb")))
            return bin;
        const QStringList versions =
            QDir(QStringLiteral("/usr/lib/postgresql"))
                .entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name | QDir::Reversed);
        for (const QString& version : versions) {
            bin = QStringLiteral("/usr/lib/postgresql/%1/bin").arg(version);
            if (QFile::exists(bin + QStringLiteral("/initdb")))
                return bin;
        }
        return {};
    }

    // As the "postgres" user when this is root: the server refuses to run as root.
    bool Run(const QString& program, QStringList arguments) {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (::geteuid() == 0 && !program.endsWith(QLatin1String("chown"))) {
            arguments.prepend(program);
            arguments = QStringList{QStringLiteral("-u"), QStringLiteral("postgres"),
                                    QStringLiteral("--")} +
                        arguments;
            process.start(QStringLiteral("runuser"), arguments);
        } else {
            process.start(program, arguments);
        }
        if (!process.waitForFinished(60000) || process.exitStatus() != QProcess::NormalExit ||
            process.exitCode() != 0) {
            error_ = program + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAll());
            return false;
        }
        return true;
    }

    std::vector<pid_t> ServerProcesses() const {
        std::vector<pid_t> pids;
        QFile pidFile(data_ + QStringLiteral("/postmaster.pid"));
        if (!pidFile.open(QIODevice::ReadOnly))
            return pids;
        const pid_t postmaster = static_cast<pid_t>(pidFile.readLine().trimmed().toInt());
        if (postmaster <= 0)
            return pids;
        pids.push_back(postmaster);
        // Its children: the backends and the server's own workers.
        for (const QString& entry : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            bool number = false;
            const pid_t pid = static_cast<pid_t>(entry.toInt(&number));
            if (!number)
                continue;
            QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
            if (!stat.open(QIODevice::ReadOnly))
                continue;
            const QByteArray line = stat.readAll();
            const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
            if (fields.size() > 1 && fields[1].toInt() == postmaster)
                pids.push_back(pid);
        }
        return pids;
    }

    bool Signal(int signal) {
        const std::vector<pid_t> pids = ServerProcesses();
        for (const pid_t pid : pids)
            ::kill(pid, signal);
        return !pids.empty();
    }

    QTemporaryDir folder_;
    QString bin_;
    QString data_;
    quint16 port_ = 0;
    QString error_;
    bool ready_ = false;
};

// A TCP proxy in front of a server, on a thread of its own (so that it carries while the
// test's thread waits); Hold() stops it carrying anything either way (the connections
// stay open, as in a network that drops every packet), Carry() lets it carry again.
class TTcpProxy {
public:
    explicit TTcpProxy(quint16 target) : core_(new TCore(target)) {
        thread_.start();
        core_->moveToThread(&thread_);
        QMetaObject::invokeMethod(
            core_, [this] { port_ = core_->Listen(); }, Qt::BlockingQueuedConnection);
    }
    ~TTcpProxy() {
        QMetaObject::invokeMethod(
            core_, [this] { delete core_; }, Qt::BlockingQueuedConnection);
        thread_.quit();
        thread_.wait();
    }
    TTcpProxy(const TTcpProxy&) = delete;
    TTcpProxy& operator=(const TTcpProxy&) = delete;

    quint16 Port() const { return port_; }
    void Hold() {
        QMetaObject::invokeMethod(
            core_, [this] { core_->holding = true; }, Qt::BlockingQueuedConnection);
    }
    void Carry() {
        QMetaObject::invokeMethod(
            core_, [this] { core_->Carry(); }, Qt::BlockingQueuedConnection);
    }

private:
    class TCore : public QObject {
    public:
        explicit TCore(quint16 target) : server_(new QTcpServer(this)), target_(target) {}
        ~TCore() override {
            // The sockets go with the server; nothing is forwarded while they do.
            for (auto& [client, upstream] : pairs_) {
                if (client)
                    client->disconnect(this);
                if (upstream)
                    upstream->disconnect(this);
            }
        }
        quint16 Listen() {
            QObject::connect(server_, &QTcpServer::newConnection, this, [this] {
                while (QTcpSocket* client = server_->nextPendingConnection()) {
                    auto* upstream = new QTcpSocket(client);
                    pairs_.push_back({client, upstream});
                    Wire(client, upstream);
                    Wire(upstream, client);
                    upstream->connectToHost(QHostAddress::LocalHost, target_);
                }
            });
            server_->listen(QHostAddress::LocalHost);
            return server_->serverPort();
        }
        void Carry() {
            holding = false;
            for (auto& [client, upstream] : pairs_) {
                if (client && upstream) {
                    Forward(client, upstream);
                    Forward(upstream, client);
                }
            }
        }
        bool holding = false;

    private:
        void Wire(QTcpSocket* from, QTcpSocket* to) {
            QPointer<QTcpSocket> source(from);
            QPointer<QTcpSocket> sink(to);
            QObject::connect(from, &QTcpSocket::readyRead, this, [this, source, sink] {
                if (source && sink)
                    Forward(source, sink);
            });
            QObject::connect(from, &QTcpSocket::disconnected, this, [sink] {
                if (sink)
                    sink->disconnectFromHost();
            });
            QObject::connect(to, &QTcpSocket::connected, this, [this, source, sink] {
                if (source && sink)
                    Forward(source, sink);
            });
        }
        void Forward(QTcpSocket* from, QTcpSocket* to) {
            if (holding || to->state() != QAbstractSocket::ConnectedState)
                return;
            to->write(from->readAll());
        }

        QTcpServer* server_;
        quint16 target_;
        std::vector<std::pair<QPointer<QTcpSocket>, QPointer<QTcpSocket>>> pairs_;
    };

    QThread thread_;
    TCore* core_;
    quint16 port_ = 0;
};

} // namespace zorkan::test
