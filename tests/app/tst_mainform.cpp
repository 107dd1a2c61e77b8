// The main window: its list and commands, the record's lifetime around the Read and
// Open commands, WriteConfiguration and the key reader's routing, with the panel
// simulator on a real pty and stand-in programming windows.

#include "app/uAbout.h"
#include "app/uMain.h"
#include "app/uProgress.h"
#include "app/uSetPortForm.h"
#include "core/uBlockMap.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uProgramFrame.h"
#include "platform/system/uSettings.h"
#include "platform/system/uVersion.h"
#include "platform/widgets/uPageControl.h"
#include "uPanelSim.h"
#include "uPanelTypeRows.h"
#include "uSampleImages.h"
#include "uShellTest.h"
#include "uTestUtil.h"

#include <QAction>
#include <QGroupBox>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QtTest>

using namespace zorkan;

// The test tables keep a whole fault set in one column. addColumn, newRow and QFETCH pass the
// value through QVariant, which needs a type known to the meta-type system. The macro has to stand
// at global scope, before the unnamed namespace opens.
Q_DECLARE_METATYPE(zorkan::sim::TFaults)

namespace {

// Counts the commands the panel had received each time the watched window was shown.
class TShowSpy : public QObject {
public:
    // The spy keeps only a reference to the simulator, so the simulator has to outlive it; in
    // readCommand it belongs to the fixture declared earlier. The filter needs no removal, since
    // Qt drops a destroyed filter object from the object it watched.
    TShowSpy(QWidget* watched, const sim::TPanelSimulator& sim) : sim_(sim) {
        watched->installEventFilter(this);
    }
    // An event filter runs before the watched widget handles the event, so the count is taken at
    // the very start of the showing, not after the window has painted.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Show) {
            // Recorded before the callback runs, so nothing that onShow does can change the number
            // stored for this showing.
            commandsAtShow << int(sim_.Commands().size());
            // The callback is optional; calling an empty std::function would throw
            // std::bad_function_call.
            if (onShow)
                onShow();
        }
        // False lets the event go on to the window. True would swallow it, and the window would
        // miss its own show event.
        return false;
    }
    QList<int> commandsAtShow;
    std::function<void()> onShow;

private:
    const sim::TPanelSimulator& sim_;
};

// A page with nothing to show or store.
class TEmptyPage : public TProgramPage {
public:
    // The widget is only remembered here and never deleted; it is the tab the stub window adds to
    // its page control.
    TEmptyPage(TPageContext& context, QWidget* widget) : TProgramPage(context), widget_(widget) {}
    QWidget* Widget() override { return widget_; }

private:
    QWidget* widget_;
};

// A programming window with a device page and one key page (page 1).
class TStubWindow : public TProgramFrame {
public:
    // One stub serves all panel types: the factories receive the type's code but do not pass it
    // on, and the frame is always built with -1. A test that depends on the type has to look at
    // the code given to its factory.
    TStubWindow(IProgramHost& host, QWidget* parent, int extraColumns)
        : TProgramFrame(host, -1, parent) {
        auto* layout = new QVBoxLayout(Content());
        auto* pages = new TPageControl(Content());
        layout->addWidget(pages);
        auto* device = new QWidget;
        pages->addTab(device, QStringLiteral("Прибор"));
        // In this list column 1 holds the key's code, the cell the tests make current. With
        // extraColumns at 1 there is also a column 2, which keyReader fills with a text of its
        // own.
        list = new TKeyList;
        TKeyListConfig config;
        config.rows = 4;
        config.namePrefix = QStringLiteral("Ключ №");
        config.extraColumns = extraColumns;
        list->Configure(config);
        pages->addTab(list, QStringLiteral("Ключи"));
        // The table's entries follow the tabs in number and order: entry 0 is the device page,
        // entry 1 the key list. The tests rely on this when they call SetActivePage(0) or
        // SetActivePage(1).
        TPageTable table;
        table.push_back(std::make_unique<TEmptyPage>(PageContext(), device));
        table.push_back(std::make_unique<TKeyListPage>(PageContext(), list, list, false));
        // The table owns its pages through unique_ptr, so it can only be moved in, and the local
        // variable is spent after this call. The tabs have to be in place by now.
        InitFrame(pages, std::move(table));
    }

    TKeyList* list = nullptr;
};

// Members are destroyed in reverse order, so the main window goes first, while the simulator at
// the other end of its line still exists. Swapping the two declarations would turn that round.
struct TMainWithSim {
    sim::TPanelSimulator sim;
    TfrmMainForm main;
    // The pseudo-terminal has no path until the simulator runs, so the simulator starts first and
    // the port is opened on its slave side afterwards. False means that either step failed. A test
    // that never calls this works with a closed port, as the "port closed" row of readCommand
    // does.
    bool Start() {
        if (!sim.Start())
            return false;
        main.ComPort().SetPortName(sim.SlavePath());
        return main.ComPort().Open();
    }
};

// A command is told by its first byte alone. Of "\x02" "00", "\x04" "00" and "\x04" "01", asking
// for '\x04' counts two, whatever block number or data follows.
int CommandsStartingWith(const QList<QByteArray>& commands, char command) {
    int count = 0;
    for (const QByteArray& c : commands)
        count += c.startsWith(command) ? 1 : 0;
    return count;
}

// An item view receives its mouse events on the viewport, and visualItemRect gives viewport
// coordinates, so the click goes there and not to the list widget itself. The row has to exist and
// be scrolled into view.
void ClickRow(QListWidget* list, int row, Qt::KeyboardModifiers modifiers = {}) {
    QTest::mouseClick(list->viewport(), Qt::LeftButton, modifiers,
                      list->visualItemRect(list->item(row)).center());
}

} // namespace

// Most of these tests work inside a modal window: a WhenModal waiter is set up first, then a click
// opens the window and returns only after it has closed. A QVERIFY or QCOMPARE that fails inside
// such a lambda leaves only the lambda, so flags like done and shown are checked afterwards to
// tell that it ran to its end.
class TestMainForm : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before every test function and every data row. Each of them gets fresh
    // settings, so a port name, a last folder or a switch turned on in one test cannot reach the
    // next; several tests rely on the defaults.
    void init() {
        test::FailOnQtWarnings();
        settings_ = std::make_unique<test::TPrivateSettings>();
    }
    // Runs after each test or data row even when a check failed and the function returned early,
    // so a window left open does not stay for the next one.
    void cleanup() { test::CloseEverything(); }

    void windowLayout() {
        TfrmMainForm main;
        QCOMPARE(main.objectName(), QString("frmMainForm"));
        QCOMPARE(main.windowTitle(), MainCaption(ProductVersionText()));
        // Equal minimum and maximum sizes mean that the window cannot be resized, which goes with
        // the missing maximize button checked next.
        QCOMPARE(main.minimumSize(), main.maximumSize());
        QVERIFY(!(main.windowFlags() & Qt::WindowMaximizeButtonHint));
        QVERIFY(main.windowFlags() & Qt::WindowMinimizeButtonHint);

        auto* list = main.findChild<QListWidget*>("lstDeviceType");
        QVERIFY(list);
        // The number is the panel type's code, kept in the item's user data, and it is not the
        // row: row 1 holds code 3 and row 5 holds code 7. Code that starts from a type has to
        // search the rows, as characterTooMany does.
        const QList<QPair<QString, int>> entries{{"Панель Ласта", 0},
                                                 {"Панель Орвел", 3},
                                                 {"Панель Тимбра", 4},
                                                 {"Панель Сорма (пульт)", 5},
                                                 {"Панель Сорма (клавиатура)", 6},
                                                 {"Панель Мелорн", 7},
                                                 {"Панель Тимбра (версия 2)", 8}};
        QCOMPARE(list->count(), entries.size());
        for (int i = 0; i < entries.size(); ++i) {
            QCOMPARE(list->item(i)->text(), entries[i].first);
            QCOMPARE(list->item(i)->data(Qt::UserRole).toInt(), entries[i].second);
        }
        QCOMPARE(list->selectedItems(), QList<QListWidgetItem*>{list->item(0)});
        QCOMPARE(main.SelectedPanelTypeCode(), 0);
        QCOMPARE(list->palette().color(QPalette::Base), QColor(240, 250, 255));
        // With the same highlight colour in both states the chosen type stays just as visible when
        // the window is not the active one.
        QCOMPARE(list->palette().color(QPalette::Inactive, QPalette::Highlight),
                 list->palette().color(QPalette::Active, QPalette::Highlight));
        QCOMPARE(list->toolTip(), QString("Выберите тип прибора из списка"));
        QCOMPARE(list->parentWidget()->findChild<QWidget*>("lstDeviceType"), list);
        auto* group = qobject_cast<QGroupBox*>(list->parentWidget());
        QVERIFY(group);
        // The title is compared to the letter, with a space at each end and two between the words.
        QCOMPARE(group->title(), QString(" Тип  прибора "));

        const QList<std::tuple<QString, QString, QString>> buttons{
            {"btnLoadConfig", "Считать", "Считать конфигурацию из прибора"},
            {"btnOpenConfig", "Открыть", "Загрузить конфигурацию из файла"},
            {"btnExit", "Выход", "Завершение работы приложения"}};
        for (const auto& [name, text, hint] : buttons) {
            auto* button = main.findChild<QPushButton*>(name);
            QVERIFY2(button, qPrintable(name));
            QCOMPARE(button->text(), text);
            QCOMPARE(button->toolTip(), hint);
            QCOMPARE(button->statusTip(), hint);
        }

        // The ampersands belong to the texts: they mark the access keys, so moving one changes the
        // keyboard use of the menu and fails the comparison.
        const QList<std::tuple<QString, QString, QKeySequence, QString>> items{
            {"mnuMainMenu_Action_LoadConfig", "&Считать конфигурацию", QKeySequence("Ctrl+R"),
             "Считать конфигурацию из прибора"},
            {"mnuMainMenu_Action_EditConfig", "&Открыть конфигурацию", QKeySequence("Ctrl+O"),
             "Загрузить конфигурацию из файла"},
            {"mnuMainMenu_Action_Sites", "О&бъекты…", QKeySequence("Ctrl+B"),
             "Объекты и версии их конфигураций"},
            {"mnuMainMenu_Action_COMPort", "COM порт", QKeySequence("Ctrl+P"), ""},
            {"mnuMainMenu_Action_Reconnect", "&Переподключить", QKeySequence("Ctrl+Shift+P"),
             "Открыть COM порт заново и проверить адаптер"},
            {"mnuMainMenu_Action_Exit", "&Выход", QKeySequence("Alt+F4"),
             "Завершение работы приложения"},
            {"mnuMainMenu_About", "&О программе", QKeySequence(), ""}};
        for (const auto& [name, text, shortcut, hint] : items) {
            auto* action = main.findChild<QAction*>(name);
            QVERIFY2(action, qPrintable(name));
            QCOMPARE(action->text(), text);
            QCOMPARE(action->shortcut(), shortcut);
            // An empty hint in the table means that the status tip of this item is left unchecked,
            // not that it has to be empty.
            if (!hint.isEmpty())
                QCOMPARE(action->statusTip(), hint);
        }
        auto* menu = main.findChild<QMenu*>("mnuMainMenu_Action");
        QCOMPARE(menu->title(), QString("&Конфигуратор"));
        // Between the commands and the port: the recent files; before "Выход" the
        // switches of the check read and the write question.
        QCOMPARE(menu->actions().size(), 13);
        // The count of 13 takes in the separators and the submenu. Separators at 3, 5, 8 and 11
        // leave groups of three, one, two, two and one entries, so adding a command shifts every
        // index after it.
        QVERIFY(menu->actions()[3]->isSeparator() && menu->actions()[5]->isSeparator() &&
                menu->actions()[8]->isSeparator() && menu->actions()[11]->isSeparator());
        auto* recent = main.findChild<QMenu*>("mnuMainMenu_Action_RecentFiles");
        // A submenu stands in its parent's action list as its menuAction, so that is what has to
        // be at position 4.
        QCOMPARE(menu->actions()[4], recent->menuAction());
        QCOMPARE(recent->title(), QString("Последние &файлы"));
        auto* ask = main.findChild<QAction*>("mnuMainMenu_Action_AskBeforeWrite");
        QCOMPARE(menu->actions()[10], ask);
        QCOMPARE(ask->text(), QString("Спрашивать перед &записью"));
        // With fresh settings the question before writing is on, and the check by reading below is
        // off.
        QVERIFY(ask->isCheckable() && ask->isChecked());
        auto* check = main.findChild<QAction*>("mnuMainMenu_Action_CheckWrite");
        QCOMPARE(menu->actions()[9], check);
        QCOMPARE(check->text(), QString("Проверять запись &чтением"));
        QVERIFY(check->isCheckable() && !check->isChecked());
        QVERIFY(main.menuBar()->actions().contains(main.findChild<QAction*>("mnuMainMenu_About")));

        auto* timer = main.findChild<QTimer*>("tmrKeyCheckTimer");
        QVERIFY(timer);
        // Milliseconds between two polls of the key reader. The timer exists from the start but
        // stays idle until a key page is shown.
        QCOMPARE(timer->interval(), 800);
        QVERIFY(!timer->isActive());
    }

    // The list always keeps one entry selected.
    void listKeepsOneEntrySelected() {
        TfrmMainForm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&main));
        auto* list = main.findChild<QListWidget*>("lstDeviceType");
        ClickRow(list, 3);
        QCOMPARE(main.SelectedPanelTypeCode(), 5);
        // In an ordinary single-selection list, Ctrl and a click on the selected entry clear the
        // selection. Here code 5, from row 3, has to remain.
        ClickRow(list, 3, Qt::ControlModifier);
        QCOMPARE(main.SelectedPanelTypeCode(), 5);
        // Row 6 is the last entry, so five pixels below its corner is empty space, where a click
        // could also clear the selection.
        const QPoint below = list->visualItemRect(list->item(6)).bottomLeft() + QPoint(5, 5);
        // If the list filled its viewport, the point would lie outside and the click would test
        // nothing; this check makes that case fail openly.
        QVERIFY(below.y() < list->viewport()->height());
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, below);
        QCOMPARE(main.SelectedPanelTypeCode(), 5);
        QCOMPARE(list->selectedItems().size(), 1);
    }

    // The adapter's number for a type is not the panel type's code. Rows 2, 3 and 6, with codes 4,
    // 5 and 8, all send 04; row 4 with code 6 sends 05, and row 5 with code 7 sends 02.
    void listClickSelectsTheType_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("sent");
        // The literal is split because a hex escape takes every hex digit that follows it. Written
        // as one piece, the two zeros would be read as part of the escape instead of as the
        // characters "00".
        QTest::newRow("Ласта") << 0
                               << QByteArray("\x02"
                                             "00");
        QTest::newRow("Тимбра") << 2
                                << QByteArray("\x02"
                                              "04");
        QTest::newRow("Сорма (пульт)") << 3
                                       << QByteArray("\x02"
                                                     "04");
        QTest::newRow("Сорма (клавиатура)") << 4
                                            << QByteArray("\x02"
                                                          "05");
        QTest::newRow("Мелорн") << 5
                                << QByteArray("\x02"
                                              "02");
        QTest::newRow("Тимбра (версия 2)") << 6
                                           << QByteArray("\x02"
                                                         "04");
    }
    void listClickSelectsTheType() {
        QFETCH(int, row);
        QFETCH(QByteArray, sent);
        TMainWithSim fixture;
        QVERIFY(fixture.Start());
        fixture.main.show();
        QVERIFY(QTest::qWaitForWindowExposed(&fixture.main));
        auto* list = fixture.main.findChild<QListWidget*>("lstDeviceType");
        ClickRow(list, row);
        // The command reaches the simulator over a line, so the test waits for it. The whole list
        // is compared: one click sends one command, and showing the window sends none. In the
        // "Ласта" row the entry was already selected, so a click sends even when nothing changes.
        QTRY_COMPARE(fixture.sim.Commands(), QList<QByteArray>{sent});
        // A click on empty space selects the same type again.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          QPoint(5, list->viewport()->height() - 3));
        QTRY_COMPARE(fixture.sim.Commands(), (QList<QByteArray>{sent, sent}));
    }

    void activationFocusesTheList() {
        TfrmMainForm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        auto* list = main.findChild<QListWidget*>("lstDeviceType");
        QTRY_VERIFY(list->hasFocus());
        // The focus is moved away first; otherwise the list would still have it at the end, and
        // the second activation would show nothing.
        main.findChild<QPushButton*>("btnExit")->setFocus();
        QWidget other;
        other.show();
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTRY_VERIFY(list->hasFocus());
    }

    void shortcutsRunTheCommands() {
        // The port window gets a fixed list, so the test does not depend on the ports of the
        // machine it runs on. The empty hook further down takes this away again.
        SetPortListHook([] { return QStringList{"COM1"}; });
        TfrmMainForm main;
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        test::TMessageCapture messages;
        test::TDialogScript dialogs;

        // No port is open, so the read ends at the type selection with one error message; the
        // count at the end of the test still expects just this one.
        QTest::keyClick(&main, Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(messages.Texts(), QStringList{"Ошибка в процессе считывания конфигурации."});

        QTest::keyClick(&main, Qt::Key_O, Qt::ControlModifier);
        QCOMPARE(dialogs.asked, QList<TFileDialogKind>{TFileDialogKind::OpenConfig});

        bool portWindow = false;
        // The waiter has to exist before the key is pressed: the key opens a modal window, and
        // keyClick does not return until someone closes it.
        const auto waiter = test::WhenModal<TfrmSetCOMPortForm>([&](TfrmSetCOMPortForm* window) {
            portWindow = true;
            window->reject();
        });
        QTest::keyClick(&main, Qt::Key_P, Qt::ControlModifier);
        QVERIFY(portWindow);

        bool aboutWindow = false;
        const auto aboutWaiter = test::WhenModal<TfrmAboutBox>([&](TfrmAboutBox* window) {
            aboutWindow = true;
            window->accept();
        });
        main.findChild<QAction*>("mnuMainMenu_About")->trigger();
        QVERIFY(aboutWindow);
        SetPortListHook({});

        QSignalSpy closed(&main, &TfrmMainForm::Closed);
        // Started by hand, without a key page, so that the check after Alt+F4 can tell that
        // closing the main window stops the polling.
        main.KeyCheckTimer()->start();
        main.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        QTest::keyClick(&main, Qt::Key_F4, Qt::AltModifier);
        QCOMPARE(closed.size(), 1);
        QVERIFY(!main.isVisible());
        QVERIFY(!main.KeyCheckTimer()->isActive());
        QCOMPARE(messages.messages.size(), 1);
    }

    void readCommand_data() {
        QTest::addColumn<bool>("portOpen");
        QTest::addColumn<sim::TFaults>("faults");
        QTest::addColumn<QString>("editor"); // "window", "none" or "no memory"
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<bool>("windowShown");
        // There are two wordings. This one, beginning with "Внимание!", belongs to a failure while
        // the blocks are read; the shorter one in the "port closed" row belongs to a type
        // selection that could not be sent.
        const QString readFailed = "Внимание! Ошибка в процессе считывания конфигурации.";
        sim::TFaults dead;
        // One command gets through, the type selection, and the line is dead from the first block
        // on, so the failure falls into the block transfer.
        dead.dropAfterCommands = 1;
        sim::TFaults shortBlock;
        shortBlock.shortReplyBlock = 5;
        QTest::newRow("read") << true << sim::TFaults{} << "window" << QStringList{} << "" << true;
        QTest::newRow("port closed")
            << false << sim::TFaults{} << "window"
            << QStringList{"Ошибка в процессе считывания конфигурации."} << "Ошибка" << false;
        QTest::newRow("line dead after the selection")
            << true << dead << "window" << QStringList{readFailed} << "Ошибка" << false;
        QTest::newRow("short block reply")
            << true << shortBlock << "window" << QStringList{readFailed} << "Ошибка" << false;
        sim::TFaults garbledBlock;
        garbledBlock.garbledReplyBlock = 9;
        QTest::newRow("garbled block reply")
            << true << garbledBlock << "window" << QStringList{readFailed} << "Ошибка" << false;
        QTest::newRow("no editor for the type")
            << true << sim::TFaults{} << "none"
            << QStringList{"Редактор для этого типа прибора недоступен."} << "Информация" << false;
        // The factory throws std::bad_alloc here. The main window has to turn that into a message
        // and still give up the record it has just read.
        QTest::newRow("window cannot be created")
            << true << sim::TFaults{} << "no memory" << QStringList{"Недостаточно памяти."}
            << "Ошибка" << false;
    }
    // The record exists from the read until the window closes, and never after.
    void readCommand() {
        QFETCH(bool, portOpen);
        QFETCH(sim::TFaults, faults);
        QFETCH(QString, editor);
        QFETCH(QStringList, texts);
        QFETCH(QString, caption);
        QFETCH(bool, windowShown);
        TMainWithSim fixture;
        QByteArray image(sim::kMemorySize, 0);
        // The values wrap at 256, and since 7 is odd each of them comes once in 256 bytes: 1, 8,
        // 15 and so on. A record read from this image therefore cannot be all zero, which is
        // checked once the window is open.
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(i * 7 + 1);
        fixture.sim.SetMemory(0, image);
        fixture.sim.SetFaults(faults);
        if (portOpen)
            QVERIFY(fixture.Start());
        TfrmMainForm& main = fixture.main;

        QList<int> windowsMade;
        // One factory plays three cases: it throws for "no memory", returns a window for "window"
        // and null for "none". The call is noted before the throw, so a creation that failed is
        // counted too.
        main.SetProgramWindowFactory([&](int code, IProgramHost& host, QWidget* parent) {
            windowsMade << code;
            if (editor == "no memory")
                throw std::bad_alloc();
            return editor == "window" ? std::make_unique<TStubWindow>(host, parent, 0) : nullptr;
        });
        // Shown in the pause after the type selection, before the first block's command,
        // and closed before any message.
        fixture.sim.ClearCommands();
        TShowSpy progressShown(&main.Progress(), fixture.sim);
        // A close that comes in while the window shows waits, as during the transfer.
        bool closedAtShow = false;
        // Tries to close the main window in the middle of a read. close() returns true when the
        // window accepted it, and the flag keeps that answer, so a single accepted close fails the
        // test at the end.
        progressShown.onShow = [&] { closedAtShow = closedAtShow || main.close(); };
        QList<TMessage> messages;
        // A hook of its own instead of TMessageCapture, because the progress window has to be
        // looked at in the moment a message appears; afterwards it would be hidden in any case.
        SetMessageHook([&](const TMessage& m) {
            messages << m;
            QVERIFY(!main.Progress().isVisible());
        });
        bool shown = false;
        const auto waiter = test::WhenModal<TProgramFrame>([&](TProgramFrame* window) {
            shown = true;
            QCOMPARE(main.OpenWindowType(), int(ptLasta));
            QCOMPARE(main.OpenProgramWindow(), window);
            // 245 bytes is the full record of this panel type. The cast gives both sides the same
            // type, which QCOMPARE requires.
            QCOMPARE(main.Record().size(), std::size_t(245));
            QVERIFY(std::any_of(main.Record().begin(), main.Record().end(),
                                [](std::uint8_t b) { return b != 0; }));
        });
        main.findChild<QPushButton*>("btnLoadConfig")->click();
        // The hook refers to local variables of this test, so it is taken off before they go out
        // of scope.
        SetMessageHook({});

        QCOMPARE(shown, windowShown);
        // One command, the type selection, had arrived when the progress window appeared. With the
        // port closed the read fails before that, and the window never shows.
        QCOMPARE(progressShown.commandsAtShow, portOpen ? QList<int>{1} : QList<int>{});
        QVERIFY(!closedAtShow);
        QStringList seenTexts;
        for (const auto& m : messages) {
            seenTexts << m.text;
            QCOMPARE(m.caption, caption);
        }
        QCOMPARE(seenTexts, texts);
        // The factory is asked only after a complete read. In the rows with a dead line or a bad
        // block the editor is "window" but none is shown, so the list is empty; "none" and "no
        // memory" both give one call with code 0.
        QCOMPARE(windowsMade, (windowShown || editor != "window" ? QList<int>{0} : QList<int>{}));
        QVERIFY(!main.HasRecord());
        QVERIFY(!main.ProgramWindowOpen());
        QVERIFY(!main.OpenProgramWindow());
    }

    // A reply with a character too many, in front or at the end, at the first, a middle
    // and the last block of every block map: the transfer ends there with its message;
    // a read opens no window. At the line's pace, the probe's cases: an "O" too many at
    // Ласта block 14 and block 15 refused (once "Записано в прибор"), a "0" too many at
    // Тимбра block 7 and block 21 short, an Орвел read reply twice.
    void characterTooMany_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<bool>("write");
        QTest::addColumn<sim::TFaults>("faults");
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("baud");
        QList<QPair<const char*, int>> maps;
        // Types that share a block map transfer the same blocks, so one type for each map is
        // enough. Each map gives twelve rows: read or write, extra character in front or at the
        // end, and three positions.
        for (const TPanelTypeInfo& type : OneTypePerBlockMap())
            maps.append({type.cliName, int(type.code)});
        for (const auto& [mapName, code] : maps) {
            // Index of the last step, not a block number. With 16 steps it is 15, and the middle
            // position is 15 / 2 = 7.
            const int last = int(TransferSteps(*FindBlockMap(code)).size()) - 1;
            for (const bool write : {false, true})
                for (const bool front : {true, false})
                    for (const auto& [where, position] : QList<QPair<const char*, int>>{
                             {"first", 0}, {"middle", last / 2}, {"last", last}}) {
                        sim::TFaults faults;
                        // The faults name a block, while the test counts steps, and the two differ
                        // for maps that skip blocks. The conditional below picks which of the two
                        // fault fields receives the number.
                        const int block = TransferSteps(*FindBlockMap(code))[position].block;
                        (front ? faults.extraFrontBlock : faults.extraEndBlock) = block;
                        QTest::addRow("%s, %s, one too many %s, %s block", mapName,
                                      write ? "write" : "read", front ? "in front" : "at the end",
                                      where)
                            << code << write << faults << position << 0;
                    }
        }
        sim::TFaults refused;
        refused.extraEndBlock = 14;
        // Never reached when the code is right: the transfer ends at block 14. If the surplus "O"
        // stayed in the line, it could pass for the answer to block 15 and hide this refusal.
        refused.refuseWriteBlock = 15;
        QTest::newRow("Ласта, write at 9600 baud, one too many, then refused")
            << int(ptLasta) << true << refused << 14 << 9600;
        sim::TFaults shortLater;
        shortLater.extraEndBlock = 7;
        shortLater.shortReplyBlock = 21;
        // The position is 2 although the block is 7: in this map block 7 is the third step. Block
        // 21, with its short reply, must not be asked for any more.
        QTest::newRow("Тимбра, read at 9600 baud, one too many, then one missing")
            << int(ptTimbra) << false << shortLater << 2 << 9600;
        sim::TFaults twice;
        twice.duplicateReplyBlock = 20;
        QTest::newRow("Орвел, read at 9600 baud, reply twice")
            << int(ptOrvel) << false << twice << 7 << 9600;
    }
    void characterTooMany() {
        QFETCH(int, code);
        QFETCH(bool, write);
        QFETCH(sim::TFaults, faults);
        QFETCH(int, position);
        QFETCH(int, baud);
        TMainWithSim fixture;
        fixture.sim.SetMemory(AdapterTypeCode(code), sim::SampleImage(AdapterTypeCode(code)));
        QVERIFY(fixture.Start());
        TfrmMainForm& main = fixture.main;
        auto* types = main.findChild<QListWidget*>("lstDeviceType");
        // Finds the row by the code in the item's data, because row numbers and type codes do not
        // match.
        for (int row = 0; row < types->count(); ++row)
            if (types->item(row)->data(Qt::UserRole).toInt() == code)
                ClickRow(types, row);
        QCOMPARE(main.SelectedPanelTypeCode(), code);
        int windows = 0;
        main.SetProgramWindowFactory([&windows](int, IProgramHost& host, QWidget* parent) {
            ++windows;
            return std::make_unique<TStubWindow>(host, parent, 0);
        });
        const char command = write ? '\x04' : '\x03';
        QList<int> expected;
        for (const TBlockStep& step : TransferSteps(*FindBlockMap(code)))
            expected << step.block;
        // The block with the surplus character is still sent, and nothing after it. Position 14
        // leaves the first 15 blocks.
        expected = expected.mid(0, position + 1);
        // A block command is the command byte followed by the block number as two hex digits, so
        // "\x04" "0F" gives 15. The unsigned cast keeps numbers from 80 hex upwards from turning
        // negative.
        const auto blocksSent = [&fixture, command] {
            QList<int> blocks;
            for (const QByteArray& c : fixture.sim.Commands())
                if (c.startsWith(command))
                    blocks << std::uint8_t(QByteArray::fromHex(c.mid(1, 2)).at(0));
            return blocks;
        };
        test::TMessageCapture messages;
        const auto waiter = test::WhenModal<TProgramFrame>([&](TProgramFrame* frame) {
            // For a write the faults come only now, after the read that opened the window has gone
            // through undisturbed. Set earlier, they would break that read and no window would
            // appear.
            fixture.sim.SetFaults(faults);
            fixture.sim.SetBaudRate(baud);
            fixture.sim.ClearCommands();
            frame->findChild<QPushButton*>("btnWriteConfig")->click();
        });
        // For a read there is no window to wait for, so the faults have to be in place before the
        // button is pressed.
        if (!write) {
            fixture.sim.SetFaults(faults);
            fixture.sim.SetBaudRate(baud);
        }
        main.findChild<QPushButton*>("btnLoadConfig")->click();

        QCOMPARE(windows, write ? 1 : 0);
        // The list holds exactly one text, so a success message after the error, or a second
        // error, would fail as well.
        QCOMPARE(messages.Texts(),
                 QStringList{write ? "Ошибка в процессе записи конфигурации."
                                   : "Внимание! Ошибка в процессе считывания конфигурации."});
        QCOMPARE(blocksSent(), expected);
    }

    // Writing from the window sends the whole record; a closed port gives the write error.
    void writeConfiguration() {
        TMainWithSim fixture;
        QByteArray image(sim::kMemorySize, 0);
        for (int i = 0; i < image.size(); ++i)
            image[i] = char(i * 3 + 5);
        fixture.sim.SetMemory(0, image);
        QVERIFY(fixture.Start());
        TfrmMainForm& main = fixture.main;
        main.SetProgramWindowFactory([](int, IProgramHost& host, QWidget* parent) {
            return std::make_unique<TStubWindow>(host, parent, 0);
        });
        test::TMessageCapture messages;
        bool done = false;
        const auto waiter = test::WhenModal<TProgramFrame>([&](TProgramFrame*) {
            fixture.sim.ClearCommands();
            // Polling is switched on by hand to see that a write does not leave it off: the timer
            // has to be active again when WriteConfiguration returns.
            main.KeyCheckTimer()->start();
            QVERIFY(main.WriteConfiguration());
            QVERIFY(main.KeyCheckTimer()->isActive());
            const QList<QByteArray> commands = fixture.sim.Commands();
            QCOMPARE(commands.value(0), QByteArray("\x02"
                                                   "00"));
            // The 256 bytes of this type go out as 16 blocks of 16 bytes, one command each; the
            // type selection before them begins with another byte and is not counted.
            QCOMPARE(CommandsStartingWith(commands, '\x04'), 16);
            QVERIFY(messages.messages.isEmpty());

            // A refused block: the transfer's message, with the read failure's caption.
            sim::TFaults refuse;
            refuse.refuseWriteBlock = 5;
            fixture.sim.SetFaults(refuse);
            QVERIFY(!main.WriteConfiguration());
            QCOMPARE(messages.Texts(), QStringList{"Ошибка в процессе записи конфигурации."});
            QCOMPARE(messages.messages[0].caption, QString("Ошибка"));
            QCOMPARE(messages.messages[0].icon, TMsgIcon::Error);
            // The fault and the old message are cleared, so the next failure can come only from
            // the closed port and its message stands first in the list.
            fixture.sim.SetFaults({});
            messages.messages.clear();

            // A closed port fails the type selection, with the caption "Ошибка".
            main.ComPort().Close();
            QVERIFY(!main.WriteConfiguration());
            QCOMPARE(messages.Texts(), QStringList{"Ошибка в процессе записи конфигурации."});
            QCOMPARE(messages.messages[0].caption, QString("Ошибка"));
            QCOMPARE(messages.messages[0].icon, TMsgIcon::Error);
            done = true;
        });
        main.findChild<QPushButton*>("btnLoadConfig")->click();
        QVERIFY(done);
        // The timer was still running inside the window, so closing the window is what stopped it.
        QVERIFY(!main.KeyCheckTimer()->isActive());
    }

    // "Проверять запись чтением" (off unless turned on, kept in the settings): a write is
    // read back block by block; a block the panel answered "O" to but did not keep fails
    // the write, naming the first setting that differs.
    void checkWriteByReading() {
        TMainWithSim fixture;
        const QByteArray sample = sim::SampleImage(0);
        fixture.sim.SetMemory(0, sample);
        QVERIFY(fixture.Start());
        TfrmMainForm& main = fixture.main;
        main.SetProgramWindowFactory([](int, IProgramHost& host, QWidget* parent) {
            return std::make_unique<TStubWindow>(host, parent, 0);
        });
        auto* item = main.findChild<QAction*>("mnuMainMenu_Action_CheckWrite");
        QVERIFY(!CheckWriteByReading());
        // Lists the block numbers sent with one command byte, in order: '\x04' for the writes and
        // '\x03' for the reads that check them.
        const auto blocks = [&fixture](char command) {
            QList<int> sent;
            for (const QByteArray& c : fixture.sim.Commands())
                if (c.startsWith(command))
                    sent << std::uint8_t(QByteArray::fromHex(c.mid(1, 2)).at(0));
            return sent;
        };
        QList<int> steps;
        for (int b = 0; b < 16; ++b)
            steps << b;
        test::TMessageCapture messages;
        bool done = false;
        const auto waiter = test::WhenModal<TProgramFrame>([&](TProgramFrame*) {
            fixture.sim.ClearCommands();
            QVERIFY(main.WriteConfiguration());
            // With the switch off a write is not followed by any read of the panel.
            QCOMPARE(blocks('\x03'), QList<int>{});

            item->trigger();
            // Asks the setting, not the menu item, so this also shows that the switch is stored at
            // once.
            QVERIFY(CheckWriteByReading());
            fixture.sim.ClearCommands();
            QVERIFY(main.WriteConfiguration());
            // Both lists have to hold blocks 0 to 15 in ascending order: each block is written
            // once and read back once.
            QCOMPARE(blocks('\x04'), steps);
            QCOMPARE(blocks('\x03'), steps);
            QVERIFY(messages.messages.isEmpty());

            // A character too many long after block 15's reply (to the write and to the
            // check's read): each transfer starts from a purged, quiet line, so the check
            // finds the panel as written and the next write goes through.
            sim::TFaults late;
            late.lateExtraBlock = 15;
            fixture.sim.SetFaults(late);
            QVERIFY(main.WriteConfiguration());
            QVERIFY(messages.messages.isEmpty());

            // Block 12 holds loop 2's type (record byte 1); the panel keeps another one.
            QByteArray kept = sample;
            // Block 12 starts at address 192, so this is address 194; the panel's first record
            // byte lies at 193, which makes this one record byte 1. Flipping two bits is sure to
            // give a value other than the one the open window holds.
            kept[12 * 16 + 2] = char(kept[12 * 16 + 2] ^ 0x03);
            fixture.sim.SetMemory(0, kept);
            sim::TFaults faults;
            // The panel answers this block as written but keeps the changed byte. Without the read
            // afterwards the write would count as successful.
            faults.ignoreWriteBlock = 12;
            fixture.sim.SetFaults(faults);
            QVERIFY(!main.WriteConfiguration());
            QCOMPARE(messages.Texts(), QStringList{"Ошибка в процессе записи конфигурации."});
            QCOMPARE(messages.messages[0].caption, QString());
            // The difference is told in the words of the programming window, as page, loop,
            // setting, then the value written and the value found, not as an address or a block
            // number.
            QCOMPARE(messages.messages[0].informative,
                     QString("Проверка чтением: прибор хранит не то, что записано. Первое "
                             "различие (записано → в приборе): Шлейфы › Шлейф № 2 › Тип "
                             "шлейфа: Тревожный → Охранный"));
            QCOMPARE(messages.messages[0].buttons, QStringList{});
            done = true;
        });
        main.findChild<QPushButton*>("btnLoadConfig")->click();
        QVERIFY(done);
    }

    void keyReader_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QByteArray>("key");
        QTest::addColumn<int>("page");
        QTest::addColumn<int>("extraColumns");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("pin");
        const QString before = "11111111111101";
        // What row 1 holds before the poll; it has to be unchanged when no key is held or the
        // device page is shown.
        const QString read = "CDAB8967452301";
        // The reader sends the key's byte pairs last to first. 01 23 45 67 89 AB CD becomes CD AB
        // 89 67 45 23 01, the code expected above.
        const QByteArray key = "0123456789ABCD";
        QTest::newRow("key page") << 0 << key << 1 << 0 << read << "";
        QTest::newRow("no key") << 0 << QByteArray() << 1 << 0 << before << "";
        QTest::newRow("device page") << 0 << key << 0 << 0 << before << "";
        // Further columns belong to the list: the main window hands over the code only.
        QTest::newRow("further column") << 4 << key << 1 << 1 << read << "1234";
    }
    // A key on the reader lands in the current row of the active key list.
    void keyReader() {
        QFETCH(int, row);
        QFETCH(QByteArray, key);
        QFETCH(int, page);
        QFETCH(int, extraColumns);
        QFETCH(QString, code);
        QFETCH(QString, pin);
        TMainWithSim fixture;
        QVERIFY(fixture.Start());
        TfrmMainForm& main = fixture.main;
        auto* list = main.findChild<QListWidget*>("lstDeviceType");
        list->setCurrentRow(row);
        main.SetProgramWindowFactory([&](int, IProgramHost& host, QWidget* parent) {
            return std::make_unique<TStubWindow>(host, parent, extraColumns);
        });
        QTemporaryDir folder;
        test::TDialogScript dialogs;
        // A name that does not exist yet: the Open command asks whether to create the file, and
        // the prepared answer "Создать" opens the window without reading a panel.
        dialogs.answers << folder.filePath("new.dat");
        test::TMessageCapture messages;
        messages.answers << "Создать";
        bool done = false;
        const auto waiter = test::WhenModal<TProgramFrame>([&](TProgramFrame* frame) {
            // The cast holds because the factory above makes no other kind of window.
            auto* window = static_cast<TStubWindow*>(frame);
            QVERIFY(main.ProgramWindowOpen());
            // Row 1 is filled and made current while row 0 stays empty, so a code written to the
            // wrong row would show up in the last check.
            window->list->SetCodeText(1, "11111111111101");
            if (extraColumns > 0)
                window->list->setItem(1, 2, new QTableWidgetItem("1234"));
            window->list->setCurrentCell(1, 1);
            window->PageControl()->SetActivePage(page);
            // Showing the key page starts the timer. It is stopped so that the one direct call
            // below is the only poll, and the result can be compared at once without waiting.
            main.KeyCheckTimer()->stop();
            fixture.sim.SetKey(key);
            main.PollKeyReader();
            QCOMPARE(window->list->CodeText(1), code);
            if (extraColumns > 0)
                QCOMPARE(window->list->item(1, 2)->text(), pin);
            QCOMPARE(window->list->CodeText(0), QString());
            done = true;
        });
        main.findChild<QPushButton*>("btnOpenConfig")->click();
        QVERIFY(done);
        // The same count holds for every row, so a poll that finds no key, or comes on the device
        // page, stays silent.
        QCOMPARE(messages.messages.size(), 1); // the new file's question
        QVERIFY(messages.answers.isEmpty());
        QVERIFY(!main.HasRecord());
        QVERIFY(!main.ProgramWindowOpen());
    }

    // The timer polls while a key page is shown and stops with the page.
    void keyReaderTimer() {
        TMainWithSim fixture;
        QVERIFY(fixture.Start());
        TfrmMainForm& main = fixture.main;
        main.SetProgramWindowFactory([](int, IProgramHost& host, QWidget* parent) {
            return std::make_unique<TStubWindow>(host, parent, 0);
        });
        QTemporaryDir folder;
        test::TDialogScript dialogs;
        dialogs.answers << folder.filePath("new.dat");
        test::TMessageCapture messages;
        messages.answers << "Создать";
        bool done = false;
        const auto waiter = test::WhenModal<TProgramFrame>([&](TProgramFrame* frame) {
            auto* window = static_cast<TStubWindow*>(frame);
            QVERIFY(!main.KeyCheckTimerEnabled());
            window->PageControl()->SetActivePage(1);
            QVERIFY(main.KeyCheckTimerEnabled());
            window->list->setCurrentCell(2, 1);
            fixture.sim.SetKey("0123456789ABCD");
            // The timer has to do the work here, at 800 ms between polls, so the check keeps the
            // event loop running and waits for up to ten seconds.
            QTRY_COMPARE_WITH_TIMEOUT(window->list->CodeText(2), QString("CDAB8967452301"), 10000);
            window->PageControl()->SetActivePage(0);
            QVERIFY(!main.KeyCheckTimerEnabled());
            done = true;
        });
        main.findChild<QPushButton*>("btnOpenConfig")->click();
        QVERIFY(done);
        // After the window has closed nothing may poll, since there is no key list left to receive
        // a code.
        QVERIFY(!main.KeyCheckTimerEnabled());
    }

    void reconnect_data() {
        QTest::addColumn<QString>("change"); // what happened to the line since the start
        QTest::addColumn<QStringList>("texts");
        QTest::addColumn<QString>("caption");
        QTest::newRow("adapter plugged in") << "adapter back" << QStringList{} << "";
        QTest::newRow("simulator restarted") << "restarted" << QStringList{} << "";
        QTest::newRow("still no adapter")
            << "no adapter" << QStringList{"Внимание! Адаптер программирования не обнаружен."}
            << "Предупреждение";
        QTest::newRow("no panel")
            << "no panel"
            << QStringList{"Внимание! Прибор не подключен к адаптеру программирования."}
            << "Предупреждение";
        QTest::newRow("port gone")
            << "port gone" << QStringList{"Внимание! Ошибка инициализации COM порта."} << "Ошибка";
    }
    // After "Адаптер ... не обнаружен" the port is closed; "Переподключить" opens the port
    // named in the setting again and probes as at start-up, so "Считать" works again.
    void reconnect() {
        QFETCH(QString, change);
        QFETCH(QStringList, texts);
        QFETCH(QString, caption);
        TMainWithSim fixture;
        sim::TFaults noAdapter;
        noAdapter.noAdapter = true;
        // The fault is set before the port opens, so the first probe already finds no adapter.
        fixture.sim.SetFaults(noAdapter);
        QVERIFY(fixture.Start());
        TfrmMainForm& main = fixture.main;
        // Reconnecting takes the port's name from the settings and not from the port object, so
        // the simulator's path has to be stored there first.
        WritePortSetting(fixture.sim.SlavePath());
        main.show();
        QVERIFY(QTest::qWaitForWindowActive(&main));
        test::TMessageCapture messages;
        // The failed probe closes the port. That is the state the command has to recover from, and
        // the message it raised is dropped so that only later ones are compared.
        QCOMPARE(main.CheckAdapter(), TCheckResult::NoAdapter);
        QVERIFY(!main.ComPort().IsOpen());
        messages.messages.clear();

        sim::TFaults faults;
        faults.noAdapter = change == "no adapter";
        faults.noPanel = change == "no panel";
        fixture.sim.SetFaults(faults);
        if (change == "restarted") {
            fixture.sim.Stop();
            QVERIFY(fixture.sim.Start());
            // A new pseudo-terminal may get another path, so the setting is written again after
            // the restart.
            WritePortSetting(fixture.sim.SlavePath());
        }
        if (change == "port gone")
            WritePortSetting(fixture.sim.SlavePath() + "-gone");
        auto* list = main.findChild<QListWidget*>("lstDeviceType");
        // Row 1 is chosen while the port is closed, so the adapter does not hear of it. After the
        // probe has selected 00, reconnecting has to send 03 for this entry.
        list->setCurrentRow(1);
        fixture.sim.ClearCommands();
        QTest::keyClick(&main, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);

        QCOMPARE(messages.Texts(), texts);
        for (const TMessage& m : messages.messages)
            QCOMPARE(m.caption, caption);
        // A row without messages is a row where the connection succeeds; the port has to be open
        // exactly in those.
        const bool connected = texts.isEmpty();
        QCOMPARE(main.ComPort().IsOpen(), connected);
        // If the setting were missing, "?" would stand in its place and the comparison would fail
        // instead of matching an empty name.
        QCOMPARE(main.PortName(), ReadPortSetting().portValue.value_or("?"));
        if (!connected)
            return;
        // The probe as at start-up, then the adapter follows the list's entry again.
        QCOMPARE(fixture.sim.Commands(), (QList<QByteArray>{QByteArray("\x01", 1),
                                                            "\x02"
                                                            "00",
                                                            "\x02"
                                                            "03"}));
        main.SetProgramWindowFactory([](int, IProgramHost& host, QWidget* parent) {
            return std::make_unique<TStubWindow>(host, parent, 0);
        });
        bool shown = false;
        const auto waiter = test::WhenModal<TProgramFrame>([&](TProgramFrame* window) {
            shown = true;
            window->reject();
        });
        main.findChild<QPushButton*>("btnLoadConfig")->click();
        // The read after the reconnection opened a window, so the port is in use again and not
        // merely reported open.
        QVERIFY(shown);
        QVERIFY(messages.messages.isEmpty());
    }

    // The Open command hands the window its file: "&Сохранить" proposes it, and every
    // dialog of a kind starts where the last one of that kind ended.
    void fileDialogsKeepThePlace() {
        TfrmMainForm main;
        main.SetProgramWindowFactory([](int, IProgramHost& host, QWidget* parent) {
            return std::make_unique<TStubWindow>(host, parent, 0);
        });
        // Two folders, one for each kind of file, so that a place remembered for the wrong kind
        // cannot pass unnoticed.
        QTemporaryDir configs;
        QTemporaryDir keys;
        test::TDialogScript dialogs;
        test::TMessageCapture messages;
        messages.answers << "Создать";
        const QString opened = configs.filePath("panel.dat");
        const QString saved = configs.filePath("copy.dat");
        // The answers are used up in the order of the calls: open, save the configuration, save
        // the key list, then two cancelled dialogs. Changing the calls in the window below means
        // changing this line too.
        dialogs.answers << opened << saved << keys.filePath("list.kld") << QString() << QString();
        bool done = false;
        const auto waiter = test::WhenModal<TProgramFrame>([&](TProgramFrame* window) {
            // The key list commands work on the page that is shown, so the key page has to be
            // active first.
            window->PageControl()->SetActivePage(1);
            window->btnSaveConfigClick();
            window->SaveKeyListInFileClick();
            window->btnSaveConfigClick();
            window->LoadKeyListFromFileClick();
            done = true;
            window->reject();
        });
        main.findChild<QPushButton*>("btnOpenConfig")->click();
        QVERIFY(done);
        QCOMPARE(dialogs.specs.size(), 5);
        QCOMPARE(dialogs.specs[0].startPath, QString()); // nothing used yet
        QCOMPARE(dialogs.specs[1].startPath, opened);
        QCOMPARE(dialogs.specs[2].startPath, QString()); // no key list yet
        // After the save the window's own file is copy.dat, so the next save proposes that and no
        // longer panel.dat.
        QCOMPARE(dialogs.specs[3].startPath, saved);
        // A dialog for loading starts in the folder last used, without a file name, while the one
        // for saving a configuration proposes the full path.
        QCOMPARE(dialogs.specs[4].startPath, keys.path());
        QCOMPARE(LastFileFolder(TFileKind::Configuration), configs.path());
        QCOMPARE(LastFileFolder(TFileKind::KeyList), keys.path());
        QVERIFY(QFile::exists(saved));

        // The next window proposes its own file, not the one saved in the last window.
        dialogs.specs.clear();
        // panel.dat was created when it was first opened, so opening it again raises no question
        // and needs no prepared answer.
        dialogs.answers << opened << QString();
        const auto again = test::WhenModal<TProgramFrame>([&](TProgramFrame* window) {
            window->btnSaveConfigClick();
            window->reject();
        });
        main.findChild<QPushButton*>("btnOpenConfig")->click();
        QCOMPARE(dialogs.specs.size(), 2);
        // The Open dialog starts in the folder the first window left behind, although the second
        // window has not used any file yet.
        QCOMPARE(dialogs.specs[0].startPath, configs.path());
        QCOMPARE(dialogs.specs[1].startPath, opened);
        // Messages of both windows together. There is a single question about a new file, and the
        // cancelled dialogs add no message.
        QCOMPARE(messages.Texts(), (QStringList{"Файл \"panel.dat\" не найден. Создать новую "
                                                "конфигурацию \"Панель Ласта\"?",
                                                "Конфигурация прибора успешно сохранена.",
                                                "Список ключей успешно сохранен."}));
    }

private:
    // Held by pointer so that init can put a new object here before each test.
    std::unique_ptr<test::TPrivateSettings> settings_;
};

// Supplies main with a QApplication, which the widgets need. The generated file included after it
// has to follow the class, because it contains the meta-object code of a class defined in this
// source file.
QTEST_MAIN(TestMainForm)
#include "tst_mainform.moc"
