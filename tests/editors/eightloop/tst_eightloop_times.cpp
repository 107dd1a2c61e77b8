// The time page of the eight-loop windows: boxes with spinners, the checks made when
// the page is left (message and focus), and the twelve stored bytes per variant.

#include "core/uEightLoopLayout.h"
#include "editors/common/uUpDown.h"
#include "uEightLoopDriver.h"
#include "uTestUtil.h"

#include <QLabel>
#include <QPushButton>
#include <QToolButton>

using namespace zorkan;
using namespace zorkan::test;
namespace el = zorkan::eightloop;

namespace {

// Tab indexes in the page control. showAndStore checks pgTimes against the tab's caption;
// pgKeyZones only serves as somewhere to go when the time page has to be left.
enum { pgTimes = 5, pgKeyZones = 6 };

// Offset of the first time byte, held as int so that box indexes can be added to it; the sum is
// cast back to size_t where it indexes the record.
constexpr int kTimes = static_cast<int>(el::kTimeSettings);

// Boxes and spinners in byte order 227-238; bytes 229 and 235 only in the Сорма.
const char* const kBoxes[] = {"ebxBeeperSoundLength",   "ebxAlarm1SoundLength",
                              "ebxAlarm2SoundLength",   "ebxExit1Delay",
                              "ebxEntrance1Delay",      "ebxExit2Delay",
                              "ebxEntrance2Delay",      "ebxConfirmationTime1",
                              "ebxConfirmationTime2",   "ebxConfirmationTimeSmokeSensor",
                              "ebxDelayFireAutomatics", "ebxActivationFireAutomatics"};
// Pairs with kBoxes by index, not by the number in the name: box 3, ebxExit1Delay, has udUpDown07,
// and udUpDown06 belongs to box 11, ebxActivationFireAutomatics.
const char* const kSpinners[] = {"udUpDown01", "udUpDown02", "udUpDown03", "udUpDown07",
                                 "udUpDown08", "udUpDown09", "udUpDown10", "udUpDown11",
                                 "udUpDown12", "udUpDown04", "udUpDown05", "udUpDown06"};
// Indexes into kBoxes: 2 is ebxAlarm2SoundLength, byte 227 + 2 = 229, and 8 is
// ebxConfirmationTime2, byte 235. Reordering kBoxes means changing both.
constexpr int kSiren2Box = 2;
constexpr int kButton2Box = 8;

bool SormaOnly(int box) {
    return box == kSiren2Box || box == kButton2Box;
}

const QString kRangeMessage = QStringLiteral("Необходимо ввести число в диапазоне 0...255.");

// A record whose twelve time bytes are 10, 20, ... 120 and byte 238 is 255.
TBytes TimesRecord(int code) {
    TBytes record = NewEightLoopRecord(code, {});
    // Twelve different values, so that a box reading or writing its neighbour's byte shows up in
    // the comparisons.
    for (int i = 0; i < 12; ++i)
        record[static_cast<std::size_t>(kTimes + i)] = std::uint8_t(10 * (i + 1));
    // Replaces the 120 just written, so the last box starts at the upper limit, where
    // spinnerAndKeyFilter tries to step further up.
    record[static_cast<std::size_t>(kTimes + 11)] = 255;
    return record;
}

void AddVariants() {
    QTest::addColumn<int>("code");
    QTest::newRow("Тимбра") << int(ptTimbra);
    QTest::newRow("Тимбра (версия 2)") << int(ptTimbra2);
    QTest::newRow("Сорма пульт") << int(ptSormaConsole);
    QTest::newRow("Сорма клавиатура") << int(ptSormaKeyboard);
}

} // namespace

// Each test opens the time page over a record from TimesRecord, types or clicks, and then compares
// the host's record, which takes the values when the page is left or cleaned up.
class TestEightLoopTimes : public QObject {
    Q_OBJECT
private slots:
    void showAndStore_data() { AddVariants(); }
    // Every box shows its byte; leaving stores them, and the two bytes the Тимбра windows
    // have no box for are written 0.
    void showAndStore() {
        QFETCH(int, code);
        const bool sorma = el::IsSorma(*el::VariantOfPanelType(code));
        const TBytes record = TimesRecord(code);
        TEightLoop w(code, record);
        QCOMPARE(w.Pages()->tabText(pgTimes), QString("Временные параметры"));
        w.LeaveTo(pgTimes);
        // Presence is compared both ways, so a Сорма box turning up in a Тимбра window fails just
        // as a missing one does.
        for (int i = 0; i < 12; ++i) {
            QCOMPARE(w.Has(kBoxes[i]), sorma || !SormaOnly(i));
            QCOMPARE(w.Has(kSpinners[i]), sorma || !SormaOnly(i));
            if (w.Has(kBoxes[i]))
                QCOMPARE(w.Text(kBoxes[i]), QString::number(record[std::size_t(kTimes + i)]));
        }
        QCOMPARE(w.LabelText("lblConfirmationTime1"),
                 sorma ? QString("Время подтверждения снятия - Кнопка снятия №1  (0-255 сек.)")
                       : QString("Время подтверждения снятия - Кнопка снятия  (0-255 сек.)"));
        if (sorma)
            QCOMPARE(w.LabelText("lblAlarm2SoundLength"), QString("Сирена №2  (0-255 мин.)"));

        w.Type("ebxExit1Delay", "7");
        w.LeaveTo(pgKeyZones);
        // Starting from a full copy makes the comparison cover the whole record: byte kTimes + 3
        // goes from 40 to 7, in the Тимбра bytes kTimes + 2 and kTimes + 8 go from 30 and 90 to 0,
        // and nothing else may differ.
        TBytes expected = record;
        expected[std::size_t(kTimes + 3)] = 7;
        if (!sorma) {
            expected[std::size_t(kTimes + 2)] = 0;
            expected[std::size_t(kTimes + 8)] = 0;
        }
        QCOMPARE(w.host.record, expected);
    }

    void refusedBoxes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QStringList>("texts"); // box=text pairs typed in order
        QTest::addColumn<QString>("focused");
        QTest::newRow("empty first box")
            << int(ptTimbra) << QStringList{"ebxBeeperSoundLength="} << "ebxBeeperSoundLength";
        QTest::newRow("300 in the last box")
            << int(ptTimbra2) << QStringList{"ebxActivationFireAutomatics=300"}
            << "ebxActivationFireAutomatics";
        // The first number past the limit.
        QTest::newRow("256") << int(ptTimbra) << QStringList{"ebxConfirmationTime1=256"}
                             << "ebxConfirmationTime1";
        // Empty boxes are looked for before large numbers: box 10 is empty and gets the focus,
        // although box 0 with 999 comes earlier.
        QTest::newRow("an empty box before a large one")
            << int(ptTimbra) << QStringList{"ebxBeeperSoundLength=999", "ebxDelayFireAutomatics="}
            << "ebxDelayFireAutomatics";
        // Box 6 is typed before box 3, yet box 3 gets the focus: byte order decides, not the order
        // of typing.
        QTest::newRow("first large box in byte order")
            << int(ptTimbra) << QStringList{"ebxEntrance2Delay=400", "ebxExit1Delay=500"}
            << "ebxExit1Delay";
        QTest::newRow("Сорма siren 2 empty")
            << int(ptSormaConsole) << QStringList{"ebxAlarm2SoundLength=", "ebxExit1Delay="}
            << "ebxAlarm2SoundLength";
        QTest::newRow("Сорма button 2 too large")
            << int(ptSormaKeyboard)
            << QStringList{"ebxConfirmationTime2=260", "ebxConfirmationTimeSmokeSensor=300"}
            << "ebxConfirmationTime2";
    }
    // A refused page keeps the page and the record, says why, and puts the focus on the
    // box to mend; neither a write nor a save is made.
    void refusedBoxes() {
        QFETCH(int, code);
        QFETCH(QStringList, texts);
        QFETCH(QString, focused);
        const TBytes record = TimesRecord(code);
        TEightLoop w(code, record);
        w.LeaveTo(pgTimes);
        for (const QString& pair : texts) {
            // split keeps empty parts, so "ebxBeeperSoundLength=" still gives two, and the empty
            // second one just erases the box.
            const QStringList parts = pair.split('=');
            w.Type(parts[0].toLatin1().constData(), parts[1].toLatin1().constData());
        }
        // No row expects this box, so the focus check below passes only if the refusal itself
        // moved the focus.
        w.Get<QWidget>("ebxExit2Delay")->setFocus();
        TMessageCapture capture;
        w.GoToPage(pgKeyZones);
        QCOMPARE(w.Pages()->currentIndex(), int(pgTimes));
        // One message, even where a row has two bad boxes.
        QCOMPARE(capture.Texts(), QStringList{kRangeMessage});
        QCOMPARE(capture.messages[0].caption, QString("Внимание"));
        QCOMPARE(capture.messages[0].icon, TMsgIcon::Error);
        // The form's own focusWidget() does not depend on the window being the active one on the
        // desktop.
        QCOMPARE(w.form->focusWidget(), w.Get<QWidget>(focused.toLatin1().constData()));
        QCOMPARE(w.host.record, record);

        // The bad number is still in its box, so the button meets the same check: nothing is
        // written and a second message makes two in all.
        QTest::mouseClick(w.Get<QPushButton>("btnWriteConfig"), Qt::LeftButton);
        QCOMPARE(w.host.writeCalls, 0);
        QCOMPARE(capture.messages.size(), 2);
    }

    // The spinner steps the box's number within 0-255 and follows what was typed; the box
    // takes digits only.
    void spinnerAndKeyFilter() {
        TEightLoop w(ptTimbra, TimesRecord(ptTimbra));
        w.LeaveTo(pgTimes);
        auto* up = w.Get<TUpDown>("udUpDown06")->template findChild<QToolButton*>("btnUp");
        auto* down = w.Get<TUpDown>("udUpDown01")->template findChild<QToolButton*>("btnDown");
        // The last box already shows 255, so a step up leaves it there.
        QTest::mouseClick(up, Qt::LeftButton);
        QCOMPARE(w.Text("ebxActivationFireAutomatics"), QString("255"));
        w.Type("ebxBeeperSoundLength", "1");
        // 1 steps down to 0, and the next click stays at 0 instead of wrapping round to 255.
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(w.Text("ebxBeeperSoundLength"), QString("0"));
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(w.Text("ebxBeeperSoundLength"), QString("0"));
        // A typed number out of range is brought into it first; an empty box steps from
        // the number it showed last.
        w.Type("ebxBeeperSoundLength", "300");
        // 300 becomes 255 first, and the step then gives 254.
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(w.Text("ebxBeeperSoundLength"), QString("254"));
        w.Type("ebxBeeperSoundLength", "");
        QTest::mouseClick(down, Qt::LeftButton);
        QCOMPARE(w.Text("ebxBeeperSoundLength"), QString("253"));
        // The Up key in the box steps it too.
        w.Type("ebxExit2Delay", "4x-5 ");
        QCOMPARE(w.Text("ebxExit2Delay"), QString("45"));
        QTest::keyClick(w.Get<QWidget>("ebxExit2Delay"), Qt::Key_Up);
        QCOMPARE(w.Text("ebxExit2Delay"), QString("46"));
        // Numbers set by the spinner or the Up key are stored on leaving just like typed ones.
        w.LeaveTo(pgKeyZones);
        QCOMPARE(int(w.Byte(kTimes + 0)), 253);
        QCOMPARE(int(w.Byte(kTimes + 5)), 46);
        QCOMPARE(int(w.Byte(kTimes + 11)), 255);
    }

    void cleanUp_data() { AddVariants(); }
    void cleanUp() {
        QFETCH(int, code);
        const TBytes record = TimesRecord(code);
        TEightLoop w(code, record);
        w.LeaveTo(pgTimes);
        // An empty box would be refused on leaving; the clean-up is not stopped by it.
        w.Type("ebxExit1Delay", "");
        w.CleanUp();
        for (const char* box : kBoxes)
            if (w.Has(box))
                QCOMPARE(w.Text(box), QString("0"));
        TBytes expected = record;
        // All twelve bytes become 0, also the two without a box in the Тимбра, and this without
        // leaving the page.
        std::fill_n(expected.begin() + kTimes, 12, 0);
        QCOMPARE(w.host.record, expected);
    }
};

// Q_OBJECT stands in a source file, so moc's output must be included below, or the class would
// lack its meta-object at link time.
QTEST_MAIN(TestEightLoopTimes)
#include "tst_eightloop_times.moc"
