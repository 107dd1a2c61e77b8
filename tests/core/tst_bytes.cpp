#include "core/uBytes.h"
#include "core/uPanelTypes.h"

#include <QTest>

using namespace zorkan;

class TestBytes : public QObject {
    Q_OBJECT
private slots:
    void hexToByte_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("value");
        QTest::newRow("upper") << "FF" << 0xFF;
        QTest::newRow("lower counts as zero") << "1f" << 0x10;
        QTest::newRow("mixed") << "3C" << 0x3C;
        QTest::newRow("garbage") << "G7" << 0x07;
        QTest::newRow("only first two") << "12AB" << 0x12;
        QTest::newRow("short") << "9" << 0x90;
    }
    void hexToByte() {
        QFETCH(QString, text);
        QFETCH(int, value);
        QCOMPARE(int(HexToByte(text.toStdString())), value);
    }
    void byteToHexRoundTripsEveryValue() {
        for (int v = 0; v < 256; ++v) {
            const std::string hex = ByteToHex(static_cast<std::uint8_t>(v));
            QCOMPARE(hex.size(), std::size_t(2));
            QCOMPARE(int(HexToByte(hex)), v);
            QCOMPARE(int(SwapNibbles(SwapNibbles(static_cast<std::uint8_t>(v)))), v);
        }
        QCOMPARE(ByteToHex(0xAB), std::string("AB"));
        QCOMPARE(int(SwapNibbles(0x3C)), 0xC3);
    }
    void padLeftZeros_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("result");
        QTest::newRow("pad") << "7" << 2 << "07";
        QTest::newRow("cut") << "12345" << 4 << "1234";
        QTest::newRow("empty") << "" << 2 << "00";
        QTest::newRow("exact") << "12" << 2 << "12";
    }
    void padLeftZeros() {
        QFETCH(QString, text);
        QFETCH(int, count);
        QFETCH(QString, result);
        QCOMPARE(QString::fromStdString(PadLeftZeros(text.toStdString(), count)), result);
    }
    void bits() {
        QVERIFY(TestBit(0x80, 7));
        QVERIFY(!TestBit(0x7F, 7));
        QCOMPARE(int(SetBit(0x01, 7)), 0x81);
        QCOMPARE(int(ClearBit(0xFF, 0)), 0xFE);
    }
    void adapterTypeCodes_data() {
        QTest::addColumn<int>("panel");
        QTest::addColumn<int>("adapter");
        const int table[][2] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 4},
                                {6, 5}, {7, 2}, {8, 4}, {9, 0}, {-1, 0}};
        for (const auto& row : table)
            QTest::newRow(QByteArray::number(row[0]).constData()) << row[0] << row[1];
    }
    void adapterTypeCodes() {
        QFETCH(int, panel);
        QFETCH(int, adapter);
        QCOMPARE(int(AdapterTypeCode(panel)), adapter);
    }
};

QTEST_APPLESS_MAIN(TestBytes)
#include "tst_bytes.moc"
