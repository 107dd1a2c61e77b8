/*
 * Converts eight-byte slots to text and back, where one slot holds either a PIN as digit
 * characters or a key code as raw bytes, told apart by byte 0. PIN text that is accepted must read
 * back unchanged, and IsPinText must agree with PinTextToSlot on what is accepted. The keyboard
 * access code has its own seven-byte form with looser rules.
 */
#include "core/uPinCodes.h"

#include <QTest>
#include <vector>

using namespace zorkan;

using TBytes = std::vector<std::uint8_t>;
Q_DECLARE_METATYPE(TBytes)

class TestPinCodes : public QObject {
    Q_OBJECT
private slots:
    void slotText_data() {
        QTest::addColumn<TBytes>("slot");
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << TBytes(8, 0) << "";
        // A key code is shown from byte 6 down to byte 0, two hex digits a byte, so the family
        // byte 01h ends the text.
        QTest::newRow("key code, family 01h")
            << TBytes{0x01, 0xCD, 0xAB, 0x89, 0x67, 0x45, 0x03, 0} << "03456789ABCD01";
        QTest::newRow("one digit") << TBytes{0x37, 0, 0, 0, 0, 0, 0, 0} << "7";
        // Seven digits are the limit: the 38h in byte 7 is a digit code too, but is not shown.
        QTest::newRow("seven digits")
            << TBytes{0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38} << "1234567";
        // A zero byte does not end the PIN; the 35h behind it still counts.
        QTest::newRow("bytes without a digit add nothing")
            << TBytes{0x39, 0x41, 0x00, 0x35, 0xFF, 0, 0, 0} << "95";
        QTest::newRow("byte 0 of 30h or more is a PIN slot")
            << TBytes{0x40, 0x31, 0, 0, 0, 0, 0, 0} << "1";
    }
    void slotText() {
        QFETCH(TBytes, slot);
        QFETCH(QString, text);
        QCOMPARE(PinOrKeySlotText(slot), text);
    }

    void pinToSlot_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<TBytes>("slot");
        QTest::newRow("four digits")
            << "1234" << true << TBytes{0x31, 0x32, 0x33, 0x34, 0, 0, 0, 0};
        QTest::newRow("seven digits")
            << "9876543" << true << TBytes{0x39, 0x38, 0x37, 0x36, 0x35, 0x34, 0x33, 0};
        QTest::newRow("eight digits") << "12345678" << false << TBytes(8, 0);
        QTest::newRow("leading 0 is a key code") << "0123" << false << TBytes(8, 0);
        QTest::newRow("non-digit") << "12A4" << false << TBytes(8, 0);
        QTest::newRow("non-ASCII digit") << QString::fromUtf8("12٣") << false << TBytes(8, 0);
        QTest::newRow("empty") << "" << false << TBytes(8, 0);
    }
    void pinToSlot() {
        QFETCH(QString, text);
        QFETCH(bool, stored);
        QFETCH(TBytes, slot);
        // With EEh in advance, the expected zeros prove that a refused text clears the slot
        // instead of leaving it alone.
        TBytes bytes(8, 0xEE);
        QCOMPARE(PinTextToSlot(text, bytes), stored);
        QCOMPARE(bytes, slot);
        QCOMPARE(IsPinText(text), stored);
        if (stored)
            QCOMPARE(PinOrKeySlotText(bytes), text);
    }

    // The keyboard access code: seven bytes of digit codes.
    void digitCodes() {
        // Unlike a PIN slot, this code may begin with 0, and an empty text is accepted and clears
        // all seven bytes.
        TBytes bytes(7, 0xEE);
        QVERIFY(StoreDigitCodes(QStringLiteral("0042"), bytes));
        QCOMPARE(bytes, (TBytes{0x30, 0x30, 0x34, 0x32, 0, 0, 0}));
        QCOMPARE(DigitCodesText(bytes), QStringLiteral("0042"));
        QVERIFY(StoreDigitCodes(QString(), bytes));
        QCOMPARE(bytes, TBytes(7, 0));
        QVERIFY(!StoreDigitCodes(QStringLiteral("12345678"), bytes));
        QVERIFY(!StoreDigitCodes(QStringLiteral("1x"), bytes));
        QCOMPARE(bytes, TBytes(7, 0));
    }
};

QTEST_MAIN(TestPinCodes)
#include "tst_pincodes.moc"
