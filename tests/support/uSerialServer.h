#pragma once
// A real network serial server (ser2net, started by the test with a private
// configuration) in front of a serial device: one raw TCP accepter and one Telnet
// accepter with COM port control, both on the loopback.

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace zorkan::test {

// A loopback port that was free a moment ago.
inline quint16 FreeTcpPort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost, 0) ? probe.serverPort() : 0;
}

// True once something listens on the loopback port (within timeoutMs). Read from the
// system's socket table: a connection would have the server open its device, and for a
// moment after it refuses a client of its other accepter ("device already in use").
inline bool WaitListening(quint16 port, int timeoutMs) {
    const QString local =
        QStringLiteral("0100007F:%1").arg(port, 4, 16, QLatin1Char('0')).toUpper();
    const QDeadlineTimer deadline(timeoutMs);
    while (!deadline.hasExpired()) {
        QFile table(QStringLiteral("/proc/net/tcp"));
        if (!table.open(QIODevice::ReadOnly))
            return false;
        for (const QByteArray& line : table.readAll().split('\n')) {
            const QList<QByteArray> fields = line.simplified().split(' ');
            // sl local_address rem_address st: 0A is LISTEN.
            if (fields.size() > 3 && QString::fromLatin1(fields[1]) == local && fields[3] == "0A")
                return true;
        }
        QThread::msleep(20);
    }
    return false;
}

class TSerialServer {
public:
    ~TSerialServer() { Stop(); }

    // Serves device; false when the server is missing or does not come up.
    bool Start(const QString& device) {
        const QString program = QStandardPaths::findExecutable(
            QStringLiteral("ser2net"), {QStringLiteral("/usr/sbin"), QStringLiteral("/usr/bin"),
                                        QStringLiteral("/usr/local/sbin")});
        if (program.isEmpty() || !dir_.isValid())
            return false;
        // Another run may take a port between our look and the server's bind: try again.
        for (int attempt = 0; attempt < 3; ++attempt) {
            raw_ = FreeTcpPort();
            telnet_ = FreeTcpPort();
            if (raw_ == 0 || telnet_ == 0 || raw_ == telnet_)
                continue;
            const QString config = dir_.filePath(QStringLiteral("server.yaml"));
            QFile file(config);
            if (!file.open(QIODevice::WriteOnly))
                return false;
            const QString connector =
                QStringLiteral("  connector: serialdev,%1,9600n81,local\n").arg(device);
            file.write(QStringLiteral("%YAML 1.1\n---\n"
                                      "connection: &raw\n"
                                      "  accepter: tcp,127.0.0.1,%1\n%3"
                                      "connection: &telnet\n"
                                      "  accepter: telnet(rfc2217),tcp,127.0.0.1,%2\n%3")
                           .arg(raw_)
                           .arg(telnet_)
                           .arg(connector)
                           .toUtf8());
            file.close();
            // In the foreground, without lock files, with this configuration alone.
            process_.setProcessChannelMode(QProcess::MergedChannels);
            process_.start(program, {QStringLiteral("-n"), QStringLiteral("-d"),
                                     QStringLiteral("-u"), QStringLiteral("-c"), config});
            if (!process_.waitForStarted(5000))
                return false;
            if (WaitListening(raw_, 5000) && WaitListening(telnet_, 5000))
                return true;
            Stop();
        }
        return false;
    }

    void Stop() {
        if (process_.state() == QProcess::NotRunning)
            return;
        process_.terminate();
        if (!process_.waitForFinished(5000)) {
            process_.kill();
            process_.waitForFinished(5000);
        }
    }

    QString RawName() const { return QStringLiteral("tcp://127.0.0.1:%1").arg(raw_); }
    QString TelnetName() const { return QStringLiteral("rfc2217://127.0.0.1:%1").arg(telnet_); }
    QString Log() { return process_.isOpen() ? QString::fromUtf8(process_.readAll()) : QString(); }

private:
    QTemporaryDir dir_;
    QProcess process_;
    quint16 raw_ = 0;
    quint16 telnet_ = 0;
};

} // namespace zorkan::test
