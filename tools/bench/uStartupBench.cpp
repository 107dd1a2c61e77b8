// Start-up: the time from starting the configurator to its main window shown, and its
// resident memory then, against a bare Qt main window built alongside. The simulator
// answers the adapter check at 9600 baud; the preloaded probe reports the moment.

#include "uBench.h"

#include "uPanelSim.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <ctime>

namespace zorkan::bench {

namespace {

// Largest ratio of the two median times that still counts as met. Each complete benchmark prints
// the verdict, but a missed goal changes the exit status only with args.check.
constexpr double kGoal = 1.3;

// The probe stamps its report from the same system-wide clock with the same arithmetic, which is
// why its number can be subtracted from one taken in this process. 2 s and 5 ns give 2000000005;
// the cast comes before the multiplication to keep it in 64 bits.
qint64 MonotonicNs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return qint64(ts.tv_sec) * 1'000'000'000 + ts.tv_nsec;
}

// Filled only by a StartOnce that returns true; a failed start leaves it as it was.
struct TSample {
    double shownMs = 0;
    double residentMb = 0;
};

// One start of program; false when it did not show its main window in time.
bool StartOnce(const QString& program, const QProcessEnvironment& env, const QString& report,
               TSample& sample) {
    // A report left by the previous start would otherwise be taken for this one when the program
    // never shows its window.
    QFile::remove(report);
    QProcess process;
    process.setProcessEnvironment(env);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    // Taken before the process exists, so that creating it and loading its libraries count as
    // start-up.
    const qint64 started = MonotonicNs();
    process.start(program, {});
    // The probe closes the window once it has reported, so the program's end is the signal awaited
    // here. After 20 s the child is killed and given 5 s to go, and the start counts as failed.
    if (!process.waitForFinished(20000)) {
        process.kill();
        process.waitForFinished(5000);
        return false;
    }
    QFile file(report);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The probe writes nanoseconds and kilobytes on one line. With started at 5000000000, a report
    // of "5250000000 81920" gives 250 ms and 80 MB.
    const QList<QByteArray> fields = file.readAll().trimmed().split(' ');
    if (fields.size() != 2)
        return false;
    sample.shownMs = double(fields[0].toLongLong() - started) / 1e6;
    sample.residentMb = double(fields[1].toLongLong()) / 1024;
    return true;
}

} // namespace

int RunStartupBench(const TArgs& args, const QString& binDir) {
    const QString configurator = binDir + "/zorkan-configurator";
    const QString bare = binDir + "/zorkan-bare-window";
    const QString probe = binDir + "/libzorkan-startup-probe.so";
    // The dynamic loader only warns about a preload library it cannot find and runs the program
    // without it; no window would then close by itself and each start would last until the time
    // limit.
    for (const QString& file : {configurator, bare, probe})
        if (!QFileInfo::exists(file)) {
            std::fprintf(stderr, "%s is missing\n", qPrintable(file));
            return 1;
        }

    sim::TPanelSimulator sim;
    if (!sim.Start()) {
        std::fprintf(stderr, "no pseudo-terminal for the simulator\n");
        return 1;
    }
    sim.SetBaudRate(kBaud);

    // A private setting that names the simulator's port, and a private instance lock.
    QTemporaryDir home;
    QDir(home.path()).mkpath("config/Zorkan");
    QDir(home.path()).mkpath("run");
    QFile::setPermissions(home.path() + "/run",
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QFile setting(home.path() + "/config/Zorkan/Zorkan Configuration Manager.conf");
    if (!setting.open(QIODevice::WriteOnly))
        return 1;
    // QSettings escapes the space of the key "COM port" as %20. The port's path is known only once
    // the simulator has started.
    setting.write("[General]\nCOM%20port=" + QFile::encodeName(sim.SlavePath()) + "\n");
    setting.close();
    const QString report = home.path() + "/shown";
    // Both programs get this same environment, so the cost of the probe is part of both times. The
    // preload is set for the children alone, not for the benchmark itself.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", home.path() + "/config");
    env.insert("XDG_RUNTIME_DIR", home.path() + "/run");
    env.insert("LD_PRELOAD", probe);
    env.insert("ZORKAN_STARTUP_PROBE", report);

    std::vector<double> appMs, appMb, bareMs, bareMb;
    bool allCorrect = true;
    for (int run = 0; run < args.runs; ++run) {
        TSample sample;
        // The check after the start compares the whole command list, so commands of an earlier run
        // must be gone.
        sim.ClearCommands();
        if (StartOnce(configurator, env, report, sample)) {
            appMs.push_back(sample.shownMs);
            appMb.push_back(sample.residentMb);
        } else {
            allCorrect = false;
        }
        // The adapter check before the window: presence probe, then type "00".
        if (sim.Commands() != QList<QByteArray>{"\x01", "\x02"
                                                        "00"}) {
            std::fprintf(stderr, "the configurator did not check the adapter as it should\n");
            allCorrect = false;
        }
        if (StartOnce(bare, env, report, sample)) {
            bareMs.push_back(sample.shownMs);
            bareMb.push_back(sample.residentMb);
        } else {
            allCorrect = false;
        }
    }
    sim.Stop();
    // A single failed start or wrong adapter check discards the whole measurement. The tests for
    // empty lists also keep zero runs away from the medians.
    if (!allCorrect || appMs.empty() || bareMs.empty()) {
        std::fprintf(stderr, "a start did not show its main window\n");
        return 1;
    }

    // Medians of 250 ms and 200 ms give 1.25, which meets the goal; 270 ms against 200 ms gives
    // 1.35 and does not.
    const double ratio = Median(appMs) / Median(bareMs);
    std::printf("start-up, platform %s, %d starts each (median)\n",
                qPrintable(env.value("QT_QPA_PLATFORM", QGuiApplication::platformName())),
                args.runs);
    std::printf("%-13s %9s %8s\n", "program", "shown ms", "RSS MB");
    std::printf("%-13s %9.1f %8.1f\n", "configurator", Median(appMs), Median(appMb));
    std::printf("%-13s %9.1f %8.1f\n", "bare window", Median(bareMs), Median(bareMb));
    std::printf("%-13s %9.2f %8.2f\n", "ratio", ratio, Median(appMb) / Median(bareMb));
    std::printf("goal: shown <= %.1fx the bare window: %s\n", kGoal,
                ratio <= kGoal ? "met" : "NOT met");
    return args.check && ratio > kGoal ? 1 : 0;
}

} // namespace zorkan::bench
