// The eight-loop window's device, loop and zone pages in all four variants, driven
// through their widgets over a stand-in main window; checks end in record bytes,
// shown states and message texts.

#include "core/uDefaultRecords.h"
#include "core/uEightLoopLayout.h"
#include "editors/common/uCheckList.h"
#include "editors/common/uProgramFrame.h"
#include "editors/uProgramWindows.h"
#include "platform/widgets/uPageControl.h"
#include "uEightLoopDriver.h"
#include "uTestHost.h"
#include "uTestUtil.h"
#include "uUserActions.h"
#include "uWindowDriver.h"

#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace zorkan;
namespace el = zorkan::eightloop;

namespace {

using test::TBytes;

// Page indexes in tab order, used both to switch pages and to compare with currentIndex(). If a
// tab is moved, these constants have to move with it, or the tests will leave and check the wrong
// page.
enum { pgDevice, pgLoops, pgZones, pgRelays };

// Starts from an all-zero record, so a test names only the bytes it cares about as offset and
// value pairs. A zero record is itself a meaningful state here: zone mode, eight loops, guard
// loops with three states, and zones without loops.
TBytes Record(std::initializer_list<std::pair<int, std::uint8_t>> bytes) {
    return test::With(TBytes(kEightLoopRecordSize, 0), bytes);
}

using test::TEightLoop;

// The position in this list equals the value of bits 0-1 in byte 0 of the record: 0 is 8 loops, 1
// is 16, 2 is 24 and 3 is 32. The expected counts in deviceFlags_data rely on that order.
const char* const kCountButtons[] = {"rbDeviceType8", "rbDeviceType16", "rbDeviceType24",
                                     "rbDeviceType32"};
// The position equals the value of bits 4-5 in byte 0, so 0x10 is index 1 and 0x20 is index 2. The
// odd positions are the two Алеся modes, which enable the three monitoring-system boxes.
const char* const kModeButtons[] = {"rbDeviceModeByZone", "rbDeviceModeByZoneAlesya",
                                    "rbDeviceModeByConcentrator",
                                    "rbDeviceModeByConcentratorAlesya"};

// Index of the checked button among those the window has, -1 for none.
int CheckedOf(const TEightLoop& w, const char* const (&names)[4]) {
    // Has() is asked first because the Тимбра windows have only the first two buttons of each
    // list, and Checked() is meant for widgets that exist.
    for (int i = 0; i < 4; ++i)
        if (w.Has(names[i]) && w.Checked(names[i]))
            return i;
    // This is an expected outcome and not only a failure: a record with an unknown count or mode
    // leaves the whole group unselected, and the data rows ask for -1 then.
    return -1;
}

} // namespace

// Qt Test pairs each slot with the `_data` slot of the same name and runs it once per row; QFETCH
// finds a column by its name and type, so both must match addColumn. Each run builds its own
// window and record, so no state passes between rows. The usual path is to fill a record, open the
// window, act on widgets, leave the page so that it stores, then compare bytes.
class TestEightLoopDevice : public QObject {
    Q_OBJECT
private slots:
    // Each row names controls that must exist and controls that must not. A control missing from
    // both lists is not checked, so a new variant-specific control has to be added to each row it
    // concerns.
    void windowOfEachVariant_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("pages");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("present");
        QTest::addColumn<QStringList>("absent");
        // Shared by all four rows: appended to the present controls of the two Сорма variants and
        // to the absent controls of the two Тимбра variants.
        const QStringList sormaOnly{"rbDeviceType24",
                                    "rbDeviceType32",
                                    "rbDeviceModeByConcentrator",
                                    "rbDeviceModeByConcentratorAlesya",
                                    "chkTroubleSygnal",
                                    "chkResetButton2"};
        QTest::newRow("Тимбра") << int(ptTimbra) << "pgcTimbraProgramMode"
                                << "Режим программирования - Тимбра"
                                << QStringList{"chkSoundByAttention"}
                                << (QStringList{"chkRemoteGuard"} + sormaOnly);
        QTest::newRow("Тимбра (версия 2)")
            << int(ptTimbra2) << "pgcTimbraProgramMode"
            << "Режим программирования - Тимбра (версия 2)" << QStringList{"chkRemoteGuard"}
            << (QStringList{"chkSoundByAttention"} + sormaOnly);
        QTest::newRow("Сорма пульт")
            << int(ptSormaConsole) << "pgcSormaProgramMode"
            << "Режим программирования - Сорма (пульт)"
            << (QStringList{"chkSoundByAttention"} + sormaOnly) << QStringList{"chkRemoteGuard"};
        QTest::newRow("Сорма клавиатура")
            << int(ptSormaKeyboard) << "pgcSormaProgramMode"
            << "Режим программирования - Сорма (клавиатура)"
            << (QStringList{"chkSoundByAttention"} + sormaOnly) << QStringList{"chkRemoteGuard"};
    }
    // The window as each variant makes it: names, captions, its own controls only.
    void windowOfEachVariant() {
        QFETCH(int, code);
        QFETCH(QString, pages);
        QFETCH(QString, title);
        QFETCH(QStringList, present);
        QFETCH(QStringList, absent);
        // The contents do not matter here, since only the panel type code decides which controls
        // and captions the window gets.
        TEightLoop w(code, Record({}));
        QCOMPARE(w.Pages()->objectName(), pages);
        QVERIFY(QTest::qWaitForWindowActive(w.form.get()));
        QCOMPARE(w.form->windowTitle(), title);
        const QStringList captions{"Прибор", "Шлейфы", "Зоны"};
        for (int i = 0; i < captions.size(); ++i)
            QCOMPARE(w.Pages()->tabText(i), captions[i]);
        for (const QString& name : present)
            QVERIFY2(w.Has(qPrintable(name)), qPrintable(name));
        for (const QString& name : absent)
            QVERIFY2(!w.Has(qPrintable(name)), qPrintable(name));
    }

    // Byte 0 as the rows use it: bits 0-1 loop count, bit 2 the flag box, bits 4-5 mode, and on
    // the Сорма bit 7 for trouble. So 0x15 reads as count 1 (16 loops), flag on, mode 1 (Алеся by
    // zone), and is stored back unchanged.
    void deviceFlags_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("flags");
        QTest::addColumn<int>("count"); // checked loop-count button, -1 none
        QTest::addColumn<int>("mode");  // checked mode button, -1 none
        QTest::addColumn<bool>("flagBit2");
        QTest::addColumn<bool>("alesyaEnabled");
        QTest::addColumn<int>("stored"); // byte 0 after leaving the page untouched
        QTest::newRow("Тимбра 16, Алеся, buzzer")
            << int(ptTimbra) << 0x15 << 1 << 1 << true << true << 0x15;
        // Unknown mode and count select nothing; the store writes zone mode, eight loops.
        QTest::newRow("Тимбра mode 2, low 0Fh")
            << int(ptTimbra) << 0x2F << -1 << -1 << false << false << 0x00;
        // Low half 6 is count 2 plus the flag bit. The Тимбра has no button for count 2, so
        // neither count nor flag is shown, and the store falls back to eight loops without the
        // flag; bits 6-7 are dropped as well.
        QTest::newRow("Тимбра low 6") << int(ptTimbra) << 0xC6 << -1 << 0 << false << false << 0x00;
        // Bit 3 belongs to the sound page and survives; sixteen loops show on a disabled button.
        QTest::newRow("Тимбра2 bits 0, 2, 3")
            << int(ptTimbra2) << 0x0D << 1 << 0 << true << false << 0x0D;
        QTest::newRow("Сорма 16h") << int(ptSormaConsole) << 0x16 << 2 << 1 << true << true << 0x16;
        QTest::newRow("Сорма 26h")
            << int(ptSormaKeyboard) << 0x26 << 2 << 2 << true << false << 0x26;
        // 0xB3 is 0x80 for trouble, 0x30 for mode 3 and 3 for 32 loops. Bit 2 is clear, so the
        // sound box is unticked while the Алеся boxes are enabled.
        QTest::newRow("Сорма B3h")
            << int(ptSormaConsole) << 0xB3 << 3 << 3 << false << true << 0xB3;
        // Low values 12-15 hold bit 2 but show no buzzer and no count; with no count button
        // selected the Сорма stores 32 loops.
        QTest::newRow("Сорма low 0Ch")
            << int(ptSormaConsole) << 0x0C << -1 << 0 << false << false << 0x03;
        // Only the low half is replaced: 0xAF keeps 0x80 for trouble and 0x20 for mode 2, and its
        // low half 0Fh becomes 3, which gives 0xA3.
        QTest::newRow("Сорма low 0Fh, trouble")
            << int(ptSormaKeyboard) << 0xAF << -1 << 2 << false << false << 0xA3;
    }
    void deviceFlags() {
        QFETCH(int, code);
        QFETCH(int, flags);
        QFETCH(int, count);
        QFETCH(int, mode);
        QFETCH(bool, flagBit2);
        QFETCH(bool, alesyaEnabled);
        QFETCH(int, stored);
        // Valid monitoring-system values, so that the Алеся modes may be left.
        TEightLoop w(code, Record({{0, std::uint8_t(flags)}, {1, 0x07}, {2, 0xD5}, {3, 0x10}}));
        QCOMPARE(CheckedOf(w, kCountButtons), count);
        QCOMPARE(CheckedOf(w, kModeButtons), mode);
        // Bit 2 has a different box by variant: chkRemoteGuard on the second Тимбра,
        // chkSoundByAttention on the other three.
        QCOMPARE(w.Checked(code == ptTimbra2 ? "chkRemoteGuard" : "chkSoundByAttention"), flagBit2);
        for (const char* box : {"ebxGroupStartAddress", "ebxPointNumber", "ebxPointNumberAdd"})
            QCOMPARE(w.Enabled(box), alesyaEnabled);
        if (code == ptTimbra2)
            QVERIFY(!w.Enabled("rbDeviceType16"));
        // The boxes show decimal text derived from the record: 0xD5 is 213 and appears as 85,
        // which is 213 less 128, while 0x10 appears as 16.
        if (alesyaEnabled) {
            QCOMPARE(w.Text("ebxGroupStartAddress"), QString("07"));
            QCOMPARE(w.Text("ebxPointNumber"), QString("85"));
            QCOMPARE(w.Text("ebxPointNumberAdd"), QString("16"));
        }
        w.LeaveTo(pgLoops);
        QCOMPARE(int(w.Byte(0)), stored);
        // Leaving the page rewrites bytes 1-3 even when nobody touched it. An Алеся mode keeps the
        // three values; any other mode, an unknown one included, turns them into zeros.
        const TBytes alesya = alesyaEnabled ? TBytes{0x07, 0xD5, 0x10} : TBytes{0, 0, 0};
        QCOMPARE(w.Bytes(1, 3), alesya);
    }

    // Builds byte 0 from zero by clicks alone: mode 2 gives 0x20, 32 loops gives 3, sound gives 4
    // and trouble gives 0x80, together 0xA7. The non-zero bytes 1-3 are there to show that a mode
    // without Алеся clears them.
    void sormaStoresModeCountAndFlags() {
        TEightLoop w(ptSormaConsole, Record({{1, 5}, {2, 6}, {3, 7}}));
        w.Click("rbDeviceModeByConcentrator");
        QVERIFY(!w.Enabled("ebxPointNumber"));
        w.Click("rbDeviceType32");
        w.Click("chkSoundByAttention");
        w.Click("chkTroubleSygnal");
        w.LeaveTo(pgLoops);
        QCOMPARE(w.Bytes(0, 4), (TBytes{0xA7, 0, 0, 0}));
    }

    // Opens with bit 3 set, which the first Тимбра does not carry over, unlike the second one in
    // deviceFlags. The result 0x15 is 16 loops (1), buzzer (4) and Алеся mode (0x10). The numbers
    // 200 and 0 are stored as typed.
    void timbraStoresModeCountAndBuzzer() {
        TEightLoop w(ptTimbra, Record({{0, 0x08}}));
        w.Click("rbDeviceType16");
        w.Click("chkSoundByAttention");
        w.Click("rbDeviceModeByZoneAlesya");
        QVERIFY(w.Enabled("ebxGroupStartAddress"));
        w.Type("ebxGroupStartAddress", "3");
        w.Type("ebxPointNumber", "200");
        w.Type("ebxPointNumberAdd", "0");
        w.LeaveTo(pgZones);
        // One typed digit d is stored as d*16.
        QCOMPARE(w.Bytes(0, 4), (TBytes{0x15, 0x30, 200, 0}));
    }

    void alesyaChecks_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("mode");
        QTest::newRow("Тимбра") << int(ptTimbra) << "rbDeviceModeByZoneAlesya";
        QTest::newRow("Сорма") << int(ptSormaKeyboard) << "rbDeviceModeByConcentratorAlesya";
    }
    // Empty or out-of-range boxes refuse the page, focus the first offending box and store
    // nothing; 85 and 213 both end as 213, shown as 85.
    void alesyaChecks() {
        QFETCH(int, code);
        QFETCH(QString, mode);
        // Byte 1 holds a value of its own, so a refused page that had stored anything would show
        // up when the whole record is compared with this copy.
        const TBytes before = Record({{0, 0x00}, {1, 0x09}});
        TEightLoop w(code, before);
        test::TMessageCapture capture;
        w.Click(qPrintable(mode));
        // Two boxes are emptied on purpose: with one message and the focus on the first, the test
        // shows that checking stops at the first offending box.
        w.Type("ebxGroupStartAddress", "");
        w.Type("ebxPointNumber", "");
        w.GoToPage(pgLoops);
        QCOMPARE(w.Pages()->currentIndex(), int(pgDevice));
        QCOMPARE(capture.Texts(), QStringList{"Необходимо ввести все требуемые данные."});
        QCOMPARE(capture.messages[0].caption, QString("Внимание"));
        QCOMPARE(capture.messages[0].icon, TMsgIcon::Error);
        QCOMPARE(w.Focused(), w.Get<QWidget>("ebxGroupStartAddress"));
        QCOMPARE(w.host.record, before);

        w.Type("ebxGroupStartAddress", "04");
        w.Type("ebxPointNumber", "999");
        // Two boxes are now out of range, so it takes two attempts: the first is refused for 999,
        // and once that is 85 the second is refused for 256.
        w.Type("ebxPointNumberAdd", "256");
        w.GoToPage(pgLoops);
        w.Type("ebxPointNumber", "85");
        w.GoToPage(pgLoops);
        // The first message, about missing data, was checked above; mid(1) leaves the two range
        // messages.
        QCOMPARE(capture.Texts().mid(1),
                 (QStringList{"Необходимо ввести число в диапазоне 0...255.",
                              "Необходимо ввести число в диапазоне 0...255."}));
        QCOMPARE(w.Focused(), w.Get<QWidget>("ebxPointNumberAdd"));
        QCOMPARE(w.host.record, before);

        w.Type("ebxPointNumberAdd", "213");
        w.LeaveTo(pgLoops);
        QCOMPARE(w.Bytes(1, 3), (TBytes{0x04, 213, 213}));
        w.Reopen();
        QCOMPARE(w.Text("ebxPointNumber"), QString("85"));
        // Both stored bytes are 213, and reopening shows 85 in both boxes whichever of the two
        // numbers was typed.
        QCOMPARE(w.Text("ebxPointNumberAdd"), QString("85"));
        // Zone mode zeroes the three bytes whatever the boxes hold.
        w.Click(code == ptTimbra ? "rbDeviceModeByZone" : "rbDeviceModeByConcentrator");
        // An empty box refused the page in the Алеся mode. Here it must pass, because the boxes
        // are not checked once the mode does not use them; the final message count of three
        // confirms that nothing new was reported.
        w.Type("ebxPointNumber", "");
        w.LeaveTo(pgLoops);
        QCOMPARE(w.Bytes(1, 3), (TBytes{0, 0, 0}));
        QCOMPARE(capture.messages.size(), 3);
    }

    // The group start address shows the low half as decimal and stores typed digits as
    // hex halves; a box left as shown keeps its byte (0Ch would otherwise become 12h).
    void groupStartAddress() {
        // Byte 0Ch separates the two readings: shown as decimal it is "12", but the text "12"
        // typed by a user means 12h. Only a box nobody edited may give 0Ch back.
        TEightLoop w(ptTimbra, Record({{0, 0x10}, {1, 0x0C}}));
        QCOMPARE(w.Text("ebxGroupStartAddress"), QString("12"));
        w.LeaveTo(pgLoops);
        QCOMPARE(w.Byte(1), std::uint8_t(0x0C));
        w.LeaveTo(pgDevice);
        // First the same text that is already shown, then a different one. The final text "13" no
        // longer matches the shown value, so its digits are stored as the halves 1 and 3.
        w.Type("ebxGroupStartAddress", "12");
        w.Type("ebxGroupStartAddress", "13");
        w.LeaveTo(pgLoops);
        QCOMPARE(w.Byte(1), std::uint8_t(0x13));
        w.Reopen();
        // Only the low half of 0x13 is displayed, so the reopened page shows "03" and not "13".
        QCOMPARE(w.Text("ebxGroupStartAddress"), QString("03"));
    }

    // The kept byte of an untouched box is forgotten once byte 1 is written otherwise
    // (zone-mode store, clean-up, load) or the page is filled again: the box's text is
    // stored then, also in the saved file.
    void groupStartAddressForgotten_data() {
        // In each row the byte shown differs from the one stored. For example 0x15 is displayed as
        // "05"; if the kept byte were still remembered, 0x15 would come back, but the text gives
        // 0x05.
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("shown"); // byte 1 of the record the window opens with
        QTest::addColumn<QString>("between");
        QTest::addColumn<int>("stored");
        QTest::newRow("Тимбра zone mode left") << int(ptTimbra) << 0x15 << "zone mode" << 0x05;
        QTest::newRow("пульт clean-up") << int(ptSormaConsole) << 0x17 << "clean-up" << 0x07;
        QTest::newRow("Тимбра load") << int(ptTimbra) << 0x16 << "load" << 0x06;
        // Low half 12 shows "12", which is stored as 12h.
        QTest::newRow("клавиатура load") << int(ptSormaKeyboard) << 0x1C << "load" << 0x12;
    }
    void groupStartAddressForgotten() {
        QFETCH(int, code);
        QFETCH(int, shown);
        QFETCH(QString, between);
        QFETCH(int, stored);
        // Mode 1 in byte 0 enables the boxes from the start. Bytes 2 and 3 hold 5 and 6 so that
        // the final comparison also covers the two other boxes, whose texts must survive the step
        // in between.
        TEightLoop w(code, Record({{0, 0x10}, {1, std::uint8_t(shown)}, {2, 0x05}, {3, 0x06}}));
        // Repeats the display rule for the expected text: 0x17 & 0x0F is 7, padded to "07", and
        // 0x1C gives 12, which needs no padding.
        const QString text = QString::number(shown & 0x0F).rightJustified(2, QLatin1Char('0'));
        QCOMPARE(w.Text("ebxGroupStartAddress"), text);
        QTemporaryDir folder;
        const QString loaded = folder.filePath("zone.dat");
        const QString saved = folder.filePath("saved.dat");
        test::TDialogScript dialogs;
        test::TMessageCapture messages;
        if (between == "zone mode") {
            w.Click("rbDeviceModeByZone");
            w.LeaveTo(pgLoops);
            QCOMPARE(w.Bytes(0, 4), (TBytes{0, 0, 0, 0}));
            w.LeaveTo(pgDevice);
        } else if (between == "clean-up") {
            w.CleanUp();
        } else {
            // A zone-mode file whose byte 1 is 0.
            QFile file(loaded);
            QVERIFY(file.open(QIODevice::WriteOnly));
            // A configuration file is one byte with the panel type code followed by the whole
            // record. The leading byte matches the window's own variant.
            file.write(QByteArray(1, char(code)) + QByteArray(kEightLoopRecordSize, '\0'));
            file.close();
            // The file name is queued before the click, because the click is what asks for it.
            dialogs.answers << loaded;
            w.Click("btnLoadConfig");
        }
        // All three ways in meet here in the same state: byte 1 is zero, the box is disabled, and
        // its old text is still in place. The rest of the test is therefore common to all rows.
        QCOMPARE(w.Byte(1), std::uint8_t(0));
        QVERIFY(!w.Enabled("ebxGroupStartAddress"));
        // The box still holds the text it was shown with.
        QCOMPARE(w.Text("ebxGroupStartAddress"), text);
        w.Click("rbDeviceModeByZoneAlesya");
        dialogs.answers << saved;
        // Saves without leaving the device page first, so the save itself has to bring the page's
        // values into the record before the file is written.
        w.Click("btnSaveConfig");
        // Capture began before the step in between, so a single message also means that leaving,
        // cleaning up or loading reported nothing.
        QCOMPARE(messages.Texts(), QStringList{"Конфигурация прибора успешно сохранена."});
        const TBytes head{0x10, std::uint8_t(stored), 0x05, 0x06};
        QCOMPARE(w.Bytes(0, 4), head);
        QFile file(saved);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray written = file.readAll();
        QCOMPARE(written.size(), 1 + int(kEightLoopRecordSize));
        // Skips the type code byte, so bytes 1-4 of the file are compared with bytes 0-3 of the
        // record.
        QCOMPARE(TBytes(written.begin() + 1, written.begin() + 5), head);
    }

    // Two storage forms are covered. Тимбра and the Сорма console hold four digits as halves of
    // bytes 847-848, so "1234" is 12h 34h. The Сорма keyboard holds one digit character per byte,
    // up to seven.
    void accessCode_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<TBytes>("before"); // bytes 847-853
        QTest::addColumn<QString>("shown");
        // A separate mark is needed because an empty string is a real input here: it clears the
        // box.
        QTest::addColumn<QString>("typed"); // "-" types nothing
        QTest::addColumn<QString>("shownAfter");
        QTest::addColumn<TBytes>("after");
        const TBytes carried{0x12, 0x34, 1, 2, 3, 4, 5};
        // Fewer than four digits are filled with zeros on the left, so "12" becomes "0012" and is
        // stored as 00h 12h. Bytes 849-853 are not part of the Тимбра code and keep 1 to 5.
        QTest::newRow("Тимбра two digits") << int(ptTimbra) << carried << "1234"
                                           << "12"
                                           << "0012" << TBytes{0, 0x12, 1, 2, 3, 4, 5};
        QTest::newRow("пульт zeroes 849-853") << int(ptSormaConsole) << carried << "1234"
                                              << "-"
                                              << "1234" << TBytes{0x12, 0x34, 0, 0, 0, 0, 0};
        // Halves that are no decimal digits cannot be typed back: the bytes stay.
        QTest::newRow("Тимбра hex halves kept")
            << int(ptTimbra) << TBytes{0x1A, 0x34, 0, 0, 0, 0, 0} << "1A34"
            << "-"
            << "1A34" << TBytes{0x1A, 0x34, 0, 0, 0, 0, 0};
        QTest::newRow("клавиатура four digits") << int(ptSormaKeyboard) << TBytes(7, 0) << ""
                                                << "1234"
                                                << "1234" << TBytes{'1', '2', '3', '4', 0, 0, 0};
        QTest::newRow("клавиатура emptied")
            << int(ptSormaKeyboard) << TBytes{'9', '8', '7', '6', '5', '4', '3'} << "9876543"
            << ""
            << "" << TBytes(7, 0);
        // Only digit characters are the code: the store packs them and zeroes the rest.
        QTest::newRow("клавиатура non-digit bytes")
            << int(ptSormaKeyboard) << TBytes{'1', 0, '2', 0x41, '3', 0x05, 0} << "123"
            << "-"
            << "123" << TBytes{'1', '2', '3', 0, 0, 0, 0};
    }
    void accessCode() {
        QFETCH(int, code);
        QFETCH(TBytes, before);
        QFETCH(QString, shown);
        QFETCH(QString, typed);
        QFETCH(QString, shownAfter);
        QFETCH(TBytes, after);
        TBytes record(kEightLoopRecordSize, 0);
        std::copy(before.begin(), before.end(), record.begin() + el::kAccessCode);
        TEightLoop w(code, record);
        QCOMPARE(w.Text("nebxAccessCode"), shown);
        if (typed != "-")
            w.Type("nebxAccessCode", qPrintable(typed));
        w.LeaveTo(pgLoops);
        QCOMPARE(w.Bytes(el::kAccessCode, 7), after);
        // Checked in the same window before reopening: leaving the page also refreshes the box,
        // which is how "12" turns into "0012" on screen.
        QCOMPARE(w.Text("nebxAccessCode"), shownAfter);
        w.Reopen();
        QCOMPARE(w.Text("nebxAccessCode"), shownAfter);
    }

    // Clean-up sets the code to 1234 in packed form on the Тимбра and the Сорма console without
    // touching bytes 849-853, while the Сорма keyboard gets an empty code, all seven bytes zero.
    void deviceCleanUp_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<TBytes>("code847"); // bytes 847-853 after the clean-up
        QTest::newRow("Тимбра") << int(ptTimbra) << TBytes{0x12, 0x34, 9, 9, 9, 9, 9};
        QTest::newRow("пульт") << int(ptSormaConsole) << TBytes{0x12, 0x34, 9, 9, 9, 9, 9};
        QTest::newRow("клавиатура") << int(ptSormaKeyboard) << TBytes(7, 0);
    }
    void deviceCleanUp() {
        QFETCH(int, code);
        QFETCH(TBytes, code847);
        // The filler 9 marks each byte that clean-up must leave alone. Byte 0 is then set to 0x15,
        // so that count, mode and flag all start away from their cleared state.
        TBytes record(kEightLoopRecordSize, 9);
        record[0] = 0x15;
        TEightLoop w(code, record);
        w.CleanUp();
        QCOMPARE(w.Bytes(0, 4), (TBytes{0, 0, 0, 0}));
        QCOMPARE(w.Bytes(el::kAccessCode, 7), code847);
        QCOMPARE(w.Byte(4), std::uint8_t(9));
        QVERIFY(w.Checked("rbDeviceModeByZone") && w.Checked("rbDeviceType8"));
        QVERIFY(!w.Checked("chkSoundByAttention") && !w.Enabled("ebxPointNumber"));
        QCOMPARE(w.Text("nebxAccessCode"), code == ptSormaKeyboard ? QString() : QString("1234"));
    }

    // Only digits reach the access code and the monitoring-system boxes, up to each box's
    // length.
    void digitFilters_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("box");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("shown");
        QTest::newRow("Тимбра code") << int(ptTimbra) << "nebxAccessCode"
                                     << "1a-2 B34"
                                     << "1234";
        // The digits of the input are 987654321; the letter and the dot do not count towards the
        // length, and the box stops at seven digits.
        QTest::newRow("клавиатура code") << int(ptSormaKeyboard) << "nebxAccessCode"
                                         << "9x8765.4321"
                                         << "9876543";
        // Letters are refused although the address is stored as hex halves: of "a0f9" only 0 and 9
        // arrive.
        QTest::newRow("group start") << int(ptTimbra2) << "ebxGroupStartAddress"
                                     << "a0f9"
                                     << "09";
        QTest::newRow("direction") << int(ptSormaConsole) << "ebxPointNumber"
                                   << "2e5+5"
                                   << "255";
        QTest::newRow("direction add") << int(ptTimbra) << "ebxPointNumberAdd"
                                       << "-1,7/7"
                                       << "177";
    }
    void digitFilters() {
        QFETCH(int, code);
        QFETCH(QString, box);
        QFETCH(QString, typed);
        QFETCH(QString, shown);
        // An Алеся mode is required, since otherwise the three monitoring-system boxes are
        // disabled and would take no typing.
        TEightLoop w(code, Record({{0, 0x10}}));
        w.Type(qPrintable(box), qPrintable(typed));
        QCOMPARE(w.Text(qPrintable(box)), shown);
    }

    // What a click on each loop type enables, from a loop that had everything on.
    void loopTypeEnabling_data() {
        QTest::addColumn<QString>("type");
        QTest::addColumn<int>("from"); // byte 0 of the loop before the click
        // Enabled, in the order of `controls` below.
        QTest::addColumn<QString>("enabled");
        QTest::addColumn<bool>("verificationTicked");
        // From a smoke loop with verification, so that "unticked, off" shows.
        QTest::newRow("Охранный") << "rbGuardLoopType" << 0x15 << "1111101100" << false;
        QTest::newRow("24-х часовой") << "rbDutyLoopType" << 0x15 << "1110001100" << false;
        QTest::newRow("Тревожный") << "rbAlertLoopType" << 0x15 << "1110001100" << false;
        // Fire and smoke start from a guard loop with three states, so the change to four states
        // must come from the click itself.
        QTest::newRow("Пожарный") << "rbFireXXLoopType" << 0x00 << "1110001111" << false;
        QTest::newRow("Дымовой") << "rbSmokeDblWirLoopType" << 0x00 << "0110011111" << true;
        QTest::newRow("Отключен") << "rbDisabledLoopType" << 0x15 << "0000000000" << false;
    }
    void loopTypeEnabling() {
        QFETCH(QString, type);
        QFETCH(int, from);
        QFETCH(QString, enabled);
        QFETCH(bool, verificationTicked);
        // Index 2 is a loop in the middle. On the first or last loop one of the link boxes would
        // be disabled whatever the type, and the expected strings would not hold.
        const std::size_t at = el::LoopOffset(2);
        TEightLoop w(ptTimbra, Record({{int(at), std::uint8_t(from)}}));
        w.GoToPage(pgLoops);
        w.SelectRow("lbxLoopList", 2);
        w.Click(qPrintable(type));
        // The order is tied to the digit strings in the data rows. For "0110011111" it reads: no
        // three states, four and five allowed, no delays, then verification, both reaction times
        // and both links.
        const char* const controls[] = {
            "rb3StateLoop",    "rb4StateLoop",         "rb5StateLoop",     "chkDelay1",
            "chkDelay2",       "chkAlertVerification", "rbLoopReaction50", "rbLoopReaction750",
            "chkLoopLinkNext", "chkLoopLinkPrev"};
        // Collecting all ten states into one string makes a failed comparison show each wrong
        // control at once.
        QString now;
        for (const char* name : controls)
            now += w.Enabled(name) ? QLatin1Char('1') : QLatin1Char('0');
        QCOMPARE(now, enabled);
        // Fire and smoke select four states; the others keep the smoke loop's four.
        QVERIFY(w.Checked("rb4StateLoop"));
        QCOMPARE(w.Checked("chkAlertVerification"), verificationTicked);
    }

    // Byte 0 holds the type in its low half, the state count in bits 4-5, and the links to the
    // next and previous loop in bits 6 and 7. In the first row type 4 is stored as 7 with the
    // state bits kept, 0x14 to 0x17, and byte 1 loses its delay bits 2-3, 0x0E to 0x02.
    void loopShowAndStore_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("loop");
        QTest::addColumn<int>("b0");
        QTest::addColumn<int>("b1");
        QTest::addColumn<QString>("type");
        QTest::addColumn<QString>("states");
        QTest::addColumn<bool>("typeEnabled");
        QTest::addColumn<int>("stored0");
        QTest::addColumn<int>("stored1");
        // Delay bits show for every type but are stored for guard loops only.
        QTest::newRow("type 4 is switched off")
            << int(ptTimbra) << 0 << 0x14 << 0x0E << "rbDisabledLoopType"
            << "rb4StateLoop" << true << 0x17 << 0x02;
        QTest::newRow("type 15 is switched off")
            << int(ptTimbra) << 2 << 0x2F << 0x01 << "rbDisabledLoopType"
            << "rb5StateLoop" << true << 0x27 << 0x01;
        // State bits 3 are shown as four states and stored as 1, hence 0x30 to 0x10. A guard loop
        // keeps both delay bits but drops bit 7 of byte 1, so 0x8F becomes 0x0F.
        QTest::newRow("guard delays") << int(ptTimbra) << 3 << 0x30 << 0x8F << "rbGuardLoopType"
                                      << "rb4StateLoop" << true << 0x10 << 0x0F;
        // Smoke without bit 4 shows five states whatever bit 5 holds.
        QTest::newRow("smoke five states")
            << int(ptTimbra) << 1 << 0x05 << 0x80 << "rbSmokeDblWirLoopType"
            << "rb5StateLoop" << true << 0x25 << 0x80;
        // On the Тимбра the smoke button is disabled for this loop, yet a record that already
        // holds smoke is shown and stored without loss. The Сорма row that follows has the same
        // bytes with the button enabled.
        QTest::newRow("Тимбра smoke on loop 9")
            << int(ptTimbra) << 8 << 0x15 << 0x03 << "rbSmokeDblWirLoopType"
            << "rb4StateLoop" << false << 0x15 << 0x03;
        QTest::newRow("Сорма smoke on loop 9")
            << int(ptSormaConsole) << 8 << 0x15 << 0x00 << "rbSmokeDblWirLoopType"
            << "rb4StateLoop" << true << 0x15 << 0x00;
        // Link bits are kept on the last and first loops although the boxes are disabled.
        QTest::newRow("Тимбра fire loop 16 +1")
            << int(ptTimbra) << 15 << 0x53 << 0x00 << "rbFireXXLoopType"
            << "rb4StateLoop" << true << 0x53 << 0x00;
        QTest::newRow("Тимбра2 smoke loop 8 +1")
            << int(ptTimbra2) << 7 << 0x55 << 0x00 << "rbSmokeDblWirLoopType"
            << "rb4StateLoop" << true << 0x55 << 0x00;
        QTest::newRow("Сорма fire loop 32 +1")
            << int(ptSormaKeyboard) << 31 << 0x43 << 0x02 << "rbFireXXLoopType"
            << "rb3StateLoop" << true << 0x43 << 0x02;
        QTest::newRow("fire loop 1 -1") << int(ptTimbra) << 0 << 0x83 << 0x01 << "rbFireXXLoopType"
                                        << "rb3StateLoop" << true << 0x83 << 0x01;
        // Link bits of other types are dropped.
        QTest::newRow("alarm button links dropped")
            << int(ptSormaConsole) << 4 << 0xC2 << 0x00 << "rbAlertLoopType"
            << "rb3StateLoop" << true << 0x02 << 0x00;
    }
    void loopShowAndStore() {
        QFETCH(int, code);
        QFETCH(int, loop);
        QFETCH(int, b0);
        QFETCH(int, b1);
        QFETCH(QString, type);
        QFETCH(QString, states);
        QFETCH(bool, typeEnabled);
        QFETCH(int, stored0);
        QFETCH(int, stored1);
        const std::size_t at = el::LoopOffset(loop);
        TEightLoop w(code, Record({{int(at), std::uint8_t(b0)}, {int(at) + 1, std::uint8_t(b1)}}));
        w.GoToPage(pgLoops);
        w.SelectRow("lbxLoopList", loop);
        QCOMPARE(w.Title("gbxLoopParameters"),
                 QStringLiteral(" Параметры шлейфа № %1 ").arg(loop + 1));
        QVERIFY(w.Checked(qPrintable(type)));
        QCOMPARE(w.Enabled(qPrintable(type)), typeEnabled);
        QVERIFY(w.Checked(qPrintable(states)));
        // Types 3 (fire) and 5 (smoke) are the ones with links. For them the next link is off on
        // the variant's last loop and the previous link on its first; the last index is 7 on the
        // second Тимбра and 31 on the Сорма.
        const bool fireOrSmoke = (b0 & 0x0F) == 3 || (b0 & 0x0F) == 5;
        if (fireOrSmoke) {
            const bool last = loop == el::VariantInfo(*el::VariantOfPanelType(code)).loops - 1;
            QCOMPARE(w.Enabled("chkLoopLinkNext"), !last);
            QCOMPARE(w.Enabled("chkLoopLinkPrev"), loop != 0);
        }
        // The tick follows bit 6 for all types, even where the store will drop it: 0xC2 shows a
        // ticked box but ends as 0x02.
        QCOMPARE(w.Checked("chkLoopLinkNext"), bool(b0 & 0x40));
        w.LeaveTo(pgZones);
        QCOMPARE(w.Bytes(at, 2), (TBytes{std::uint8_t(stored0), std::uint8_t(stored1)}));
    }

    void loopCouplings_data() {
        QTest::addColumn<int>("code");
        QTest::newRow("Тимбра") << int(ptTimbra);
        QTest::newRow("Сорма") << int(ptSormaConsole);
    }
    void loopCouplings() {
        QFETCH(int, code);
        TEightLoop w(code, Record({}));
        w.GoToPage(pgLoops);
        w.SelectRow("lbxLoopList", 2);
        // A guard loop: delays on, links and verification off.
        QVERIFY(w.Enabled("chkDelay1") && !w.Enabled("chkLoopLinkNext") &&
                !w.Enabled("chkAlertVerification"));
        w.Click("rbSmokeDblWirLoopType");
        QVERIFY(w.Checked("rb4StateLoop") && !w.Enabled("rb3StateLoop"));
        QVERIFY(w.Checked("chkAlertVerification") && w.Enabled("chkAlertVerification"));
        QVERIFY(!w.Enabled("chkDelay1") && w.Enabled("chkLoopLinkNext"));
        // The two links exclude each other and the latest tick wins, so the test ticks next,
        // previous and next again to see each one clear the other.
        w.Click("chkLoopLinkNext");
        w.Click("chkLoopLinkPrev");
        QVERIFY(w.Checked("chkLoopLinkPrev") && !w.Checked("chkLoopLinkNext"));
        w.Click("chkLoopLinkNext");
        QVERIFY(!w.Checked("chkLoopLinkPrev") && w.Checked("chkLoopLinkNext"));
        w.Click("rb5StateLoop");
        QVERIFY(!w.Checked("chkAlertVerification"));
        // The console panel leaves the box enabled, but a tick does not stay with five states.
        QCOMPARE(w.Enabled("chkAlertVerification"), code != ptTimbra);
        if (code != ptTimbra) {
            w.Click("chkAlertVerification");
            QVERIFY(!w.Checked("chkAlertVerification"));
        }
        w.Click("rb4StateLoop");
        // Going back to four states makes verification available again but does not restore the
        // tick that five states removed. The stored byte below depends on this.
        QVERIFY(w.Enabled("chkAlertVerification") && !w.Checked("chkAlertVerification"));
        w.SelectRow("lbxLoopList", 3);
        // Selecting another row is what stores the edited loop. 0x55 is smoke (5), four states
        // (0x10) and the next link (0x40); in byte 1, 0x80 stands for verification switched off.
        QCOMPARE(w.Bytes(el::LoopOffset(2), 2), (TBytes{0x55, 0x80}));
        // From here on loop index 3 is being edited: switching it off disables its controls, and
        // choosing guard must enable them again.
        w.Click("rbDisabledLoopType");
        for (const char* name : {"rb3StateLoop", "rb4StateLoop", "rb5StateLoop", "rbLoopReaction50",
                                 "chkLoopLinkNext", "chkDelay1"})
            QVERIFY2(!w.Enabled(name), name);
        w.Click("rbGuardLoopType");
        QVERIFY(w.Enabled("rb3StateLoop") && w.Enabled("chkDelay2"));
    }

    // Clean-up on the loop page resets all 32 loop records, also those never shown.
    void loopCleanUp() {
        TBytes record(kEightLoopRecordSize, 0x33);
        TEightLoop w(ptTimbra2, record);
        w.GoToPage(pgLoops);
        w.SelectRow("lbxLoopList", 5);
        w.CleanUp();
        QCOMPARE(w.Get<QListWidget>("lbxLoopList")->currentRow(), 0);
        // 64 bytes are 32 loops of two bytes, although this variant has only eight loops. The
        // first zone byte checked next shows that the reset ends there.
        QCOMPARE(w.Bytes(el::kLoops, 64), TBytes(64, 0));
        QCOMPARE(w.Byte(el::kZones), std::uint8_t(0x33));
        // The page is refilled after the reset, and an all-zero loop reads as guard, three states
        // and the 50 reaction.
        QVERIFY(w.Checked("rbGuardLoopType") && w.Checked("rb3StateLoop") &&
                w.Checked("rbLoopReaction50"));
    }

    void zoneStore_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("zone");
        QTest::addColumn<int>("lines");
        QTest::addColumn<QString>("title");
        QTest::addColumn<TBytes>("before"); // stray bits where the page shows nothing
        QTest::addColumn<TBytes>("stored");
        QTest::newRow("Тимбра") << int(ptTimbra) << 7 << 16 << " Параметры зоны охраны № 7 "
                                << TBytes{0xFC, 0, 0, 0xFF, 0xFF} << TBytes{0x01, 0x01, 0x80, 0, 0};
        QTest::newRow("Тимбра2") << int(ptTimbra2) << 0 << 8 << " Параметры зоны охраны № 1 "
                                 << TBytes{0xFC, 0, 0xFF, 0xFF, 0xFF}
                                 << TBytes{0x01, 0x81, 0, 0, 0};
        QTest::newRow("Сорма") << int(ptSormaKeyboard) << 15 << 32 << " Параметры зоны охраны № 15 "
                               << TBytes{0xFC, 0, 0, 0, 0} << TBytes{0x03, 0x01, 0, 0, 0x80};
    }
    // Ticking the first and last loop line and the disarm buttons of a zone whose record
    // holds stray bits: only what the page shows is stored.
    void zoneStore() {
        QFETCH(int, code);
        QFETCH(int, zone);
        QFETCH(int, lines);
        QFETCH(QString, title);
        QFETCH(TBytes, before);
        QFETCH(TBytes, stored);
        const int at = int(el::ZoneOffset(zone));
        TBytes record(kEightLoopRecordSize, 0);
        std::copy(before.begin(), before.end(), record.begin() + at);
        TEightLoop w(code, record);
        w.GoToPage(pgZones);
        w.SelectRow("lbxZoneList", zone);
        QCOMPARE(w.Title("gbxZoneParameters"), title);
        auto* loops = w.Get<TCheckListBox>("clbxLoopListInZone");
        QCOMPARE(loops->count(), lines);
        QCOMPARE(loops->item(lines - 1)->text(), QStringLiteral("Шлейф № %1").arg(lines));
        QVERIFY(!w.Checked("chkResetButton1"));
        // Toggling works as ticking only because the rows leave the bits of the first and last
        // line clear; the stray bits lie in button bits 2-7 and in loops the variant does not
        // have.
        w.ToggleLine("clbxLoopListInZone", 0);
        w.ToggleLine("clbxLoopListInZone", lines - 1);
        w.Click("chkResetButton1");
        if (code == ptSormaKeyboard)
            w.Click("chkResetButton2");
        w.LeaveTo(pgRelays);
        QCOMPARE(w.Bytes(std::size_t(at), 5), stored);
    }

    void zoneListAndCleanUp() {
        // With each bit set, whatever clean-up clears or spares is visible at once.
        TEightLoop w(ptSormaConsole, test::With(TBytes(kEightLoopRecordSize, 0xFF), {}));
        w.GoToPage(pgZones);
        auto* zones = w.Get<QListWidget>("lbxZoneList");
        QCOMPARE(zones->count(), 16);
        QCOMPARE(zones->item(15)->text(), QString("Зона охраны № 15"));
        QCOMPARE(w.Get<QCheckBox>("chkResetButton1")->text(), QString("Кнопка снятия №1"));
        w.SelectRow("lbxZoneList", 3);
        w.CleanUp();
        QCOMPARE(zones->currentRow(), 0);
        // 16 zones of five bytes make 80. The first relay byte after them must keep its 0xFF, so
        // clean-up stays within the page's own data.
        QCOMPARE(w.Bytes(el::kZones, 80), TBytes(80, 0));
        QCOMPARE(w.Byte(el::kRelays), std::uint8_t(0xFF));
        QVERIFY(!w.Get<TCheckListBox>("clbxLoopListInZone")->IsChecked(31));
    }
};

// Supplies main(), which creates the application object and runs the slots. The .moc include below
// has to stay, since a Q_OBJECT class defined in a .cpp file gets its meta-object code that way.
QTEST_MAIN(TestEightLoopDevice)
#include "tst_eightloop_device.moc"
