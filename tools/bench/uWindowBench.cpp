// Through the real main window and progress window: the user's Read command, then the
// programming window's write button, against the simulator pacing at 9600 baud. The
// simulator's exchange times give the program's own turnaround between a block's
// reply and the next block's command. A minimal client run on the same line between
// the window's runs shows what the line and the machine allow at all. Each run is made
// twice, with the quiet-line check after every reply and without it, so that the check's
// cost is read against the wire time in one run.

#include "uBench.h"

#include "app/uMain.h"
#include "core/uBlockMap.h"
#include "core/uBytes.h"
#include "editors/common/uProgramFrame.h"
#include "editors/uProgramWindows.h"
#include "link/uAdapter.h"
#include "platform/widgets/uMessages.h"
#include "uMinimalClient.h"
#include "uPanelSim.h"

#include <QApplication>
#include <QGuiApplication>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace zorkan::bench {

namespace {

// Both limits apply to the medians of each record kind and direction; the worst values are printed
// but not judged.
constexpr double kTurnaroundGoalMs = 0.3;
constexpr double kRatioGoal = 1.01;

// The blocks of the commands of one kind, in order.
QList<int> BlocksOf(const QList<QByteArray>& commands, char kind) {
    // A command too short to hold its kind and two hex digits, such as the presence probe, is
    // passed over. Repeated blocks stay in the list, so a block sent twice makes it differ from
    // the expected steps.
    QList<int> blocks;
    for (const QByteArray& c : commands)
        if (c.size() >= 3 && c[0] == kind)
            blocks << HexToByte(std::string_view(c.constData() + 1, 2));
    return blocks;
}

// Stands in for a programming window that does not exist yet: the frame's write button
// over no pages.
class TFrameWithoutPages : public TProgramFrame {
public:
    TFrameWithoutPages(IProgramHost& host, QWidget* parent) : TProgramFrame(host, -1, parent) {}
};

// Finds the row by the type code stored with the item, so the order of the list does not matter;
// -1 when no row carries the code.
int RowOf(QListWidget* list, int panelTypeCode) {
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->data(Qt::UserRole).toInt() == panelTypeCode)
            return row;
    return -1;
}

// Clicks the write button and then the close button of the programming window once
// it is the active modal window and painted, as a user would see it before clicking.
void WriteAndCloseWhenShown(bool& wrote) {
    // Must be called before the click that opens the programming window: that click does not
    // return until the window has closed, and the timer does its work meanwhile. wrote is held by
    // reference and has to outlive the timer.
    auto* timer = new QTimer;
    QObject::connect(timer, &QTimer::timeout, [timer, &wrote] {
        auto* frame = qobject_cast<TProgramFrame*>(QApplication::activeModalWidget());
        if (!frame)
            return;
        // The waits below run the event loop, where a timer still running would fire again and
        // click a second time.
        timer->stop();
        timer->deleteLater();
        if (!QTest::qWaitForWindowExposed(frame))
            std::fprintf(stderr, "the programming window was not shown\n");
        QTest::qWait(50);
        // wrote tells only that the button was found and clicked. Whether the blocks went out is
        // judged later from the simulator's commands.
        if (auto* button = frame->findChild<QPushButton*>("btnWriteConfig")) {
            QTest::mouseClick(button, Qt::LeftButton);
            wrote = true;
        }
        // The window has to close one way or the other, or the click on the read button would
        // never return to the benchmark.
        if (auto* button = frame->findChild<QPushButton*>("btnClose"))
            QTest::mouseClick(button, Qt::LeftButton);
        else
            frame->reject();
    });
    timer->start(5);
}

} // namespace

int RunWindowBench(const TArgs& args) {
    QStringList messages;
    SetMessageHook([&messages](const TMessage& m) {
        if (m.buttons.isEmpty())
            messages << m.text;
    });
    // The write button asks first; the user says yes at once.
    SetAnswerHook([](TMessage& m) { return m.text.startsWith("Записать") ? 0 : m.escapeButton; });

    sim::TPanelSimulator sim;
    if (!sim.Start()) {
        std::fprintf(stderr, "no pseudo-terminal for the simulator\n");
        return 1;
    }
    sim.SetBaudRate(args.atOnce ? 0 : kBaud);

    TfrmMainForm mainForm;
    mainForm.ComPort().SetPortName(sim.SlavePath());
    if (!mainForm.ComPort().Open()) {
        std::fprintf(stderr, "cannot open %s\n", qPrintable(sim.SlavePath()));
        return 1;
    }
    mainForm.show();
    if (!QTest::qWaitForWindowExposed(&mainForm)) {
        std::fprintf(stderr, "the main window was not shown\n");
        return 1;
    }
    QStringList standIns;
    mainForm.SetProgramWindowFactory(
        [&standIns](int code, IProgramHost& host,
                    QWidget* parent) -> std::unique_ptr<TProgramFrame> {
            if (auto window = CreateProgramWindow(code, host, parent))
                return window;
            standIns << QString::fromUtf8(FindPanelType(code)->caption);
            return std::make_unique<TFrameWithoutPages>(host, parent);
        });
    auto* list = mainForm.findChild<QListWidget*>("lstDeviceType");
    auto* readButton = mainForm.findChild<QPushButton*>("btnLoadConfig");
    if (!list || !readButton)
        return 1;

    std::printf("window path, platform %s, %s, %d runs each\n",
                qPrintable(QGuiApplication::platformName()),
                args.atOnce ? "replies at once" : "replies paced at 9600 baud", args.runs);
    std::printf("%-11s %-5s %6s %10s %9s %8s %7s %7s   %-17s   %-26s\n", "record", "dir", "blocks",
                "median ms", "worst ms", "start ms", "ratio", "worst", "floor: median ratio",
                "checked: median ratio cost");
    bool allMet = true;
    double floorMedianMax = 0;
    double floorRatioMax = 0;
    double overMedianMax = -1e9;
    double overRatioMax = -1e9;
    double checkCostMax = 0;
    bool allCorrect = true;
    for (const TKind& kind : BenchKinds()) {
        const int row = RowOf(list, kind.code);
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          list->visualItemRect(list->item(row)).center());
        QList<int> steps;
        for (const TBlockStep& step : TransferSteps(*FindBlockMap(kind.code)))
            steps << step.block;
        TTransferTimes read;
        TTransferTimes write;
        TTransferTimes readUnchecked;
        TTransferTimes writeUnchecked;
        TTransferTimes floorRead;
        TTransferTimes floorWrite;
        for (int run = 0; run < args.runs; ++run) {
            const QByteArray memory = RandomMemory(unsigned(kind.code * 100 + run));
            for (const bool checked : {true, false}) {
                mainForm.Link().SetQuietUs(checked ? kQuietUs : 0);
                sim.SetMemory(AdapterTypeCode(kind.code), memory);
                sim.ClearCommands();
                messages.clear();
                bool wrote = false;
                WriteAndCloseWhenShown(wrote);
                QTest::mouseClick(readButton, Qt::LeftButton);
                if (!wrote || !messages.isEmpty() ||
                    BlocksOf(sim.Commands(), kReadCommand) != steps ||
                    BlocksOf(sim.Commands(), kWriteCommand) != steps) {
                    std::fprintf(stderr, "%s: the read and write did not go through: %s\n",
                                 kind.name, qPrintable(messages.join(' ')));
                    allCorrect = false;
                }
                CollectTimes(sim.Commands(), sim.ExchangeTimes(), kind.code,
                             checked ? read : readUnchecked, checked ? write : writeUnchecked);
            }
            mainForm.Link().SetQuietUs(kQuietUs);

            // The floor, with the program's port closed so that the client alone reads.
            mainForm.ComPort().Close();
            sim.ClearCommands();
            {
                TMinimalClient client(sim.SlavePath());
                if (!client.IsOpen() || !client.Transfer(kind.code, false, memory) ||
                    !client.Transfer(kind.code, true, memory)) {
                    std::fprintf(stderr, "%s: the minimal client's transfer failed\n", kind.name);
                    allCorrect = false;
                }
            }
            CollectTimes(sim.Commands(), sim.ExchangeTimes(), kind.code, floorRead, floorWrite);
            if (!mainForm.ComPort().Open()) {
                std::fprintf(stderr, "cannot open %s again\n", qPrintable(sim.SlavePath()));
                return 1;
            }
        }
        for (const bool isWrite : {false, true}) {
            const TTransferTimes& t = isWrite ? write : read;
            const TTransferTimes& u = isWrite ? writeUnchecked : readUnchecked;
            const TTransferTimes& f = isWrite ? floorWrite : floorRead;
            // The figures without the check compare with the minimal client, which does
            // not wait for a quiet line either.
            const double median = Median(u.turnaroundsMs);
            const double ratio = Median(u.ratios);
            const double checkedRatio = Median(t.ratios);
            const double floorMedian = Median(f.turnaroundsMs);
            const double floorRatio = Median(f.ratios);
            allMet = allMet && median <= kTurnaroundGoalMs && ratio <= kRatioGoal;
            floorMedianMax = std::max(floorMedianMax, floorMedian);
            floorRatioMax = std::max(floorRatioMax, floorRatio);
            overMedianMax = std::max(overMedianMax, median - floorMedian);
            overRatioMax = std::max(overRatioMax, ratio - floorRatio);
            checkCostMax = std::max(checkCostMax, checkedRatio - ratio);
            std::printf("%s %-5s %6d %10.3f %9.3f %8.2f %7.4f %7.4f   %6.3f  %7.4f   %10.3f %7.4f "
                        "%+7.4f\n",
                        Padded(kind.name, 11).constData(), isWrite ? "write" : "read",
                        StepCount(kind.code), median, Max(u.turnaroundsMs), Median(u.startsMs),
                        ratio, Max(u.ratios), floorMedian, floorRatio, Median(t.turnaroundsMs),
                        checkedRatio, checkedRatio - ratio);
        }
    }
    standIns.removeDuplicates();
    if (!standIns.isEmpty())
        std::printf("(no programming window yet for %s: written through the bare frame)\n",
                    qPrintable(standIns.join(", ")));
    std::printf("goal: median turnaround <= %.2f ms and ratio <= %.2f for every transfer, "
                "the quiet-line check aside: %s\n",
                kTurnaroundGoalMs, kRatioGoal, allMet ? "met" : "NOT met");
    std::printf("the quiet-line check (%.3f ms after every reply) costs up to %.4f of the wire "
                "time (ratio with it minus ratio without)\n",
                kQuietUs / 1000.0, checkCostMax);
    std::printf("the minimal client on the same line: median turnaround up to %.3f ms, ratio up "
                "to %.4f; the program over it: median %+.3f ms, ratio %+.4f at most\n",
                floorMedianMax, floorRatioMax, overMedianMax, overRatioMax);
    mainForm.ComPort().Close();
    mainForm.close();
    sim.Stop();
    SetAnswerHook({});
    SetMessageHook({});
    if (!allCorrect)
        return 1;
    return args.check && !allMet ? 1 : 0;
}

} // namespace zorkan::bench
