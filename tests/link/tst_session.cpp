// The panel session as its front ends see it, on the simulator over a pseudo-terminal: the
// order of progress, line state and messages, and the messages' texts. The main window
// and the CLI show exactly these (their own tests pin how).

#include "core/uPanelTypes.h"
#include "link/uPanelSession.h"
#include "uPanelSim.h"
#include "uSimFixture.h"

#include <QTest>

#include <functional>
#include <vector>

using namespace zorkan;

namespace {

// What the front end is told, in order.
class TSessionLog : public ITransferProgress {
public:
    // Resets the count, because one log serves several transfers in a row: a write and its
    // read-back each end with their own number.
    void Begin(int maximum) override {
        steps_ = 0;
        lines << QStringLiteral("begin %1").arg(maximum);
    }
    // Steps are counted and not logged one by one; the line written by End gives the total, so
    // "end 9" means nine blocks were done.
    void Advance() override { ++steps_; }
    void End() override { lines << QStringLiteral("end %1").arg(steps_); }

    // All four callbacks write to the same list, which is what makes the order between them
    // testable. They capture this, and the log also hands itself out as the progress, so it must
    // outlive the session that holds them.
    TSessionCallbacks Callbacks() {
        return {[this](TSessionTask task) -> ITransferProgress& {
                    lines << QStringLiteral("progress %1").arg(int(task));
                    return *this;
                },
                [this](TLineState state) { lines << QStringLiteral("state %1").arg(int(state)); },
                [this](const TSessionMessage& m) {
                    // An empty field still leaves its separators, hence the " |  | " in some
                    // expected lines. The two flags add text only when set.
                    lines << QStringLiteral("message %1/%2: %3 | %4 | %5 | %6 of %7%8%9")
                                 .arg(int(m.event))
                                 .arg(int(m.task))
                                 .arg(m.text, m.caption, m.pageText)
                                 .arg(m.failedStep)
                                 .arg(m.stepCount)
                                 .arg(m.warning ? QStringLiteral(" | warning") : QString())
                                 .arg(m.lineFailure ? QStringLiteral(" | line") : QString());
                },
                [this](bool busy) { lines << (busy ? "busy" : "free"); }};
    }

    QStringList lines;

private:
    int steps_ = 0;
};

using TSessionRun = std::function<bool(TPanelSession&, sim::TPanelSimulator&)>;

// Built from the enumerators, so the expected lines follow if their numbers change.
const QString kRead = QString::number(int(TSessionTask::Read));
const QString kWrite = QString::number(int(TSessionTask::Write));
const QString kCheck = QString::number(int(TSessionTask::WriteCheck));
const QString kAnswering = QStringLiteral("state %1").arg(int(TLineState::Answering));
const QString kNoPanel = QStringLiteral("state %1").arg(int(TLineState::NoPanel));

// Writes the same beginning as the message callback above; the rest has to match that callback's
// format character for character, separators included. Passing task and rest in one arg call keeps
// a percent sign in either from being taken as a place marker.
QString Message(TSessionEvent event, const QString& task, const QString& rest) {
    return QStringLiteral("message %1/%2: %3").arg(int(event)).arg(task, rest);
}

} // namespace

// Needed for the "run" column, which holds a function.
Q_DECLARE_METATYPE(TSessionRun)

class TestSession : public QObject {
    Q_OBJECT
private slots:
    // The progress closes before the line's state is told, the state before the message;
    // "busy" holds while the progress shows ahead and while the transfer runs.
    void tellsInOrder_data() {
        // Each row's function runs on a session that is already open, with the log emptied, so
        // "told" lists only what the row itself causes.
        QTest::addColumn<TSessionRun>("run");
        QTest::addColumn<bool>("result");
        QTest::addColumn<QStringList>("told");

        const std::vector<std::uint8_t> record(kLastaRecordSize, 0x11);
        // The beginning shared by both read rows. The first "busy" and "free" enclose the opening
        // of the progress; the second "busy" is released only after the "end" line.
        const QStringList readAhead{"progress " + kRead, "busy", "begin 16", "free", "busy"};
        QTest::newRow("read") << TSessionRun([](TPanelSession& s, sim::TPanelSimulator&) {
            std::vector<std::uint8_t> into;
            return s.Read(ptLasta, into) && into.size() == kLastaRecordSize;
        }) << true << readAhead + QStringList{"end 16", "free", kAnswering};
        QTest::newRow("read, block 9 short")
            << TSessionRun([](TPanelSession& s, sim::TPanelSimulator& sim) {
                   // Set inside the row's function, after Open has succeeded, so the fault meets
                   // the read alone.
                   sim::TFaults faults;
                   // Nine blocks pass before this one, so the progress ends at 9, while the
                   // message counts the failed step from one and says 10 of 16.
                   faults.shortReplyBlock = 9;
                   sim.SetFaults(faults);
                   std::vector<std::uint8_t> into;
                   return s.Read(ptLasta, into);
               })
            << false
            << readAhead + QStringList{"end 9", "free", kNoPanel,
                                       Message(TSessionEvent::BlockFailed, kRead,
                                               "Внимание! Ошибка в процессе считывания "
                                               "конфигурации. | Ошибка | Ошибка в процессе "
                                               "получения данных. | 10 of 16 | line")};
        QTest::newRow("write, nothing selected")
            << TSessionRun([record](TPanelSession& s, sim::TPanelSimulator&) {
                   // With no type there is nothing to step through: the progress is asked for but
                   // never begun, there is no "busy", and the message says 0 of 0.
                   return s.Write(std::nullopt, record);
               })
            << false
            << QStringList{"progress " + kWrite,
                           QStringLiteral("state %1").arg(int(TLineState::NoAdapter)),
                           Message(TSessionEvent::SelectFailed, kWrite,
                                   "Ошибка в процессе записи конфигурации. | Ошибка |  | 0 of 0")};
        // The read-back's failure is the write's, with no caption; the write's own state
        // comes before the check, so the line's state told last is the check's.
        QTest::newRow("write, read-back fails")
            << TSessionRun([record](TPanelSession& s, sim::TPanelSimulator& sim) {
                   // The third argument runs after the write has finished. Setting the fault in
                   // there lets the write pass with "end 16" and makes only the read-back fail, at
                   // its fifth step: "end 4", then 5 of 16.
                   return s.Write(ptLasta, record, [&s, &sim] {
                       sim::TFaults faults;
                       faults.missingReplyBlock = 4;
                       sim.SetFaults(faults);
                       std::vector<std::uint8_t> panel(kLastaRecordSize, 0);
                       return s.ReadBack(ptLasta, panel);
                   });
               })
            << false
            << QStringList{"progress " + kWrite,
                           "busy",
                           "begin 16",
                           "free",
                           "busy",
                           "end 16",
                           "free",
                           kAnswering,
                           "progress " + kCheck,
                           "busy",
                           "begin 16",
                           "free",
                           "busy",
                           "end 4",
                           "free",
                           kNoPanel,
                           Message(TSessionEvent::CheckFailed, kCheck,
                                   "Ошибка в процессе записи конфигурации. |  | Ошибка в "
                                   "процессе получения данных. | 5 of 16 | line")};
        QTest::newRow("probe, no adapter")
            << TSessionRun([](TPanelSession& s, sim::TPanelSimulator& sim) {
                   sim::TFaults faults;
                   faults.noAdapter = true;
                   sim.SetFaults(faults);
                   // Finding no adapter also closes the port, so both facts go into the row's
                   // result; the true expected below means that the probe failed in just this way.
                   return s.Probe() == TCheckResult::NoAdapter && !s.Port().IsOpen();
               })
            << true
            << QStringList{QStringLiteral("state %1").arg(int(TLineState::NoAdapter)),
                           Message(TSessionEvent::ProbeWarning, kRead,
                                   "Внимание! Адаптер программирования не обнаружен. | "
                                   "Предупреждение |  | 0 of 0 | warning")};
        QTest::newRow("port that cannot be opened") << TSessionRun([](TPanelSession& s,
                                                                      sim::TPanelSimulator&) {
            // The session already has the simulator's port open at this point. The failed Open
            // must not leave that one in use, and it tells the state alone, without a message.
            return s.Open(QStringLiteral("/dev/zorkan-no-such-port")) == TCheckResult::PortError &&
                   !s.Port().IsOpen();
        }) << true << QStringList{QStringLiteral("state %1").arg(int(TLineState::PortClosed))};
    }
    void tellsInOrder() {
        QFETCH(TSessionRun, run);
        QFETCH(bool, result);
        QFETCH(QStringList, told);
        // The simulator and the log are declared before the session and so are destroyed after it;
        // the session's callbacks point into the log.
        sim::TPanelSimulator sim;
        QVERIFY(sim.Start());
        TSessionLog log;
        TPanelSession session(log.Callbacks());
        // As the simulator fixture: time for a loaded machine, the selection's "O" awaited.
        session.Port().SetReadTotalTimeout(test::TSimFixture::kReplyTimeoutMs);
        session.Link().SetSelectWait(0, 2000);
        QCOMPARE(session.Open(sim.SlavePath()), TCheckResult::Ok);
        // Opening a port that answers tells one state and no message. The list is then cleared so
        // that this line does not appear in the rows.
        QCOMPARE(log.lines, QStringList{kAnswering});
        log.lines.clear();
        QCOMPARE(run(session, sim), result);
        // Compares the whole list, so an extra or repeated line fails just as a missing one does.
        QCOMPARE(log.lines, told);
    }
};

// The front end is only a log here, so no GUI application is needed.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
