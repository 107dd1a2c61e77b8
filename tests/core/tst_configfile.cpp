#include "core/uConfigFile.h"
#include "core/uDefaultRecords.h"
#include "core/uPanelTypes.h"

#include <QTest>
#include <vector>

using namespace zorkan;

namespace {
using TBytes = std::vector<std::uint8_t>;
using TSetBytes = std::vector<std::pair<int, int>>; // offset, value; every other byte is 0

QByteArray Bytes(std::initializer_list<int> values) {
    QByteArray data;
    for (int v : values)
        data.append(static_cast<char>(v));
    return data;
}
} // namespace

Q_DECLARE_METATYPE(TSetBytes)

class TestConfigFile : public QObject {
    Q_OBJECT
private slots:
    void buildWritesTypeByteThenRecord() {
        const TBytes record{0x00, 0x7F, 0x80, 0xFF};
        QCOMPARE(BuildConfigFile(ptSormaKeyboard, record), Bytes({6, 0x00, 0x7F, 0x80, 0xFF}));
        QCOMPARE(BuildConfigFile(ptLasta, TBytes(kLastaRecordSize, 0xAB)).size(), 246);
    }

    void parse_data() {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<int>("recordSize");
        QTest::addColumn<int>("typeCode"); // -1: no type byte
        QTest::addColumn<QByteArray>("record");
        QTest::addColumn<bool>("complete");
        QTest::newRow("empty") << QByteArray() << 3 << -1 << QByteArray() << false;
        QTest::newRow("type byte only") << Bytes({3}) << 3 << 3 << QByteArray() << false;
        QTest::newRow("short") << Bytes({3, 1, 2}) << 3 << 3 << Bytes({1, 2}) << false;
        QTest::newRow("exact") << Bytes({7, 1, 2, 3}) << 3 << 7 << Bytes({1, 2, 3}) << true;
        QTest::newRow("extra bytes ignored")
            << Bytes({8, 1, 2, 3, 4, 5}) << 3 << 8 << Bytes({1, 2, 3}) << true;
        QTest::newRow("high type byte is unsigned")
            << Bytes({0xFF, 9}) << 1 << 255 << Bytes({9}) << true;
        QTest::newRow("negative size reads no record")
            << Bytes({4, 1, 2}) << -5 << 4 << QByteArray() << true;
    }
    void parse() {
        QFETCH(QByteArray, data);
        QFETCH(int, recordSize);
        QFETCH(int, typeCode);
        QFETCH(QByteArray, record);
        QFETCH(bool, complete);
        const TConfigFileImage image = ParseConfigFile(data, recordSize);
        QCOMPARE(image.typeCode.value_or(-1), typeCode);
        QCOMPARE(image.record, record);
        QCOMPARE(image.RecordBytesPresent(), int(record.size()));
        QCOMPARE(image.complete, complete);
    }

    void copyIntoKeepsTheRestOfTheRecord() {
        TBytes record(5, 0xEE);
        ParseConfigFile(Bytes({0, 1, 2}), 5).CopyInto(record);
        QCOMPARE(record, (TBytes{1, 2, 0xEE, 0xEE, 0xEE}));
        // A record smaller than the image takes only what fits.
        TBytes small(1, 0);
        ParseConfigFile(Bytes({0, 1, 2}), 5).CopyInto(small);
        QCOMPARE(small, TBytes{1});
    }

    void packAccessCode_data() {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<int>("high");
        QTest::addColumn<int>("low");
        QTest::newRow("1234") << "1234" << 0x12 << 0x34;
        QTest::newRow("0000") << "0000" << 0x00 << 0x00;
        QTest::newRow("9870") << "9870" << 0x98 << 0x70;
        QTest::newRow("non-digit is 0") << "1A3x" << 0x10 << 0x30;
        QTest::newRow("short is padded left") << "12" << 0x00 << 0x12;
        QTest::newRow("long is cut") << "123456" << 0x12 << 0x34;
    }
    void packAccessCode() {
        QFETCH(QString, digits);
        QFETCH(int, high);
        QFETCH(int, low);
        const TAccessCodeBytes code = PackAccessCode(digits.toStdString());
        QCOMPARE(int(code[0]), high);
        QCOMPARE(int(code[1]), low);
    }

    // The whole record is compared, so a stray byte anywhere fails.
    void newRecords_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("size");
        QTest::addColumn<TSetBytes>("set");
        const TSetBytes eightLoop{{847, 0x12}, {848, 0x34}};
        QTest::newRow("Lasta") << 0 << kLastaRecordSize << TSetBytes{};
        QTest::newRow("Orvel") << 3 << kOrvelRecordSize
                               << TSetBytes{{0, 0x12},  {1, 0x34},  {2, 0xF0},  {11, 0x01},
                                            {12, 0xFF}, {13, 0xFF}, {14, 0x0F}, {15, 0x0F},
                                            {16, 100},  {18, 8}};
        QTest::newRow("Timbra") << 4 << kEightLoopRecordSize << eightLoop;
        QTest::newRow("Sorma console") << 5 << kEightLoopRecordSize << eightLoop;
        QTest::newRow("Sorma keyboard: no access code") << 6 << kEightLoopRecordSize << TSetBytes{};
        QTest::newRow("Melorn") << 7 << kMelornRecordSize
                                << TSetBytes{{0, 0x12},  {1, 0x34},  {2, 0xF0},  {6, 0x04},
                                             {11, 0x01}, {17, 0x14}, {18, 0x14}, {20, 0x04},
                                             {21, 0x10}, {22, 0x03}, {23, 0x05}, {24, 0x03},
                                             {25, 0x03}, {26, 0x14}, {27, 0x06}, {28, 0x01}};
        QTest::newRow("Timbra 2") << 8 << kEightLoopRecordSize << eightLoop;
    }
    void newRecords() {
        QFETCH(int, code);
        QFETCH(int, size);
        QFETCH(TSetBytes, set);
        QCOMPARE(RecordSizeOf(code), size);
        TBytes expected(static_cast<std::size_t>(size), 0);
        for (const auto& [offset, value] : set)
            expected[static_cast<std::size_t>(offset)] = static_cast<std::uint8_t>(value);
        TBytes record(static_cast<std::size_t>(size), 0);
        FillNewRecord(code, record, PackAccessCode("1234"));
        QCOMPARE(record, expected);
    }

    void unknownCodeLeavesRecordAlone() {
        TBytes record(10, 0x5A);
        FillNewRecord(1, record, {0x12, 0x34});
        FillNewRecord(-1, record, {0x12, 0x34});
        QCOMPARE(record, TBytes(10, 0x5A));
    }

    // Bytes 849-853 are carried from the panel; the new-record routine does not set them.
    void eightLoopLeavesCarriedBytes() {
        TBytes record(kEightLoopRecordSize, 0xA5);
        ClearEightLoopRecord(record, {0x56, 0x78});
        QCOMPARE(std::count(record.begin(), record.begin() + 847, 0), std::ptrdiff_t(847));
        QCOMPARE(int(record[847]), 0x56);
        QCOMPARE(int(record[848]), 0x78);
        QCOMPARE(TBytes(record.begin() + 849, record.end()), TBytes(5, 0xA5));
    }

    // A record of the wrong size is never written past its end (sanitizers watch).
    void shortSpanStaysInBounds() {
        for (const auto& info : kPanelTypes) {
            TBytes record(3, 0xA5);
            FillNewRecord(info.code, record, {0x12, 0x34});
            QCOMPARE(record.size(), std::size_t(3));
        }
    }
};

QTEST_APPLESS_MAIN(TestConfigFile)
#include "tst_configfile.moc"
