// The four-loop panel end to end: the real main window reads the simulated panel over
// a pseudo-terminal, the programming window edits a page of each kind and writes the
// record back; the saved file then reopens with the same values.

#include "app/uMain.h"
#include "core/uBytes.h"
#include "editors/common/uKeyList.h"
#include "editors/uProgrammOrvel.h"
#include "platform/uPageControl.h"
#include "uPanelSim.h"
#include "uShellTest.h"
#include "uTestUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace zorkan;
using test::Click;
using test::ClickTab;
using test::Find;
using test::SelectRow;
using test::TypeInto;

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr int kOrvelAdapterType = 3;
constexpr int kBlock = sim::kBlockSize;

// Panel memory holding a record by the four-loop block map: access code in block 61,
// bytes 2-19 nibble-exchanged in blocks 7 and 8, the key lists in blocks 16-23, 32-39, 40-47.
QByteArray PanelImage(const TBytes& record) {
    QByteArray image(sim::kMemorySize, '\0');
    const auto put = [&](int block, int byte, std::uint8_t value) {
        image[block * kBlock + byte] = static_cast<char>(value);
    };
    put(61, 0, record[0]);
    put(61, 1, record[1]);
    for (int r = 2; r <= 19; ++r)
        put(r < 18 ? 7 : 8, r < 18 ? r - 2 : r - 18, SwapNibbles(record[r]));
    for (const auto& [firstBlock, offset] : {std::pair{16, 20}, {32, 148}, {40, 276}})
        for (int j = 0; j < 128; ++j)
            put(firstBlock + j / kBlock, j % kBlock, record[offset + j]);
    return image;
}

TBytes PanelRecord() {
    TBytes record(kOrvelRecordSize, 0);
    const std::initializer_list<std::pair<int, std::uint8_t>> bytes{
        {0, 0x56},  {1, 0x78},  {2, 0xF0}, {11, 4}, {12, 0xFF}, {13, 0xFF},
        {14, 0x1F}, {15, 0x0F}, {16, 100}, {18, 8}, {19, 150}};
    for (const auto& [offset, value] : bytes)
        record[static_cast<std::size_t>(offset)] = value;
    // Response-team key 15, to see that untouched lists travel unchanged.
    const TBytes key{0x01, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x0F, 0x00};
    std::copy(key.begin(), key.end(), record.begin() + 148 + 8 * 15);
    return record;
}

} // namespace

class TestOrvelEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { test::CloseEverything(); }

    void readEditWriteSaveReopen() {
        test::TPrivateSettings settings;
        QTemporaryDir dir;
        const QString path = dir.filePath("orvel.dat");

        sim::TPanelSimulator sim;
        QVERIFY(sim.Start());
        const TBytes panel = PanelRecord();
        sim.SetMemory(kOrvelAdapterType, PanelImage(panel));

        TfrmMainForm main;
        main.ComPort().SetPortName(sim.SlavePath());
        QVERIFY(main.ComPort().Open());
        main.show();
        auto* types = Find<QListWidget>(&main, "lstDeviceType");
        SelectRow(types, 1);
        QCOMPARE(main.SelectedPanelTypeCode(), int(ptOrvel));

        test::TMessageCapture messages;
        test::TDialogScript dialogs;
        dialogs.answers << path;

        // The expected record after the edits below.
        TBytes edited = panel;
        edited[0] = 0x43;
        edited[1] = 0x21;
        edited[16] = 209;  // shown line code 81
        edited[2] = 0xD0;  // loop 2 ...
        edited[3] = 0x02;  // ... a smoke loop
        edited[5] = 0x20;  // which has 4 states
        edited[15] = 0x4F; // relay 2 on the ПЦН key
        edited[12] = 0xEF; // buzzer without the tamper
        const TBytes ownerKey{0x01, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x00};
        std::copy(ownerKey.begin(), ownerKey.end(), edited.begin() + 20);

        bool ran = false;
        test::InProgramWindow<TfrmProgramOrvelForm>(
            [&](TfrmProgramOrvelForm* w) {
                QCOMPARE(main.Record().size(), std::size_t(kOrvelRecordSize));
                QCOMPARE(TBytes(main.Record().begin(), main.Record().end()), panel);
                auto* pages = Find<TPageControl>(w, "pgcOrvelProgramMode");

                QCOMPARE(Find<QLineEdit>(w, "nebxAccessCode")->text(), QString("5678"));
                TypeInto(Find<QLineEdit>(w, "nebxAccessCode"), "4321");
                TypeInto(Find<QLineEdit>(w, "ebxLineCode"), "81");

                ClickTab(pages, 1);
                SelectRow(Find<QListWidget>(w, "lbxLoopList"), 1);
                Click(Find<QRadioButton>(w, "rbFireSmokeLoopType"));

                ClickTab(pages, 2);
                SelectRow(Find<QListWidget>(w, "lbxRelayList"), 1);
                Click(Find<QRadioButton>(w, "rbRelayModeByKeyPCN"));
                Click(Find<QCheckBox>(w, "chkTamperMode"));

                ClickTab(pages, 3);
                auto* keys = Find<TKeyList>(w, "vleMasterKeyList");
                keys->setFocus();
                keys->setCurrentCell(0, 1);
                keys->editItem(keys->item(0, 1));
                auto* editor = keys->viewport()->findChild<QLineEdit*>();
                QVERIFY(editor != nullptr);
                QTest::keyClicks(editor, "0a0b0c0d0e0f01");
                QTest::keyClick(editor, Qt::Key_Return);
                QCoreApplication::processEvents(); // the list commits through a queued call
                QCOMPARE(keys->CodeText(0), QString("0A0B0C0D0E0F01"));

                QTest::mouseClick(Find<QPushButton>(w, "btnWriteConfig"), Qt::LeftButton);
                QCOMPARE(messages.Texts(), QStringList());
                QCOMPARE(TBytes(main.Record().begin(), main.Record().end()), edited);
                QCOMPARE(sim.Memory(kOrvelAdapterType), PanelImage(edited));

                QTest::mouseClick(Find<QPushButton>(w, "btnSaveConfig"), Qt::LeftButton);
                QCOMPARE(messages.Texts(), QStringList{"Конфигурация прибора успешно сохранена."});
            },
            ran);
        QTest::mouseClick(Find<QPushButton>(&main, "btnLoadConfig"), Qt::LeftButton);
        QVERIFY(ran);
        QVERIFY(!main.HasRecord());

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray saved = file.readAll();
        file.close();
        QCOMPARE(saved.size(), 1 + kOrvelRecordSize);
        QCOMPARE(int(saved[0]), int(ptOrvel));
        QCOMPARE(TBytes(saved.begin() + 1, saved.end()), edited);

        // Reopened from the file, every page shows the edited values.
        dialogs.answers << path;
        messages.messages.clear();
        ran = false;
        test::InProgramWindow<TfrmProgramOrvelForm>(
            [&](TfrmProgramOrvelForm* w) {
                QCOMPARE(TBytes(main.Record().begin(), main.Record().end()), edited);
                QCOMPARE(Find<QLineEdit>(w, "nebxAccessCode")->text(), QString("4321"));
                QCOMPARE(Find<QLineEdit>(w, "ebxLineCode")->text(), QString("81"));
                auto* pages = Find<TPageControl>(w, "pgcOrvelProgramMode");
                ClickTab(pages, 1);
                SelectRow(Find<QListWidget>(w, "lbxLoopList"), 1);
                QVERIFY(Find<QRadioButton>(w, "rbFireSmokeLoopType")->isChecked());
                ClickTab(pages, 2);
                SelectRow(Find<QListWidget>(w, "lbxRelayList"), 1);
                QVERIFY(Find<QRadioButton>(w, "rbRelayModeByKeyPCN")->isChecked());
                QVERIFY(!Find<QCheckBox>(w, "chkTamperMode")->isChecked());
                QCOMPARE(Find<TKeyList>(w, "vleMasterKeyList")->CodeText(0),
                         QString("0A0B0C0D0E0F01"));
                QCOMPARE(Find<TKeyList>(w, "vleGZKeyList")->CodeText(15),
                         QString("0FEEDDCCBBAA01"));
            },
            ran);
        QTest::mouseClick(Find<QPushButton>(&main, "btnOpenConfig"), Qt::LeftButton);
        QVERIFY(ran);
        QCOMPARE(messages.Texts(), QStringList());
    }
};

QTEST_MAIN(TestOrvelEndToEnd)
#include "tst_orvel_e2e.moc"
