// Key lists: code text <-> record bytes, the entry filter, the cell and page checks,
// and the 128-byte key-list file image.

#include "editors/common/uKeyList.h"

#include "core/uKeyCodes.h"

#include "uTestUtil.h"

#include <QApplication>
#include <QFontInfo>
#include <QFontMetrics>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include <vector>

using namespace zorkan;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Takes ints so that tables can list plain hex literals without a cast for each; the cast keeps
// the low eight bits of each value.
TBytes Bytes(std::initializer_list<int> values) {
    TBytes bytes;
    for (const int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

// Both messages are compared as whole strings, so the wording, the line break and the punctuation
// must match what the list reports.
const QString kLengthMessage =
    QStringLiteral("Внимание! Вводимый номер ключа должен быть длиной 14 символов.\n"
                   "Пожалуйста повторите ввод номера ключа.");
const QString kDallasMessage =
    QStringLiteral("Внимание! Введенный номер ключа не соответствует типу ключей Dallas.");

// An Орвел response-team list: 16 rows from 0, eight-byte slots at 148.
TKeyListConfig OrvelGZ() {
    return {16, QStringLiteral("Ключ \"ГЗ\" №"), 0, 148, &kKeySlotCodec};
}
// A Ласта technician list: 12 rows from 1, six-byte areas at 173.
TKeyListConfig LastaTechnician() {
    return {12, QStringLiteral("Ключ \"Монтер\" №"), 1, 173, &kLastaAreaCodec};
}

} // namespace

// Lets the test tables carry byte vectors in a column. It stands outside the unnamed namespace
// because the macro specializes a Qt template at global scope.
Q_DECLARE_METATYPE(TBytes)

class TKeyListTest : public QObject {
    Q_OBJECT
private slots:
    // Qt Test calls this before each test function and again for each data row.
    void init() { test::FailOnQtWarnings(); }
    void slotConversions_data();
    void slotConversions();
    void lastaAreaConversions_data();
    void lastaAreaConversions();
    void entryFilter_data();
    void entryFilter();
    void typingIntoACell();
    void keyboardAndMouseMoves();
    void cellCheckOnLeavingAnEditedCell();
    void cellCheckUnderARealMessageBox_data();
    void cellCheckUnderARealMessageBox();
    void fillAndStore();
    void pageCheck();
    void pageCheckWalksEveryRowOfALongList();
    void fileImageOfEightByteSlots();
    void fileImageOfSixByteAreas();
    void fileLoadedIntoShorterLists();
};

// Each row gives the typed text, the eight bytes it must become and the text read back from those
// bytes. Character pair i lands in byte 6 - i: in the first row "0A" goes to byte 6 and the final
// "01" to byte 0.
void TKeyListTest::slotConversions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TBytes>("slot");
    QTest::addColumn<QString>("shown");
    QTest::newRow("pairs reversed, byte 7 zero")
        << "0A1B2C3D4E5F01" << Bytes({0x01, 0x5F, 0x4E, 0x3D, 0x2C, 0x1B, 0x0A, 0})
        << "0A1B2C3D4E5F01";
    // An all-zero slot means that there is no key, so it reads back as empty text and not as
    // fourteen zeros.
    QTest::newRow("empty text") << "" << TBytes(8, 0) << "";
    QTest::newRow("13 characters store nothing") << "0A1B2C3D4E5F0" << TBytes(8, 0) << "";
    QTest::newRow("15 characters store nothing") << "0A1B2C3D4E5F011" << TBytes(8, 0) << "";
    // Each bad character becomes a zero digit of its own while its neighbour survives: "0G" gives
    // 0x00 and "1b" gives 0x10. Lower case counts as bad here, so the conversion relies on the
    // entry filter having raised the letters first.
    QTest::newRow("non-hex characters count as 0")
        << "0G1b2C3D4E5F01" << Bytes({0x01, 0x5F, 0x4E, 0x3D, 0x2C, 0x10, 0x00, 0})
        << "00102C3D4E5F01";
}

void TKeyListTest::slotConversions() {
    QFETCH(QString, text);
    QFETCH(TBytes, slot);
    QFETCH(QString, shown);
    // The 0xEE fill shows that all eight bytes are written, even when the text is refused: a
    // conversion that returned early would leave 0xEE behind instead of zeros.
    TBytes stored(8, 0xEE);
    KeyTextToSlot(text, stored);
    QCOMPARE(stored, slot);
    QCOMPARE(SlotToKeyText(stored), shown);
}

void TKeyListTest::lastaAreaConversions_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<TBytes>("area");
    QTest::addColumn<QString>("shown");
    // The area has room for six pairs only, so the last pair of the text, 77, is lost. Reading
    // back puts 01 in its place, which means that text and area do not round-trip unless the text
    // ended in 01.
    QTest::newRow("family code dropped, shown as 01")
        << "0A1B2C3D4E5F77" << Bytes({0x5F, 0x4E, 0x3D, 0x2C, 0x1B, 0x0A}) << "0A1B2C3D4E5F01";
    // An empty area must give an empty text; adding the fixed 01 to it would show a key that is
    // not there.
    QTest::newRow("empty") << "" << TBytes(6, 0) << "";
    QTest::newRow("short text") << "0A1B" << TBytes(6, 0) << "";
}

void TKeyListTest::lastaAreaConversions() {
    QFETCH(QString, text);
    QFETCH(TBytes, area);
    QFETCH(QString, shown);
    TBytes stored(6, 0xEE);
    KeyTextToLastaArea(text, stored);
    QCOMPARE(stored, area);
    QCOMPARE(LastaAreaToKeyText(stored), shown);
    // An area full of 0xFF counts as empty, just as a zero one does.
    QCOMPARE(LastaAreaToKeyText(TBytes(6, 0xFF)), QString());
    // Byte 7 of an eight-byte slot is not part of the code.
    QCOMPARE(SlotToKeyText(Bytes({0, 0, 0, 0, 0, 0, 0, 0x55})), QString());
}

// The cell column is the text already present and typed is the one character arriving. The verdict
// depends on both, because the length limit and, in number mode, the permitted characters follow
// from what the cell holds.
void TKeyListTest::entryFilter_data() {
    QTest::addColumn<bool>("numberMode");
    QTest::addColumn<QString>("cell");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("passed"); // "" when dropped
    QTest::newRow("digit") << false << ""
                           << "5"
                           << "5";
    QTest::newRow("upper hex") << false << "0"
                               << "F"
                               << "F";
    QTest::newRow("lower hex raised") << false << "0"
                                      << "a"
                                      << "A";
    QTest::newRow("G refused") << false << "0"
                               << "G"
                               << "";
    QTest::newRow("g refused") << false << "0"
                               << "g"
                               << "";
    QTest::newRow("space refused") << false << ""
                                   << " "
                                   << "";
    // Fourteen characters are the limit: this cell is full, while the next row's cell holds
    // thirteen and takes one more.
    QTest::newRow("fifteenth refused") << false << "0A1B2C3D4E5F01"
                                       << "1"
                                       << "";
    QTest::newRow("fourteenth passes") << false << "0A1B2C3D4E5F0"
                                       << "1"
                                       << "1";
    // In number mode the first character picks the rule. A text that starts with another digit
    // stays decimal and stops at seven characters; one that starts with 0 is treated as a hex code
    // of up to fourteen.
    QTest::newRow("number: empty takes a digit") << true << ""
                                                 << "7"
                                                 << "7";
    QTest::newRow("number: empty refuses hex") << true << ""
                                               << "A"
                                               << "";
    QTest::newRow("number: eighth digit refused") << true << "1234567"
                                                  << "8"
                                                  << "";
    QTest::newRow("number: seventh digit passes") << true << "123456"
                                                  << "7"
                                                  << "7";
    QTest::newRow("number: leading 0 gives hex") << true << "0"
                                                 << "b"
                                                 << "B";
    // The cell already holds ten characters, beyond the seven allowed for a plain number, so this
    // row shows that the leading 0 lifts that limit as well as admitting letters.
    QTest::newRow("number: leading 0 takes 14") << true << "0123456789"
                                                << "C"
                                                << "C";
}

void TKeyListTest::entryFilter() {
    QFETCH(bool, numberMode);
    QFETCH(QString, cell);
    QFETCH(QString, typed);
    QFETCH(QString, passed);
    const QChar result = TKeyList::FilterKeyChar(cell, typed.at(0), numberMode);
    // A null character means that the key was dropped. It is turned into an empty string by hand
    // because a QString built from a null QChar has length 1 and would not equal "".
    QCOMPARE(result.isNull() ? QString() : QString(result), passed);
}

// Tab leaves the list, the arrow keys move between cells, and the cursor never rests on
// a row name, whether the arrows or the mouse try to put it there.
void TKeyListTest::keyboardAndMouseMoves() {
    QWidget window;
    auto* list = new TKeyList(&window);
    TKeyListConfig config = OrvelGZ();
    // With the extra column the cells are 0 for the name, 1 for the code and 2 for the extra one,
    // which gives the Right key somewhere to go.
    config.extraColumns = 1;
    list->Configure(config);
    // Created after the list, so it follows the list in the tab order and is where Tab must
    // arrive.
    auto* after = new QPushButton(QStringLiteral("next"), &window);
    auto* layout = new QVBoxLayout(&window);
    layout->addWidget(list);
    layout->addWidget(after);
    window.show();
    // Keyboard focus is real only in an active window, and the focusWidget() checks below depend
    // on it.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    list->setFocus();
    list->setCurrentCell(3, 1);
    QTest::keyClick(list, Qt::Key_Left);
    QCOMPARE(list->currentColumn(), 1);
    QTest::keyClick(list, Qt::Key_Right);
    QCOMPARE(list->currentColumn(), 2);
    QTest::keyClick(list, Qt::Key_Down);
    QCOMPARE(list->currentRow(), 4);
    // The first Left goes from column 2 to 1; the second would reach the row name and must leave
    // the cursor where it is.
    QTest::keyClick(list, Qt::Key_Left);
    QTest::keyClick(list, Qt::Key_Left);
    QCOMPARE(list->currentColumn(), 1);
    // The rectangle is in viewport coordinates, and the viewport is the widget that receives mouse
    // events in an item view, so the click is sent there. The row follows the click while the
    // column is held at 1.
    const QRect name = list->visualItemRect(list->item(6, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, name.center());
    QCOMPARE(list->currentRow(), 6);
    QCOMPARE(list->currentColumn(), 1);
    QVERIFY(!list->item(6, 0)->isSelected());
    QTest::keyClick(list, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after);
    QTest::keyClick(after, Qt::Key_Backtab);
    QCOMPARE(QApplication::focusWidget(), list);
    // Tab in a cell being edited commits it and leaves the list too.
    QTest::keyClicks(list, "0A");
    // Typing at the list has opened an editor, which is looked up among the list's descendants.
    // The code starts with 0 so that the check made on leaving an edited cell has nothing to
    // report.
    auto* editor = list->findChild<QLineEdit*>();
    QVERIFY(editor && editor->hasFocus());
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(list->CodeText(6), QStringLiteral("0A"));
    QCOMPARE(QApplication::focusWidget(), after);
    // Tab must not move the cursor to another cell on its way out, so the row chosen by the click
    // is still current.
    QCOMPARE(list->currentRow(), 6);
}

void TKeyListTest::typingIntoACell() {
    TKeyList list;
    list.Configure(OrvelGZ());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    list.setCurrentCell(2, 1);
    list.editItem(list.item(2, 1));
    auto* editor = list.findChild<QLineEdit*>();
    QVERIFY(editor);
    QTest::keyClicks(editor, "0a1g");
    QCOMPARE(editor->text(), QStringLiteral("0A1"));
    QTest::keyClicks(editor, "bcdef0123456789");
    QCOMPARE(editor->text(), QStringLiteral("0A1BCDEF012345"));
    QTest::keyClick(editor, Qt::Key_Backspace);
    QCOMPARE(editor->text(), QStringLiteral("0A1BCDEF01234"));
    test::TMessageCapture messages;
    QTest::keyClick(editor, Qt::Key_Return);
    QCoreApplication::processEvents(); // Return commits through a queued call
    QCOMPARE(list.CodeText(2), QStringLiteral("0A1BCDEF01234"));
    QVERIFY(messages.messages.isEmpty());
    // Typing at the list opens the cell's editor and goes through the same filter.
    list.setCurrentCell(4, 1);
    QTest::keyClicks(&list, "0b2g");
    list.CommitEdit();
    QCOMPARE(list.CodeText(4), QStringLiteral("0B2"));
    QVERIFY(messages.messages.isEmpty());
    // Row names are fixed.
    QVERIFY(!(list.item(2, 0)->flags() & Qt::ItemIsEditable));
    QCOMPARE(list.item(2, 0)->text(), QStringLiteral("Ключ \"ГЗ\" №2"));
    QCOMPARE(list.horizontalHeaderItem(0)->text(), QStringLiteral("Наименование ключа"));
    QCOMPARE(list.horizontalHeaderItem(1)->text(), QStringLiteral("Код ключа"));
    // Codes line up: every character is as wide as any other.
#ifdef Q_OS_WIN
    if (!QFontInfo(list.font()).fixedPitch())
        QSKIP("the offscreen platform's font list here (Windows under Wine) has no fixed-pitch "
              "system font");
#endif
    const QFontMetrics metrics(list.font());
    QCOMPARE(metrics.horizontalAdvance(QStringLiteral("W")),
             metrics.horizontalAdvance(QStringLiteral("1")));
}

void TKeyListTest::cellCheckOnLeavingAnEditedCell() {
    TKeyList list;
    list.Configure(OrvelGZ());
    list.show();
    QVERIFY(QTest::qWaitForWindowExposed(&list));
    test::TMessageCapture messages;

    // Leaving an unchanged cell checks nothing, even when it does not begin with "0".
    list.SetCodeText(1, QStringLiteral("A1"));
    // The editor is opened and committed without typing, which is what makes the cell count as
    // unchanged. SetCodeText itself has let "A1" in without a message.
    list.setCurrentCell(1, 1);
    list.editItem(list.item(1, 1));
    list.CommitEdit();
    QVERIFY(messages.messages.isEmpty());

    list.setCurrentCell(0, 1);
    list.editItem(list.item(0, 1));
    // Asking for the widget of the current index gives this cell's own editor. A search by type
    // could find the one closed just before, since Qt deletes closed editors later, from the event
    // loop.
    auto* editor = qobject_cast<QLineEdit*>(list.indexWidget(list.currentIndex()));
    QVERIFY(editor);
    QTest::keyClicks(editor, "a1");
    QCOMPARE(editor->text(), QStringLiteral("A1"));
    QTest::keyClick(editor, Qt::Key_Tab);
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.messages.at(0).text, kDallasMessage);
    QCOMPARE(messages.messages.at(0).caption, QStringLiteral("Ошибка"));
    QCOMPARE(messages.messages.at(0).icon, TMsgIcon::Error);
    // The refused code is not kept for correction: the cell is emptied after the message.
    QCOMPARE(list.CodeText(0), QString());

    // A short code that begins with "0" passes: length is the page check's business.
    list.setCurrentCell(3, 1);
    list.editItem(list.item(3, 1));
    editor = qobject_cast<QLineEdit*>(list.indexWidget(list.currentIndex()));
    QVERIFY(editor);
    QTest::keyClicks(editor, "01");
    list.setCurrentCell(4, 1); // clicking another cell commits the edit
    // The count is still 1 from the first cell, so this edit added no message.
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(list.CodeText(3), QStringLiteral("01"));
}

// The number selects how the edited cell is left in the test body: 0 presses Tab, 1 presses
// Return, and 2 clicks on the code cell of row 5.
void TKeyListTest::cellCheckUnderARealMessageBox_data() {
    QTest::addColumn<int>("leave");
    QTest::newRow("Tab") << 0;
    QTest::newRow("Return") << 1;
    QTest::newRow("click on another cell") << 2;
}

// A real box takes the focus from the editor while the edit is being committed; the
// list must come out of it with one message, the cell emptied and no editor left over.
void TKeyListTest::cellCheckUnderARealMessageBox() {
    QFETCH(int, leave);
    TKeyList list;
    list.Configure(OrvelGZ());
    list.resize(400, 400);
    list.show();
    QVERIFY(QTest::qWaitForWindowActive(&list));
    QStringList shown;
    // The hook shows a modal box in place of the usual message. The timer is started before exec()
    // because exec() blocks in its own event loop, where the timer then closes the box after 50
    // ms.
    SetMessageHook([&shown](const TMessage& message) {
        shown << message.text;
        QMessageBox box(QMessageBox::Critical, message.caption, message.text, QMessageBox::Ok);
        QTimer::singleShot(50, &box, &QMessageBox::accept);
        box.exec();
    });
    list.setCurrentCell(1, 1);
    list.editItem(list.item(1, 1));
    auto* editor = qobject_cast<QLineEdit*>(list.indexWidget(list.currentIndex()));
    QVERIFY(editor);
    // A single "5" does not begin with 0, so leaving the cell has to raise the message.
    QTest::keyClicks(editor, "5");
    if (leave == 0)
        QTest::keyClick(editor, Qt::Key_Tab);
    else if (leave == 1)
        QTest::keyClick(editor, Qt::Key_Return);
    else
        QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                          list.visualItemRect(list.item(5, 1)).center());
    // The check retries because Return commits through a queued call, so the message may not have
    // come yet when the key press returns.
    QTRY_COMPARE(shown, QStringList{kDallasMessage});
    // Gives a second message, raised late by the focus change, time to arrive before the count is
    // checked.
    QTest::qWait(100);
    // The hook refers to the local list of shown texts, so it is removed while that list still
    // exists.
    SetMessageHook({});
    QCOMPARE(shown.size(), 1);
    QCOMPARE(list.CodeText(1), QString());
    // No widget at the cell's index means that its editor was closed and not left open by the
    // nested event loop.
    QVERIFY(list.indexWidget(list.model()->index(1, 1)) == nullptr);
}

void TKeyListTest::fillAndStore() {
    TBytes record(kOrvelRecordSize, 0);
    const TBytes slot = Bytes({0x01, 0x5F, 0x4E, 0x3D, 0x2C, 0x1B, 0x0A, 0x99});
    // Slot 15 starts at 148 + 120 = 268 and ends at 275, the last byte the list owns. Its eighth
    // byte, 0x99, is not part of the code.
    std::copy(slot.begin(), slot.end(), record.begin() + 148 + 8 * 15);
    record[147] = 0x11; // last owner byte and first technician byte stay outside
    record[276] = 0x22;
    TKeyList list;
    list.Configure(OrvelGZ());
    list.FillKeyList(record);
    QCOMPARE(list.rowCount(), 16);
    QCOMPARE(list.item(15, 0)->text(), QStringLiteral("Ключ \"ГЗ\" №15"));
    QCOMPARE(list.CodeText(15), QStringLiteral("0A1B2C3D4E5F01"));
    QCOMPARE(list.CodeText(0), QString());
    QCOMPARE(list.CurrentKeyRow(), 0);

    list.SetCodeText(0, QStringLiteral("01020304050607"));
    list.SetCodeText(1, QStringLiteral("0102")); // not 14 characters: zero slot
    // Puts a non-zero byte in slot 1 after the fill, so the zeros expected there must really be
    // written by the store and cannot be left over from the start.
    record[148 + 8] = 0x77;
    list.StoreKeyList(record);
    QCOMPARE(TBytes(record.begin() + 148, record.begin() + 164),
             Bytes({0x07, 0x06, 0x05, 0x04, 0x03, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    // Row 15 was not edited, yet its eighth byte changes from 0x99 to 0: storing rebuilds each
    // slot from the text and does not keep that byte.
    QCOMPARE(TBytes(record.begin() + 268, record.begin() + 276),
             Bytes({0x01, 0x5F, 0x4E, 0x3D, 0x2C, 0x1B, 0x0A, 0x00}));
    QCOMPARE(record[147], 0x11);
    QCOMPARE(record[276], 0x22);

    // The Ласта variant shows "01" whatever the text's family code was.
    TBytes lasta(kLastaRecordSize, 0);
    // The first area is filled with 0xFF, which must show as empty. Storing then writes it back as
    // zeros, so the two empty forms become one.
    std::fill(lasta.begin() + 173, lasta.begin() + 179, 0xFF);
    TKeyList technician;
    technician.Configure(LastaTechnician());
    technician.FillKeyList(lasta);
    QCOMPARE(technician.CodeText(0), QString());
    technician.SetCodeText(1, QStringLiteral("0A1B2C3D4E5F77"));
    technician.StoreKeyList(lasta);
    QCOMPARE(TBytes(lasta.begin() + 173, lasta.begin() + 185),
             Bytes({0, 0, 0, 0, 0, 0, 0x5F, 0x4E, 0x3D, 0x2C, 0x1B, 0x0A}));
    // Refilling from the record is what brings the 01: the six stored bytes no longer hold the 77.
    technician.FillKeyList(lasta);
    QCOMPARE(technician.CodeText(1), QStringLiteral("0A1B2C3D4E5F01"));
    QCOMPARE(technician.item(11, 0)->text(), QStringLiteral("Ключ \"Монтер\" №12"));
}

void TKeyListTest::pageCheck() {
    TKeyList list;
    list.Configure(OrvelGZ());
    // The walk goes from the top. Row 0 has the right length but starts with A, so it is emptied
    // without a message and the walk goes on; empty row 1 passes; row 2 has four characters and
    // stops it with the length message. The cursor then moves from row 7 to row 2.
    list.SetCodeText(0, QStringLiteral("A0000000000001"));
    list.SetCodeText(2, QStringLiteral("0123"));
    list.SetCodeText(3, QStringLiteral("B1"));
    list.SetCodeText(5, QStringLiteral("01020304050607"));
    list.setCurrentCell(7, 1);
    test::TMessageCapture messages;
    QVERIFY(!list.CheckKeyList());
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(messages.messages.at(0).text, kLengthMessage);
    QCOMPARE(messages.messages.at(0).caption, QStringLiteral("Ошибка"));
    QCOMPARE(messages.messages.at(0).icon, TMsgIcon::Error);
    QCOMPARE(list.CurrentKeyRow(), 2);
    QCOMPARE(list.CodeText(0), QString());            // emptied silently
    QCOMPARE(list.CodeText(3), QStringLiteral("B1")); // after the stop: untouched
    QCOMPARE(list.CodeText(2), QStringLiteral("0123"));

    // With row 2 corrected, the second walk reaches row 3. "B1" is both too short and wrong at the
    // start, and it is emptied without a message, so the first character is judged before the
    // length.
    list.SetCodeText(2, QStringLiteral("0123456789ABCD"));
    QVERIFY(list.CheckKeyList());
    QCOMPARE(messages.messages.size(), 1);
    QCOMPARE(list.CodeText(3), QString());
    QCOMPARE(list.CodeText(5), QStringLiteral("01020304050607"));
}

void TKeyListTest::pageCheckWalksEveryRowOfALongList() {
    TKeyList list;
    list.Configure({32, QStringLiteral("Ключ \"Хозяин\" №"), 0, 335, &kKeySlotCodec});
    list.SetCodeText(31, QStringLiteral("0F"));
    test::TMessageCapture messages;
    QVERIFY(!list.CheckKeyList());
    QCOMPARE(messages.Texts(), QStringList{kLengthMessage});
    QCOMPARE(list.CurrentKeyRow(), 31);
}

void TKeyListTest::fileImageOfEightByteSlots() {
    TBytes record(kOrvelRecordSize, 0);
    // Gives each slot a non-zero eighth byte, for example 7 * 7 + 1 = 50 in slot 0. The texts do
    // not carry that byte, so the image matches only if it is taken from the record's own bytes.
    for (int i = 0; i < 128; ++i)
        record[static_cast<std::size_t>(148 + i)] = static_cast<std::uint8_t>(i * 7 + 1);
    TKeyList list;
    list.Configure(OrvelGZ());
    list.FillKeyList(record);
    const QByteArray image = list.KeyListFileImage(record);
    QCOMPARE(image, QByteArray(reinterpret_cast<const char*>(record.data()) + 148, 128));
}

void TKeyListTest::fileImageOfSixByteAreas() {
    TBytes lasta(kLastaRecordSize, 0x33); // the image comes from the texts, not the record
    TKeyList list;
    list.Configure(LastaTechnician());
    // The file slot has room for the whole code, so the 77 that a six-byte area would drop must
    // appear in the image.
    list.SetCodeText(0, QStringLiteral("0A1B2C3D4E5F77"));
    list.SetCodeText(11, QStringLiteral("01020304050601"));
    list.SetCodeText(5, QStringLiteral("0123")); // not 14 characters: zero slot
    const QByteArray image = list.KeyListFileImage(lasta);
    QCOMPARE(image.size(), 128);
    QByteArray expected(128, '\0');
    // The length is given explicitly because the bytes contain zeros, at which a QByteArray made
    // from a plain C string would end. Row 11 goes to 11 * 8 = 88 in the same layout.
    expected.replace(0, 8, QByteArray("\x77\x5F\x4E\x3D\x2C\x1B\x0A\x00", 8));
    expected.replace(88, 8, QByteArray("\x01\x06\x05\x04\x03\x02\x01\x00", 8));
    QCOMPARE(image, expected);
    // Twelve rows fill 96 of the 128 bytes, and the remaining four slots must be zero.
    QCOMPARE(image.right(32), QByteArray(32, '\0'));
}

void TKeyListTest::fileLoadedIntoShorterLists() {
    QByteArray image(128, '\0');
    for (int slot = 0; slot < 16; ++slot)
        image.replace(slot * 8, 8, QByteArray("\x01\x00\x00\x00\x00\x00\x00\x00", 8));
    for (int slot = 0; slot < 16; ++slot)
        image[slot * 8 + 6] = static_cast<char>(slot + 1);

    // Ласта: the texts take the first 12 slots, the record is not touched.
    TBytes lasta(kLastaRecordSize, 0);
    TKeyList technician;
    technician.Configure(LastaTechnician());
    technician.LoadKeyListFileImage(image, lasta);
    QCOMPARE(technician.CodeText(0), QStringLiteral("01000000000001"));
    QCOMPARE(technician.CodeText(11), QStringLiteral("0C000000000001"));
    QCOMPARE(lasta, TBytes(kLastaRecordSize, 0));

    // Мелорн response team: ten rows at 151 take ten slots; the technician area stays.
    TBytes melorn(kMelornRecordSize, 0x44);
    TKeyList gz;
    gz.Configure({10, QStringLiteral("Ключ \"ГЗ\" №"), 1, 151, &kKeySlotCodec});
    gz.LoadKeyListFileImage(image, melorn);
    QCOMPARE(QByteArray(reinterpret_cast<const char*>(melorn.data()) + 151, 80), image.left(80));
    QCOMPARE(melorn[150], 0x44);
    QCOMPARE(melorn[231], 0x44);
    QCOMPARE(gz.CodeText(9), QStringLiteral("0A000000000001"));
}

// Supplies main() with the QApplication that the widgets need. The moc output is included after it
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(TKeyListTest)
#include "tst_keylist.moc"
