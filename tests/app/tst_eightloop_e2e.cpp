// The eight-loop panels end to end, one row per variant: the real main window reads the
// simulated panel over a pseudo-terminal, the programming window edits the device, loop
// and zone pages and writes the record back, and the whole panel memory is compared with
// the block map's projection of the edited record; the saved file then reopens with the
// same values.

#include "app/uMain.h"
#include "core/uBlockMap.h"
#include "core/uEightLoopLayout.h"
#include "editors/common/uCheckList.h"
#include "editors/eightloop/uEightLoopWindow.h"
#include "platform/uPageControl.h"
#include "uPanelSim.h"
#include "uShellTest.h"
#include "uTestUtil.h"

#include <QAbstractButton>
#include <QFile>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

using namespace zorkan;
using test::Click;
using test::ClickTab;
using test::Find;
using test::SelectRow;
using test::TypeInto;
namespace el = zorkan::eightloop;

namespace {

using TBytes = std::vector<std::uint8_t>;
using TByteList = QList<QPair<int, int>>; // record offset, value

enum { pgDevice, pgLoops, pgZones };

// Panel memory full of varied bytes, none of them 0xFF where the read checks for the
// memory chip.
QByteArray VariedMemory() {
    QByteArray memory(sim::kMemorySize, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<char>((i * 37 + 11) % 251);
    return memory;
}

// The memory a complete write of record leaves in memory.
QByteArray Written(int code, const TBytes& record, QByteArray memory) {
    RecordToPanelImage(code, record,
                       std::span(reinterpret_cast<std::uint8_t*>(memory.data()),
                                 static_cast<std::size_t>(memory.size())));
    return memory;
}

TBytes Apply(TBytes record, const TByteList& bytes) {
    for (const auto& [offset, value] : bytes)
        record[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
    return record;
}

TBytes Slice(TConstRecordSpan record, std::size_t offset, std::size_t count) {
    return {record.begin() + static_cast<std::ptrdiff_t>(offset),
            record.begin() + static_cast<std::ptrdiff_t>(offset + count)};
}

constexpr int kLoop2 = int(el::LoopOffset(1));
constexpr int kZone1 = int(el::ZoneOffset(1));
constexpr int kCode = int(el::kAccessCode);

// The pages this test visits hold values their stores give back unchanged: loops 1 and
// 2 and zones 0 and 1 are plain; everything else keeps the memory's varied bytes.
TByteList PlainPages() {
    TByteList bytes;
    for (int i = 0; i < 4; ++i)
        bytes << qMakePair(int(el::kLoops) + i, i % 2 == 0 ? 0 : i);
    for (int i = 0; i < 10; ++i)
        bytes << qMakePair(int(el::kZones) + i, i == 6 ? 0x02 : 0);
    return bytes;
}

} // namespace

class TestEightLoopEndToEnd : public QObject {
    Q_OBJECT
private slots:
    void cleanup() { test::CloseEverything(); }

    void readEditWriteSaveReopen_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("listRow");
        QTest::addColumn<int>("adapterType");
        QTest::addColumn<QString>("formName");
        QTest::addColumn<TByteList>("device"); // bytes 0-3 and 847-853 on the panel
        QTest::addColumn<QString>("shownCode");
        QTest::addColumn<QString>("flagControl"); // clicked on the device page
        QTest::addColumn<TByteList>("deviceAfter");
        const TByteList carried{
            {kCode + 2, 1}, {kCode + 3, 2}, {kCode + 4, 3}, {kCode + 5, 4}, {kCode + 6, 5}};
        QTest::newRow("Тимбра")
            << int(ptTimbra) << 2 << 4 << "frmProgramTimbraForm"
            << (TByteList{{0, 0x01}, {1, 0}, {2, 0}, {3, 0}, {kCode, 0x56}, {kCode + 1, 0x78}} +
                carried)
            << "5678"
            << "chkSoundByAttention" << TByteList{{0, 0x05}, {kCode, 0x43}, {kCode + 1, 0x21}};
        // Bit 3 comes from the sound page and stays.
        QTest::newRow("Тимбра (версия 2)")
            << int(ptTimbra2) << 6 << 4 << "frmProgramTimbra2Form"
            << (TByteList{{0, 0x08}, {1, 0}, {2, 0}, {3, 0}, {kCode, 0x56}, {kCode + 1, 0x78}} +
                carried)
            << "5678"
            << "chkRemoteGuard" << TByteList{{0, 0x0C}, {kCode, 0x43}, {kCode + 1, 0x21}};
        // The monitoring-system mode with its three boxes; 849-853 are zeroed.
        QTest::newRow("Сорма (пульт)")
            << int(ptSormaConsole) << 3 << 4 << "frmProgramSormaForm"
            << (TByteList{
                    {0, 0x13}, {1, 0x05}, {2, 0xD5}, {3, 0x20}, {kCode, 0x12}, {kCode + 1, 0x34}} +
                carried)
            << "1234"
            << "chkTroubleSygnal"
            << TByteList{{0, 0x93},      {kCode, 0x43},  {kCode + 1, 0x21}, {kCode + 2, 0},
                         {kCode + 3, 0}, {kCode + 4, 0}, {kCode + 5, 0},    {kCode + 6, 0}};
        QTest::newRow("Сорма (клавиатура)")
            << int(ptSormaKeyboard) << 4 << 5 << "frmProgramSormaForm"
            << TByteList{{0, 0x22},      {1, 0},           {2, 0},           {3, 0},
                         {kCode, '5'},   {kCode + 1, '6'}, {kCode + 2, '7'}, {kCode + 3, '8'},
                         {kCode + 4, 0}, {kCode + 5, 0},   {kCode + 6, 0}}
            << "5678"
            << "rbDeviceType32"
            << TByteList{
                   {0, 0x23}, {kCode, '4'}, {kCode + 1, '3'}, {kCode + 2, '2'}, {kCode + 3, '1'}};
    }

    void readEditWriteSaveReopen() {
        QFETCH(int, code);
        QFETCH(int, listRow);
        QFETCH(int, adapterType);
        QFETCH(QString, formName);
        QFETCH(TByteList, device);
        QFETCH(QString, shownCode);
        QFETCH(QString, flagControl);
        QFETCH(TByteList, deviceAfter);

        test::TPrivateSettings settings;
        QTemporaryDir dir;
        const QString path = dir.filePath("eightloop.dat");

        // The panel: varied memory carrying a record with plain visited pages.
        const QByteArray varied = VariedMemory();
        TBytes panel(kEightLoopRecordSize, 0);
        PanelImageToRecord(code,
                           std::span(reinterpret_cast<const std::uint8_t*>(varied.data()),
                                     static_cast<std::size_t>(varied.size())),
                           panel);
        panel = Apply(Apply(panel, PlainPages()), device);
        const QByteArray memory = Written(code, panel, varied);

        sim::TPanelSimulator sim;
        QVERIFY(sim.Start());
        sim.SetMemory(adapterType, memory);

        TfrmMainForm main;
        main.ComPort().SetPortName(sim.SlavePath());
        QVERIFY(main.ComPort().Open());
        main.show();
        SelectRow(Find<QListWidget>(&main, "lstDeviceType"), listRow);
        QCOMPARE(main.SelectedPanelTypeCode(), code);

        test::TMessageCapture messages;
        test::TDialogScript dialogs;
        dialogs.answers << path;

        // Loop 2 becomes a fire loop (four states come with the type); zone 1 gains loop
        // 1 and its disarm button.
        const TBytes edited =
            Apply(Apply(panel, deviceAfter),
                  {{kLoop2, 0x13}, {kLoop2 + 1, 0x03}, {kZone1, 0x01}, {kZone1 + 1, 0x03}});

        bool ran = false;
        test::InProgramWindow<TEightLoopWindow>(
            [&](TEightLoopWindow* w) {
                QCOMPARE(w->objectName(), formName);
                QCOMPARE(TBytes(main.Record().begin(), main.Record().end()), panel);
                QCOMPARE(Find<QLineEdit>(w, "nebxAccessCode")->text(), shownCode);
                TypeInto(Find<QLineEdit>(w, "nebxAccessCode"), "4321");
                Click(Find<QAbstractButton>(w, qPrintable(flagControl)));

                ClickTab(w->PageControl(), pgLoops);
                SelectRow(Find<QListWidget>(w, "lbxLoopList"), 1);
                Click(Find<QAbstractButton>(w, "rbFireXXLoopType"));

                ClickTab(w->PageControl(), pgZones);
                SelectRow(Find<QListWidget>(w, "lbxZoneList"), 1);
                auto* loops = Find<TCheckListBox>(w, "clbxLoopListInZone");
                loops->setFocus();
                loops->setCurrentRow(0);
                QTest::keyClick(loops, Qt::Key_Space);
                Click(Find<QAbstractButton>(w, "chkResetButton1"));

                QTest::mouseClick(Find<QPushButton>(w, "btnWriteConfig"), Qt::LeftButton);
                QCOMPARE(messages.Texts(), QStringList());
                QCOMPARE(TBytes(main.Record().begin(), main.Record().end()), edited);
                QCOMPARE(sim.Memory(adapterType), Written(code, edited, memory));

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
        QCOMPARE(saved.size(), 1 + kEightLoopRecordSize);
        QCOMPARE(int(saved[0]), code);
        QCOMPARE(TBytes(saved.begin() + 1, saved.end()), edited);

        dialogs.answers << path;
        messages.messages.clear();
        ran = false;
        test::InProgramWindow<TEightLoopWindow>(
            [&](TEightLoopWindow* w) {
                QCOMPARE(TBytes(main.Record().begin(), main.Record().end()), edited);
                QCOMPARE(Find<QLineEdit>(w, "nebxAccessCode")->text(), QString("4321"));
                QVERIFY(Find<QAbstractButton>(w, qPrintable(flagControl))->isChecked());
                ClickTab(w->PageControl(), pgLoops);
                SelectRow(Find<QListWidget>(w, "lbxLoopList"), 1);
                QVERIFY(Find<QAbstractButton>(w, "rbFireXXLoopType")->isChecked());
                QVERIFY(Find<QAbstractButton>(w, "rb4StateLoop")->isChecked());
                ClickTab(w->PageControl(), pgZones);
                SelectRow(Find<QListWidget>(w, "lbxZoneList"), 1);
                QVERIFY(Find<TCheckListBox>(w, "clbxLoopListInZone")->IsChecked(0));
                QVERIFY(Find<TCheckListBox>(w, "clbxLoopListInZone")->IsChecked(1));
                QVERIFY(Find<QAbstractButton>(w, "chkResetButton1")->isChecked());
                // Visiting the pages stored nothing new.
                ClickTab(w->PageControl(), pgDevice);
                QCOMPARE(Slice(main.Record(), 0, kEightLoopRecordSize), edited);
            },
            ran);
        QTest::mouseClick(Find<QPushButton>(&main, "btnOpenConfig"), Qt::LeftButton);
        QVERIFY(ran);
        QCOMPARE(messages.Texts(), QStringList());
    }
};

QTEST_MAIN(TestEightLoopEndToEnd)
#include "tst_eightloop_e2e.moc"
