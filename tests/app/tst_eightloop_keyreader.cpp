// The key reader through the main window into the real Сорма window's owner grid, over
// the panel simulator on a real pty.

#include "app/uMain.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uProgramFrame.h"
#include "platform/widgets/uPageControl.h"
#include "uPanelSim.h"
#include "uShellTest.h"
#include "uTestUtil.h"

#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace zorkan;

// Opens the main window on the simulated panel's port, then a programming window from it, and does
// the checks in a callback that runs while the button's click is still being handled. Each row
// pairs a line of the panel-type list with the number of grid columns it must give.
class TestEightLoopKeyReader : public QObject {
    Q_OBJECT
private slots:
    void ownerGrid_data() {
        QTest::addColumn<int>("row"); // of the panel-type list
        QTest::addColumn<int>("columns");
        QTest::newRow("Сорма (клавиатура)") << 4 << 3;
        QTest::newRow("Сорма (пульт)") << 3 << 2;
    }
    // A key read on owner row 5 lands in its code cell; the keyboard variant's PIN goes.
    void ownerGrid() {
        QFETCH(int, row);
        QFETCH(int, columns);
        sim::TPanelSimulator sim;
        QVERIFY(sim.Start());
        TfrmMainForm main;
        main.ComPort().SetPortName(sim.SlavePath());
        QVERIFY(main.ComPort().Open());
        main.findChild<QListWidget*>("lstDeviceType")->setCurrentRow(row);
        QTemporaryDir folder;
        test::TDialogScript dialogs;
        dialogs.answers << folder.filePath("new.dat");
        test::TMessageCapture messages;
        // The first answer creates the missing new.dat, the second drops the edits when the window
        // closes.
        messages.answers << "Создать"
                         << "Не сохранять";
        bool done = false;
        const auto waiter = test::WhenModal<TProgramFrame>([&](TProgramFrame* window) {
            QVERIFY(window->PageControl()->SetActivePage(8));
            QVERIFY(main.KeyCheckTimer()->isActive());
            auto* grid = test::Find<TKeyList>(window, "sgMasterKeyList");
            QCOMPARE(grid->columnCount(), columns);
            if (columns == 3)
                grid->setItem(4, 2, new QTableWidgetItem("1234"));
            // With three columns this is the PIN cell itself, and the key must still land in the
            // row's code cell.
            grid->setCurrentCell(4, columns - 1);
            // With the timer stopped, the direct call below is the only poll, whenever a tick
            // would have come.
            main.KeyCheckTimer()->stop();
            // The grid shows these bytes in reverse order: 01 CD AB 89 67 45 03 becomes
            // 03456789ABCD01.
            sim.SetKey("01CDAB89674503");
            main.PollKeyReader();
            QCOMPARE(grid->CodeText(4), QStringLiteral("03456789ABCD01"));
            if (columns == 3)
                QCOMPARE(grid->item(4, 2)->text(), QString());
            QCOMPARE(grid->CodeText(3), QString());
            done = true;
        });
        main.findChild<QPushButton*>("btnOpenConfig")->click();
        QVERIFY(done);
    }
};

QTEST_MAIN(TestEightLoopKeyReader)
#include "tst_eightloop_keyreader.moc"
