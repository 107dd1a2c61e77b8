/*
 * Exercises the edit boxes of umEdit.h from outside, with simulated keys, pastes, property writes
 * and painted pixels, and compares the text, value and caret that result. The numeric tests run
 * over data tables: each row names a notation, a maximum, a starting state and an input, and the
 * expected results follow in the same row. Prepare puts a box into the starting state and Paste
 * goes through the application's clipboard, so a row describes what a user would see. The painting
 * tests have no such table; they grab the widget as an image and use InkOf to find where the text
 * was drawn and in which colours.
 */
#include "controls/umEdit.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>
#include <QTest>

#include <climits>

using namespace zorkan;

namespace {

// Columns of the pixels that differ from the background inside the frame.
struct TInk {
    // Starts above any column, as right starts below any, so the first pixel found sets both. An
    // image without ink leaves INT_MAX and -1.
    int left = INT_MAX;
    int right = -1;
    QList<QRgb> colors;
};

// Needs the exact colour the box is painted with, since a pixel of any other value counts as ink.
// Smoothed glyph edges are therefore collected too, and callers look for a colour among the
// results instead of expecting a single one.
TInk InkOf(QWidget& widget, QColor background) {
    const QImage image = widget.grab().toImage();
    TInk ink;
    // The grabbed image is in device pixels, so the strip skipped for the frame grows with the
    // screen's scale: 4 pixels at a ratio of 1, 8 at 2.
    const int margin = 4 * qRound(widget.devicePixelRatioF());
    for (int y = margin; y < image.height() - margin; ++y) {
        for (int x = margin; x < image.width() - margin; ++x) {
            const QRgb pixel = image.pixel(x, y);
            if (pixel == background.rgb())
                continue;
            ink.left = qMin(ink.left, x);
            ink.right = qMax(ink.right, x);
            ink.colors.append(pixel);
        }
    }
    return ink;
}

// Puts a text and a caret into a numeric box as a window's show routine would.
void Prepare(TumNumberEdit& edit, TumNumberEditKind kind, int maxValue, const QString& start,
             int caret) {
    // Kind and maximum come first because a text is checked against them when it is set. The caret
    // comes last, as setText moves it to the end.
    edit.SetKind(kind);
    edit.SetMaxValue(maxValue);
    edit.setText(start);
    edit.setCursorPosition(caret);
}

// Replaces whatever the clipboard held and sends Ctrl+V, so the text arrives in one piece through
// the box's key handling, not character by character.
void Paste(QWidget& widget, const QString& clipboardText) {
    QGuiApplication::clipboard()->setText(clipboardText);
    QTest::keyClick(&widget, Qt::Key_V, Qt::ControlModifier);
}

} // namespace

class TestUmEdit : public QObject {
    Q_OBJECT

    void numberColumns() {
        // Shared by typing and pasting. It stands outside the slots section so that Qt Test
        // doesn't run it as a test. Rows stream their values in this order, and a column added
        // here needs a value in every row of both tables.
        QTest::addColumn<TumNumberEditKind>("kind");
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("startCaret");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::addColumn<int>("caret");
    }

private slots:
    void defaultsAndFormProperties() {
        TumNumberEdit number;
        QCOMPARE(number.text(), QString("0"));
        QCOMPARE(number.Value(), 0);
        QCOMPARE(number.MaxValue(), 0);
        QCOMPARE(number.Kind(), neDec);
        QCOMPARE(number.Alignment(), Qt::Alignment(Qt::AlignLeft));
        QCOMPARE(number.ColorDisabled(), number.palette().color(QPalette::Window));

        // A form writes properties by name, the notation as its enum key.
        QVERIFY(number.setProperty("Kind", "neHex"));
        QVERIFY(number.setProperty("MaxValue", 255));
        QVERIFY(number.setProperty("Value", 300));
        QCOMPARE(number.Kind(), neHex);
        QCOMPARE(number.text(), QString("FF"));
        QCOMPARE(number.property("Value").toInt(), 255);
        QVERIFY(number.setProperty(
            "alignment", QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter))));
        QCOMPARE(number.Alignment(), Qt::AlignRight | Qt::AlignVCenter);

        TumValidEdit valid;
        QVERIFY(valid.ValidateChars());
        QCOMPARE(valid.ValidChars(), QString());
    }

    void typing_data() {
        numberColumns();
        QTest::newRow("255 refuses 256, caret before the 6") << neDec << 255 << "" << 0 << "256"
                                                             << "25" << 25 << 2;
        QTest::newRow("refusal puts the caret back mid-text") << neDec << 255 << "25" << 1 << "9"
                                                              << "25" << 25 << 1;
        // A text as long as the maximum's is compared with it character by character: 09 against
        // 30 is lower at the first digit, so the leading zero is accepted.
        QTest::newRow("30 takes 09") << neDec << 30 << "" << 0 << "09"
                                     << "09" << 9 << 2;
        // The first two zeros fit, but 009 has three characters against the two of 30 and is
        // refused, although its value 9 is below the maximum.
        QTest::newRow("30 refuses 009 as longer than 30") << neDec << 30 << "" << 0 << "009"
                                                          << "00" << 0 << 2;
        // A maximum of 0 means no limit, which leaves only the range of int.
        QTest::newRow("no maximum up to the int range") << neDec << 0 << "" << 0 << "2147483647"
                                                        << "2147483647" << INT_MAX << 10;
        // The 8 would make 2147483648, one more than INT_MAX.
        QTest::newRow("beyond the int range refused") << neDec << 0 << "214748364" << 9 << "8"
                                                      << "214748364" << 214748364 << 9;
        QTest::newRow("letters, blank and signs dropped") << neDec << 0 << "" << 0 << "1a -+2"
                                                          << "12" << 12 << 2;
        // The \b characters are sent as Backspace. An empty box is a valid state that reads as 0;
        // no "0" is put back.
        QTest::newRow("deleting everything leaves empty and 0")
            << neDec << 255 << "25" << 2 << "\b\b"
            << "" << 0 << 0;
        QTest::newRow("hex lower case") << neHex << 0 << "" << 0 << "ff"
                                        << "ff" << 255 << 2;
        QTest::newRow("hex upper case") << neHex << 0 << "" << 0 << "FF"
                                        << "FF" << 255 << 2;
        // The maximum's text is upper case and texts compare by character.
        QTest::newRow("hex upper case up to the maximum") << neHex << 255 << "" << 0 << "FF"
                                                          << "FF" << 255 << 2;
        // The first f is shorter than FF and passes. The second makes ff, equally long, and a
        // lower case f sorts after an upper case F, so it is refused although both mean 255.
        QTest::newRow("hex lower case above the maximum's text") << neHex << 255 << "" << 0 << "ff"
                                                                 << "f" << 15 << 1;
        // 4095 is FFF, so ff is shorter than the maximum's text and the letter case doesn't
        // matter.
        QTest::newRow("hex lower case shorter than the maximum") << neHex << 4095 << "" << 0 << "ff"
                                                                 << "ff" << 255 << 2;
        QTest::newRow("hex above the maximum") << neHex << 255 << "" << 0 << "100"
                                               << "10" << 16 << 2;
        QTest::newRow("hex drops g") << neHex << 0 << "" << 0 << "1g2"
                                     << "12" << 18 << 2;
        QTest::newRow("binary drops 2") << neBin << 0 << "" << 0 << "1012"
                                        << "101" << 5 << 3;
        // The maximum 5 is written 101. 11 is shorter and passes; 110 is equally long but higher
        // at the second digit.
        QTest::newRow("binary above the maximum") << neBin << 5 << "" << 0 << "110"
                                                  << "11" << 3 << 2;
    }
    void typing() {
        QFETCH(TumNumberEditKind, kind);
        QFETCH(int, maxValue);
        QFETCH(QString, start);
        QFETCH(int, startCaret);
        QFETCH(QString, input);
        TumNumberEdit edit;
        Prepare(edit, kind, maxValue, start, startCaret);
        QTest::keyClicks(&edit, input);
        QTEST(edit.text(), "text");
        QTEST(edit.Value(), "value");
        QTEST(edit.cursorPosition(), "caret");
        // Putting the old text and caret back must not leave a selection, or the next typed
        // character would replace it.
        QVERIFY(!edit.hasSelectedText());
    }

    void pasting_data() {
        numberColumns();
        QTest::newRow("digits") << neDec << 255 << "1" << 1 << "23"
                                << "123" << 123 << 3;
        // A paste is judged as a whole: 34 inserted into 12 at caret 1 gives 1342, longer than
        // 255, so nothing of it stays and the caret remains at 1.
        QTest::newRow("too long for the maximum") << neDec << 255 << "12" << 1 << "34"
                                                  << "12" << 12 << 1;
        QTest::newRow("sign under a maximum") << neDec << 255 << "" << 0 << "-1"
                                              << "" << 0 << 0;
        // A pasted minus is accepted when there is no maximum and gives a negative value, whereas
        // a typed minus is dropped and SetValue turns a negative number into 0.
        QTest::newRow("sign without a maximum") << neDec << 0 << "" << 0 << "-5"
                                                << "-5" << -5 << 2;
        QTest::newRow("blank") << neDec << 0 << "" << 0 << " 7"
                               << "" << 0 << 0;
        QTest::newRow("exponent") << neDec << 0 << "1" << 1 << "e3"
                                  << "1" << 1 << 1;
        QTest::newRow("beyond the int range") << neDec << 0 << "" << 0 << "2147483648"
                                              << "" << 0 << 0;
        QTest::newRow("hex digits") << neHex << 0 << "" << 0 << "1F"
                                    << "1F" << 31 << 2;
        // The 0 alone would be a hex digit, but the x spoils the pasted text and the whole of it
        // is refused.
        QTest::newRow("hex with non-hex") << neHex << 0 << "A" << 1 << "0x"
                                          << "A" << 10 << 1;
        // Nine hex digits, 2 to the power of 32, one more than 32 bits can hold.
        QTest::newRow("hex beyond 32 bits") << neHex << 0 << "" << 0 << "100000000"
                                            << "" << 0 << 0;
        QTest::newRow("binary with non-binary") << neBin << 0 << "1" << 1 << "2"
                                                << "1" << 1 << 1;
    }
    void pasting() {
        QFETCH(TumNumberEditKind, kind);
        QFETCH(int, maxValue);
        QFETCH(QString, start);
        QFETCH(int, startCaret);
        QFETCH(QString, input);
        TumNumberEdit edit;
        Prepare(edit, kind, maxValue, start, startCaret);
        Paste(edit, input);
        QTEST(edit.text(), "text");
        QTEST(edit.Value(), "value");
        QTEST(edit.cursorPosition(), "caret");
    }

    void settingValueAndText_data() {
        QTest::addColumn<TumNumberEditKind>("kind");
        QTest::addColumn<int>("maxValue");
        QTest::addColumn<int>("setValue");
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("negative becomes 0") << neDec << 0 << -5 << "0" << 0;
        QTest::newRow("above the maximum") << neDec << 255 << 300 << "255" << 255;
        QTest::newRow("hex text") << neHex << 0 << 255 << "FF" << 255;
        QTest::newRow("hex zero") << neHex << 0 << 0 << "0" << 0;
        QTest::newRow("binary text") << neBin << 0 << 5 << "101" << 5;
    }
    void settingValueAndText() {
        QFETCH(TumNumberEditKind, kind);
        QFETCH(int, maxValue);
        QFETCH(int, setValue);
        TumNumberEdit edit;
        edit.SetKind(kind);
        edit.SetMaxValue(maxValue);
        // Moves the box off its initial 0 first; otherwise the rows that expect 0 would pass even
        // if SetValue did nothing.
        edit.SetValue(7);
        edit.SetValue(setValue);
        QTEST(edit.text(), "text");
        QTEST(edit.Value(), "value");

        // A set text that does not read in the notation is refused like typing.
        const QString shown = edit.text();
        // The x is a digit in none of the three notations, so one text serves every row.
        edit.setText("1x");
        QCOMPARE(edit.text(), shown);
        QTEST(edit.Value(), "value");
        // An emptied box is what a refusal returns to.
        edit.clear();
        edit.setText("1x");
        QCOMPARE(edit.text(), QString());
        QCOMPARE(edit.Value(), 0);
    }

    // A refusal returns the caret to where it was before the last typed
    // character or before the editing key that changed the text; moving the
    // caret and accepted texts leave that place alone.
    void refusalRestoresCaret() {
        TumNumberEdit edit;
        edit.SetMaxValue(255);
        edit.clear();
        QTest::keyClicks(&edit, "12");
        // Typing the 2 left 1 as the remembered place. Home moves the caret to 0 without changing
        // it, so the refused 300 puts the caret at 1, not at 0.
        QTest::keyClick(&edit, Qt::Key_Home);
        edit.setText("300");
        QCOMPARE(edit.text(), QString("12"));
        QCOMPARE(edit.Value(), 12);
        QCOMPARE(edit.cursorPosition(), 1);

        edit.setCursorPosition(0);
        // 9912 is refused. The paste key also renews the remembered place, now 0, and the refused
        // x after it returns there instead of to the earlier 1.
        Paste(edit, "99");
        QCOMPARE(edit.text(), QString("12"));
        QCOMPARE(edit.cursorPosition(), 0);
        edit.setText("x");
        QCOMPARE(edit.cursorPosition(), 0);

        // Delete keeps the text within the maximum; the next refusal goes back before it.
        edit.setCursorPosition(1);
        QTest::keyClick(&edit, Qt::Key_Delete);
        QCOMPARE(edit.text(), QString("1"));
        QTest::keyClick(&edit, Qt::Key_End);
        edit.setText("256");
        QCOMPARE(edit.text(), QString("1"));
        QCOMPARE(edit.Value(), 1);
        QCOMPARE(edit.cursorPosition(), 1);
    }

    void loweringMaxValueLowersValue() {
        TumNumberEdit edit;
        edit.SetMaxValue(255);
        edit.SetValue(100);
        edit.SetMaxValue(20);
        QCOMPARE(edit.text(), QString("20"));
        QCOMPARE(edit.Value(), 20);
        // Raising the maximum doesn't bring back the 100 that was cut to 20.
        edit.SetMaxValue(50);
        QCOMPARE(edit.text(), QString("20"));
        // Without a maximum the length rule is gone too, so four more zeros are accepted after the
        // 20.
        edit.SetMaxValue(0);
        QTest::keyClicks(&edit, "0000");
        QCOMPARE(edit.text(), QString("200000"));
    }

    void onChangeFollowsEveryValidatedChange() {
        TumNumberEdit edit;
        edit.SetMaxValue(255);
        edit.clear();
        QStringList seen;
        // Connected after clear(), so the list starts with the first typed key. Text and value are
        // read inside the signal, which shows that both are already settled when it is sent.
        connect(&edit, &TumNumberEdit::OnChange, this, [&](QObject* sender) {
            QCOMPARE(sender, &edit);
            seen << QString("%1=%2").arg(edit.text()).arg(edit.Value());
        });
        // The refused "256" is reported once for its restore and once for itself.
        QTest::keyClicks(&edit, "256");
        QCOMPARE(seen, QStringList({"2=2", "25=25", "25=25", "25=25"}));
        seen.clear();
        QTest::keyClick(&edit, Qt::Key_Backspace);
        edit.setText("x");
        edit.SetValue(300);
        // Backspace gives one entry, the refused x two, for its restore and for itself, and
        // SetValue one, with the value already cut to 255.
        QCOMPARE(seen, QStringList({"2=2", "2=2", "2=2", "255=255"}));
    }

    void validEditTyping_data() {
        QTest::addColumn<bool>("validate");
        QTest::addColumn<QString>("validChars");
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("text");
        QTest::newRow("digits only") << true << "0123456789"
                                     << "1a2B 3"
                                     << "123";
        // Backspace works although it is not among the valid characters; the set limits what is
        // entered, not editing.
        QTest::newRow("backspace passes") << true << "0123456789"
                                          << "12\b3"
                                          << "13";
        QTest::newRow("control characters dropped") << true << "0123456789"
                                                    << "1\x1b\r2"
                                                    << "12";
        // An empty set permits no character at all; it doesn't switch the check off. That is what
        // SetValidateChars(false) is for, as the last row shows.
        QTest::newRow("empty set takes nothing") << true << ""
                                                 << "ab1"
                                                 << "";
        QTest::newRow("not validating") << false << "0123456789"
                                        << "a1 B"
                                        << "a1 B";
    }
    void validEditTyping() {
        QFETCH(bool, validate);
        QFETCH(QString, validChars);
        QFETCH(QString, input);
        TumValidEdit edit;
        edit.SetValidChars(validChars);
        edit.SetValidateChars(validate);
        QTest::keyClicks(&edit, input);
        QTEST(edit.text(), "text");
    }

    // Formatting characters come with Ctrl+Shift on some keyboards and are still typed text.
    void validEditDropsFormattingCharacterTypedWithCtrlShift() {
        TumValidEdit edit;
        edit.SetValidChars("0123456789");
        // The key code is 0, so the event carries the character (U+200C, zero width non-joiner)
        // only in its text, and a filter that skips everything typed with Ctrl would let it
        // through.
        QKeyEvent zwnj(QEvent::KeyPress, 0, Qt::ControlModifier | Qt::ShiftModifier,
                       QString(QChar(0x200C)));
        QApplication::sendEvent(&edit, &zwnj);
        QCOMPARE(edit.text(), QString());
        // The same event now enters the character, which proves that the empty text above came
        // from the filter and not from an event the box ignores.
        edit.SetValidateChars(false);
        QApplication::sendEvent(&edit, &zwnj);
        QCOMPARE(edit.text(), QString(QChar(0x200C)));
    }

    void validEditPaste() {
        TumValidEdit edit;
        edit.SetValidChars("0123456789");
        // Only typed and pasted input is filtered; setText may show characters outside the set.
        edit.setText("FFFF"); // a window may show any text
        QCOMPARE(edit.text(), QString("FFFF"));
        edit.clear();
        // The paste is refused whole, not reduced to its valid 1.
        Paste(edit, "1a");
        QCOMPARE(edit.text(), QString());
        Paste(edit, "12");
        QCOMPARE(edit.text(), QString("12"));

        // The context menu's paste is held to the same rule.
        for (const char* clip : {"3b", "34"}) {
            // 3b is refused and leaves 12; 34 is then appended and gives 1234. One final check
            // after the loop covers both.
            QGuiApplication::clipboard()->setText(clip);
            QContextMenuEvent menuEvent(QContextMenuEvent::Mouse, QPoint(2, 2),
                                        edit.mapToGlobal(QPoint(2, 2)));
            QApplication::sendEvent(&edit, &menuEvent);
            // The box opens its menu without waiting for a choice, so the menu can be found as the
            // active popup once sendEvent returns.
            QMenu* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            QAction* pasteAction = nullptr;
            for (QAction* action : menu->actions()) {
                // The paste entry is recognised by its shortcut, or by the shortcut written at the
                // end of its text, so the test doesn't depend on the language of the menu.
                if (action->shortcut() == QKeySequence::Paste ||
                    action->text().endsWith(
                        QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText)))
                    pasteAction = action;
            }
            QVERIFY(pasteAction);
            pasteAction->trigger();
            // Closed before the next round, so that activePopupWidget finds the new menu and not
            // this one.
            menu->close();
        }
        QCOMPARE(edit.text(), QString("1234"));

        edit.SetValidateChars(false);
        Paste(edit, "x");
        QCOMPARE(edit.text(), QString("1234x"));
    }

    void disabledBoxPaintsColorDisabledAndGreyText() {
        TumEdit edit;
        edit.resize(120, 30);
        QFont font = edit.font();
        // Large bold strokes have pixels fully covered by the text colour. Thin ones might consist
        // only of blends with the background, and the exact colour checks below would find
        // nothing.
        font.setPixelSize(20);
        font.setBold(true);
        edit.setFont(font);
        edit.setText("8");
        const QColor orange(255, 160, 0);
        edit.SetColorDisabled(orange);

        const QColor base = edit.palette().color(QPalette::Active, QPalette::Base);
        const QImage enabled = edit.grab().toImage();
        // The point lies to the right of the single 8 and inside the frame, so it shows plain
        // background.
        QCOMPARE(QColor(enabled.pixel(100, 15)), base);

        edit.setEnabled(false);
        const QImage disabled = edit.grab().toImage();
        QCOMPARE(QColor(disabled.pixel(100, 15)), orange);
        const QColor gray = edit.palette().color(QPalette::Disabled, QPalette::Text);
        // Setting the disabled background must leave the disabled text colour as the application's
        // palette has it.
        QCOMPARE(gray, QApplication::palette().color(QPalette::Disabled, QPalette::Text));
        const TInk ink = InkOf(edit, orange);
        QVERIFY(ink.colors.contains(gray.rgb()));
        QVERIFY(!ink.colors.contains(edit.palette().color(QPalette::Active, QPalette::Text).rgb()));
    }

    void rightAlignedTextJumpsLeftWhileFocused() {
        QWidget window;
        auto* edit = new TumEdit(&window);
        auto* other = new QLineEdit(&window);
        edit->setGeometry(0, 0, 200, 30);
        other->setGeometry(0, 40, 200, 30);
        edit->setText("88");
        edit->SetAlignment(Qt::AlignRight);
        window.show();
        window.activateWindow();
        // Focus is given only within an active window, so the focus checks below have to wait for
        // this.
        QVERIFY(QTest::qWaitForWindowActive(&window));
        // Puts the focus elsewhere first, so that the first picture shows the box unfocused.
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());

        const QColor base = edit->palette().color(QPalette::Base);
        // The box is 200 wide, so 100 is its middle: all ink lies right of it without focus and
        // left of it with focus. The last check shows that the text goes back once the focus
        // leaves.
        QVERIFY(InkOf(*edit, base).left > 100);
        edit->setFocus();
        QTRY_VERIFY(edit->hasFocus());
        QVERIFY(InkOf(*edit, base).right < 100);
        other->setFocus();
        QTRY_VERIFY(other->hasFocus());
        QVERIFY(InkOf(*edit, base).left > 100);
    }
};

// Creates the QApplication that widgets and the clipboard need, then runs the slots. The moc
// output is included below because the Q_OBJECT class is defined in this source and not in a
// header.
QTEST_MAIN(TestUmEdit)
#include "tst_umedit.moc"
