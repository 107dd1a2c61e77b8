// The configuration in words, read from the real windows built hidden on a record.

#include "core/uDefaultRecords.h"
#include "core/uEightLoopLayout.h"
#include "core/uKeyCodes.h"
#include "core/uLastaLayout.h"
#include "core/uPanelTypes.h"
#include "core/uPinCodes.h"
#include "editors/common/uDescription.h"
#include "editors/common/uProgramFrame.h"
#include "editors/describe/uDescribeRecord.h"
#include "editors/uProgramWindows.h"
#include "platform/system/uSettings.h"
#include "platform/widgets/uPageControl.h"
#include "uTestHost.h"
#include "uUserActions.h"

#include <QLineEdit>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPushButton>
#include <QtTest>
#include <functional>

using namespace zorkan;

namespace {

using TRecord = std::vector<std::uint8_t>;
using TCraft = std::function<void(TRecord&)>;

// Every record under test starts from this one, with the default access code packed in, so a
// difference between two descriptions comes from the crafts alone.
TRecord Fresh(int code) {
    return NewRecord(code, PackAccessCode(DefaultAccessCode().toStdString()));
}

// A setting the window shows in other words when its bits flip.
TCraft Flip(std::size_t offset, std::uint8_t bits = 0x03) {
    // XOR makes the result depend on the byte already there: with 0x03 a fresh 0x00 becomes 0x03
    // and a fresh 0x01 becomes 0x02. Other default bytes therefore change the wording expected in
    // Cases().
    return [=](TRecord& record) { record[offset] ^= bits; };
}

// Sets the byte outright, so the expected text does not depend on the default. As a first craft,
// the value has to differ from the fresh one or no change is found.
TCraft Byte(std::size_t offset, std::uint8_t value) {
    return [=](TRecord& record) { record[offset] = value; };
}

// The text is captured by copy because the craft runs after this call has returned. The offset
// must leave eight bytes in the record, and the slot is written in place.
TCraft Key(std::size_t offset, const QString& text) {
    return [=](TRecord& record) { KeyTextToSlot(text, TRecordSpan(record).subspan(offset, 8)); };
}

TCraft Pin(std::size_t offset, const QString& text) {
    return [=](TRecord& record) { PinTextToSlot(text, TRecordSpan(record).subspan(offset, 8)); };
}

// The first argument is the side left of the arrow in each line, the second the side right of it.
QStringList ChangeLines(const TDescription& a, const TDescription& b) {
    QStringList lines;
    for (const TRowChange& change : DiffDescriptions(a, b))
        lines << ChangeLine(change);
    return lines;
}

struct TCase {
    const char* name;
    int code;
    std::vector<TCraft> crafts; // the first one alone is "one setting"
    // Whole lines, compared exactly. The first must belong to the first craft, because the
    // one-setting check takes its expected value from there; the order of the others is free.
    QStringList rows;           // rows of the crafted record's description
};

namespace el = eightloop;

std::vector<TCase> Cases() {
    const QString relayMode =
        QStringLiteral("Реле › Реле № 2 › Режим работы реле: По тревоге уровня 3");
    const auto eightLoop = [&](const char* name, int code) {
        // Index 5 counts from 0, so this is the sixth slot of the first key list. The variant is
        // dereferenced unchecked, so the code must be of an eight-loop type.
        const std::size_t ownerSlot5 =
            el::KeyLists(*el::VariantOfPanelType(code))[0].offset + 5 * el::kKeySlotSize;
        // Тимбра (версия 2) numbers its owner keys from 1.
        const QString keyRow =
            QStringLiteral("Ключи \"Хозяин\" › Ключ \"Хозяин\" №%1: 0000A1B2C3D401")
                .arg(code == ptTimbra2 ? 6 : 5);
        // Offsets count from 0 and captions from 1: LoopOffset(2) shows as "Шлейф № 3" and
        // RelayOffset(1) as "Реле № 2".
        return TCase{name,
                     code,
                     {Byte(el::kTimeSettings, 45), Flip(el::LoopOffset(2)),
                      Flip(el::RelayOffset(1)), Key(ownerSlot5, "0000A1B2C3D401")},
                     {"Временные параметры › Продолжительность звуковой сигнализации › Зуммер "
                      "(0-255 мин.): 45",
                      "Шлейфы › Шлейф № 3 › Тип шлейфа: Пожарный на XX", relayMode, keyRow}};
    };
    std::vector<TCase> cases{
        {"lasta",
         ptLasta,
         {Flip(lasta::kSoundLength), Flip(lasta::kLoopSettings + 1), Flip(16)},
         {"Прибор › Продолжительность времени звучания встроенного зуммера и СЗУ › Время "
          "звучания (сек.): 3",
          "Шлейфы › Шлейф № 2 › Тип шлейфа: Тревожный",
          "Ключи \"Хозяин\" › Ключ \"Хозяин\" №1: 03000000000001"}},
        {"orvel",
         ptOrvel,
         {Flip(11), Flip(8), Flip(12), Flip(26), Flip(2, 0x44), Byte(14, 0x40)},
         {"Реле и сирены › Продолжительность времени звучания сирены и зуммера › Время "
          "звучания: 1 мин.",
          "Шлейфы › Шлейф № 2 › Задержки входа-выхода / время верификации › Задержка на выход: "
          "45 сек.",
          "Реле и сирены › Зуммер › Настройки зуммера › Тревога в шлейфе 1: нет",
          "Ключи \"Хозяин\" › Ключ \"Хозяин\" №0: 03000000000000",
          "Шлейфы › Шлейф № 3 › Тип шлейфа: Тревожный",
          "Реле и сирены › Реле № 1 › Режим работы реле: Ключ ПЦН"}},
        {"melorn",
         ptMelorn,
         {Flip(11), Flip(16, 0x01), Flip(9), Flip(37), Flip(2, 0x44)},
         {"Система оповещения › Настройки сирены и зуммера › Время звучания: 1 мин.",
          "Реле › Реле № 1 › Режим работы реле: Разряд АКБ",
          "Шлейфы › Шлейф № 3 › Задержка на выход: Задержка на выход 45 "
          "сек.",
          "Ключи \"Хозяин\" › Ключ \"Хозяин\" №1: 03000000000000",
          "Шлейфы › Шлейф № 3 › Тип шлейфа: Тревожный"}},
        eightLoop("timbra", ptTimbra),
        eightLoop("timbra2", ptTimbra2),
        eightLoop("sorma console", ptSormaConsole),
        eightLoop("sorma keyboard", ptSormaKeyboard),
    };
    // The keyboard's owner grid holds a PIN code in a row instead of a key.
    cases.back().crafts.push_back(
        Pin(el::kOwnerKeyTable + 7 * el::kKeySlotSize, QStringLiteral("4321")));
    // Appended, so the buzzer time stays the first row. Both additions go to cases.back(), so the
    // keyboard must remain the last case in the list above. Slot 7 leaves the key in slot 5 alone.
    cases.back().rows << "Ключи \"Хозяин\" › Ключ \"Хозяин\" №7: PinCode 4321";
    return cases;
}

} // namespace

class TestDescription : public QObject {
    Q_OBJECT
private slots:
    // Rows of a crafted record of each type, the record untouched, and a one-setting
    // difference as exactly that row.
    void describesWhatTheWindowShows_data() {
        QTest::addColumn<int>("index");
        const std::vector<TCase> cases = Cases();
        // Only the index travels to the test, which builds the list again, so Cases() must return
        // the same order on each call.
        for (std::size_t i = 0; i < cases.size(); ++i)
            QTest::newRow(cases[i].name) << int(i);
    }
    void describesWhatTheWindowShows() {
        QFETCH(int, index);
        // A copy, since the vector returned by Cases() is gone at the end of this statement.
        const TCase test = Cases().at(static_cast<std::size_t>(index));
        const TRecord fresh = Fresh(test.code);
        TRecord crafted = fresh;
        // The crafts add up on one record, so two flips of the same bits at one offset would
        // cancel out.
        for (const TCraft& craft : test.crafts)
            craft(crafted);
        const TRecord before = crafted;
        const TDescription rows = DescribeRecord(test.code, crafted);
        QCOMPARE(crafted, before);
        QStringList lines;
        for (const TDescriptionRow& row : rows)
            lines << RowLine(row);
        for (const QString& wanted : test.rows)
            QVERIFY2(lines.contains(wanted), qPrintable(wanted));

        // Starts again from the fresh record, so that only the first craft separates the two
        // descriptions.
        TRecord one = fresh;
        test.crafts.front()(one);
        const TDescription freshRows = DescribeRecord(test.code, fresh);
        const QStringList oneChange = ChangeLines(freshRows, DescribeRecord(test.code, one));
        // Checked before first() is called: a failed QCOMPARE leaves the test, so an empty list is
        // never read.
        QCOMPARE(oneChange.size(), 1);
        // Takes the text after the last ": ", for example "45" from "Зуммер (0-255 мин.): 45",
        // which must end the change line as its new value.
        QVERIFY2(oneChange.first().endsWith(test.rows.first().section(": ", -1)),
                 qPrintable(oneChange.first()));
        // Two descriptions of the same record must agree, or the single change found above would
        // prove nothing.
        QVERIFY(ChangeLines(freshRows, DescribeRecord(test.code, fresh)).isEmpty());
    }

    // A setting that applies on one side only reads "не применяется" on the other; a key
    // row on one side only reads "(пусто)".
    void rowOnOneSideOnly() {
        TDescriptionRow link;
        link.page = "Шлейфы";
        link.item = "Шлейф № 2";
        link.label = "Связанный +1";
        link.value = "нет";
        TDescriptionRow key;
        // The kind selects the wording for the absent side; the other row keeps its default kind.
        // This row has no item, so its line goes straight from page to label.
        key.kind = TRowKind::Key;
        key.page = "Ключи \"Хозяин\"";
        key.label = "Ключ \"Хозяин\" №1";
        key.value = "0000A1B2C3D401";
        QCOMPARE(ChangeLines({}, {link, key}),
                 (QStringList{"Шлейфы › Шлейф № 2 › Связанный +1: не применяется → нет",
                              "Ключи \"Хозяин\" › Ключ \"Хозяин\" №1: (пусто) → 0000A1B2C3D401"}));
        QCOMPARE(ChangeLines({link}, {}),
                 QStringList{"Шлейфы › Шлейф № 2 › Связанный +1: нет → не применяется"});
    }

    // A setting control a page forgets to declare would be missing from the description:
    // every shown setting control of every page of every window is declared, once.
    void everySettingIsDeclared() {
        // Gathered over all types and reported at the end, so one run names every control at
        // fault.
        QStringList missed;
        for (const TPanelTypeInfo& type : kPanelTypes) {
            // Declared before the window, which is given a reference to it, so the host is
            // destroyed after the window.
            test::TTestHost host(type.code);
            host.record = Fresh(type.code);
            const auto window = CreateProgramWindow(type.code, host, nullptr);
            QVERIFY(window);
            for (int index = 0; index < window->PageCount(); ++index) {
                const QString where = QString::fromUtf8(type.caption) + " › " +
                                      window->PageControl()->tabText(index).remove('&');
                // Counted afresh for each page, so a declaration on another page does not help. A
                // control without an entry reads as 0 and fails just like one declared twice.
                QHash<const QWidget*, int> declared;
                for (const TDeclaredRow& row : window->Page(index)->DeclaredRows())
                    ++declared[row.control];
                for (const QWidget* control : SettingControls(window->PageControl()->widget(index)))
                    if (declared.value(control) != 1)
                        missed << where + ": " + control->objectName() + " is declared " +
                                      QString::number(declared.value(control)) + " times";
            }
        }
        QVERIFY2(missed.isEmpty(), qPrintable(missed.join('\n')));
    }

    // "Печать…" and Ctrl+P open the print preview of what the window shows, the page on
    // screen stored first; the button stands beside "Зак&рыть".
    void printOpensThePreview() {
        test::TTestHost host(ptLasta);
        host.record = Fresh(ptLasta);
        const auto window = CreateProgramWindow(ptLasta, host, nullptr);
        window->show();
        QVERIFY(QTest::qWaitForWindowActive(window.get()));
        auto* print = window->findChild<QPushButton*>("btnPrint");
        QVERIFY(print);
        QCOMPARE(print->text(), QStringLiteral("Печать…"));
        auto* close = window->findChild<QPushButton*>("btnClose");
        QCOMPARE(print->y(), close->y());
        QVERIFY(print->x() < close->x());
        // Typed without leaving the page, so the value has to reach the record through the print
        // action.
        test::TypeInto(window->findChild<QLineEdit*>("ebxSoundSygnalLength"), "45");
        for (int way = 0; way < 2; ++way) {
            int pages = -1;
            std::uint8_t stored = 0;
            QTimer poll;
            // Polling starts before the click because a modal dialog can hold the caller until it
            // closes. The timer still fires in the dialog's event loop, reads what is needed and
            // dismisses it.
            connect(&poll, &QTimer::timeout, this, [&] {
                auto* preview =
                    qobject_cast<QPrintPreviewDialog*>(QApplication::activeModalWidget());
                // The preview paints its pages once it shows.
                if (!preview || preview->findChild<QPrintPreviewWidget*>()->pageCount() == 0)
                    return;
                poll.stop();
                // Read while the preview is still open, which shows that the page was stored
                // before the preview and not after it closed.
                stored = host.record[lasta::kSoundLength];
                pages = preview->findChild<QPrintPreviewWidget*>()->pageCount();
                preview->reject();
            });
            poll.start(10);
            if (way == 0)
                test::Click(print);
            else {
                // The closed preview may have left the window inactive, and the key press needs a
                // focus widget in the active window.
                window->activateWindow();
                QVERIFY(QTest::qWaitForWindowActive(window.get()));
                // The shortcut presses the button, which clicks a moment later.
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
            }
            // Waits with events running, since after the shortcut the preview opens later. The
            // initial -1 means that no preview has been seen in this pass.
            QTRY_VERIFY(pages >= 1);
            QCOMPARE(stored, 45);
            QVERIFY(window->isVisible());
        }
    }
};

// The moc include below is needed because the Q_OBJECT class is defined in a source file, not in a
// header.
QTEST_MAIN(TestDescription)
#include "tst_description.moc"
