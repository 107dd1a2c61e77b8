// The two-loop panel end to end: the real main window reads the simulated panel over a
// pseudo-terminal, the programming window changes a loop and takes a key from the
// adapter's reader, writes the record back and saves it; the file then reopens with
// the same values.

#include "app/uMain.h"
#include "editors/common/uKeyList.h"
#include "editors/uProgrammLasta.h"
#include "platform/uPageControl.h"
#include "uPanelSim.h"
#include "uTestUtil.h"
#include "uUserActions.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSettings>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace zorkan;
using test::Find;
using test::SelectRow;

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr int kLastaAdapterType = 0;
constexpr int kImageSize = 256; // blocks 0 to 15
constexpr char kUntouched = '\xEE';

// Panel image of a record, row by row of the memory map: record offset, first image
// address, length. Addresses 0 and 204-213 carry no record byte.
QByteArray PanelImage(const TBytes& record, char unused = '\0') {
    QByteArray image(sim::kMemorySize, kUntouched);
    for (int a = 0; a < kImageSize; ++a)
        image[a] = unused;
    const int rows[][3] = {{0, 193, 11},   {11, 1, 60},   {71, 214, 30},
                           {101, 121, 72}, {173, 61, 60}, {233, 244, 12}};
    for (const auto& [offset, address, length] : rows)
        for (int i = 0; i < length; ++i)
            image[address + i] = static_cast<char>(record[static_cast<std::size_t>(offset + i)]);
    return image;
}

TBytes PanelRecord() {
    TBytes record(kLastaRecordSize, 0);
    const std::initializer_list<std::pair<int, std::uint8_t>> bytes{
        {0, 0x0D},
        {1, 0xC0},
        {2, 0x12},
        {3, 0x34},
        {4, 37},
        {5, 0},
        {6, 15},
        {7, 0x8A},
        {8, 128},
        {9, 0x5A},
        {10, 0xA5},
        // owner key 1, response-team key 12, technician key 1
        {11, 0x11},
        {16, 0x06},
        {167, 0x0C},
        {172, 0x0F},
        {173, 0x21},
        {178, 0x07}};
    for (const auto& [offset, value] : bytes)
        record[static_cast<std::size_t>(offset)] = value;
    return record;
}

TBytes RecordOf(TfrmMainForm& main) {
    return TBytes(main.Record().begin(), main.Record().end());
}

void ClickTab(QWidget* window, int index) {
    test::ClickTab(Find<TPageControl>(window, "pgcLastaProgramMode"), index);
}

int KeyPolls(const sim::TPanelSimulator& sim) {
    return static_cast<int>(sim.Commands().count(QByteArray("\x05", 1)));
}

// Runs checks on the modal programming window once it shows, then closes it, so that a
// failed check ends the modal loop instead of leaving the test waiting.
void InLastaWindow(std::function<void(TfrmProgramLastaForm*)> checks, bool& ran) {
    auto* timer = new QTimer;
    auto clock = std::make_shared<QElapsedTimer>();
    clock->start();
    QObject::connect(timer, &QTimer::timeout, [=, &ran] {
        QPointer<TfrmProgramLastaForm> window =
            qobject_cast<TfrmProgramLastaForm*>(QApplication::activeModalWidget());
        if (window == nullptr && clock->elapsed() < 20000)
            return;
        timer->stop();
        timer->deleteLater();
        if (window == nullptr)
            return;
        checks(window);
        ran = true;
        if (window != nullptr && window->isVisible())
            window->reject();
    });
    timer->start(20);
}

} // namespace

class TestLastaEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() {
        QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir_.path());
    }

    void readEditPollWriteSaveReopen() {
        QTemporaryDir dir;
        const QString path = dir.filePath("lasta.dat");

        sim::TPanelSimulator sim;
        QVERIFY(sim.Start());
        const TBytes panel = PanelRecord();
        sim.SetMemory(kLastaAdapterType, PanelImage(panel, '\x5C'));
        // Reader reply pairs come in reverse: this key reads as 0F0E0D0C0B0A01.
        const QByteArray heldKey("010A0B0C0D0E0F");
        sim.SetKey(heldKey);

        TfrmMainForm main;
        main.ComPort().SetPortName(sim.SlavePath());
        QVERIFY(main.ComPort().Open());
        main.show();
        QCOMPARE(main.SelectedPanelTypeCode(), int(ptLasta));

        test::TMessageCapture messages;
        test::TDialogScript dialogs;
        dialogs.answers << path;

        // The record after the edits: the first store of the device page writes the
        // sounding time 0 as 30 and clears bytes 9 and 10; loop 1 becomes an alarm loop;
        // owner key 4 comes from the reader without its family code.
        TBytes edited = panel;
        edited[5] = 30;
        edited[9] = 0;
        edited[10] = 0;
        edited[0] = 0x0F;
        const TBytes ownerKey4{0x0A, 0x0B, 0x0C, 0x0D, 0x0E, 0x0F};
        std::copy(ownerKey4.begin(), ownerKey4.end(), edited.begin() + 11 + 6 * 3);

        bool ran = false;
        InLastaWindow(
            [&](TfrmProgramLastaForm* w) {
                QCOMPARE(RecordOf(main), panel);
                QCOMPARE(Find<QLineEdit>(w, "ebxLineCode")->text(), QString("37"));
                QCOMPARE(Find<QLineEdit>(w, "ebxSoundSygnalLength")->text(), QString("30"));
                QVERIFY(Find<QRadioButton>(w, "rbtnSecondDeviceOnLine")->isChecked());

                // No polling on the device page, although a key is held.
                QTest::qWait(1000);
                QVERIFY(!main.KeyCheckTimer()->isActive());
                QCOMPARE(KeyPolls(sim), 0);

                ClickTab(w, 1);
                auto* alarmLoop = Find<QRadioButton>(w, "rbAlertLoopType");
                QTest::mouseClick(alarmLoop, Qt::LeftButton, {},
                                  QPoint(6, alarmLoop->height() / 2));

                ClickTab(w, 2);
                QVERIFY(main.KeyCheckTimer()->isActive());
                auto* owners = Find<TKeyList>(w, "vleMasterKeyList");
                owners->setCurrentCell(3, 1);
                QTRY_COMPARE_WITH_TIMEOUT(owners->CodeText(3), QString("0F0E0D0C0B0A01"), 5000);
                QCOMPARE(owners->CodeText(0), QString("06000000001101"));

                // Leaving the key page stops polling at once.
                ClickTab(w, 0);
                QVERIFY(!main.KeyCheckTimer()->isActive());
                const int polls = KeyPolls(sim);
                QTest::qWait(1000);
                QCOMPARE(KeyPolls(sim), polls);
                QCOMPARE(owners->CodeText(3), QString("0F0E0D0C0B0A01"));

                sim.ClearCommands();
                QTest::mouseClick(Find<QPushButton>(w, "btnWriteConfig"), Qt::LeftButton);
                QCOMPARE(messages.Texts(), QStringList());
                QCOMPARE(RecordOf(main), edited);
                // Unused addresses are written as 0; blocks past 15 are not touched.
                QCOMPARE(sim.Memory(kLastaAdapterType), PanelImage(edited));
                QCOMPARE(sim.Commands().first(), QByteArray("\x02"
                                                            "00"));
                QCOMPARE(sim.Commands().size(), 1 + 16);

                QTest::mouseClick(Find<QPushButton>(w, "btnSaveConfig"), Qt::LeftButton);
                QCOMPARE(messages.Texts(), QStringList{"Конфигурация прибора успешно сохранена."});
            },
            ran);
        QTest::mouseClick(Find<QPushButton>(&main, "btnLoadConfig"), Qt::LeftButton);
        QVERIFY(ran);
        QVERIFY(!main.HasRecord());
        QVERIFY(!main.KeyCheckTimer()->isActive());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        file.close();
        QCOMPARE(saved.size(), 1 + kLastaRecordSize);
        QCOMPARE(int(saved[0]), int(ptLasta));
        QCOMPARE(TBytes(saved.begin() + 1, saved.end()), edited);

        // Opened from the file (no panel needed), the window shows the same values.
        sim.SetKey({});
        dialogs.answers << path;
        messages.messages.clear();
        ran = false;
        InLastaWindow(
            [&](TfrmProgramLastaForm* w) {
                QCOMPARE(RecordOf(main), edited);
                QCOMPARE(Find<QLineEdit>(w, "ebxLineCode")->text(), QString("37"));
                QCOMPARE(Find<QLineEdit>(w, "ebxSoundSygnalLength")->text(), QString("30"));
                QCOMPARE(Find<QLineEdit>(w, "ebxConfirmationTime")->text(), QString("15"));
                ClickTab(w, 1);
                QVERIFY(Find<QRadioButton>(w, "rbAlertLoopType")->isChecked());
                SelectRow(Find<QListWidget>(w, "lbxLoopList"), 1);
                QVERIFY(Find<QRadioButton>(w, "rb60LoopReaction")->isChecked());
                QCOMPARE(Find<TKeyList>(w, "vleMasterKeyList")->CodeText(3),
                         QString("0F0E0D0C0B0A01"));
                QCOMPARE(Find<TKeyList>(w, "vleGZKeyList")->CodeText(11),
                         QString("0F000000000C01"));
                QCOMPARE(Find<TKeyList>(w, "vleElectricKeyList")->CodeText(0),
                         QString("07000000002101"));
            },
            ran);
        QTest::mouseClick(Find<QPushButton>(&main, "btnOpenConfig"), Qt::LeftButton);
        QVERIFY(ran);
        QCOMPARE(messages.Texts(), QStringList());
    }

private:
    QTemporaryDir settingsDir_;
};

QTEST_MAIN(TestLastaEndToEnd)
#include "tst_lasta_e2e.moc"
