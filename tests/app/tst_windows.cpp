// The small windows of the shell and the platform pieces they show: port lists,
// port selection and failure windows, progress, about window, caption and mail link.

#include "app/uAbout.h"
#include "app/uCommPortLocked.h"
#include "app/uProgress.h"
#include "app/uSetPortForm.h"
#include "platform/system/uSettings.h"
#include "platform/system/uSystemInfo.h"
#include "platform/system/uVersion.h"
#include "platform/widgets/uFileDialogs.h"
#include "platform/widgets/uMailLink.h"
#include "uShellTest.h"
#include "uTestUtil.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QUrlQuery>
#include <QtTest>

using namespace zorkan;

namespace {
// The texts come back in display order, so comparing the result checks the sorting as well as the
// contents.
QStringList Items(const QComboBox* box) {
    QStringList items;
    for (int i = 0; i < box->count(); ++i)
        items << box->itemText(i);
    return items;
}

// The stored "COM port" value; nothing when the value (or the whole key) is missing.
std::optional<QString> StoredPort() {
    // Each call reads the settings again, so a test can compare what was stored with the caller's
    // portName, which the windows also change.
    return ReadPortSetting().portValue;
}
} // namespace

// Checks the shell's small windows and the text and parsing functions behind them. Qt Test runs
// each private slot as a test; a slot named with _data fills the table whose rows the slot of the
// same name then reads through QFETCH. init() and cleanup() run around every row, so each row
// writes the port setting it needs and starts with the same four ports. The port window tests
// construct a window over a QString, act on its widgets by object name, and then compare that
// QString with the stored setting.
class TestWindows : public QObject {
    Q_OBJECT
private slots:
    // Runs before each test function and again before each data row, so a hook or setting changed
    // by one row is set up afresh for the next.
    void init() {
        test::FailOnQtWarnings();
        settings_ = std::make_unique<test::TPrivateSettings>();
        // The order is mixed on purpose for the sorting checks: sorted as text these become COM1,
        // COM10, COM2, COM3, while a numeric sort would put COM10 last. Row indexes in the tests
        // below refer to the text order.
        SetPortListHook([] { return QStringList{"COM3", "COM10", "COM1", "COM2"}; });
    }
    // Runs after each row, also when a check has failed and left the test early. Setting an empty
    // mail hook drops the lambda from aboutWindow, which refers to a local list that is gone once
    // that test returns.
    void cleanup() {
        SetPortListHook({});
        SetMailLinkHook({});
        test::CloseEverything();
    }

    void captionOfVersion_data() {
        QTest::addColumn<QString>("productVersion");
        QTest::addColumn<QString>("caption");
        QTest::newRow("1.14") << "1.14"
                              << "Зоркан Конфигуратор v.1.14";
        // Without a version the "v." disappears too, but the space after the program name stays in
        // the expected caption.
        QTest::newRow("none") << ""
                              << "Зоркан Конфигуратор ";
    }
    void captionOfVersion() {
        QFETCH(QString, productVersion);
        QFETCH(QString, caption);
        QCOMPARE(MainCaption(VersionTextOf(productVersion)), caption);
    }

    // Both port windows list the ports sorted as text and select the stored one.
    void portListsSortAndSelect_data() {
        QTest::addColumn<QString>("portName");
        QTest::addColumn<int>("selected");
        // The number is the expected index in the sorted list. COM3 is last, at 3; "com10" finds
        // COM10 at 1 regardless of case; an unknown or empty name gives -1, which is QComboBox's
        // value for no selection.
        QTest::newRow("listed") << "COM3" << 3;
        QTest::newRow("other case") << "com10" << 1;
        QTest::newRow("not listed") << "COM7" << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void portListsSortAndSelect() {
        QFETCH(QString, portName);
        QFETCH(int, selected);
        const QStringList order{"COM1", "COM10", "COM2", "COM3"};
        TfrmSetCOMPortForm selection(portName);
        TfrmCommPortLocked failure(portName);
        // The casts give both pointers one type, without which the braced list has no common
        // element type to loop over.
        for (QDialog* window :
             {static_cast<QDialog*>(&selection), static_cast<QDialog*>(&failure)}) {
            auto* list = window->findChild<QComboBox*>("cbxPortList");
            // findChild returns null when no child has that name and type; QVERIFY then leaves the
            // test before the pointer is used.
            QVERIFY(list);
            QCOMPARE(Items(list), order);
            QCOMPARE(list->currentIndex(), selected);
            // The list must stay usable in the rows where nothing is selected, since choosing
            // another port is what it is there for.
            QVERIFY(list->isEnabled());
        }
    }

    // No port listed: a network address can still be typed; with nothing typed the
    // stored port stays.
    void noPortsListedKeepsTheStoredPort() {
        // Replaces the four ports from init() and must come before the window is built, so that
        // the list is filled from the empty answer.
        SetPortListHook([] { return QStringList{}; });
        WritePortSetting("COM1");
        QString portName = "COM1";
        TfrmCommPortLocked failure(portName);
        auto* list = failure.findChild<QComboBox*>("cbxPortList");
        QCOMPARE(list->count(), 0);
        QVERIFY(list->isEnabled());
        QVERIFY(list->isEditable());
        // click() runs the button's handler at once, even though the window was not shown, so the
        // results can be checked on the next lines.
        failure.findChild<QPushButton*>("btnClose")->click();
        QCOMPARE(portName, QString("COM1"));
        QCOMPARE(StoredPort(), std::optional<QString>("COM1"));
    }

    // A network serial server is typed into either port window: it is stored, and both
    // windows offer it after the local ports from then on, the newest first. An address
    // that cannot be used is refused with a message and the stored port stays.
    void networkAddressIsTyped_data() {
        QTest::addColumn<bool>("failureWindow");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("stored");
        QTest::newRow("raw") << false << "tcp://10.0.0.5:4001"
                             << "tcp://10.0.0.5:4001";
        // The spaces around the typed text are dropped before storing, while the brackets round
        // the IPv6 address are kept.
        QTest::newRow("telnet, IPv6, spaces around") << false << " rfc2217://[fe80::1]:4002 "
                                                     << "rfc2217://[fe80::1]:4002";
        // A row that expects "COM3" is a refused address: COM3 is the port stored before typing,
        // and it has to survive.
        QTest::newRow("no port number") << false << "tcp://10.0.0.5"
                                        << "COM3";
        QTest::newRow("failure window, raw") << true << "tcp://server.local:4001"
                                             << "tcp://server.local:4001";
        // 65536 is one more than 65535, the highest TCP port number, so this is the smallest
        // number that must be refused.
        QTest::newRow("failure window, port out of range") << true << "rfc2217://server:65536"
                                                           << "COM3";
    }
    void networkAddressIsTyped() {
        QFETCH(bool, failureWindow);
        QFETCH(QString, typed);
        QFETCH(QString, stored);
        WritePortSetting("COM3");
        // An address remembered earlier gives the new one something to be placed in front of,
        // which is how "newest first" is checked.
        RememberNetworkPort("tcp://192.168.1.20:4001");
        QString portName = "COM3";
        test::TMessageCapture messages;
        // Refusal is read from the expected value, so a row for an accepted address must not
        // expect COM3.
        const bool refused = stored == "COM3";
        {
            // The inner block destroys this window before the settings are read and the second
            // window is built, so what follows depends on what was stored and not on a window
            // still open.
            std::unique_ptr<QDialog> window;
            if (failureWindow)
                window = std::make_unique<TfrmCommPortLocked>(portName);
            else
                window = std::make_unique<TfrmSetCOMPortForm>(portName);
            // The window has to be really shown, because the visibility check at the end of the
            // block would otherwise see a hidden window in every row.
            window->show();
            QVERIFY(QTest::qWaitForWindowExposed(window.get()));
            auto* list = window->findChild<QComboBox*>("cbxPortList");
            QCOMPARE(Items(list),
                     (QStringList{"COM1", "COM10", "COM2", "COM3", "tcp://192.168.1.20:4001"}));
            // The box already shows COM3. Selecting it makes the typed text replace it; otherwise
            // the keys would be added to the old text.
            list->lineEdit()->selectAll();
            QTest::keyClicks(list->lineEdit(), typed);
            window->findChild<QPushButton*>(failureWindow ? "btnClose" : "btnOK")->click();
            // The message quotes the address without the surrounding spaces, so the expected text
            // is trimmed as well.
            const QString refusal = "Неверный адрес сервера: " + typed.trimmed();
            QCOMPARE(messages.Texts().contains(refusal), refused);
            // The selection window stays open for another try; the failure window closes.
            QCOMPARE(window->isVisible(), refused && !failureWindow);
        }
        QCOMPARE(StoredPort(), std::optional<QString>(stored));
        QCOMPARE(portName, stored);
        // The window works on the caller's string, so the second one gets its own copy and the
        // expected value stays untouched.
        QString next = stored;
        TfrmSetCOMPortForm again(next);
        auto* list = again.findChild<QComboBox*>("cbxPortList");
        QStringList offered{"COM1", "COM10", "COM2", "COM3"};
        if (!refused)
            offered << stored;
        offered << "tcp://192.168.1.20:4001";
        QCOMPARE(Items(list), offered);
        QCOMPARE(list->currentText(), stored);
    }

    // A pseudo-terminal is not listed by the system but is the port in use.
    void existingDevicePathIsListed() {
        QTemporaryFile device;
        // A QTemporaryFile has its real name only after open(), and the file must exist while
        // PortListFor looks at the path. It is removed when device goes out of scope.
        QVERIFY(device.open());
        const QString path = device.fileName();
        QCOMPARE(PortListFor(path), (QStringList{path, "COM1", "COM10", "COM2", "COM3"}));
        // No file has this name, so the path is left out and just the hooked ports remain.
        QCOMPARE(PortListFor(path + "-gone"), (QStringList{"COM1", "COM10", "COM2", "COM3"}));
        QString portName = path;
        TfrmSetCOMPortForm selection(portName);
        QCOMPARE(selection.findChild<QComboBox*>("cbxPortList")->currentText(), path);
    }

    void portSelectionTexts() {
        QString portName = "COM3";
        TfrmSetCOMPortForm selection(portName);
        QCOMPARE(selection.objectName(), QString("frmSetCOMPortForm"));
        QCOMPARE(selection.windowTitle(), QString("COM порт"));
        QCOMPARE(selection.findChild<QLabel*>("Label1")->text(), QString("COM Порт:"));
        QCOMPARE(selection.findChild<QPushButton*>("btnOK")->text(), QString("OK"));
        QCOMPARE(selection.findChild<QPushButton*>("btnCancel")->text(), QString("Отмена"));
    }

    void portSelectionOkStoresAndTells() {
        WritePortSetting("COM3");
        QString portName = "COM3";
        TfrmSetCOMPortForm selection(portName);
        selection.show();
        // Index 1 is COM10 in the sorted list, a change from the stored COM3.
        selection.findChild<QComboBox*>("cbxPortList")->setCurrentIndex(1);
        test::TMessageCapture messages;
        selection.findChild<QPushButton*>("btnOK")->click();
        // Checked before messages[0] is read: a failed QCOMPARE leaves the test, so an empty list
        // is not indexed.
        QCOMPARE(messages.messages.size(), 1);
        QCOMPARE(messages.messages[0].text,
                 QString("Измененные параметры вступят в силу при следующем запуске программы."));
        QCOMPARE(messages.messages[0].caption, QString("Внимание"));
        QCOMPARE(messages.messages[0].icon, TMsgIcon::Information);
        QCOMPARE(selection.result(), int(QDialog::Accepted));
        QVERIFY(!selection.isVisible());
        // OK has to update both places: the string the caller passed in and the stored setting.
        QCOMPARE(portName, QString("COM10"));
        QCOMPARE(StoredPort(), std::optional<QString>("COM10"));
    }

    void portSelectionCancelChangesNothing_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Отмена") << false;
        QTest::newRow("Escape") << true;
    }
    void portSelectionCancelChangesNothing() {
        QFETCH(bool, escape);
        WritePortSetting("COM3");
        QString portName = "COM3";
        TfrmSetCOMPortForm selection(portName);
        selection.show();
        // Moves the selection to COM10 first, so that cancelling has a change to throw away. COM3
        // must remain in both portName and the settings.
        selection.findChild<QComboBox*>("cbxPortList")->setCurrentIndex(1);
        test::TMessageCapture messages;
        if (escape)
            QTest::keyClick(&selection, Qt::Key_Escape);
        else
            selection.findChild<QPushButton*>("btnCancel")->click();
        QCOMPARE(selection.result(), int(QDialog::Rejected));
        // The notice about the next program start belongs to OK, so cancelling must stay silent.
        QVERIFY(messages.messages.isEmpty());
        QCOMPARE(portName, QString("COM3"));
        QCOMPARE(StoredPort(), std::optional<QString>("COM3"));
    }

    // However the failure window is closed, a chosen port is stored; with none chosen the
    // stored one stays (an unplugged adapter's port is not in the list).
    void portFailureStoresOnEveryClose_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("pick");
        QTest::addColumn<QString>("stored");
        // PortListFor adds a device path that exists, so this must name a device that is absent;
        // the test expects it to be unselected.
        const QString unplugged = "/dev/ttyUSB0";
        // The number is the index picked in the sorted list: 0 is COM1, 1 is COM10, 2 is COM2, 3
        // is COM3. With -1 nothing is picked and the unplugged port has to stay stored.
        QTest::newRow("Закрыть") << "button" << 2 << "COM2";
        QTest::newRow("title bar") << "close" << 0 << "COM1";
        QTest::newRow("Escape") << "escape" << 3 << "COM3";
        QTest::newRow("Работать без адаптера") << "offline" << 1 << "COM10";
        QTest::newRow("Закрыть, nothing chosen") << "button" << -1 << unplugged;
        QTest::newRow("title bar, nothing chosen") << "close" << -1 << unplugged;
        QTest::newRow("Escape, nothing chosen") << "escape" << -1 << unplugged;
        QTest::newRow("Работать без адаптера, nothing chosen") << "offline" << -1 << unplugged;
    }
    void portFailureStoresOnEveryClose() {
        QFETCH(QString, how);
        QFETCH(int, pick);
        QFETCH(QString, stored);
        WritePortSetting("/dev/ttyUSB0");
        QString portName = "/dev/ttyUSB0";
        TfrmCommPortLocked failure(portName);
        QCOMPARE(failure.windowTitle(), QString("Ошибка"));
        QCOMPARE(failure.findChild<QLabel*>("Label1")->text(),
                 QString("Внимание! Ошибка инициализации COM порта. "));
        QCOMPARE(failure.findChild<QLabel*>("Label2")->text(),
                 QString("Выберите свободный COM порт из списка доступных портов и повторно "
                         "запустите программу."));
        // The failed port, on a line of its own under the text.
        QCOMPARE(failure.findChild<QLabel*>("lblPortName")->text(), QString("Порт: /dev/ttyUSB0"));
        auto* close = failure.findChild<QPushButton*>("btnClose");
        QCOMPARE(close->text(), QString("Закрыть"));
        failure.show();
        QVERIFY(QTest::qWaitForWindowExposed(&failure));
        auto* list = failure.findChild<QComboBox*>("cbxPortList");
        // Nothing is selected in advance, so a user who merely closes the window does not replace
        // the stored port with the first one listed.
        QCOMPARE(list->currentIndex(), -1);
        list->setCurrentIndex(pick);
        auto* offline = failure.findChild<QPushButton*>("btnWorkWithoutAdapter");
        QCOMPARE(offline->text(), QString("Работать без адаптера"));
        // Four ways out of the window. close() sends the same close event as the title bar, and
        // the Escape key goes to the dialog itself, so neither passes through a button's handler.
        if (how == "button")
            close->click();
        else if (how == "offline")
            offline->click();
        else if (how == "close")
            failure.close();
        else
            QTest::keyClick(&failure, Qt::Key_Escape);
        QVERIFY(!failure.isVisible());
        // Only the new button asks for the main window; every other way ends the program.
        QCOMPARE(failure.result() == TfrmCommPortLocked::kWorkWithoutAdapter, how == "offline");
        // For example "title bar" picks index 0, so both the caller's string and the setting
        // become COM1; "title bar, nothing chosen" leaves /dev/ttyUSB0 in both.
        QCOMPARE(portName, stored);
        QCOMPARE(StoredPort(), std::optional<QString>(stored));
    }

    // The main window's four file dialogs as the user meets them. A new name is taken
    // with the default extension wherever the dialog allows a file that is not there.
    void fileDialogs_data() {
        // The kind is carried as an int and cast back to TFileDialogKind just before the dialog is
        // run.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("filter");
        QTest::addColumn<QString>("extension");
        QTest::addColumn<bool>("save");
        QTest::addColumn<bool>("newNameTaken");
        const QString config = "Файлы конфигурации (*.dat)";
        const QString keys = "Файлы списков ключей (*.kld)";
        // Opening a configuration accepts a name that does not exist yet, so newNameTaken is true
        // although this is not a save dialog.
        QTest::newRow("odlgOpenDialog")
            << int(TFileDialogKind::OpenConfig) << "odlgOpenDialog"
            << "Загрузить конфигурацию" << config << "dat" << false << true;
        QTest::newRow("sdlgSaveDialog")
            << int(TFileDialogKind::SaveConfig) << "sdlgSaveDialog"
            << "Сохранить конфигурацию" << config << "dat" << true << true;
        // The one row that insists on an existing file: its dialog must be in ExistingFile mode
        // and no new name is typed.
        QTest::newRow("odlgOpenKeyListDialog")
            << int(TFileDialogKind::OpenKeyList) << "odlgOpenKeyListDialog"
            << "Загрузить список ключей" << keys << "kld" << false << false;
        QTest::newRow("sdlgSaveKeyListDialog")
            << int(TFileDialogKind::SaveKeyList) << "sdlgSaveKeyListDialog"
            << "Сохранить список ключей" << keys << "kld" << true << true;
    }
    void fileDialogs() {
        QFETCH(int, kind);
        QFETCH(QString, name);
        QFETCH(QString, title);
        QFETCH(QString, filter);
        QFETCH(QString, extension);
        QFETCH(bool, save);
        QFETCH(bool, newNameTaken);
        QTemporaryDir folder;
        QWidget owner;
        owner.show();
        // RunFileDialog is given no parent, yet the dialog is expected to belong to owner, so
        // owner is made the active window before the call.
        QVERIFY(QTest::qWaitForWindowActive(&owner));
        // A failed check inside the lambda leaves just the lambda. This flag stays false then, and
        // also when no dialog appeared, so the test still stops after the call.
        bool checked = false;
        // Has to be set up before RunFileDialog, which returns the chosen name and so does not
        // come back until the dialog is finished.
        const auto waiter = test::WhenModal<QFileDialog>([&](QFileDialog* dialog) {
            QCOMPARE(dialog->objectName(), name);
            QCOMPARE(dialog->parentWidget(), &owner);
            QCOMPARE(dialog->windowTitle(), title);
            QCOMPARE(dialog->nameFilters(), QStringList{filter});
            QCOMPARE(dialog->defaultSuffix(), extension);
            QCOMPARE(dialog->acceptMode(),
                     save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
            QCOMPARE(dialog->fileMode(),
                     newNameTaken ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
            // Asking before an existing file is overwritten must remain switched on.
            QVERIFY(!dialog->testOption(QFileDialog::DontConfirmOverwrite));
            QVERIFY(dialog->isSizeGripEnabled());
            checked = true;
            // With ExistingFile a new name could not be accepted, so nothing is typed and the
            // expected result is an empty string.
            if (!newNameTaken)
                return;
            // As a user does: go to the folder, wait until it shows, type a new name
            // into the name box and press Return.
            auto* model = dialog->findChild<QFileSystemModel*>();
            QVERIFY(model);
            // The spy is connected before the folder changes, so a folder that loads quickly is
            // not missed.
            QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
            dialog->setDirectory(folder.path());
            // The signal carries the path of the loaded folder. Looking for this path ignores the
            // loading of whichever folder the dialog opened with.
            QTRY_VERIFY(loaded.contains(QVariantList{folder.path()}));
            QVERIFY(QTest::qWaitForWindowActive(dialog));
            // "fileNameEdit" is the object name of the name box in Qt's own file dialog; a native
            // system dialog has no such child.
            auto* nameBox = test::Find<QLineEdit>(dialog, "fileNameEdit");
            test::TypeInto(nameBox, "new");
            QCOMPARE(nameBox->text(), QString("new"));
            QTest::keyClick(nameBox, Qt::Key_Return);
        });
        const QString chosen = RunFileDialog(TFileDialogKind(kind));
        QVERIFY(checked);
        // The typed "new" has no extension, so the default suffix completes it: "new.dat" for a
        // configuration, "new.kld" for a key list, both inside the temporary folder.
        QCOMPARE(chosen, newNameTaken ? folder.filePath("new." + extension) : QString());
    }

    void progressWindowFollowsTheTransfer() {
        QWidget owner;
        TfrmProgress progress(&owner);
        // The calls go through the interface, so the test drives the window by the same three
        // steps as a transfer: Begin, Advance, End.
        ITransferProgress& engineView = progress;
        auto* bar = progress.findChild<QProgressBar*>("pbProgress");
        QVERIFY(bar);
        QVERIFY(progress.windowFlags() & Qt::FramelessWindowHint);
        // Begin both shows the window and sets the range from 0 to the given number of steps.
        engineView.Begin(16);
        QVERIFY(progress.isVisible());
        QCOMPARE(bar->minimum(), 0);
        QCOMPARE(bar->maximum(), 16);
        QCOMPARE(bar->value(), 0);
        // Each Advance is one step, so sixteen of them bring the bar exactly to its maximum of 16.
        for (int i = 0; i < 16; ++i)
            engineView.Advance();
        QCOMPARE(bar->value(), 16);
        engineView.End();
        QVERIFY(!progress.isVisible());
        // The same window is used for a second transfer. The bar stood at 16, so Begin has to put
        // it back to 0.
        engineView.Begin(27);
        QCOMPARE(bar->value(), 0);
        engineView.End();
    }

    void memoryTexts_data() {
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        // Zero has no digit at all: the text is just the unit with its leading space.
        QTest::newRow("zero") << quint64(0) << " KB";
        // 1536 bytes are 1.5 KB and are shown as 2 KB.
        QTest::newRow("rounded up") << quint64(1536) << "2 KB";
        QTest::newRow("three digits") << quint64(999 * 1024) << "999 KB";
        QTest::newRow("thousand") << quint64(1000 * 1024) << "1,000 KB";
        // The ull suffix makes the product 64 bits wide: 16318480 * 1024 is 16,710,123,520, more
        // than 32 bits can hold.
        QTest::newRow("16 GB") << quint64(16318480ull * 1024) << "16,318,480 KB";
        QTest::newRow("ten digits") << quint64(1234567890ull * 1024) << "1,234,567,890 KB";
    }
    void memoryTexts() {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(PhysMemText(bytes), text);
    }

    void memoryLoadText() {
        QCOMPARE(MemoryLoadText(37), QString("37 %"));
        QCOMPARE(MemoryLoadText(100), QString("100 %"));
    }

    void memInfo_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<int>("load");
        // The load comes from MemAvailable: 16318480 - 12238860 = 4079620 kB in use, exactly 25 %
        // of the total. The tiny MemFree value would give about 99 %, so using it by mistake shows
        // up.
        QTest::newRow("available") << QByteArray("MemTotal:       16318480 kB\nMemFree:  1000 kB\n"
                                                 "MemAvailable:   12238860 kB\nBuffers: 5 kB\n")
                                   << true << quint64(16318480ull * 1024) << 25;
        // Without a MemAvailable line, free, buffers and cached are added up: 200 + 50 + 150 = 400
        // of 1000 kB available, hence 60 % in use.
        QTest::newRow("old kernel")
            << QByteArray("MemTotal: 1000 kB\nMemFree: 200 kB\nBuffers: 50 kB\nCached: 150 kB\n")
            << true << quint64(1000 * 1024) << 60;
        QTest::newRow("no total") << QByteArray("MemFree: 200 kB\n") << false << quint64(0) << 0;
        QTest::newRow("garbage") << QByteArray("MemTotal: lots\n") << false << quint64(0) << 0;
        // Twenty nines are more than an unsigned 64-bit number can hold, so the text must be
        // rejected and not cut down to some other value.
        QTest::newRow("huge") << QByteArray("MemTotal: 99999999999999999999 kB\n") << false
                              << quint64(0) << 0;
    }
    void memInfo() {
        QFETCH(QByteArray, text);
        QFETCH(bool, valid);
        QFETCH(quint64, total);
        QFETCH(int, load);
        const auto status = ParseMemInfo(text);
        QCOMPARE(status.has_value(), valid);
        // Rows without a valid result stop here; status is empty and must not be dereferenced, so
        // their total and load are not compared.
        if (!valid)
            return;
        QCOMPARE(quint64(status->totalPhysicalBytes), total);
        QCOMPARE(status->memoryLoadPercent, load);
    }

    void aboutWindow() {
        TfrmAboutBox about;
        QCOMPARE(about.windowTitle(), QString("О программе"));
        QCOMPARE(about.findChild<QLabel*>("stcProjectTitle")->text(),
                 QString("Зоркан Конфигуратор"));
        QVERIFY(about.findChild<QLabel*>("stcProjectTitle")->font().bold());
        QCOMPARE(about.findChild<QLabel*>("StaticText1")->text(), ProductVersionText());
        QCOMPARE(about.findChild<QLabel*>("Label3")->text(), QString("Доступно всего памяти "));
        QCOMPARE(about.findChild<QLabel*>("Label4")->text(), QString("Всего памяти использовано"));
        QVERIFY(!about.findChild<QLabel*>("ProgramIcon")->pixmap().isNull());
        QVERIFY(about.findChild<QFrame*>("Bevel1"));
        // The amount of memory differs between machines, so only its form is checked: one to three
        // digits without a leading zero, then groups of three. "16,318,480 KB" matches; the bare "
        // KB" of a zero amount does not.
        static const QRegularExpression grouped(QStringLiteral("^[1-9][0-9]{0,2}(,[0-9]{3})* KB$"));
        // Prints the actual text on failure, since it depends on the machine running the test.
        QVERIFY2(grouped.match(about.findChild<QLabel*>("PhysMem")->text()).hasMatch(),
                 qPrintable(about.findChild<QLabel*>("PhysMem")->text()));
        static const QRegularExpression percent(QStringLiteral("^[0-9]{1,3} %$"));
        QVERIFY(percent.match(about.findChild<QLabel*>("FreeRes")->text()).hasMatch());

        auto* developer = about.findChild<QLabel*>("lblDeveloper");
        QCOMPARE(developer->text(), QString("Зоркан Системы Безопасности"));
        QVERIFY(developer->font().underline());
        QCOMPARE(developer->cursor().shape(), Qt::PointingHandCursor);
        QList<QUrl> opened;
        // Must be set before the click, so that the link arrives in this list. The lambda holds a
        // reference to the local list and is dropped in cleanup().
        SetMailLinkHook([&](const QUrl& url) { opened << url; });
        about.show();
        QTest::mouseClick(developer, Qt::LeftButton);
        QCOMPARE(opened.size(), 1);
        QCOMPARE(opened[0].scheme(), QString("mailto"));
        QCOMPARE(opened[0].path(), ServiceMailAddress());
        // Full decoding turns the percent-encoded UTF-8 back into Cyrillic letters, so the subject
        // can be compared as plain text.
        QCOMPARE(QUrlQuery(opened[0]).queryItemValue("subject", QUrl::FullyDecoded),
                 QString("Зоркан Конфигуратор"));

        about.findChild<QPushButton*>("btnOK")->click();
        QVERIFY(!about.isVisible());
    }

    // The address comes from the settings: it must stay one recipient.
    void mailLinkKeepsTheAddressWhole() {
        // "?", "&" and "#" have a meaning in a URL. Left unencoded, they would turn the rest of
        // this address into a cc recipient, a message body and a fragment.
        const QString address = "service@zorkan.example?cc=other@x.example&body=hi#x";
        const QUrl url = MailLinkUrlFor(address, "Зоркан Конфигуратор");
        QVERIFY(url.isValid());
        // The whole text, special characters included, has to come back as the path, which is the
        // recipient part of a mailto link.
        QCOMPARE(url.path(QUrl::FullyDecoded), address);
        // The subject must be the one and only query item; a cc or body item here would mean that
        // part of the address had leaked into the query.
        QCOMPARE(QUrlQuery(url).queryItems(QUrl::FullyDecoded),
                 (QList<QPair<QString, QString>>{{"subject", "Зоркан Конфигуратор"}}));
        QVERIFY(!url.hasFragment());
        // Checks the encoded bytes themselves: the word's letters as UTF-8, then the space as %20.
        // In a mailto link a "+" would stand for a plus sign and not a space.
        QVERIFY(url.toEncoded().contains("subject=%D0%97%D0%BE%D1%80%D0%BA%D0%B0%D0%BD%20"));
    }

private:
    // cleanup() does not reset it, so the row's settings are still in place while CloseEverything
    // closes windows that may store a port as they close.
    std::unique_ptr<test::TPrivateSettings> settings_;
};

// Creates the QApplication that the widgets need and runs the slots. The .moc file is included
// below because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestWindows)
#include "tst_windows.moc"
