// The four-loop radio panel end to end: the real main window reads the simulated panel
// over a pseudo-terminal, the programming window edits every kind of page and writes
// the record back; the saved file then reopens with the same values.

#include "app/uMain.h"
#include "core/uBytes.h"
#include "editors/common/uKeyList.h"
#include "editors/uProgrammMelorn.h"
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
#include <tuple>

using namespace zorkan;
using test::Click;
using test::ClickTab;
using test::Find;
using test::Pick;
using test::SelectRow;
using test::TypeInto;

namespace {

using TBytes = std::vector<std::uint8_t>;

constexpr int kMelornAdapterType = 2;
constexpr int kMelornListRow = 5;
constexpr int kBlock = sim::kBlockSize;

enum { pgDevice, pgLoops, pgRelays, pgAlarmSystem, pgMasterKeys, pgGZKeys, pgElectricKeys };

// Panel memory holding a record by the radio panel's block map: access code in block 61,
// bytes 2-29 nibble-exchanged in blocks 7 and 8 with byte 30 direct in block 8 byte 12,
// the key lists in blocks 16-23 (the last one half used), 32-36 and 40-45.
QByteArray PanelImage(const TBytes& record) {
    QByteArray image(sim::kMemorySize, '\0');
    const auto put = [&](int block, int byte, std::uint8_t value) {
        image[block * kBlock + byte] = static_cast<char>(value);
    };
    put(61, 0, record[0]);
    put(61, 1, record[1]);
    for (int r = 2; r <= 29; ++r)
        put(r < 18 ? 7 : 8, r < 18 ? r - 2 : r - 18, SwapNibbles(record[r]));
    put(8, 12, record[30]);
    for (const auto& [firstBlock, offset, size] :
         {std::tuple{16, 31, 120}, std::tuple{32, 151, 80}, std::tuple{40, 231, 96}})
        for (int j = 0; j < size; ++j)
            put(firstBlock + j / kBlock, j % kBlock, record[offset + j]);
    return image;
}

TBytes Bytes(std::initializer_list<std::pair<int, std::uint8_t>> bytes, TBytes record) {
    for (const auto& [offset, value] : bytes)
        record[static_cast<std::size_t>(offset)] = value;
    return record;
}

TBytes PanelRecord() {
    // PIMA mode; byte 28 is not two-digit decimal and must survive untouched.
    TBytes record =
        Bytes({{0, 0x56},  {1, 0x78},  {2, 0xF0},  {6, 0x04},  {7, 0x12},  {10, 0x30}, {11, 5},
               {12, 0x13}, {13, 0x21}, {14, 0x14}, {15, 0x88}, {16, 0x40}, {17, 0x14}, {18, 0x14},
               {20, 0x04}, {21, 0x10}, {22, 0x03}, {23, 0x05}, {24, 0x03}, {25, 0x03}, {26, 0x14},
               {27, 0x06}, {28, 0x0A}, {29, 0xE1}, {30, 0x90}},
              TBytes(kMelornRecordSize, 0));
    // Response-team key 10, to see that untouched lists travel unchanged.
    const TBytes key{0x01, 0xAA, 0xBB, 0xCC, 0xDD, 0xEE, 0x0F, 0x00};
    std::copy(key.begin(), key.end(), record.begin() + 151 + 8 * 9);
    return record;
}

} // namespace

class TestMelornEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { test::CloseEverything(); }

    void readEditWriteSaveReopen() {
        test::TPrivateSettings settings;
        QTemporaryDir dir;
        const QString path = dir.filePath("melorn.dat");

        sim::TPanelSimulator sim;
        QVERIFY(sim.Start());
        const TBytes panel = PanelRecord();
        sim.SetMemory(kMelornAdapterType, PanelImage(panel));

        TfrmMainForm main;
        main.ComPort().SetPortName(sim.SlavePath());
        QVERIFY(main.ComPort().Open());
        main.show();
        SelectRow(Find<QListWidget>(&main, "lstDeviceType"), kMelornListRow);
        QCOMPARE(main.SelectedPanelTypeCode(), int(ptMelorn));

        test::TMessageCapture messages;
        test::TDialogScript dialogs;
        dialogs.answers << path;

        // The expected record after the edits below.
        TBytes edited = Bytes({{0, 0x00},
                               {1, 0x42}, // access code "42"
                               {2, 0xB0},
                               {3, 0x04}, // loop 3 smoke ...
                               {5, 0x40}, // ... with four states
                               {6, 0x21}, // confirmation 30 s for zone 1
                               {12, 0x00},
                               {16, 0x41}, // relay 1 "Разряд АКБ"
                               {22, 0x00},
                               {23, 0x00},
                               {24, 0x12},
                               {25, 0x07}, // RF
                               {29, 0x02}},
                              panel);
        const TBytes technicianKey{0x01, 0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A, 0x00};
        std::copy(technicianKey.begin(), technicianKey.end(), edited.begin() + 231 + 8 * 11);

        bool ran = false;
        test::InProgramWindow<TfrmProgramMelornForm>(
            [&](TfrmProgramMelornForm* w) {
                QCOMPARE(w->windowTitle(),
                         QString("Режим программирования - Мелорн (версия 2.014)"));
                QCOMPARE(TBytes(main.Record().begin(), main.Record().end()), panel);
                auto* pages = Find<TPageControl>(w, "pgcMelornProgramMode");

                QCOMPARE(Find<QLineEdit>(w, "nebxAccessCode")->text(), QString("5678"));
                QVERIFY(Find<QRadioButton>(w, "rbtnPIMAMode")->isChecked());
                QCOMPARE(Find<QLineEdit>(w, "nebxTimeAbsendControlTamper")->text(), QString());
                TypeInto(Find<QLineEdit>(w, "nebxAccessCode"), "42");
                Click(Find<QRadioButton>(w, "rbtnRFMode"));

                ClickTab(pages, pgLoops);
                SelectRow(Find<QListWidget>(w, "lbxLoopList"), 2);
                Click(Find<QRadioButton>(w, "rbFireSmokeLoopType"));

                ClickTab(pages, pgRelays);
                QVERIFY(Find<QRadioButton>(w, "rbRelayModeByAlert")->isChecked());
                Click(Find<QRadioButton>(w, "rbRelayModeByBatteryLow"));
                Pick(Find<QComboBox>(w, "cbxConfirmationButtonTime"), 2);
                Click(Find<QCheckBox>(w, "chkConfirmationButtonZone1"));

                ClickTab(pages, pgAlarmSystem);
                QCOMPARE(Find<QLineEdit>(w, "umNumberPackets")->text(), QString("03"));
                TypeInto(Find<QLineEdit>(w, "umNumberPackets"), "12");
                TypeInto(Find<QLineEdit>(w, "umRFPacketsRepeat"), "7");

                ClickTab(pages, pgElectricKeys);
                auto* keys = Find<TKeyList>(w, "vleElectricKeyList");
                keys->setFocus();
                keys->setCurrentCell(11, 1);
                keys->editItem(keys->item(11, 1));
                auto* editor = keys->viewport()->findChild<QLineEdit*>();
                QVERIFY(editor != nullptr);
                QTest::keyClicks(editor, "0a0b0c0d0e0f01");
                QTest::keyClick(editor, Qt::Key_Return);
                QCoreApplication::processEvents(); // the list commits through a queued call
                QCOMPARE(keys->CodeText(11), QString("0A0B0C0D0E0F01"));

                QTest::mouseClick(Find<QPushButton>(w, "btnWriteConfig"), Qt::LeftButton);
                QCOMPARE(messages.Texts(), QStringList());
                QCOMPARE(TBytes(main.Record().begin(), main.Record().end()), edited);
                QCOMPARE(sim.Memory(kMelornAdapterType), PanelImage(edited));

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
        QCOMPARE(saved.size(), 1 + kMelornRecordSize);
        QCOMPARE(int(saved[0]), int(ptMelorn));
        QCOMPARE(TBytes(saved.begin() + 1, saved.end()), edited);

        // Reopened from the file, every page shows the edited values.
        dialogs.answers << path;
        messages.messages.clear();
        ran = false;
        test::InProgramWindow<TfrmProgramMelornForm>(
            [&](TfrmProgramMelornForm* w) {
                QCOMPARE(TBytes(main.Record().begin(), main.Record().end()), edited);
                QCOMPARE(Find<QLineEdit>(w, "nebxAccessCode")->text(), QString("0042"));
                QVERIFY(Find<QRadioButton>(w, "rbtnRFMode")->isChecked());
                auto* pages = Find<TPageControl>(w, "pgcMelornProgramMode");
                ClickTab(pages, pgLoops);
                SelectRow(Find<QListWidget>(w, "lbxLoopList"), 2);
                QVERIFY(Find<QRadioButton>(w, "rbFireSmokeLoopType")->isChecked());
                QVERIFY(Find<QRadioButton>(w, "rb4StateLoop")->isChecked());
                ClickTab(pages, pgRelays);
                QVERIFY(Find<QRadioButton>(w, "rbRelayModeByBatteryLow")->isChecked());
                QCOMPARE(Find<QComboBox>(w, "cbxConfirmationButtonTime")->currentText(),
                         QString("Время подтверждения 30 сек."));
                QVERIFY(Find<QCheckBox>(w, "chkConfirmationButtonZone1")->isChecked());
                ClickTab(pages, pgAlarmSystem);
                QCOMPARE(Find<QLineEdit>(w, "umNumberPackets")->text(), QString("12"));
                QCOMPARE(Find<QLineEdit>(w, "umRFPacketsRepeat")->text(), QString("07"));
                QCOMPARE(Find<TKeyList>(w, "vleElectricKeyList")->CodeText(11),
                         QString("0A0B0C0D0E0F01"));
                QCOMPARE(Find<TKeyList>(w, "vleGZKeyList")->CodeText(9), QString("0FEEDDCCBBAA01"));
            },
            ran);
        QTest::mouseClick(Find<QPushButton>(&main, "btnOpenConfig"), Qt::LeftButton);
        QVERIFY(ran);
        QCOMPARE(messages.Texts(), QStringList());
    }
};

QTEST_MAIN(TestMelornEndToEnd)
#include "tst_melorn_e2e.moc"
