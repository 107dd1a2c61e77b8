#pragma once
// One panel end to end: the real main window reads the simulated panel over a
// pseudo-terminal, the programming window shows the read record and takes the user's
// edits, "За&писать" writes the edited record into the panel and "&Сохранить" into a
// file; "Открыть" then reopens the file and the window shows the edited values.
// A panel is one TEndToEndCase; RunEndToEnd drives every case the same way.

#include "app/uMain.h"
#include "editors/common/uKeyList.h"
#include "editors/common/uProgramFrame.h"
#include "uPanelSim.h"
#include "uShellTest.h"
#include "uTestUtil.h"
#include "uWindowDriver.h"

#include <QCoreApplication>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace zorkan::test {

// What a case's steps work with inside the programming window.
struct TEndToEndRun {
    TfrmMainForm& main;
    sim::TPanelSimulator& sim;
    TWidgetDriver window;

    TBytes Record() const { return TBytes(main.Record().begin(), main.Record().end()); }
};

struct TEndToEndCase {
    int panelTypeCode = 0;
    int adapterType = 0;        // the simulator's memory bank of the panel
    const char* pagesName = ""; // the window's page control
    // The panel memory that holds a record (the test's own reading of the block map).
    std::function<QByteArray(const TBytes&)> panelImage;
    TBytes panel;  // the record the panel holds
    TBytes edited; // the record after `edit`
    // Before the main window starts (a key held to the reader, faults).
    std::function<void(sim::TPanelSimulator&)> prepare;
    // The port the main window opens, on the started simulator (a network server in
    // front of it); the simulator's pseudo-terminal when not set. Empty: it failed.
    std::function<QString(sim::TPanelSimulator&)> line;
    // In the window opened after "Считать": checks of the shown values, then the edits.
    std::function<void(TEndToEndRun&)> edit;
    // In the same window right after the write (commands sent, polling).
    std::function<void(TEndToEndRun&)> written;
    // In the window opened from the saved file.
    std::function<void(TEndToEndRun&)> reopened;
};

// Types a key code into a row of a key list through the cell's editor.
inline void TypeKeyCode(TKeyList* keys, int row, const char* code) {
    keys->setFocus();
    keys->setCurrentCell(row, 1);
    keys->editItem(keys->item(row, 1));
    auto* editor = keys->viewport()->findChild<QLineEdit*>();
    QVERIFY(editor != nullptr);
    QTest::keyClicks(editor, code);
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // the list commits through a queued call
}

inline void SelectPanelType(TfrmMainForm& main, int panelTypeCode) {
    auto* types = Find<QListWidget>(&main, "lstDeviceType");
    for (int row = 0; row < types->count(); ++row)
        if (types->item(row)->data(Qt::UserRole).toInt() == panelTypeCode) {
            QTest::mouseClick(types->viewport(), Qt::LeftButton, {},
                              types->visualItemRect(types->item(row)).center());
            break;
        }
    QCOMPARE(main.SelectedPanelTypeCode(), panelTypeCode);
}

inline void RunEndToEnd(const TEndToEndCase& c) {
    FailOnQtWarnings();
    TPrivateSettings settings;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("panel.dat"));

    sim::TPanelSimulator sim;
    QVERIFY(sim.Start());
    sim.SetMemory(c.adapterType, c.panelImage(c.panel));
    if (c.prepare)
        c.prepare(sim);

    const QString port = c.line ? c.line(sim) : sim.SlavePath();
    QVERIFY(!port.isEmpty());
    TfrmMainForm main;
    main.ComPort().SetPortName(port);
    QVERIFY(main.ComPort().Open());
    main.show();
    SelectPanelType(main, c.panelTypeCode);
    if (QTest::currentTestFailed())
        return;

    TMessageCapture messages;
    TDialogScript dialogs;
    dialogs.answers << path;

    bool ran = false;
    InProgramWindow<TProgramFrame>(
        [&](TProgramFrame* w) {
            TEndToEndRun run{main, sim, TWidgetDriver(w, c.pagesName)};
            QCOMPARE(main.Record().size(), c.panel.size());
            QCOMPARE(run.Record(), c.panel);
            c.edit(run);
            if (QTest::currentTestFailed())
                return;

            // The write asks first, naming the panel type.
            messages.answers << QStringLiteral("Записать");
            run.window.PressButton("btnWriteConfig");
            QCOMPARE(messages.Notices(), QStringList());
            QCOMPARE(messages.Questions().size(), 1);
            QVERIFY(messages.Questions()[0].text.startsWith(
                QStringLiteral("Записать конфигурацию в прибор \"")));
            QVERIFY(messages.answers.isEmpty());
            QCOMPARE(run.Record(), c.edited);
            QCOMPARE(sim.Memory(c.adapterType), c.panelImage(c.edited));
            if (c.written)
                c.written(run);

            run.window.PressButton("btnSaveConfig");
            QCOMPARE(messages.Notices(), QStringList{"Конфигурация прибора успешно сохранена."});
            // Saved: closing asks nothing.
            messages.messages.clear();
        },
        ran);
    QTest::mouseClick(Find<QPushButton>(&main, "btnLoadConfig"), Qt::LeftButton);
    QVERIFY(ran);
    if (QTest::currentTestFailed())
        return;
    QCOMPARE(messages.Texts(), QStringList());
    QVERIFY(!main.HasRecord());
    QVERIFY(!main.KeyCheckTimer()->isActive());

    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray saved = file.readAll();
    file.close();
    QCOMPARE(saved.size(), 1 + static_cast<qsizetype>(c.edited.size()));
    QCOMPARE(int(saved[0]), c.panelTypeCode);
    QCOMPARE(TBytes(saved.begin() + 1, saved.end()), c.edited);

    // Opened from the file (no panel needed), the window shows the edited values.
    dialogs.answers << path;
    messages.messages.clear();
    ran = false;
    InProgramWindow<TProgramFrame>(
        [&](TProgramFrame* w) {
            TEndToEndRun run{main, sim, TWidgetDriver(w, c.pagesName)};
            QCOMPARE(run.Record(), c.edited);
            c.reopened(run);
        },
        ran);
    QTest::mouseClick(Find<QPushButton>(&main, "btnOpenConfig"), Qt::LeftButton);
    QVERIFY(ran);
    QCOMPARE(messages.Texts(), QStringList());
}

} // namespace zorkan::test
