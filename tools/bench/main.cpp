// zorkan-transfer-bench: transfer and start-up timings against the simulator; see
// scripts/bench-transfers.sh.

#include "uBench.h"

#include <QApplication>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>
#include <cstring>
#include <memory>

namespace {

// Returns 2 so that main can write return Usage(); 1 is what the link benchmark returns for a
// failed run or, with --check, a missed goal.
int Usage() {
    std::fprintf(
        stderr,
        "usage: zorkan-transfer-bench [link|network|window|startup|describe] [options]\n"
        "  link      the link layer alone, paced at 9600 baud (the default)\n"
        "  network   one block exchange through a local serial server (ser2net), raw\n"
        "            and Telnet, against a minimal socket client\n"
        "  window    the Read command and the write button through the real main\n"
        "            and progress windows, on the platform of QT_QPA_PLATFORM\n"
        "  startup   time to the main window shown and resident memory, against a\n"
        "            bare Qt main window\n"
        "  describe  the configuration in words: each panel type's record described\n"
        "            through its hidden window, and the report laid out\n"
        "  --runs N         repetitions of each measurement (default 3, window 5, startup 11)\n"
        "  --reply-delay MS link: every reply held MS ms, as by a latency timer\n"
        "  --at-once        window: the simulator answers at once (no pacing), so that\n"
        "                   the figures are the program's own turnaround\n"
        "  --check          exit with 1 when a goal is missed\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    QString mode = "link";
    int first = 1;
    // A first argument without a leading dash is the mode. With "--runs 5" alone the mode stays
    // link and parsing starts at index 1; with "network --runs 5" it starts at 2.
    if (argc > 1 && argv[1][0] != '-') {
        mode = QString::fromLocal8Bit(argv[1]);
        first = 2;
    }
    zorkan::bench::TArgs args;
    for (int i = first; i < argc; ++i) {
        const bool hasValue = i + 1 < argc;
        // An option that needs a value matches only if an argument follows it, so a trailing
        // --runs falls through to the last branch and ends in the usage text. Text that is no
        // number becomes 0 through atoi: refused for --runs, but taken as no delay for
        // --reply-delay.
        if (!std::strcmp(argv[i], "--runs") && hasValue) {
            args.runs = std::atoi(argv[++i]);
            if (args.runs < 1)
                return Usage();
        } else if (!std::strcmp(argv[i], "--reply-delay") && hasValue) {
            args.replyDelayMs = std::atoi(argv[++i]);
            if (args.replyDelayMs < 0 || args.replyDelayMs > 1000)
                return Usage();
        } else if (!std::strcmp(argv[i], "--at-once")) {
            args.atOnce = true;
        } else if (!std::strcmp(argv[i], "--check")) {
            args.check = true;
        } else {
            return Usage();
        }
    }
    // Zero can only mean that --runs was not given, since the loop refuses values below 1.
    if (args.runs == 0)
        args.runs = mode == "startup" ? 11 : mode == "window" ? 5 : mode == "describe" ? 9 : 3;

    // Window and describe build widgets and need a QApplication; the other modes run on a
    // QCoreApplication. An unknown mode is refused here, so the last return below is reached for
    // link alone.
    std::unique_ptr<QCoreApplication> app;
    if (mode == "window" || mode == "describe")
        app = std::make_unique<QApplication>(argc, argv);
    else if (mode == "link" || mode == "startup" || mode == "network")
        app = std::make_unique<QCoreApplication>(argc, argv);
    else
        return Usage();
    if (mode == "window")
        return zorkan::bench::RunWindowBench(args);
    if (mode == "describe")
        return zorkan::bench::RunDescribeBench(args);
    if (mode == "network")
        return zorkan::bench::RunNetBench(args);
    if (mode == "startup")
        return zorkan::bench::RunStartupBench(args, QCoreApplication::applicationDirPath());
    return zorkan::bench::RunLinkBench(args);
}
