/*
 * Checks the byte conversions behind the page fields: direction numbers, decimal digits packed two
 * to a byte, and loop bit masks. Direction numbers and decimal text are taken both ways, from the
 * stored byte to what the user sees and back, because a value that changed on the way would alter
 * a record that was merely opened. Refused and out-of-range input is covered next to the ordinary
 * cases.
 */
#include "core/uPageRules.h"

#include <QTest>
#include <array>

using namespace zorkan;

class TestPageRules : public QObject {
    Q_OBJECT
private slots:
    void directionNumbers_data() {
        QTest::addColumn<int>("stored");
        QTest::addColumn<int>("shown");
        QTest::newRow("plain") << 7 << 7;
        QTest::newRow("E1h shown 48 lower") << 225 << 177;
        QTest::newRow("EFh shown 48 lower") << 239 << 191;
        QTest::newRow("F0h as it is") << 240 << 240;
        QTest::newRow("D1h shown 128 lower") << 209 << 81;
        QTest::newRow("D5h is 85") << 213 << 85;
        QTest::newRow("DFh shown 128 lower") << 223 << 95;
        QTest::newRow("D0h as it is") << 208 << 208;
        QTest::newRow("E0h as it is") << 224 << 224;
    }
    void directionNumbers() {
        QFETCH(int, stored);
        QFETCH(int, shown);
        QCOMPARE(DirectionNumberToShown(static_cast<std::uint8_t>(stored)), shown);
        QCOMPARE(int(DirectionNumberToStored(shown)), stored);
    }
    void typedDirectionNumbers() {
        // A typed 213 is stored as typed and shown back as 85; a typed 85 is stored as 213.
        QCOMPARE(int(DirectionNumberToStored(213)), 213);
        // 85 lies in 81-95, the shown form of D1h-DFh, so 128 is added: 85 + 128 = 213.
        QCOMPARE(int(DirectionNumberToStored(85)), 213);
        QCOMPARE(int(DirectionNumberToStored(300)), 44); // modulo 256
        // The reduction comes before the shift: 433 modulo 256 is 177, and 177 + 48 = 225.
        QCOMPARE(int(DirectionNumberToStored(256 + 177)), 225);
        // No store ever leaves 81-95 or 177-191.
        for (int v = 0; v < 1000; ++v) {
            // Values up to 999 wrap past 255 more than three times, so each byte value is tried
            // both typed directly and after the reduction.
            const int b = DirectionNumberToStored(v);
            QVERIFY2(!(b >= 81 && b <= 95) && !(b >= 177 && b <= 191),
                     qPrintable(QString::number(v)));
        }
    }
    void decimalBytes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::newRow("four digits") << "1234" << true << 0x12 << 0x34;
        QTest::newRow("two digits fill the second byte") << "56" << true << 0x00 << 0x56;
        QTest::newRow("one digit") << "7" << true << 0x00 << 0x07;
        QTest::newRow("empty") << "" << true << 0x00 << 0x00;
        QTest::newRow("letter refused") << "12A4" << false << 0xEE << 0xEE;
        QTest::newRow("too long refused") << "12345" << false << 0xEE << 0xEE;
    }
    void decimalBytes() {
        QFETCH(QString, text);
        QFETCH(bool, stored);
        QFETCH(int, high);
        QFETCH(int, low);
        // EEh marks both bytes, so a refused text can be seen to leave them as they were, while an
        // accepted short one must overwrite both.
        std::array<std::uint8_t, 2> bytes{0xEE, 0xEE};
        QCOMPARE(StoreDecimalBytes(text.toStdString(), bytes), stored);
        QCOMPARE(int(bytes[0]), high);
        QCOMPARE(int(bytes[1]), low);
        // Reading back gives four digits whatever was typed: "7" returns as "0007", and an empty
        // text as "0000".
        if (stored)
            QCOMPARE(QString::fromStdString(DecimalBytesText(bytes)), text.rightJustified(4, '0'));
    }
    void loopMasks() {
        // Loop index i is bit i % 8 of byte i / 8: index 9 is bit 1 of byte 1 (02h), index 31 is
        // bit 7 of byte 3 (80h).
        std::array<std::uint8_t, 4> mask{};
        AssignLoopMask(mask, 0, true);  // loop 1
        AssignLoopMask(mask, 9, true);  // loop 10
        AssignLoopMask(mask, 31, true); // loop 32
        AssignLoopMask(mask, 32, true); // beyond the mask: nothing
        QCOMPARE(int(mask[0]), 0x01);
        QCOMPARE(int(mask[1]), 0x02);
        QCOMPARE(int(mask[2]), 0x00);
        QCOMPARE(int(mask[3]), 0x80);
        QVERIFY(TestLoopMask(mask, 9));
        QVERIFY(!TestLoopMask(mask, 8));
        QVERIFY(!TestLoopMask(mask, 40));
        AssignLoopMask(mask, 9, false);
        QCOMPARE(int(mask[1]), 0x00);
    }
};

QTEST_APPLESS_MAIN(TestPageRules)
#include "tst_pagerules.moc"
