// What keeps the installer's work and the panel safe, through the real main window and
// programming windows over the simulator: the question before Open invents a file, the
// failure boxes that offer "Переподключить" and say what to do, the line in the status
// bar, the recent files.

#include "app/uMain.h"
#include "app/uProgress.h"
#include "core/uBlockMap.h"
#include "core/uConfigFile.h"
#include "core/uDefaultRecords.h"
#include "core/uEightLoopLayout.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uProgramFrame.h"
#include "platform/system/uFileIO.h"
#include "platform/system/uSettings.h"
#include "uEndToEnd.h"
#include "uPanelSim.h"
#include "uShellTest.h"
#include "uTestUtil.h"

#include <QAction>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QShortcut>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QtTest>

using namespace zorkan;
using test::TBytes;

namespace {

// Drives the main window and its programming windows like a user and checks the boxes, status
// texts, files and simulated panel memory that result. Tests that need a panel build a TRig, which
// ties private settings, a simulator and a main window together. A programming window is modal, so
// its steps go into a callback registered before the click that opens it, and a flag checked after
// the click proves that the callback ran. Answers for message boxes and file dialogs are queued
// ahead and used in order. Records and memory images are converted through the block map, so the
// two can be compared.
constexpr int kTimbraBank = 4;

// The common starting point of the panel's memory, the files and the expected records. Its code
// 1234 and exit delay 0 are the old values quoted in kEditedRows, so a change here has to be made
// there too.
TBytes TimbraRecord() {
    return NewRecord(ptTimbra, PackAccessCode("1234"));
}

// Lays a record out as the panel stores it. The image starts as zeros, so the bytes that the block
// map does not cover stay 0.
QByteArray PanelImageOf(int code, const TBytes& record) {
    QByteArray memory(sim::kMemorySize, '\0');
    RecordToPanelImage(
        code, record, {reinterpret_cast<std::uint8_t*>(memory.data()), std::size_t(memory.size())});
    return memory;
}

// The way back from PanelImageOf. Memory outside the block map does not reach the record, so a
// comparison of two results says nothing about those bytes.
TBytes RecordInPanel(int code, const QByteArray& memory) {
    // The block map writes into this buffer, so it needs the full record size of the panel type
    // before the call.
    TBytes record(std::size_t(RecordSizeOf(code)), 0);
    PanelImageToRecord(
        code,
        {reinterpret_cast<const std::uint8_t*>(memory.constData()), std::size_t(memory.size())},
        record);
    return record;
}

// The description's rows of the two edits that EditTimbra makes.
const QString kEditedRows =
    "Прибор › Идентификация › Код доступа к прибору: 1234 → 4321\n\n"
    "Временные параметры › Параметры задержки на вход/выход › Задержка на выход 1 (0-255 "
    "сек.): 0 → 120";

// Expects the window on the page with the access code, as it is after opening. It ends on page 5
// with the delay still only in its field: the page change has stored the code, but the delay
// reaches the record only when a save, write, close or another page change stores the page.
void EditTimbra(const test::TWidgetDriver& w) {
    w.Type("nebxAccessCode", "4321");
    w.GoToPage(5);
    w.Type("ebxExit1Delay", "120");
}

// The number of blocks in one transfer, the N in "блок 5 из N". Reads and writes use the same
// count. The panel type must have a block map, because the result of the lookup is dereferenced
// without a check.
int WriteSteps(int code) {
    return int(TransferSteps(*FindBlockMap(code)).size());
}

// The place (from 1) of a block in the panel type's transfer.
int TransferStepOf(int code, int block) {
    const auto steps = TransferSteps(*FindBlockMap(code));
    for (std::size_t i = 0; i < steps.size(); ++i)
        if (steps[i].block == block)
            return int(i) + 1;
    // Places start at 1, so 0 can only mean that the block is not part of this panel type's
    // transfer.
    return 0;
}

// Reads the label that holds the line's state, not the status bar's current message: hints shown
// on hover go to the message and leave the label alone.
QString LineText(const TfrmMainForm& main) {
    return test::Find<QLabel>(&main, "lblLineStatus")->text();
}

// The simulator with a Тимбра panel, the main window on its port, the stored port
// setting naming it (what "Переподключить" opens).
struct TRig {
    // The order of these members matters. They are destroyed in reverse, so the main window goes
    // first, while the simulator on its port and the settings still exist.
    test::TPrivateSettings settings;
    sim::TPanelSimulator sim;
    // Null until Start has got past the simulator, so a test must check the result of Start before
    // it uses the window.
    std::unique_ptr<TfrmMainForm> main;

    // Stops at the first step that fails. The simulator comes first because its pty path is needed
    // for the port setting, and the setting is stored before the window is built and opens its
    // port. With openPort false the window is left with a closed port, which the closed-port row
    // and the recent files test need.
    bool Start(bool openPort = true) {
        if (!sim.Start())
            return false;
        sim.SetMemory(kTimbraBank, PanelImageOf(ptTimbra, TimbraRecord()));
        WritePortSetting(sim.SlavePath());
        main = std::make_unique<TfrmMainForm>();
        main->show();
        if (openPort && !main->OpenPort())
            return false;
        main->PortName() = sim.SlavePath();
        return true;
    }
    // The simulator on a new pty, the setting naming it.
    bool Restart() {
        // The window's open port still belongs to the old pty after this, so its next transfer
        // fails. Only the stored setting names the new pty, and a reconnect finds the simulator
        // through it.
        sim.Stop();
        if (!sim.Start())
            return false;
        WritePortSetting(sim.SlavePath());
        return true;
    }
    // Builds the full text expected in the status line from the state alone. The path is taken at
    // the time of the call, so after Restart the result names the new pty. The two-argument arg()
    // replaces both places in one pass, so the path's own characters are not taken for place
    // markers.
    QString Line(const char* what) const {
        return QStringLiteral("COM порт %1: %2").arg(sim.SlavePath(), QString::fromUtf8(what));
    }
};

} // namespace

// Qt Test runs a slot named with "_data" first and then calls the slot of the same name once per
// row, with init before and cleanup after each run.
class TestGuards : public QObject {
    Q_OBJECT
private slots:
    void init() { test::FailOnQtWarnings(); }
    // Runs after a failed test as well, so a window left open by a check that returned early does
    // not stay in the way of the next test.
    void cleanup() { test::CloseEverything(); }

    // A typo in "Открыть" asks, on a real box: Esc (the default "Отмена") creates nothing,
    // the mnemonic of "Создать" makes the file and opens it.
    void openTypoAsksOnARealBox() {
        test::TPrivateSettings settings;
        TfrmMainForm main;
        main.show();
        test::SelectPanelType(main, ptSormaKeyboard);
        QTemporaryDir dir;
        const QString typo = dir.filePath("timbr1.dat");
        test::TDialogScript dialogs;
        dialogs.answers << typo;
        bool asked = false;
        // No TMessageCapture exists in this test, so the question comes up as an actual
        // QMessageBox that takes keys. The waiter has to be set up before the click, because the
        // click does not return while the box is open.
        const auto escape = test::WhenModal<QMessageBox>([&](QMessageBox* box) {
            QCOMPARE(box->windowTitle(), QString("Подтверждение"));
            QCOMPARE(box->text(), QString("Файл \"timbr1.dat\" не найден. Создать новую "
                                          "конфигурацию \"Панель Сорма (клавиатура)\"?"));
            QCOMPARE(box->icon(), QMessageBox::Question);
            QCOMPARE(box->defaultButton()->text(), QString("&Отмена"));
            QCOMPARE(box->buttons().size(), 2);
            asked = true;
            QTest::keyClick(box, Qt::Key_Escape);
        });
        test::Click(test::Find<QPushButton>(&main, "btnOpenConfig"));
        QVERIFY(asked);
        QVERIFY(!QFileInfo::exists(typo));
        QVERIFY(!main.HasRecord());
        // The folder is checked as a whole, so a file created under some other name would be
        // noticed too.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
        // "Отмена" went back to the dialog with the typed name; cancelling it ends the Open.
        QCOMPARE(dialogs.asked, (QList<TFileDialogKind>{TFileDialogKind::OpenConfig,
                                                        TFileDialogKind::OpenConfig}));
        // The second dialog has to start from the name typed into the first one, so that the typo
        // can be corrected instead of typed again.
        QCOMPARE(dialogs.specs[1].startPath, QFileInfo(typo).absoluteFilePath());

        dialogs.answers << typo;
        bool opened = false;
        const auto create = test::WhenModal<QMessageBox>([](QMessageBox* box) {
            QVERIFY(QTest::qWaitForWindowActive(box));
            // The mnemonic is the Cyrillic letter U+0421, not the Latin C it looks like. Qt has no
            // key constant for it, so the code point is cast to a key and the lower-case letter is
            // sent as the text.
            QTest::sendKeyEvent(QTest::Click, box, Qt::Key(QChar(u'С').unicode()), QString("с"),
                                Qt::AltModifier);
            // A mnemonic presses its button the way a click does, a moment later.
            QTRY_VERIFY(!box->isVisible());
        });
        test::InProgramWindow<TProgramFrame>([&](TProgramFrame*) { opened = true; }, opened);
        test::Click(test::Find<QPushButton>(&main, "btnOpenConfig"));
        QVERIFY(opened);
        // The new file is a complete configuration: one byte and then the whole record.
        QCOMPARE(QFileInfo(typo).size(), 1 + kEightLoopRecordSize);
    }

    // The line's state in the status bar after the start-up probe and "Переподключить".
    void lineStatusAfterProbe_data() {
        QTest::addColumn<QString>("fault");
        QTest::addColumn<QString>("state");
        QTest::newRow("both answer") << ""
                                     << "адаптер и прибор отвечают";
        QTest::newRow("no adapter") << "no adapter"
                                    << "адаптер не отвечает";
        QTest::newRow("no panel") << "no panel"
                                  << "прибор не отвечает";
    }
    // Uses only the settings, the simulator and Line() of the rig. The window is built here, with
    // the start-up check as its argument, because Start would make one without it.
    void lineStatusAfterProbe() {
        QFETCH(QString, fault);
        QFETCH(QString, state);
        TRig rig;
        sim::TFaults faults;
        // The row "both answer" matches neither name and leaves both faults off.
        faults.noAdapter = fault == "no adapter";
        faults.noPanel = fault == "no panel";
        test::TMessageCapture messages;
        QVERIFY(rig.sim.Start());
        rig.sim.SetFaults(faults);
        // The setting and the faults have to be in place before the window is constructed, since
        // the start-up check opens the port and probes the line inside the constructor.
        WritePortSetting(rig.sim.SlavePath());
        TfrmMainForm::TCheckAtStart check;
        TfrmMainForm main(check);
        QVERIFY(check.portOpened);
        QCOMPARE(LineText(main), rig.Line(state.toUtf8()));
        // A hint on hover goes beside the line's state, not over it.
        main.show();
        auto* line = test::Find<QLabel>(&main, "lblLineStatus");
        QVERIFY(line->isVisible());
        QStatusTipEvent hover(QString("Считать конфигурацию из прибора"));
        // sendEvent delivers at once, so the next line can already read the message. The event
        // goes to the button and travels up through its parents to the main window, which shows
        // the text in its status bar, as it does for a real hover.
        QApplication::sendEvent(test::Find<QPushButton>(&main, "btnLoadConfig"), &hover);
        QCOMPARE(main.statusBar()->currentMessage(), QString("Считать конфигурацию из прибора"));
        QVERIFY(line->isVisible());
        QCOMPARE(LineText(main), rig.Line(state.toUtf8()));
        // The line is mended without touching the window, so the new state can only come from the
        // probe that the reconnect makes.
        rig.sim.SetFaults({});
        test::Find<QAction>(&main, "mnuMainMenu_Action_Reconnect")->trigger();
        QCOMPARE(LineText(main), rig.Line("адаптер и прибор отвечают"));
        // The simulator still runs, but the setting now names a path that does not exist. The
        // expected text carries that path, which shows that a reconnect takes the stored setting
        // and not the port it had open before.
        WritePortSetting(rig.sim.SlavePath() + "-gone");
        test::Find<QAction>(&main, "mnuMainMenu_Action_Reconnect")->trigger();
        QCOMPARE(LineText(main),
                 QStringLiteral("COM порт %1-gone: порт не открыт").arg(rig.sim.SlavePath()));
    }

    // A read that the line breaks offers "Переподключить" beside OK and says what to check;
    // the status bar names the line. Reconnecting probes again.
    void readFailureOffersReconnect_data() {
        QTest::addColumn<bool>("portOpen");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("lineAfterFailure");
        QTest::addColumn<QString>("informative");
        const QString broken = "Внимание! Ошибка в процессе считывания конфигурации.";
        const QString closed = "Ошибка в процессе считывания конфигурации.";
        const QString check = "Проверьте подключение адаптера и питание прибора.";
        // The place of block 7 and the total come from the block map, so this text follows a
        // change of the transfer order by itself.
        const QString stopped = QStringLiteral("Чтение остановлено на блоке %1 из %2. %3")
                                    .arg(TransferStepOf(ptTimbra, 7))
                                    .arg(WriteSteps(ptTimbra))
                                    .arg(check);
        QTest::newRow("no reply, OK") << true << "OK" << broken << "прибор не отвечает" << stopped;
        QTest::newRow("no reply, reconnect")
            << true << "Переподключить" << broken << "прибор не отвечает" << stopped;
        // With the port closed no block was ever started, so the advice stands alone, without the
        // sentence about where the reading stopped.
        QTest::newRow("port closed, reconnect")
            << false << "Переподключить" << closed << "порт не открыт" << check;
    }
    void readFailureOffersReconnect() {
        QFETCH(bool, portOpen);
        QFETCH(QString, answer);
        QFETCH(QString, text);
        QFETCH(QString, lineAfterFailure);
        QFETCH(QString, informative);
        TRig rig;
        QVERIFY(rig.Start(portOpen));
        test::SelectPanelType(*rig.main, ptTimbra);
        sim::TFaults faults;
        // Only the reply to this block is withheld. The fault stays on during the reconnect, and
        // the probe is still answered, which is why the final state can be "адаптер и прибор
        // отвечают" although a new read would fail again.
        faults.missingReplyBlock = 7;
        rig.sim.SetFaults(faults);
        // Opening the port in Start may already have left commands in the list. They have to go,
        // or the search for a probe below could find an old one.
        rig.sim.ClearCommands();
        test::TMessageCapture messages;
        messages.answers << answer;
        QString lineShown;
        // Takes the status text while the box is still open. After the answer a reconnect may
        // already have replaced it with the result of a new probe.
        messages.beforeAnswer = [&](const TMessage&) { lineShown = LineText(*rig.main); };
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnLoadConfig"));
        QCOMPARE(messages.Texts(), QStringList{text});
        const TMessage& box = messages.messages[0];
        QCOMPARE(box.caption, QString("Ошибка"));
        QCOMPARE(box.informative, informative);
        QCOMPARE(box.buttons, (QStringList{"OK", "&Переподключить"}));
        // Button 0 is OK for both Enter and Esc, so a reconnect happens only when it is chosen on
        // purpose.
        QCOMPARE(box.defaultButton, 0);
        QCOMPARE(box.escapeButton, 0);
        QCOMPARE(lineShown, rig.Line(lineAfterFailure.toUtf8()));
        QVERIFY(!rig.main->HasRecord());
        // A command that is exactly the one byte 0x01 is taken as the mark of a probe. The length
        // is given so that the array is that single byte, and contains() compares whole commands,
        // not parts of them.
        const bool probed = rig.sim.Commands().contains(QByteArray("\x01", 1));
        QCOMPARE(probed, answer == "Переподключить");
        // After OK the failed state has to stay as it was; after a reconnect the state comes from
        // the new probe.
        QCOMPARE(LineText(*rig.main),
                 rig.Line(probed ? "адаптер и прибор отвечают" : lineAfterFailure.toUtf8()));
    }

    // A failure that is not the line's (the panel answers it has no memory chip) keeps the
    // one OK button.
    void panelFailureKeepsOneButton() {
        TRig rig;
        QVERIFY(rig.Start());
        test::SelectPanelType(*rig.main, ptTimbra);
        QByteArray memory = rig.sim.Memory(kTimbraBank);
        // A memory full of 0xFF is what the read takes for a missing memory chip. The panel still
        // replies to the commands, so the line itself has no fault.
        memory.fill('\xFF');
        rig.sim.SetMemory(kTimbraBank, memory);
        test::TMessageCapture messages;
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnLoadConfig"));
        QCOMPARE(messages.messages.size(), 1);
        // An empty list stands for the plain box with its one OK button.
        QCOMPARE(messages.messages[0].buttons, QStringList());
        QCOMPARE(messages.messages[0].informative, QString());
        QCOMPARE(LineText(*rig.main), rig.Line("адаптер и прибор отвечают"));
    }

    // The line fails in the middle of "За&писать" (it goes dead, or the simulator is gone):
    // the box says where the write stopped and offers "Переподключить"; after it the
    // window is still there with every edit, and a second "За&писать" puts the edited
    // configuration into the panel.
    void writeFailureReconnectKeepsEdits_data() {
        QTest::addColumn<bool>("stopSimulator");
        QTest::newRow("line dead at block 5") << false;
        QTest::newRow("simulator stopped") << true;
    }
    void writeFailureReconnectKeepsEdits() {
        QFETCH(bool, stopSimulator);
        TRig rig;
        QVERIFY(rig.Start());
        test::SelectPanelType(*rig.main, ptTimbra);
        test::TMessageCapture messages;
        test::TDialogScript dialogs;
        TBytes written;
        bool ran = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) {
                const test::TWidgetDriver w(window, "pgcTimbraProgramMode");
                EditTimbra(w);
                if (stopSimulator) {
                    // The window is already open and edited when its pty goes away, so the write
                    // runs into a dead port and the reconnect has to find the new one.
                    QVERIFY(rig.Restart());
                } else {
                    sim::TFaults faults;
                    faults.dropAfterCommands = 1 + 4; // the type selection, four blocks
                    rig.sim.SetFaults(faults);
                }
                // One answer for each box in the order they appear: the first starts the write,
                // the second goes to the failure box.
                messages.answers << "Записать"
                                 << "Переподключить";
                // The fault is lifted when the failure box is up and before its answer takes
                // effect. Any earlier and the write would not fail; any later and the reconnect
                // would probe a dead line.
                messages.beforeAnswer = [&](const TMessage& m) {
                    if (m.buttons.contains("&Переподключить"))
                        rig.sim.SetFaults({});
                };
                w.PressButton("btnWriteConfig");
                // The write question and the failure box both count here, because both offer a
                // choice of buttons.
                QCOMPARE(messages.Questions().size(), 2);
                QCOMPARE(messages.Questions()[0].informative, kEditedRows);
                // With the write question taken out, the failure has to be the only message left,
                // at index 0.
                messages.messages.removeIf(
                    [](const TMessage& m) { return m.text.startsWith("Записать конфигурацию"); });
                QCOMPARE(messages.messages.size(), 1);
                const TMessage& failure = messages.messages[0];
                QVERIFY(failure.text.contains("Ошибка в процессе записи конфигурации."));
                QCOMPARE(failure.caption, QString("Ошибка"));
                QCOMPARE(failure.buttons, (QStringList{"OK", "&Переподключить"}));
                // Five commands pass before the line goes dead, the type selection and blocks 1 to
                // 4, so the stop is at block 5. With a stopped simulator the place is not fixed by
                // the test, and the text is not compared.
                if (!stopSimulator)
                    QCOMPARE(failure.informative,
                             QString("Запись остановлена на блоке 5 из %1. Прибор мог сохранить "
                                     "часть новой конфигурации: проверьте подключение и повторите "
                                     "запись.")
                                 .arg(WriteSteps(ptTimbra)));
                QCOMPARE(LineText(*rig.main), rig.Line("адаптер и прибор отвечают"));
                QVERIFY(window->isVisible());
                QCOMPARE(w.Text("nebxAccessCode"), QString("4321"));
                QCOMPARE(w.Text("ebxExit1Delay"), QString("120"));

                // Inside the window the main window's status bar is out of sight.
                QCOMPARE(window->StatusText(), rig.Line("адаптер и прибор отвечают"));

                // Starts the count of questions afresh for the second write.
                messages.messages.clear();
                messages.answers << "Записать";
                w.PressButton("btnWriteConfig");
                // Part of the blocks may be in the panel: the question does not guess.
                QCOMPARE(messages.Questions().size(), 1);
                QCOMPARE(messages.Questions()[0].informative,
                         QString("Содержимое прибора неизвестно: после прерванной записи."));
                // Copied while the window is open, because the main window no longer has the
                // record once the programming window has closed.
                written = TBytes(rig.main->Record().begin(), rig.main->Record().end());
                messages.messages.removeIf(
                    [](const TMessage& m) { return m.text.startsWith("Записать конфигурацию"); });
                // Apart from its question, a write that succeeds shows no box.
                QCOMPARE(messages.Texts(), QStringList());
                messages.answers << "Не сохранять";
            },
            ran);
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnLoadConfig"));
        QVERIFY(ran);
        // Compares the panel's memory after the second write, so blocks left half old and half new
        // by the broken one would show up here.
        QCOMPARE(RecordInPanel(ptTimbra, rig.sim.Memory(kTimbraBank)), written);
        TBytes expected = TimbraRecord();
        // The code is packed two digits to a byte, so "4321" becomes 0x43 and 0x21. The first exit
        // delay is a single byte that holds the seconds, 120, as they are.
        expected[eightloop::kAccessCode] = 0x43;
        expected[eightloop::kAccessCode + 1] = 0x21;
        expected[eightloop::kTimeSettings + 3] = 120;
        QCOMPARE(written, expected);
    }

    // The write question lists what the write changes only while the window knows what
    // the panel holds (its read or its write). After an Open of a file that differs from
    // the panel, or a write that broke off before its first block, it says the content is
    // unknown; "Сравнить с прибором" reads the panel into a record of its own (the
    // window's fields and record stay) and lists exactly the differing rows; after the
    // write the question has nothing to list.
    void writeQuestionWhenThePanelIsUnknown_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("unknown");
        QTest::newRow("opened from a file")
            << "file"
            << "Содержимое прибора неизвестно: конфигурация открыта из файла \"timbra1.dat\".";
        QTest::newRow("after a broken write")
            << "broken write"
            << "Содержимое прибора неизвестно: после прерванной записи.";
    }
    void writeQuestionWhenThePanelIsUnknown() {
        QFETCH(QString, how);
        QFETCH(QString, unknown);
        TRig rig;
        QVERIFY(rig.Start());
        test::SelectPanelType(*rig.main, ptTimbra);
        QTemporaryDir dir;
        // The file already differs from the panel in the access code, 4321 against 1234. Together
        // with the delay typed in the window this gives the same two rows as EditTimbra does in
        // the other case, so both cases can expect kEditedRows.
        TBytes inFile = TimbraRecord();
        inFile[eightloop::kAccessCode] = 0x43;
        inFile[eightloop::kAccessCode + 1] = 0x21;
        const QString path = dir.filePath("timbra1.dat");
        QVERIFY(SaveFileAtomically(path, BuildConfigFile(ptTimbra, inFile)));
        test::TMessageCapture messages;
        test::TDialogScript dialogs;
        dialogs.answers << path;
        // The reference for both checks that nothing has been written: after the broken write and
        // after the comparison.
        const QByteArray panelBefore = rig.sim.Memory(kTimbraBank);
        bool ran = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) {
                const test::TWidgetDriver w(window, "pgcTimbraProgramMode");
                if (how == "file") {
                    w.GoToPage(5);
                    w.Type("ebxExit1Delay", "120");
                    w.GoToPage(0); // stores the edit into the record
                } else {
                    EditTimbra(w);
                    sim::TFaults faults;
                    faults.dropAfterCommands = 1; // the type selection only
                    rig.sim.SetFaults(faults);
                    messages.answers << "Записать"
                                     << "OK";
                    w.PressButton("btnWriteConfig");
                    QCOMPARE(messages.Questions()[0].informative, kEditedRows);
                    // The line went dead after the type selection, so no block arrived. The window
                    // still has to treat the panel's content as unknown from here on.
                    QCOMPARE(rig.sim.Memory(kTimbraBank), panelBefore);
                    rig.sim.SetFaults({});
                    // The failure box was answered with OK, which does not reconnect, so the port
                    // is opened again by hand.
                    QVERIFY(rig.main->OpenPort());
                    messages.messages.clear();
                }
                // Both edits are in the record by now: in the file case the page change stored the
                // delay, in the other case the write did. The comparison must leave this record as
                // it is.
                const TBytes edited(rig.main->Record().begin(), rig.main->Record().end());
                // The first question offers the comparison; the second, asked after the panel has
                // been read, is the one that starts the write.
                messages.answers << "Сравнить с прибором"
                                 << "Записать";
                TMessage asked;
                messages.beforeAnswer = [&](const TMessage& m) {
                    // The comparison has read the panel; nothing is written yet.
                    if (m.buttons.size() == 2 && asked.text.isEmpty()) {
                        // The first question has three buttons and passes by. The second has two,
                        // because the comparison is done, and it is kept once: after that its text
                        // is no longer empty.
                        asked = m;
                        QCOMPARE(rig.sim.Memory(kTimbraBank), panelBefore);
                        QCOMPARE(TBytes(rig.main->Record().begin(), rig.main->Record().end()),
                                 edited);
                        QCOMPARE(w.Text("nebxAccessCode"), QString("4321"));
                    }
                };
                w.PressButton("btnWriteConfig");
                QCOMPARE(messages.Questions().size(), 2);
                const TMessage first = messages.Questions()[0];
                QCOMPARE(first.text, QString("Записать конфигурацию в прибор \"Панель Тимбра\"?"));
                QCOMPARE(first.informative, unknown);
                QCOMPARE(first.buttons,
                         (QStringList{"&Записать", "&Сравнить с прибором", "&Отмена"}));
                QCOMPARE(first.defaultButton, 2);
                QCOMPARE(first.escapeButton, 2);
                QCOMPARE(asked.informative, kEditedRows);
                QCOMPARE(asked.buttons, (QStringList{"&Записать", "&Отмена"}));
                QCOMPARE(asked.defaultButton, 1);
                // Neither the comparison nor the write may leave a notice behind.
                QCOMPARE(messages.Notices(), QStringList());
                QCOMPARE(RecordInPanel(ptTimbra, rig.sim.Memory(kTimbraBank)), edited);

                messages.messages.clear();
                // The checks in this handler belong to the comparison only; the next question is
                // asked after the write and must not run them.
                messages.beforeAnswer = {};
                messages.answers << "Отмена";
                w.PressButton("btnWriteConfig");
                QCOMPARE(messages.Questions().size(), 1);
                // The write has told the window what the panel holds, so the question can list
                // changes again and finds none.
                QCOMPARE(messages.Questions()[0].informative, QString("Изменений нет"));
            },
            ran);
        // The button decides where the window's configuration comes from. Opening a file leaves
        // the panel's content unknown from the start, while a read makes it known until the broken
        // write.
        test::Click(test::Find<QPushButton>(rig.main.get(),
                                            how == "file" ? "btnOpenConfig" : "btnLoadConfig"));
        QVERIFY(ran);
    }

    // A comparison with a panel that already holds the configuration says so; "Отмена"
    // on the first question reads and writes nothing.
    void compareWithAPanelThatHoldsIt() {
        TRig rig;
        QVERIFY(rig.Start());
        test::SelectPanelType(*rig.main, ptTimbra);
        QTemporaryDir dir;
        const QString path = dir.filePath("same.dat");
        // The file holds the same record that Start put into the panel, so the comparison has no
        // row to list.
        QVERIFY(SaveFileAtomically(path, BuildConfigFile(ptTimbra, TimbraRecord())));
        test::TMessageCapture messages;
        test::TDialogScript dialogs;
        dialogs.answers << path;
        bool ran = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) {
                const test::TWidgetDriver w(window, "pgcTimbraProgramMode");
                // Clears what was sent before this point, so that an empty list after "Отмена"
                // means that the first question alone sent nothing.
                rig.sim.ClearCommands();
                messages.answers << "Отмена";
                w.PressButton("btnWriteConfig");
                QVERIFY(rig.sim.Commands().isEmpty());
                messages.messages.clear();
                messages.answers << "Сравнить с прибором"
                                 << "Отмена";
                w.PressButton("btnWriteConfig");
                QCOMPARE(messages.Questions().size(), 2);
                // This text differs from "Изменений нет", which is used when the window already
                // knew the panel's content without a comparison.
                QCOMPARE(messages.Questions()[1].informative,
                         QString("Прибор уже содержит эту конфигурацию."));
                // Read, not written: no block went out with a write command.
                for (const QByteArray& command : rig.sim.Commands())
                    QVERIFY(!command.startsWith('\x04'));
            },
            ran);
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnOpenConfig"));
        QVERIFY(ran);
    }

    // The progress window says what it does and which block is on the line, and sits over
    // the window that started the transfer: the main window for "Считать", the
    // programming window for "За&писать".
    void progressNamesItsTask() {
        TRig rig;
        QVERIFY(rig.Start());
        // The main window goes to a corner and the programming window is moved elsewhere later, so
        // their centres differ and the position of the progress window tells which of the two it
        // was placed over.
        rig.main->move(0, 0);
        test::SelectPanelType(*rig.main, ptTimbra);
        TfrmProgress& progress = rig.main->Progress();
        QStringList painted;
        QPoint centre;
        // Watches the paint events of the task label, so the test sees what was really drawn and
        // not just what was set. It returns false, which lets the label go on and paint itself.
        struct TPaintSpy : QObject {
            std::function<void()> onPaint;
            bool eventFilter(QObject*, QEvent* event) override {
                if (event->type() == QEvent::Paint && onPaint)
                    onPaint();
                return false;
            }
        } spy;
        spy.onPaint = [&] {
            // The same text can be painted more than once in a row; only a change adds an entry,
            // which the strictly rising check of the blocks relies on.
            if (painted.isEmpty() || painted.last() != progress.TaskText())
                painted << progress.TaskText();
            // Overwritten on each paint, so after a transfer it holds the place of the window at
            // its last paint.
            centre = progress.frameGeometry().center();
        };
        test::Find<QLabel>(&progress, "lblTask")->installEventFilter(&spy);
        test::TMessageCapture messages;
        const int steps = WriteSteps(ptTimbra);
        // A fast line paints only every few blocks: the blocks painted rise from the
        // first, and the last step taken names the last block.
        const auto checkBlocks = [steps](const QStringList& texts, const QString& task) {
            // Takes texts such as "Чтение конфигурации: блок 3 из 20" apart: the first split gives
            // the task and "3 из 20", the second gives 3 and 20. The total has to equal the number
            // of steps and the block has to be greater than the one before, starting from 0, so a
            // repeat or a step back fails.
            QVERIFY(!texts.isEmpty());
            int last = 0;
            for (const QString& text : texts) {
                const QStringList parts = text.split(QStringLiteral(": блок "));
                QCOMPARE(parts.size(), 2);
                QCOMPARE(parts[0], task);
                const QStringList count = parts[1].split(QStringLiteral(" из "));
                QCOMPARE(count.value(1), QString::number(steps));
                QVERIFY2(count[0].toInt() > last, qPrintable(text));
                last = count[0].toInt();
            }
            QCOMPARE(texts.first(), QStringLiteral("%1: блок 1 из %2").arg(task).arg(steps));
        };
        QPoint windowCentre;
        QPoint mainCentre;
        QStringList readTexts;
        bool ran = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) {
                // The read is over when the programming window opens, so its texts and position
                // are put aside here. The list is then emptied for the write, which goes through
                // the same spy.
                readTexts = painted;
                mainCentre = centre;
                painted.clear();
                window->move(300, 200);
                // Measured after the move and before the write starts, since the progress window
                // is placed over the window where it stands at that time.
                windowCentre = window->frameGeometry().center();
                messages.answers << "Записать";
                test::TWidgetDriver(window, "pgcTimbraProgramMode").PressButton("btnWriteConfig");
            },
            ran);
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnLoadConfig"));
        QVERIFY(ran);
        checkBlocks(readTexts, "Чтение конфигурации");
        checkBlocks(painted, "Запись конфигурации");
        // The last step is read from the window itself, because it need not have been painted.
        // "%1" stands twice in the pattern, and one arg() fills both: the last block equals the
        // total.
        QCOMPARE(progress.TaskText(),
                 QStringLiteral("Запись конфигурации: блок %1 из %1").arg(steps));
        QCOMPARE(centre, windowCentre);
        QCOMPARE(mainCentre, rig.main->frameGeometry().center());
    }

    // Ctrl+S saves into the window's file (opened, or saved before) with a word in the
    // status line and no box; without a file it is "&Сохранить" with its dialog.
    // Ctrl+Shift+S always asks, starting at the window's file, and the file it names
    // becomes the window's.
    void saveShortcuts_data() {
        QTest::addColumn<bool>("opened");
        QTest::newRow("opened from a file") << true;
        QTest::newRow("read from the panel") << false;
    }
    void saveShortcuts() {
        QFETCH(bool, opened);
        TRig rig;
        QVERIFY(rig.Start());
        test::SelectPanelType(*rig.main, ptTimbra);
        QTemporaryDir dir;
        const QString a = dir.filePath("a.dat");
        const QString b = dir.filePath("b.dat");
        if (opened)
            QVERIFY(SaveFileAtomically(a, BuildConfigFile(ptTimbra, TimbraRecord())));
        test::TMessageCapture messages;
        test::TDialogScript dialogs;
        if (opened)
            dialogs.answers << a;
        // A file that cannot be opened gives an empty array. That never equals a built
        // configuration, so a missing file fails the comparison.
        const auto fileRecord = [](const QString& path) {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        };
        bool ran = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) {
                const test::TWidgetDriver w(window, "pgcTimbraProgramMode");
                // The offscreen platform leaves the focus window with the progress window
                // of the read: the shortcuts are pressed through their objects.
                const auto press = [window](const char* name, QKeyCombination keys) {
                    auto* shortcut = test::Find<QShortcut>(window, name);
                    // Emitting the signal skips the keyboard, so the key sequence is checked on
                    // its own; otherwise a wrong shortcut would go unnoticed.
                    QCOMPARE(shortcut->key(), QKeySequence(keys));
                    emit shortcut->activated();
                };
                // Builds the expected file from the record at the moment of the call, so each
                // comparison includes the edits that the save before it has stored.
                const auto record = [&] {
                    return BuildConfigFile(
                        ptTimbra, TBytes(rig.main->Record().begin(), rig.main->Record().end()));
                };
                // Forgets the dialog of "Открыть", so that only save dialogs are counted from
                // here.
                dialogs.asked.clear();
                // A configuration read from the panel has no file yet, so the first Ctrl+S has to
                // ask for one and confirm with a box. After it both rows have a.dat as the
                // window's file and go on alike.
                if (!opened) {
                    dialogs.answers << a;
                    press("scSave", Qt::CTRL | Qt::Key_S);
                    QCOMPARE(dialogs.asked, QList<TFileDialogKind>{TFileDialogKind::SaveConfig});
                    QCOMPARE(messages.Texts(),
                             QStringList{"Конфигурация прибора успешно сохранена."});
                    dialogs.asked.clear();
                    messages.messages.clear();
                }
                // The new code is only in its field when the shortcut is pressed; the comparison
                // of the file with the record, together with the later check that a.dat and b.dat
                // differ, covers the storing of the page.
                w.Type("nebxAccessCode", "4321");
                press("scSave", Qt::CTRL | Qt::Key_S);
                QCOMPARE(dialogs.asked, QList<TFileDialogKind>());
                QCOMPARE(messages.Texts(), QStringList());
                QCOMPARE(fileRecord(a), record());
                // Only the start is compared, because the time of the save follows it.
                QVERIFY2(window->StatusText().startsWith("Сохранено в a.dat в "),
                         qPrintable(window->StatusText()));

                dialogs.answers << b;
                press("scSaveAs", Qt::CTRL | Qt::SHIFT | Qt::Key_S);
                QCOMPARE(dialogs.asked, QList<TFileDialogKind>{TFileDialogKind::SaveConfig});
                QCOMPARE(QFileInfo(dialogs.specs.last().startPath).fileName(), QString("a.dat"));
                QCOMPARE(messages.Texts(), QStringList{"Конфигурация прибора успешно сохранена."});
                QCOMPARE(fileRecord(b), record());
                // A cancelled "Сохранить как…" writes nothing.
                const QByteArray inB = fileRecord(b);
                // No dialog answer is queued for the save that follows, and the script then treats
                // the dialog as cancelled. The edit to 5555 therefore stays unsaved until the
                // plain Ctrl+S after it.
                w.Type("nebxAccessCode", "5555");
                press("scSaveAs", Qt::CTRL | Qt::SHIFT | Qt::Key_S);
                QCOMPARE(fileRecord(b), inB);
                press("scSave", Qt::CTRL | Qt::Key_S);
                // Two dialogs have been asked since a.dat became the window's file, both by
                // Ctrl+Shift+S. The last Ctrl+S added none, because b.dat is the window's file
                // now, also after the cancelled dialog.
                QCOMPARE(dialogs.asked.size(), 2);
                QVERIFY(fileRecord(b) != inB);
                QCOMPARE(fileRecord(b), record());
                // The old file keeps the code 4321 while the record already has 5555, so the last
                // save went to b.dat alone.
                QVERIFY(fileRecord(a) != record());
                QCOMPARE(window->windowTitle(), QString("Режим программирования - Тимбра — b.dat"));
            },
            ran);
        test::Click(
            test::Find<QPushButton>(rig.main.get(), opened ? "btnOpenConfig" : "btnLoadConfig"));
        QVERIFY(ran);
    }

    // A save that a page check stops keeps the check's own text and names the field and
    // the page under it; nothing is written.
    void saveRefusedNamesTheField_data() {
        QTest::addColumn<QString>("how");
        QTest::newRow("Ctrl+S") << "ctrl+s";
        QTest::newRow("Сохранить") << "button";
    }
    void saveRefusedNamesTheField() {
        QFETCH(QString, how);
        TRig rig;
        QVERIFY(rig.Start());
        test::SelectPanelType(*rig.main, ptTimbra);
        QTemporaryDir dir;
        const QString a = dir.filePath("a.dat");
        QVERIFY(SaveFileAtomically(a, BuildConfigFile(ptTimbra, TimbraRecord())));
        test::TMessageCapture messages;
        test::TDialogScript dialogs;
        dialogs.answers << a;
        bool ran = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) {
                // The Ctrl+S row sends a real key press, and a shortcut reacts only in the active
                // window.
                QVERIFY(QTest::qWaitForWindowActive(window));
                const test::TWidgetDriver w(window, "pgcTimbraProgramMode");
                const auto save = [&] {
                    // Each attempt must show one box of its own, so the messages of the attempt
                    // before are dropped first.
                    messages.messages.clear();
                    if (how == "button") {
                        // The button asks for a file name, Ctrl+S does not, since the window was
                        // opened from a.dat.
                        dialogs.answers << a;
                        w.PressButton("btnSaveConfig");
                    } else {
                        QTest::keyClick(window, Qt::Key_S, Qt::ControlModifier);
                    }
                };
                w.GoToPage(5);
                // An empty field is no number from 0 to 255, so the page's check stops the save.
                w.Type("ebxExit1Delay", "");
                save();
                QCOMPARE(messages.messages.size(), 1);
                QCOMPARE(messages.messages[0].text,
                         QString("Необходимо ввести число в диапазоне 0...255."));
                QCOMPARE(messages.messages[0].informative,
                         QString("Конфигурация не сохранена: поле \"Задержка на выход 1 (0-255 "
                                 "сек.)\" на странице \"Временные параметры\"."));
                // The delay gets a valid value first, so the refusal that follows can only come
                // from the key.
                w.Type("ebxExit1Delay", "5");
                w.GoToPage(8);
                // Only two bytes of the key are typed, 0A and 0B, where the other tests type
                // seven, so the check finds it incomplete. The box has to name the key list's row
                // and page, not the page with the delay.
                test::TypeKeyCode(w.Get<TKeyList>("vleMasterKeyList"), 2, "0a0b");
                save();
                QCOMPARE(messages.messages.size(), 1);
                QCOMPARE(messages.messages[0].informative,
                         QString("Конфигурация не сохранена: поле \"Ключ \"Хозяин\" №2\" на "
                                 "странице \"Ключи \"Хозяин\"\"."));
                QCOMPARE(QFile(a).size(), 1 + kEightLoopRecordSize);
                QFile file(a);
                QVERIFY(file.open(QIODevice::ReadOnly));
                // The size alone would not show a partial save, so the whole content is compared
                // with the record the file was made from.
                QCOMPARE(file.readAll(), BuildConfigFile(ptTimbra, TimbraRecord()));
                w.PressButton("btnCleanUp");
                messages.answers << "Не сохранять";
            },
            ran);
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnOpenConfig"));
        QVERIFY(ran);
    }

    // A programming window opens centred over the main window, at the size it had when it
    // was last closed for its panel type, and inside the screen whatever that size was.
    void windowPlaceAndSize() {
        TRig rig;
        QVERIFY(rig.Start());
        test::SelectPanelType(*rig.main, ptTimbra);
        const QPoint mainCentre = rig.main->frameGeometry().center();
        QSize sizes[2];
        QPoint centres[2];
        // The first run takes the initial size and shrinks the window by 40 by 30 pixels before it
        // closes; the second has to open at exactly that smaller size.
        for (int run = 0; run < 2; ++run) {
            bool ran = false;
            test::InProgramWindow<TProgramFrame>(
                [&](TProgramFrame* window) {
                    sizes[run] = window->size();
                    centres[run] = window->frameGeometry().center();
                    // A maximized window would have the size of the screen, and the sizes compared
                    // below would mean nothing.
                    QVERIFY(!window->isMaximized());
                    if (run == 0)
                        window->resize(window->size() - QSize(40, 30));
                },
                ran);
            test::Click(test::Find<QPushButton>(rig.main.get(), "btnLoadConfig"));
            QVERIFY(ran);
        }
        QCOMPARE(sizes[1], sizes[0] - QSize(40, 30));
        for (const QPoint& centre : centres) {
            // Halving odd widths and heights can shift a centre by a pixel, so a total of two
            // pixels over both axes is allowed.
            QVERIFY2((centre - mainCentre).manhattanLength() <= 2,
                     qPrintable(QString("%1,%2").arg(centre.x()).arg(centre.y())));
        }
        // A size kept on a larger screen is cut to this one.
        StoreWindowGeometry(QString("Program window %1").arg(int(ptTimbra)), "5000x5000");
        QRect frame;
        bool ran = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) { frame = window->frameGeometry(); }, ran);
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnLoadConfig"));
        QVERIFY(ran);
        QVERIFY2(rig.main->screen()->availableGeometry().contains(frame),
                 qPrintable(QString("%1x%2").arg(frame.width()).arg(frame.height())));
        // Being inside the screen is not enough, as a window that ignored the stored size would
        // pass too. It has to be wider than the initial size, which shows that the stored one was
        // used and then cut.
        QVERIFY(frame.width() > sizes[0].width());
    }

    // Closing a window whose configuration differs in words from the one last read, opened,
    // saved or written asks; "Отмена" (also Esc) keeps it, "Сохранить" saves and closes
    // only when the save went through, "Не сохранять" closes. The close button, the close
    // box and Esc all ask.
    void closeQuestion_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("answer");
        QTest::addColumn<QString>("savePath"); // the save dialog's answer
        QTest::addColumn<bool>("closed");
        QTest::newRow("Отмена") << "button"
                                << "Отмена"
                                << "" << false;
        // An empty answer means that none is queued; the box then ends with its escape button,
        // "Отмена".
        QTest::newRow("Esc") << "button"
                             << ""
                             << "" << false;
        QTest::newRow("Сохранить") << "button"
                                   << "Сохранить"
                                   << "saved.dat" << true;
        // The save was asked for but did not happen, so the window has to stay open with its
        // edits.
        QTest::newRow("Сохранить, dialog cancelled") << "button"
                                                     << "Сохранить"
                                                     << "" << false;
        QTest::newRow("Не сохранять") << "button"
                                      << "Не сохранять"
                                      << "" << true;
        QTest::newRow("close box, Отмена") << "close box"
                                           << "Отмена"
                                           << "" << false;
        QTest::newRow("Esc key, Не сохранять") << "Esc key"
                                               << "Не сохранять"
                                               << "" << true;
    }
    void closeQuestion() {
        QFETCH(QString, how);
        QFETCH(QString, answer);
        QFETCH(QString, savePath);
        QFETCH(bool, closed);
        TRig rig;
        QVERIFY(rig.Start());
        test::SelectPanelType(*rig.main, ptTimbra);
        QTemporaryDir dir;
        test::TMessageCapture messages;
        test::TDialogScript dialogs;
        bool ran = false;
        TBytes edited;
        const auto waiter = test::WhenModal<TProgramFrame>([&](TProgramFrame* window) {
            const test::TWidgetDriver w(window, "pgcTimbraProgramMode");
            EditTimbra(w);
            // An empty name is a cancelled save dialog. It is queued in all rows, but only those
            // answered with "Сохранить" come to use it.
            dialogs.answers << (savePath.isEmpty() ? QString() : dir.filePath(savePath));
            if (!answer.isEmpty())
                messages.answers << answer;
            if (how == "button")
                w.PressButton("btnClose");
            else if (how == "close box")
                window->close();
            else
                QTest::keyClick(w.Get<QLineEdit>("ebxExit1Delay"), Qt::Key_Escape);
            QCOMPARE(messages.Questions().size(), 1);
            const TMessage question = messages.Questions()[0];
            QCOMPARE(question.text, QString("Сохранить изменения в конфигурации?"));
            QCOMPARE(question.caption, QString("Подтверждение"));
            QCOMPARE(question.icon, TMsgIcon::Question);
            // The delay is listed although its page was never left, so the page is stored before
            // the question compares the configurations.
            QCOMPARE(question.informative, kEditedRows);
            QCOMPARE(question.buttons, (QStringList{"&Сохранить", "&Не сохранять", "&Отмена"}));
            QCOMPARE(question.defaultButton, 2);
            QCOMPARE(question.escapeButton, 2);
            // The button, the close box and the key return only after the question is answered, so
            // the window's state is already final here.
            QCOMPARE(window->isVisible(), !closed);
            // The page left on close was stored as on a page change.
            edited = TBytes(rig.main->Record().begin(), rig.main->Record().end());
            QCOMPARE(edited[eightloop::kTimeSettings + 3], std::uint8_t(120));
            ran = true;
            if (!closed) {
                QCOMPARE(w.Text("ebxExit1Delay"), QString("120"));
                // The window is still open with unsaved edits and will ask once more when it is
                // closed after this callback; without an answer that would again be "Отмена".
                messages.answers << "Не сохранять";
            }
        });
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnLoadConfig"));
        QVERIFY(ran);
        const QString saved = dir.filePath("saved.dat");
        QCOMPARE(QFileInfo::exists(saved), savePath == "saved.dat");
        if (QFileInfo::exists(saved)) {
            QFile file(saved);
            QVERIFY(file.open(QIODevice::ReadOnly));
            // The saved file has to hold both edits, including the delay that was still in its
            // field when closing began.
            QCOMPARE(file.readAll(), BuildConfigFile(ptTimbra, edited));
        }
    }

    // The key reader rests while the close question is open, and polls again when the
    // window stays.
    void keyReaderRestsDuringTheCloseQuestion() {
        TRig rig;
        QVERIFY(rig.Start());
        test::SelectPanelType(*rig.main, ptTimbra);
        test::TMessageCapture messages;
        // One entry per box, taken while the box is open and before it is answered.
        QList<bool> pollingWhenAsked;
        messages.beforeAnswer = [&](const TMessage&) {
            pollingWhenAsked << rig.main->KeyCheckTimer()->isActive();
        };
        bool pollingAfterCancel = false;
        bool ran = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) {
                const test::TWidgetDriver w(window, "pgcTimbraProgramMode");
                // The timer runs on this page because it has a key list; the key typed next also
                // gives the close question something to ask about.
                w.GoToPage(9);
                test::TypeKeyCode(w.Get<TKeyList>("vleGZKeyList"), 0, "0a0b0c0d0e0f01");
                QVERIFY(rig.main->KeyCheckTimer()->isActive());
                messages.answers << "Отмена";
                w.PressButton("btnClose");
                // Read directly after the cancelled close, before the second close can stop the
                // timer again.
                pollingAfterCancel = rig.main->KeyCheckTimer()->isActive();
                messages.answers << "Не сохранять";
                ran = true;
            },
            ran);
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnLoadConfig"));
        QVERIFY(ran);
        // Two questions were asked, the cancelled one and the one that closed the window, and the
        // timer rested during both.
        QCOMPARE(pollingWhenAsked, (QList<bool>{false, false}));
        QVERIFY(pollingAfterCancel);
        QVERIFY(!rig.main->KeyCheckTimer()->isActive());
    }

    // Nothing changed, or everything saved or written: the window closes at once.
    void closeWithoutQuestion_data() {
        QTest::addColumn<QString>("before");
        QTest::newRow("unedited") << "";
        QTest::newRow("edited and saved") << "save";
        QTest::newRow("edited and written") << "write";
        QTest::newRow("edited back") << "edit back";
    }
    void closeWithoutQuestion() {
        QFETCH(QString, before);
        TRig rig;
        QVERIFY(rig.Start());
        test::SelectPanelType(*rig.main, ptTimbra);
        QTemporaryDir dir;
        test::TMessageCapture messages;
        test::TDialogScript dialogs;
        dialogs.answers << dir.filePath("a.dat");
        bool ran = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) {
                const test::TWidgetDriver w(window, "pgcTimbraProgramMode");
                // An untouched window goes straight to closing; the rows below make their edits
                // first.
                if (before.isEmpty())
                    return;
                EditTimbra(w);
                if (before == "save")
                    w.PressButton("btnSaveConfig");
                if (before == "write") {
                    messages.answers << "Записать";
                    w.PressButton("btnWriteConfig");
                }
                // Typing the old values back shows that the question compares contents and does
                // not just note that something was typed. The delay comes first because EditTimbra
                // ends on its page; the code needs the change to page 0.
                if (before == "edit back") {
                    w.Type("ebxExit1Delay", "0");
                    w.GoToPage(0);
                    w.Type("nebxAccessCode", "1234");
                }
                // Drops the boxes of the save or the write, so that whatever is found at the end
                // was shown by the close itself.
                messages.messages.clear();
            },
            ran);
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnLoadConfig"));
        QVERIFY(ran);
        QVERIFY(!rig.main->HasRecord());
        QCOMPARE(messages.Texts(), QStringList());
    }

    // The close question on a real box: Esc is "Отмена", the mnemonic of "Не сохранять"
    // closes.
    void closeQuestionByKeyboard() {
        TRig rig;
        QVERIFY(rig.Start());
        test::SelectPanelType(*rig.main, ptTimbra);
        bool cancelled = false;
        bool closed = false;
        const auto waiter = test::WhenModal<TProgramFrame>([&](TProgramFrame* window) {
            const test::TWidgetDriver w(window, "pgcTimbraProgramMode");
            w.Type("nebxAccessCode", "4321");
            // This waiter is set up inside the callback of another one: the box opens on top of
            // the programming window, and the press on "Закрыть" waits until it is gone.
            const auto escape = test::WhenModal<QMessageBox>([&](QMessageBox* box) {
                QCOMPARE(box->text(), QString("Сохранить изменения в конфигурации?"));
                QCOMPARE(box->defaultButton()->text(), QString("&Отмена"));
                QTest::keyClick(box, Qt::Key_Escape);
            });
            w.PressButton("btnClose");
            // The press has returned, so the box is closed. The window has to be visible still,
            // since Esc stands for "Отмена".
            cancelled = window->isVisible();
            const auto dontSave = test::WhenModal<QMessageBox>([](QMessageBox* box) {
                // A mnemonic needs the box to be the active window.
                QVERIFY(QTest::qWaitForWindowActive(box));
                // The mnemonic is the Cyrillic letter U+041D, not the Latin H it resembles, so it
                // is sent as a code point with its lower-case letter as the text.
                QTest::sendKeyEvent(QTest::Click, box, Qt::Key(QChar(u'Н').unicode()), QString("н"),
                                    Qt::AltModifier);
                QTRY_VERIFY(!box->isVisible());
            });
            // The second question is raised by Esc in the field, so one test covers both ways to
            // close, and the window has to be gone when this returns.
            QTest::keyClick(w.Get<QLineEdit>("nebxAccessCode"), Qt::Key_Escape);
            closed = !window->isVisible();
        });
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnLoadConfig"));
        QVERIFY(cancelled);
        QVERIFY(closed);
    }

    // "Не спрашивать перед записью" stops the question until the menu item turns it on.
    void dontAskBeforeWrite() {
        TRig rig;
        QVERIFY(rig.Start());
        test::SelectPanelType(*rig.main, ptTimbra);
        auto* item = test::Find<QAction>(rig.main.get(), "mnuMainMenu_Action_AskBeforeWrite");
        test::TMessageCapture messages;
        int writes = 0;
        bool ran = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) {
                const test::TWidgetDriver w(window, "pgcTimbraProgramMode");
                // Unchanged: the question says so; a cancel writes nothing, the box ticked
                // or not.
                messages.answers << "+Отмена";
                // Cleared before the cancelled attempt, so the empty list checked after it covers
                // just that attempt.
                rig.sim.ClearCommands();
                w.PressButton("btnWriteConfig");
                QCOMPARE(messages.Questions().size(), 1);
                QCOMPARE(messages.Questions()[0].informative, QString("Изменений нет"));
                QCOMPARE(messages.Questions()[0].checkBox, QString("&Не спрашивать перед записью"));
                QCOMPARE(messages.Questions()[0].checked, false);
                QCOMPARE(messages.Questions()[0].buttons, (QStringList{"&Записать", "&Отмена"}));
                QCOMPARE(messages.Questions()[0].defaultButton, 1);
                QVERIFY(rig.sim.Commands().isEmpty());
                // The box was ticked, but the answer was "Отмена": the tick counts only together
                // with a write.
                QVERIFY(AskBeforeWrite());
                messages.answers << "+Записать";
                w.PressButton("btnWriteConfig");
                // The list was empty before this press, so any command in it comes from this
                // write.
                writes += rig.sim.Commands().isEmpty() ? 0 : 1;
                QVERIFY(!AskBeforeWrite());
                messages.messages.clear();
                rig.sim.ClearCommands();
                // No answer is queued. The write has to go out without a box, which the commands
                // and the empty list of messages show together.
                w.PressButton("btnWriteConfig");
                writes += rig.sim.Commands().isEmpty() ? 0 : 1;
                QCOMPARE(messages.Texts(), QStringList());
            },
            ran);
        test::Click(test::Find<QPushButton>(rig.main.get(), "btnLoadConfig"));
        QVERIFY(ran);
        QCOMPARE(writes, 2);
        // The item takes its state from the setting when the menu is about to open. The menu is
        // not really opened here, so the signal is sent by hand.
        emit test::Find<QMenu>(rig.main.get(), "mnuMainMenu_Action")->aboutToShow();
        QVERIFY(!item->isChecked());
        item->trigger();
        QVERIFY(AskBeforeWrite());
    }

    // "Последние файлы" lists the files opened and saved, newest first, with their panel
    // type; choosing one selects its type and opens it like "Открыть".
    void recentFiles() {
        TRig rig;
        // The port stays closed while the list is being filled; it is opened further down, where
        // the commands matter.
        QVERIFY(rig.Start(false));
        TfrmMainForm& main = *rig.main;
        auto* menu = test::Find<QMenu>(&main, "mnuMainMenu_Action_RecentFiles");
        QVERIFY(!menu->menuAction()->isEnabled());
        QTemporaryDir dir;
        test::TDialogScript dialogs;
        test::TMessageCapture messages;
        // One file more than the eight entries the menu shows, so the list has to drop its oldest.
        for (int i = 0; i < 9; ++i)
            QVERIFY(SaveFileAtomically(
                dir.filePath(QString("orvel%1.dat").arg(i)),
                BuildConfigFile(ptOrvel, NewRecord(ptOrvel, PackAccessCode("1234")))));
        test::SelectPanelType(main, ptOrvel);
        for (int i = 0; i < 9; ++i) {
            dialogs.answers << dir.filePath(QString("orvel%1.dat").arg(i));
            bool shown = false;
            test::InProgramWindow<TProgramFrame>([&](TProgramFrame*) {}, shown);
            test::Click(test::Find<QPushButton>(&main, "btnOpenConfig"));
            QVERIFY(shown);
        }
        // A save in the window puts its file first.
        test::SelectPanelType(main, ptTimbra);
        // The name is given twice, first to the open dialog and then to the save dialog. The file
        // does not exist at the first, which is why "Создать" is queued.
        dialogs.answers << dir.filePath("timbra1.dat") << dir.filePath("timbra1.dat");
        messages.answers << "Создать";
        bool saved = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) { QVERIFY(window->SaveConfiguration()); }, saved);
        test::Click(test::Find<QPushButton>(&main, "btnOpenConfig"));
        QVERIFY(saved);

        QStringList captions;
        for (QAction* action : menu->actions())
            captions << action->text();
        // Ten files went through the list. The saved one comes first, then orvel8 down to orvel2,
        // while orvel1 and orvel0 have fallen off the end.
        QCOMPARE(captions,
                 (QStringList{"&1 timbra1.dat (Панель Тимбра)", "&2 orvel8.dat (Панель Орвел)",
                              "&3 orvel7.dat (Панель Орвел)", "&4 orvel6.dat (Панель Орвел)",
                              "&5 orvel5.dat (Панель Орвел)", "&6 orvel4.dat (Панель Орвел)",
                              "&7 orvel3.dat (Панель Орвел)", "&8 orvel2.dat (Панель Орвел)"}));
        QCOMPARE(menu->actions()[1]->statusTip(), dir.filePath("orvel8.dat"));

        // With Тимбра selected, an Орвел file opens in the Орвел window and the list
        // follows it; the adapter follows the list.
        rig.sim.ClearCommands();
        // Opening the port may send commands of its own. The list is cleared again after it, so
        // that only what the menu choice sends is compared.
        QVERIFY(main.OpenPort());
        rig.sim.ClearCommands();
        QString caption;
        bool opened = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) { caption = window->windowTitle(); }, opened);
        // The third entry is orvel7.dat, so the choice has to change the order as well as the
        // selected type.
        menu->actions()[2]->trigger();
        QVERIFY(opened);
        QCOMPARE(caption, QString("Режим программирования - Орвел — orvel7.dat"));
        QCOMPARE(main.SelectedPanelTypeCode(), int(ptOrvel));
        // One command of three bytes, 0x02 and the characters "0" and "3". The literal is split
        // because a hex escape takes all hex digits after it, and "\x0203" would be read as one
        // number.
        QCOMPARE(rig.sim.Commands(), QList<QByteArray>{"\x02"
                                                       "03"});
        QCOMPARE(menu->actions()[0]->text(), QString("&1 orvel7.dat (Панель Орвел)"));
        // No other box appeared: the files that exist open without a question, and windows without
        // edits close without one.
        QCOMPARE(messages.Texts(),
                 (QStringList{"Файл \"timbra1.dat\" не найден. Создать новую конфигурацию "
                              "\"Панель Тимбра\"?",
                              "Конфигурация прибора успешно сохранена."}));
    }

    // A window whose caption is set on activation names its file after it, once.
    void captionNamesTheFile() {
        test::TPrivateSettings settings;
        TfrmMainForm main;
        main.show();
        test::SelectPanelType(main, ptSormaKeyboard);
        QTemporaryDir dir;
        test::TDialogScript dialogs;
        dialogs.answers << dir.filePath("sorma.dat");
        test::TMessageCapture messages;
        messages.answers << "Создать";
        QString caption;
        bool ran = false;
        test::InProgramWindow<TProgramFrame>(
            [&](TProgramFrame* window) {
                // The caption is set on activation, so reading it before the window is active
                // could catch an earlier text.
                QVERIFY(QTest::qWaitForWindowActive(window));
                caption = window->windowTitle();
            },
            ran);
        test::Click(test::Find<QPushButton>(&main, "btnOpenConfig"));
        QVERIFY(ran);
        // Only the beginning and the end are compared, so the wording between them is left open.
        QVERIFY2(caption.startsWith("Режим программирования - Сорма"), qPrintable(caption));
        QVERIFY2(caption.endsWith(" — sorma.dat"), qPrintable(caption));
        QCOMPARE(caption.count("sorma.dat"), 1);
    }

    // The menu's check item is the setting the write question's check box turns off.
    void askBeforeWriteMenuItem() {
        test::TPrivateSettings settings;
        TfrmMainForm main;
        auto* item = test::Find<QAction>(&main, "mnuMainMenu_Action_AskBeforeWrite");
        // The private settings start without a stored choice, and the question is on by default.
        QVERIFY(item->isChecked());
        QVERIFY(AskBeforeWrite());
        item->trigger();
        QVERIFY(!item->isChecked());
        QVERIFY(!AskBeforeWrite());
        // Changes the setting behind the menu's back, as the check box in the write question does.
        // The item follows only when the menu is about to show, hence the signal on the next line.
        StoreAskBeforeWrite(true);
        emit test::Find<QMenu>(&main, "mnuMainMenu_Action")->aboutToShow();
        QVERIFY(item->isChecked());
    }
};

QTEST_MAIN(TestGuards)
#include "tst_guards.moc"
