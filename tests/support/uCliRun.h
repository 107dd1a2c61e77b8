#pragma once
// zorkan-cli run as a user runs it: the real executable (ZORKAN_CLI_BIN), its exit status
// and what it printed.

#include <QProcess>
#include <QString>
#include <QStringList>

namespace zorkan::test {

struct TRun {
    int status = -1; // -1: it did not end normally within two minutes
    QString out;
    QString err;
};

inline TRun Cli(const QStringList& arguments) {
    QProcess process;
    process.start(qEnvironmentVariable("ZORKAN_CLI_BIN"), arguments);
    TRun run;
    if (!process.waitForFinished(120000) || process.exitStatus() != QProcess::NormalExit)
        return run;
    run.status = process.exitCode();
    run.out = QString::fromUtf8(process.readAllStandardOutput());
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

} // namespace zorkan::test
