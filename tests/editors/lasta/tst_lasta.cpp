// The two-loop panel's programming window, driven through its widgets over a
// stand-in main window; every check ends in record bytes or shown texts.

#include "editors/common/uKeyList.h"
#include "editors/lasta/uProgrammLasta.h"
#include "platform/widgets/uPageControl.h"
#include "uTestHost.h"
#include "uTestUtil.h"
#include "uWindowDriver.h"

#include "controls/umEdit.h"

#include <QAction>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zorkan;

namespace {

using TBytes = std::vector<std::uint8_t>;

// The window over a record.
struct TLasta : test::TWindowDriver<TfrmProgramLastaForm> {
    // Tests that pass no record see a zeroed panel: line code 0 with the non-code box ticked, and
    // a sounding time shown as 30.
    explicit TLasta(const TBytes& record = {})
        : TWindowDriver(ptLasta, "pgcLastaProgramMode", record) {}
    // The row counts from 0, while the window titles its loops from 1, so row 1 is "Шлейф № 2".
    void SelectLoop(int row) const { ClickRow("lbxLoopList", row); }
};

// Builds a full-length record from offset and value pairs; offsets not named keep the fill. As the
// tests below use them, bytes 0 and 1 hold one loop each, 4 the line code, 5 the sounding time, 6
// the confirmation time, 7 flags shared by the device and loop pages, and 8 the autorepair
// setting. Key lists start at byte 11.
TBytes Record(std::initializer_list<std::pair<int, std::uint8_t>> bytes, std::uint8_t fill = 0) {
    return test::With(TBytes(kLastaRecordSize, fill), bytes);
}

// These controls make sense only on a line to АСОС "Алеся", so they are enabled and disabled
// together with that mode. They are of mixed classes, hence the tests look them up as plain
// QWidget.
const char* const kLineControls[] = {"ebxLineCode", "chkNotCodeLineType", "rbtnFirstDeviceOnLine",
                                     "rbtnSecondDeviceOnLine", "chkAlarmLimitation"};

} // namespace

// Qt Test calls each private slot as a test and feeds a slot from the one with the same name plus
// _data, once per row. Every test body builds its own TLasta, so no record or window state passes
// from one test to the next. Most tests follow one path: act on widgets, leave the page or loop so
// that the window stores, then compare the record.
class TLastaTest : public QObject {
    Q_OBJECT
private slots:
    void texts_data();
    void texts();
    void deviceShow_data();
    void deviceShow();
    void lineCodeCouplings();
    void soundingTime();
    void deviceStoreKeepsOtherBits();
    void loadAfterLoadShowsFileValues();
    void loopSelectionStoresShownLoop();
    void confirmationTime();
    void cleanUp_data();
    void cleanUp();
    void storesOnlyAfterChange();
    void keyPages();
    void keyListFiles();
    void fitsSmallScreen();
};

void TLastaTest::texts_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("text");
    // Texts are compared exactly, so the spaces around group titles and after "Код линии" are part
    // of the expected value.
    const std::pair<const char*, const char*> rows[] = {
        {"gbxOperatingMode", " Режим функционирования "},
        {"rbtnStandAloneMode", "Автономный режим"},
        {"rbtnALESYAMode", "Режим работы совместно с АСОС \"Алеся\""},
        {"chkLoopAutorepair", "Автовосстановление шлейфов"},
        {"gbxAlesyaLine", " Линия связи с АСОС \"Алеся\""},
        {"lblLineCode", "Код линии АСОС \"Алеся\": "},
        {"chkNotCodeLineType", "Линия не кодовая (типа КН)"},
        {"gbxDeviceNumber", " Номер прибора на линии "},
        {"rbtnFirstDeviceOnLine", "Первый прибор на линии"},
        {"rbtnSecondDeviceOnLine", "Второй прибор на линии"},
        {"gbxAlesyaParameters", " Параметры согласования с АСОС \"Алеся\" "},
        {"chkAlarmLimitation", "Ограничение количества сработок"},
        {"gbxSoundSignalling", " Звуковое оповещение "},
        {"chkSoundConfirmGuardZone",
         "Подтверждение звуком постановки на охрану/снятия с охраны для охранной зоны"},
        {"chkSoundConfirmAlertZone",
         "Подтверждение звуком постановки на охрану/снятия с охраны для тревожной зоны"},
        {"gbxSoundLength", " Продолжительность времени звучания встроенного зуммера и СЗУ "},
        {"lblSoundSygnalLength", "Время звучания (сек.):"},
        {"chkAlertTimeNotLimited", "Время звучания не ограничено"},
        {"gbxLoopType", " Тип шлейфа "},
        {"rbAlertLoopType", "Тревожный"},
        {"rbGuardLoopType", "Охранный"},
        {"gbxLoopReaction", " Время реакции шлейфа "},
        {"rb60LoopReaction", "Реакция 60 мс."},
        {"rb250LoopReaction", "Реакция 250 мс."},
        {"gbxSounderMode", " Режим работы СЗУ "},
        {"chkPulseMode", "Прерывистый режим"},
        {"chkConstMode", "Постоянный режим"},
        {"chkLoopToPCN", "Работа на реле ПЦН"},
        {"gbxTamper", " Настройки тампера "},
        {"chkTamperOnPCN", "Работа тампера на реле ПЦН \"Нева-10М\", \"Центр-М\""},
        {"chkBeeperInConstMode",
         "Включение тампером встроенного зуммера и СЗУ в постоянном режиме"},
        {"gbxConfirmationButton", " Настройки кнопки подтверждения снятия "},
        {"lblConfirmationTime", "Время подтверждения (сек.):"},
        {"chkConfirmationButtonNotUsed", "Кнопка подтверждения снятия не используется"},
        {"gbxLoopSettings", " Параметры шлейфа № 1 "},
        {"gbxMasterKeyList", " Список ключей \"Хозяин\" "},
        {"gbxGZKeyList", " Список ключей \"Группа задержания\" "},
        {"gbxElectricKeyList", " Список ключей \"Монтер\" "},
    };
    // The object name doubles as the row tag, so a failure names the control. Names are ASCII, but
    // the texts are Cyrillic in UTF-8 and would come out garbled through fromLatin1.
    for (const auto& [name, text] : rows)
        QTest::newRow(name) << QString::fromLatin1(name) << QString::fromUtf8(text);
}

void TLastaTest::texts() {
    QFETCH(QString, name);
    QFETCH(QString, text);
    TLasta w;
    QObject* control = w.form->findChild<QObject*>(name);
    QVERIFY(control != nullptr);
    // A group box keeps its caption in the "title" property, while labels, check boxes and radio
    // buttons use "text". Reading through the property system lets one table serve all these
    // classes.
    const char* property = qobject_cast<QGroupBox*>(control) != nullptr ? "title" : "text";
    QCOMPARE(control->property(property).toString(), text);

    // From here on nothing depends on the data row; these window-wide checks simply repeat for
    // each one.
    QCOMPARE(w.form->windowTitle(), QStringLiteral("Режим программирования - Ласта"));
    const QStringList tabs{"Прибор", "Шлейфы", "Ключи \"Хозяин\"", "Ключи \"ГЗ\"",
                           "Ключи \"Монтер\""};
    QCOMPARE(w.Pages()->count(), tabs.size());
    for (int i = 0; i < tabs.size(); ++i)
        QCOMPARE(w.Pages()->tabText(i), tabs[i]);
    auto* loops = w.Get<QListWidget>("lbxLoopList");
    QCOMPARE(loops->count(), 2);
    QCOMPARE(loops->item(0)->text(), QStringLiteral("Шлейф № 1"));
    QCOMPARE(loops->item(1)->text(), QStringLiteral("Шлейф № 2"));
    // The АСОС group holds the line group and the limitation box.
    auto* alesya = w.Get<QGroupBox>("gbxAlesyaParameters");
    // Finding a control by name says nothing about its place, so nesting is checked through the
    // parent chain.
    QVERIFY(alesya->isAncestorOf(w.Get<QGroupBox>("gbxAlesyaLine")));
    QVERIFY(alesya->isAncestorOf(w.Button("chkAlarmLimitation")));
}

void TLastaTest::deviceShow_data() {
    QTest::addColumn<int>("code");
    QTest::addColumn<int>("sound");
    QTest::addColumn<int>("flags");
    QTest::addColumn<int>("autorepair");
    QTest::addColumn<QString>("codeText");
    QTest::addColumn<bool>("standAlone");
    QTest::addColumn<bool>("notCode");
    QTest::addColumn<QString>("soundText");
    QTest::addColumn<bool>("notLimited");
    // Flags 0x82 are 0x80 (second device) and 0x02 (limitation). Code 255 means stand-alone mode,
    // and the two flags must still show although their controls are disabled.
    QTest::newRow("stand-alone") << 255 << 10 << 0x82 << 128 << "255" << true << false << "10"
                                 << false;
    // Flags 0x0C are 0x08 and 0x04, the sound confirmations for the guard and alert zones. Code 0
    // shows as a non-code line, and a stored time of 0 shows as 30.
    QTest::newRow("non-code line, time 0")
        << 0 << 0 << 0x0C << 0 << "0" << false << true << "30" << false;
    // Flags 0x71 are exactly the bits of byte 7 that the device page does not show, so its boxes
    // stay clear and the first device is chosen. Autorepair 127 has every bit but the top one set
    // and must still read as off, since the box stands for 128.
    QTest::newRow("code line, not limited")
        << 37 << 255 << 0x71 << 127 << "37" << false << false << "255" << true;
}

void TLastaTest::deviceShow() {
    QFETCH(int, code);
    QFETCH(int, sound);
    QFETCH(int, flags);
    QFETCH(int, autorepair);
    const auto b = [](int v) { return static_cast<std::uint8_t>(v); };
    TLasta w(Record({{4, b(code)}, {5, b(sound)}, {7, b(flags)}, {8, b(autorepair)}}));
    // Taken after the window has filled its controls; the coupled edits and boxes must not write
    // back while they are being filled.
    const TBytes before = w.host.record;

    // QTEST compares with the column of that name in the current row, so these columns need no
    // QFETCH.
    QTEST(w.Text("ebxLineCode"), "codeText");
    QTEST(w.Checked("rbtnStandAloneMode"), "standAlone");
    QCOMPARE(w.Checked("rbtnALESYAMode"), !w.Checked("rbtnStandAloneMode"));
    for (const char* name : kLineControls)
        QCOMPARE(w.Get<QWidget>(name)->isEnabled(), !w.Checked("rbtnStandAloneMode"));
    QTEST(w.Checked("chkNotCodeLineType"), "notCode");
    QCOMPARE(w.Checked("rbtnSecondDeviceOnLine"), (flags & 0x80) != 0);
    QCOMPARE(w.Checked("rbtnFirstDeviceOnLine"), (flags & 0x80) == 0);
    QCOMPARE(w.Checked("chkAlarmLimitation"), (flags & 0x02) != 0);
    QCOMPARE(w.Checked("chkSoundConfirmGuardZone"), (flags & 0x08) != 0);
    QCOMPARE(w.Checked("chkSoundConfirmAlertZone"), (flags & 0x04) != 0);
    QCOMPARE(w.Checked("chkLoopAutorepair"), autorepair == 128);
    QTEST(w.Text("ebxSoundSygnalLength"), "soundText");
    QTEST(w.Checked("chkAlertTimeNotLimited"), "notLimited");
    // Showing stores nothing.
    QCOMPARE(w.host.record, before);
}

// The line code box, the non-code box and the mode buttons are views of one value: 0 is a non-code
// line, 255 is stand-alone mode, and other codes are a coded line. The test changes each in turn
// and checks that the others follow.
void TLastaTest::lineCodeCouplings() {
    TLasta w;
    QVERIFY(w.Checked("chkNotCodeLineType"));
    // Clearing the box needs some code that is neither 0 nor 255; the window puts in 100.
    w.Button("chkNotCodeLineType")->click();
    QCOMPARE(w.Text("ebxLineCode"), QStringLiteral("100"));
    QVERIFY(w.Checked("rbtnALESYAMode"));

    w.Button("chkNotCodeLineType")->click();
    QCOMPARE(w.Text("ebxLineCode"), QStringLiteral("0"));

    w.Button("rbtnStandAloneMode")->click();
    QCOMPARE(w.Text("ebxLineCode"), QStringLiteral("255"));
    QVERIFY(!w.Checked("chkNotCodeLineType"));
    for (const char* name : kLineControls)
        QVERIFY2(!w.Get<QWidget>(name)->isEnabled(), name);

    // Coming back from stand-alone mode gives 100 again, not the 0 that was there before the last
    // coded value was dropped.
    w.Button("rbtnALESYAMode")->click();
    QCOMPARE(w.Text("ebxLineCode"), QStringLiteral("100"));
    QVERIFY(!w.Checked("chkNotCodeLineType"));
    for (const char* name : kLineControls)
        QVERIFY2(w.Get<QWidget>(name)->isEnabled(), name);

    w.Type("ebxLineCode", "0");
    QVERIFY(w.Checked("chkNotCodeLineType"));
    w.Type("ebxLineCode", "42");
    QVERIFY(!w.Checked("chkNotCodeLineType"));
    QVERIFY(w.Checked("rbtnALESYAMode"));

    // Typing 255 is choosing stand-alone mode; the code box disables itself.
    w.Type("ebxLineCode", "255");
    QVERIFY(w.Checked("rbtnStandAloneMode"));
    QVERIFY(!w.Get<QWidget>("ebxLineCode")->isEnabled());

    // Leaving the device page is what writes the code to byte 4; until then the edits live in the
    // widgets.
    w.GoToPage(1);
    QCOMPARE(w.Pages()->currentIndex(), 1);
    QCOMPARE(w.host.record[4], 255);
}

// The time box never keeps 0 or an empty text: both turn into 30. The value 255 stands for
// unlimited sounding and is tied to the check box in both directions.
void TLastaTest::soundingTime() {
    TLasta w;
    QCOMPARE(w.Text("ebxSoundSygnalLength"), QStringLiteral("30"));
    // The record held 0, yet leaving the page stores the 30 that was shown.
    w.GoToPage(1);
    QCOMPARE(w.host.record[5], 30);
    w.GoToPage(0);

    w.Button("chkAlertTimeNotLimited")->click();
    QCOMPARE(w.Text("ebxSoundSygnalLength"), QStringLiteral("255"));
    w.Button("chkAlertTimeNotLimited")->click();
    QCOMPARE(w.Text("ebxSoundSygnalLength"), QStringLiteral("30"));

    w.Type("ebxSoundSygnalLength", "255");
    QVERIFY(w.Checked("chkAlertTimeNotLimited"));
    // Coming from 255, the typed 0 must both become 30 and clear the unlimited box.
    w.Type("ebxSoundSygnalLength", "0");
    QCOMPARE(w.Text("ebxSoundSygnalLength"), QStringLiteral("30"));
    QVERIFY(!w.Checked("chkAlertTimeNotLimited"));
    w.Type("ebxSoundSygnalLength", "");
    QCOMPARE(w.Text("ebxSoundSygnalLength"), QStringLiteral("30"));

    w.Type("ebxSoundSygnalLength", "7");
    w.GoToPage(1);
    QCOMPARE(w.host.record[5], 7);
}

void TLastaTest::deviceStoreKeepsOtherBits() {
    // Bits 0, 4, 5, 6 of byte 7 belong to no control of the device page.
    TLasta w(Record({{4, 12}, {5, 20}, {7, 0x71}, {8, 128}, {9, 0xAA}, {10, 0x55}, {2, 0x33}}));
    TBytes expected = w.host.record;

    // Code 12 puts the window in АСОС mode, so the line controls are enabled; click() does nothing
    // on a disabled button.
    w.Button("rbtnSecondDeviceOnLine")->click();
    w.Button("chkAlarmLimitation")->click();
    w.Button("chkSoundConfirmAlertZone")->click();
    w.Button("chkLoopAutorepair")->click();
    // An empty code counts as 0: the store writes 0 to byte 4, and the box shows 0 afterwards.
    w.Type("ebxLineCode", "");
    w.GoToPage(1);

    // The flags become 0x71 | 0x80 | 0x02 | 0x04 = 0xF7, with 0x08 still clear because the guard
    // zone box was not touched. The store also zeroes bytes 9 and 10, whatever they held, while
    // byte 2 keeps its 0x33.
    expected[4] = 0;
    expected[7] = 0x71 | 0x80 | 0x02 | 0x04;
    expected[8] = 0;
    expected[9] = 0;
    expected[10] = 0;
    QCOMPARE(w.host.record, expected);
    QCOMPARE(w.Text("ebxLineCode"), QStringLiteral("0"));
}

void TLastaTest::loadAfterLoadShowsFileValues() {
    QTemporaryDir dir;
    // Writes a configuration file as the load button expects it: one byte with the panel type,
    // then the raw record. The QFile closes when the lambda returns, so the data is on disk before
    // the window reads it.
    const auto writeFile = [&](const QString& name, const TBytes& record) {
        QFile file(dir.filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        QByteArray data(1, char(ptLasta));
        data.append(reinterpret_cast<const char*>(record.data()),
                    static_cast<qsizetype>(record.size()));
        file.write(data);
    };
    // The two records differ in each coupled value: code 0 against 37, time 255 against 10. Loop 1
    // of the first has bit 0x02, the alert type. Values left from the first load would therefore
    // show up after the second.
    const TBytes first = Record({{4, 0}, {5, 255}, {0, 0x02}});
    const TBytes second = Record({{4, 37}, {5, 10}, {1, 0x80}});
    writeFile("first.dat", first);
    writeFile("second.dat", second);

    TLasta w;
    // The loads start from the loop page with loop 2 selected, so that a selection kept by
    // mistake, or a store of the old page over the new record, would be noticed.
    w.GoToPage(1);
    w.SelectLoop(1);
    test::TDialogScript dialogs;
    // The answers are used in order, one for each click on the load button.
    dialogs.answers << dir.filePath("first.dat") << dir.filePath("second.dat");
    test::TMessageCapture messages;

    auto* load = w.Get<QPushButton>("btnLoadConfig");
    load->click();
    QCOMPARE(w.host.record, first);
    QVERIFY(w.Checked("chkNotCodeLineType"));
    QVERIFY(w.Checked("chkAlertTimeNotLimited"));
    // The loop list goes back to loop 1 and shows the loaded values.
    QCOMPARE(w.Get<QListWidget>("lbxLoopList")->currentRow(), 0);
    QVERIFY(w.Checked("rbAlertLoopType"));

    load->click();
    // The whole record must equal the file: moving the controls from the first set of values to
    // the second may not alter a byte through the couplings.
    QCOMPARE(w.host.record, second);
    QCOMPARE(w.Text("ebxLineCode"), QStringLiteral("37"));
    QVERIFY(!w.Checked("chkNotCodeLineType"));
    QCOMPARE(w.Text("ebxSoundSygnalLength"), QStringLiteral("10"));
    QVERIFY(!w.Checked("chkAlertTimeNotLimited"));
    QVERIFY(messages.messages.isEmpty());
    QCOMPARE(w.Pages()->currentIndex(), 1);
}

void TLastaTest::loopSelectionStoresShownLoop() {
    // Loop 1 is 0x0D, with the alert bit 0x02 and the pulse bit 0x20 both clear. Loop 2 is 0xC0:
    // 0x80 for the 60 ms reaction and 0x40 for the constant mode. In byte 7, 0x20 is the tamper's
    // PCN box.
    TLasta w(Record({{0, 0x0D}, {1, 0xC0}, {7, 0x20}}));
    w.GoToPage(1);
    auto* group = w.Get<QGroupBox>("gbxLoopSettings");
    QCOMPARE(group->title(), QStringLiteral(" Параметры шлейфа № 1 "));
    QVERIFY(w.Checked("rbGuardLoopType"));
    QVERIFY(w.Checked("chkTamperOnPCN"));

    w.Button("rbAlertLoopType")->click();
    w.Button("chkPulseMode")->click();
    // Choosing another row first stores the loop on show and then fills the controls from the new
    // one. In the opposite order loop 1 would receive the values of loop 2.
    w.SelectLoop(1);
    // Loop 1 got its type and sounder bits; bits 0, 2, 3 are kept.
    QCOMPARE(w.host.record[0], 0x0D | 0x02 | 0x20);
    QCOMPARE(w.host.record[1], 0xC0);
    QCOMPARE(w.form->ShownLoop(), 1);
    QCOMPARE(group->title(), QStringLiteral(" Параметры шлейфа № 2 "));
    QVERIFY(w.Checked("rbGuardLoopType"));
    QVERIFY(w.Checked("rb60LoopReaction"));
    QVERIFY(w.Checked("chkConstMode"));
    QVERIFY(!w.Checked("chkPulseMode"));

    // Choosing 250 ms clears 0x80 and the PCN box sets 0x10, so 0xC0 becomes 0x50. Leaving the
    // page stores loop 2, the one on show, and loop 1 stays at 0x2F.
    w.Button("rb250LoopReaction")->click();
    w.Button("chkLoopToPCN")->click();
    w.GoToPage(2);
    QCOMPARE(w.host.record[1], 0x40 | 0x10);
    QCOMPARE(w.host.record[0], 0x2F);

    w.GoToPage(1);
    w.SelectLoop(0);
    QVERIFY(w.Checked("rbAlertLoopType"));
    QVERIFY(w.Checked("chkPulseMode"));
}

void TLastaTest::confirmationTime() {
    TLasta w(Record({{4, 55}, {5, 12}, {6, 20}}));
    w.GoToPage(1);
    // Kept as the base for the last comparison, which allows a difference in byte 6 alone.
    const TBytes afterDevice = w.host.record;
    QCOMPARE(w.Text("ebxConfirmationTime"), QStringLiteral("20"));
    QVERIFY(!w.Checked("chkConfirmationButtonNotUsed"));

    // Time 0 is how the record says that the button is not used. The line code and sounding time
    // boxes have couplings of their own and must not react to this one.
    w.Type("ebxConfirmationTime", "0");
    QVERIFY(w.Checked("chkConfirmationButtonNotUsed"));
    QCOMPARE(w.Text("ebxLineCode"), QStringLiteral("55"));
    QCOMPARE(w.Text("ebxSoundSygnalLength"), QStringLiteral("12"));

    // The box only follows the time: clicking it either way ends with time 0, checked.
    w.Button("chkConfirmationButtonNotUsed")->click();
    QVERIFY(w.Checked("chkConfirmationButtonNotUsed"));
    QCOMPARE(w.Text("ebxConfirmationTime"), QStringLiteral("0"));
    w.Type("ebxConfirmationTime", "45");
    QVERIFY(!w.Checked("chkConfirmationButtonNotUsed"));
    w.GoToPage(0);
    QCOMPARE(w.host.record[6], 45);
    w.GoToPage(1);
    // From 45 the click ticks the box and sets the time to 0, which the next page change stores.
    w.Button("chkConfirmationButtonNotUsed")->click();
    QVERIFY(w.Checked("chkConfirmationButtonNotUsed"));
    QCOMPARE(w.Text("ebxConfirmationTime"), QStringLiteral("0"));
    w.GoToPage(0);

    TBytes expected = afterDevice;
    expected[6] = 0;
    QCOMPARE(w.host.record, expected);
}

// Each page clears just its own part of the shared byte 7. From 0xFF the device page leaves 0x71
// and the loop page leaves 0x8E; the two masks do not overlap and together make 0xFF.
void TLastaTest::cleanUp_data() {
    QTest::addColumn<int>("page");
    QTest::addColumn<QList<int>>("zeroed");
    QTest::addColumn<int>("flags");
    QTest::newRow("device") << 0 << QList<int>{4, 5, 8} << 0x71;
    QTest::newRow("loops") << 1 << QList<int>{0, 1, 6} << 0x8E;
}

void TLastaTest::cleanUp() {
    QFETCH(int, page);
    QFETCH(QList<int>, zeroed);
    QFETCH(int, flags);
    TLasta w;
    w.GoToPage(page);
    if (page == 1)
        w.SelectLoop(1);
    // The fill comes after the page and loop changes, because leaving the device page stores it
    // and would overwrite some of these bytes. With all bits set, any byte cleared beyond the
    // page's own shows up, including 9 and 10, which a device store zeroes but a clean-up does
    // not.
    std::fill(w.host.record.begin(), w.host.record.end(), std::uint8_t{0xFF});
    TBytes expected = w.host.record;
    for (int offset : zeroed)
        expected[static_cast<std::size_t>(offset)] = 0;
    expected[7] = static_cast<std::uint8_t>(flags);

    w.Get<QPushButton>("btnCleanUp")->click();
    QCOMPARE(w.host.record, expected);
    // The controls must follow the cleared record: code 0 is a non-code line, and the time shows
    // 30 although byte 5 now holds 0.
    if (page == 0) {
        QVERIFY(w.Checked("rbtnALESYAMode"));
        QVERIFY(w.Checked("chkNotCodeLineType"));
        QVERIFY(w.Checked("rbtnFirstDeviceOnLine"));
        QVERIFY(!w.Checked("chkAlarmLimitation"));
        QVERIFY(!w.Checked("chkLoopAutorepair"));
        QVERIFY(!w.Checked("chkSoundConfirmGuardZone"));
        QCOMPARE(w.Text("ebxSoundSygnalLength"), QStringLiteral("30"));
    } else {
        // Loop 2 was selected before the clean-up, so this checks that the list, the shown loop
        // and the title all return to loop 1. A zero loop byte means guard type and 250 ms, as
        // 0x80 stands for 60 ms.
        QCOMPARE(w.Get<QListWidget>("lbxLoopList")->currentRow(), 0);
        QCOMPARE(w.form->ShownLoop(), 0);
        QCOMPARE(w.Get<QGroupBox>("gbxLoopSettings")->title(),
                 QStringLiteral(" Параметры шлейфа № 1 "));
        QVERIFY(w.Checked("rbGuardLoopType"));
        QVERIFY(w.Checked("rb250LoopReaction"));
        QVERIFY(!w.Checked("chkTamperOnPCN"));
        QVERIFY(w.Checked("chkConfirmationButtonNotUsed"));
    }
}

void TLastaTest::storesOnlyAfterChange() {
    TLasta w;
    // Filling set the flag: the first page left is stored (0 is stored as 30).
    QVERIFY(w.form->PageChangedFlag());
    w.GoToPage(1);
    QCOMPARE(w.host.record[5], 30);
    QVERIFY(!w.form->PageChangedFlag());

    // Bytes changed behind the window stay while nothing on the pages changes.
    w.host.record[4] = 77;
    w.host.record[0] = 0x10;
    // Both ways of storing are tried, changing the loop and leaving a page; with the flag clear
    // neither may write.
    w.SelectLoop(1);
    w.SelectLoop(0);
    w.GoToPage(0);
    w.GoToPage(1);
    w.GoToPage(2);
    QCOMPARE(w.host.record[4], 77);
    QCOMPARE(w.host.record[0], 0x10);

    // Any change on a page makes the next leave store it again.
    w.GoToPage(0);
    w.Button("chkLoopAutorepair")->click();
    w.GoToPage(1);
    // The 77 is replaced by 0 because the code box still holds its old value: returning to the
    // page did not read the record again, and a store writes the page as a whole.
    QCOMPARE(w.host.record[4], 0);
    QCOMPARE(w.host.record[8], 128);
}

// Keys take six bytes each: 15 master keys from byte 11, 12 response-team keys from 101 and 12
// technician keys from 173. A code's text is the six bytes in reverse order followed by the family
// code, which the record does not hold.
void TLastaTest::keyPages() {
    TBytes record(kLastaRecordSize, 0);
    const std::uint8_t owner[6] = {0x11, 0x22, 0x33, 0x44, 0x55, 0x66};
    // Offset 11 + 6 * 14 = 95 is the last master key, ending at byte 100, right before the next
    // list. An error in the stride or the count would move it.
    std::copy(std::begin(owner), std::end(owner), record.begin() + 11 + 6 * 14);
    // A slot filled with 0xFF is an empty key, and its row shows no text.
    std::fill(record.begin() + 101, record.begin() + 107, std::uint8_t{0xFF});
    TLasta w(record);

    auto* master = w.Get<TKeyList>("vleMasterKeyList");
    auto* gz = w.Get<TKeyList>("vleGZKeyList");
    auto* electric = w.Get<TKeyList>("vleElectricKeyList");
    QCOMPARE(master->rowCount(), 15);
    QCOMPARE(gz->rowCount(), 12);
    QCOMPARE(electric->rowCount(), 12);
    QCOMPARE(master->item(0, 0)->text(), QStringLiteral("Ключ \"Хозяин\" №1"));
    QCOMPARE(master->item(14, 0)->text(), QStringLiteral("Ключ \"Хозяин\" №15"));
    QCOMPARE(gz->item(11, 0)->text(), QStringLiteral("Ключ \"ГЗ\" №12"));
    QCOMPARE(electric->item(0, 0)->text(), QStringLiteral("Ключ \"Монтер\" №1"));
    QCOMPARE(master->CodeText(14), QStringLiteral("66554433221101"));
    QCOMPARE(gz->CodeText(0), QString());

    // The timer runs while the technician page is open and stops on return to the device page.
    w.GoToPage(4);
    QVERIFY(w.host.timerEnabled);
    // Row 11 lies at 173 + 66. The text loses its final 77, the family code, and its other bytes
    // are stored last to first.
    electric->SetCodeText(11, QStringLiteral("0A0B0C0D0E0F77"));
    w.GoToPage(0);
    QVERIFY(!w.host.timerEnabled);
    const TBytes stored(w.host.record.begin() + 173 + 66, w.host.record.begin() + 173 + 72);
    QCOMPARE(stored, (TBytes{0x0F, 0x0E, 0x0D, 0x0C, 0x0B, 0x0A}));
}

void TLastaTest::keyListFiles() {
    TLasta w;
    QTemporaryDir dir;
    test::TDialogScript dialogs;
    test::TMessageCapture messages;
    auto* save = w.form->findChild<QAction*>(QStringLiteral("SaveKeyListInFile"));
    auto* load = w.form->findChild<QAction*>(QStringLiteral("LoadKeyListFromFile"));
    QVERIFY(save != nullptr && load != nullptr);
    // The file commands belong to the response-team and technician pages only.
    QCOMPARE(w.Pages()->widget(2)->contextMenuPolicy(), Qt::DefaultContextMenu);
    QCOMPARE(w.Pages()->widget(3)->contextMenuPolicy(), Qt::CustomContextMenu);
    QCOMPARE(w.Pages()->widget(4)->contextMenuPolicy(), Qt::CustomContextMenu);

    QFile file(dir.filePath("keys.kld"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // A key file has 16 slots of eight bytes: family code, six key bytes, then a zero. The
    // explicit length 8 is needed because the slots contain a zero byte, at which a plain C string
    // would end.
    QByteArray image(128, '\0');
    image.replace(0, 8, QByteArray("\x01\x66\x55\x44\x33\x22\x01\x00", 8));
    image.replace(8, 8, QByteArray("\x01\x66\x55\x44\x33\x22\x11\x00", 8)); // not a Dallas code
    // Offset 88 is slot 11, which fills the last of the 12 rows.
    image.replace(88, 8, QByteArray("\x01\x06\x05\x04\x03\x02\x01\x00", 8));
    image.replace(96, 8, QByteArray(8, '\x5A')); // slot 12: beyond the list
    file.write(image);
    file.close();

    w.GoToPage(3);
    // Arriving here has stored the device page and cleared the flag, so the flag seen after the
    // load must come from the load itself.
    QVERIFY(!w.form->PageChangedFlag());
    const TBytes before = w.host.record;
    dialogs.answers << file.fileName();
    load->trigger();
    auto* gz = w.Get<TKeyList>("vleGZKeyList");
    QCOMPARE(gz->CodeText(0), QStringLiteral("01223344556601"));
    QCOMPARE(gz->CodeText(1), QStringLiteral("11223344556601"));
    QCOMPARE(gz->CodeText(11), QStringLiteral("01020304050601"));
    // The load goes to the list of the open page; the technician list stays empty.
    QCOMPARE(w.Get<TKeyList>("vleElectricKeyList")->CodeText(0), QString());
    // Only the texts changed; the record takes them, without the family code, on leaving
    // (the row that is no Dallas code is emptied then, silently).
    QCOMPARE(w.host.record, before);
    QVERIFY(w.form->PageChangedFlag());
    w.GoToPage(0);
    // Only rows 0 and 11 change, at 101 and 101 + 66. Their six bytes have the same order as in
    // the file, without the leading family code and the closing zero. Row 1 leaves its record
    // bytes as they were.
    TBytes expected = before;
    const TBytes first{0x66, 0x55, 0x44, 0x33, 0x22, 0x01};
    const TBytes last{0x06, 0x05, 0x04, 0x03, 0x02, 0x01};
    std::copy(first.begin(), first.end(), expected.begin() + 101);
    std::copy(last.begin(), last.end(), expected.begin() + 101 + 66);
    QCOMPARE(w.host.record, expected);
    QCOMPARE(gz->CodeText(1), QString());
    QVERIFY(messages.messages.isEmpty());

    // Saving the technician list writes its texts with the family code; slots 12-15 zero.
    w.GoToPage(4);
    // Row 1 goes to offset 8 of the file with the text's bytes reversed, so the 77 comes first and
    // the closing zero last. Rows without a code are written as zeros.
    w.Get<TKeyList>("vleElectricKeyList")->SetCodeText(1, QStringLiteral("0A1B2C3D4E5F77"));
    dialogs.answers << dir.filePath("electric.kld");
    save->trigger();
    QCOMPARE(messages.Texts(), QStringList{"Список ключей успешно сохранен."});
    QFile saved(dir.filePath("electric.kld"));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QByteArray savedImage(128, '\0');
    savedImage.replace(8, 8, QByteArray("\x77\x5F\x4E\x3D\x2C\x1B\x0A\x00", 8));
    QCOMPARE(saved.readAll(), savedImage);
}

void TLastaTest::fitsSmallScreen() {
    TLasta w;
    for (int page = 0; page < w.Pages()->count(); ++page) {
        w.GoToPage(page);
        // The larger of the present frame and the minimum the layout asks for is taken in each
        // direction, so a page whose contents need more room than the window now has still fails.
        // Each page is opened in turn, since their needs differ.
        const QSize size = w.form->frameGeometry().size().expandedTo(w.form->minimumSizeHint());
        QVERIFY2(size.width() <= 1024 && size.height() <= 740,
                 qPrintable(QStringLiteral("%1x%2").arg(size.width()).arg(size.height())));
    }
}

// Supplies main() with a QApplication, which widgets require. The moc output is included below
// because the Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TLastaTest)
#include "tst_lasta.moc"
