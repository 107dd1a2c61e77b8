// Key-list codecs: a row's texts <-> its slot bytes for each slot form, the rows of a list
// in a record, and a list's key-list file.

#include "core/uKeyListFile.h"

#include <QTest>
#include <vector>

using namespace zorkan;

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Bytes(std::initializer_list<int> values) {
    TBytes bytes;
    for (const int v : values)
        bytes.push_back(static_cast<std::uint8_t>(v));
    return bytes;
}

const TKeyListCodec* CodecNamed(const QString& name) {
    if (name == QLatin1String("key"))
        return &kKeySlotCodec;
    if (name == QLatin1String("lasta"))
        return &kLastaAreaCodec;
    if (name == QLatin1String("pin or key"))
        return &kPinOrKeySlotCodec;
    return &kPinColumnSlotCodec;
}

const TBytes kKeySlot = Bytes({0x01, 0x5F, 0x4E, 0x3D, 0x2C, 0x1B, 0x0A, 0});
const TBytes kPinSlot = Bytes({'1', '2', '3', '4', 0, 0, 0, 0});
const QString kKey = QStringLiteral("0A1B2C3D4E5F01");

} // namespace

Q_DECLARE_METATYPE(TBytes)

class TKeyListCodecTest : public QObject {
    Q_OBJECT
private slots:
    void rows_data() {
        QTest::addColumn<QString>("codec");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<TBytes>("slot");   // what the row stores
        QTest::addColumn<QString>("shown"); // the code the slot shows again
        QTest::addColumn<QString>("shownPin");
        QTest::newRow("key: pairs reversed") << "key" << kKey << "" << kKeySlot << kKey << "";
        QTest::newRow("key: a PIN text is no key") << "key"
                                                   << "1234"
                                                   << "" << TBytes(8, 0) << ""
                                                   << "";
        QTest::newRow("lasta: family code dropped, shown as 01")
            << "lasta"
            << "0A1B2C3D4E5F77"
            << "" << Bytes({0x5F, 0x4E, 0x3D, 0x2C, 0x1B, 0x0A}) << kKey << "";
        QTest::newRow("lasta: short text") << "lasta"
                                           << "0A1B"
                                           << "" << TBytes(6, 0) << ""
                                           << "";
        QTest::newRow("pin or key: key code")
            << "pin or key" << kKey << "" << kKeySlot << kKey << "";
        QTest::newRow("pin or key: PIN code") << "pin or key"
                                              << "1234"
                                              << "" << kPinSlot << "1234"
                                              << "";
        QTest::newRow("pin or key: not a PIN") << "pin or key"
                                               << "12A"
                                               << "" << TBytes(8, 0) << ""
                                               << "";
        QTest::newRow("pin column: PIN shown apart") << "pin column"
                                                     << ""
                                                     << "1234" << kPinSlot << ""
                                                     << "1234";
        QTest::newRow("pin column: the key code wins")
            << "pin column" << kKey << "1234" << kKeySlot << kKey << "";
        QTest::newRow("pin column: a code not beginning with 0 leaves the PIN")
            << "pin column"
            << "A1"
            << "1234" << kPinSlot << ""
            << "1234";
        QTest::newRow("pin column: both empty") << "pin column"
                                                << ""
                                                << "" << TBytes(8, 0) << ""
                                                << "";
    }
    void rows() {
        QFETCH(QString, codec);
        QFETCH(QString, code);
        QFETCH(QString, pin);
        QFETCH(TBytes, slot);
        QFETCH(QString, shown);
        QFETCH(QString, shownPin);
        const TKeyListCodec& c = *CodecNamed(codec);
        QCOMPARE(c.slotSize, slot.size());
        TBytes stored(c.slotSize, 0xEE);
        c.store({code, pin}, stored);
        QCOMPARE(stored, slot);
        QCOMPARE(c.fill(stored), (TKeyRowTexts{shown, shownPin}));
    }

    void emptySlots() {
        // Byte 7 is no part of the code; a six-byte area of FF bytes holds no key.
        QCOMPARE(kKeySlotCodec.fill(Bytes({0, 0, 0, 0, 0, 0, 0, 0x55})), TKeyRowTexts{});
        QCOMPARE(kPinOrKeySlotCodec.fill(Bytes({0, 0, 0, 0, 0, 0, 0, 0x55})), TKeyRowTexts{});
        QCOMPARE(kLastaAreaCodec.fill(TBytes(6, 0xFF)), TKeyRowTexts{});
    }

    // A list whose last slots lie past the record's end: those rows read empty and store
    // nothing; the bytes around the list stay.
    void rowsInARecord() {
        TBytes record(30, 0x77);
        const TKeyListArea list{&kKeySlotCodec, 4, 4}; // slots at 4, 12, 20; 28 is cut off
        std::copy(kKeySlot.begin(), kKeySlot.end(), record.begin() + 12);
        const std::vector<TKeyRowTexts> read = ReadKeyRows(list, record);
        QCOMPARE(read.size(), std::size_t{4});
        QCOMPARE(read[1].code, kKey);
        QCOMPARE(read[0].code, QStringLiteral("77777777777777"));
        QCOMPARE(read[3], TKeyRowTexts{});

        WriteKeyRows(list, {{kKey, {}}, {}, {}, {kKey, {}}}, record);
        TBytes expected(30, 0x77);
        std::copy(kKeySlot.begin(), kKeySlot.end(), expected.begin() + 4);
        std::fill(expected.begin() + 12, expected.begin() + 28, 0);
        QCOMPARE(record, expected);

        ClearKeyRows(list, record);
        expected.assign(30, 0x77);
        std::fill(expected.begin() + 4, expected.begin() + 28, 0);
        QCOMPARE(record, expected);
    }

    // Eight-byte slots go into the file as the record holds them; the six-byte areas lack
    // the family code, so their file comes from the texts and loads into the texts.
    void files() {
        TBytes record(100, 0);
        for (std::size_t i = 0; i < 16; ++i)
            record[20 + i] = static_cast<std::uint8_t>(i + 1);
        record[36] = 0x55;
        const QStringList codes{QStringLiteral("0A1B2C3D4E5F77"), QString()};

        const TKeyListArea eightByte{&kKeySlotCodec, 20, 2};
        QByteArray file = KeyListFileOf(eightByte, record, codes);
        QByteArray expected(kKeyListFileSize, '\0');
        for (int i = 0; i < 16; ++i)
            expected[i] = static_cast<char>(i + 1);
        QCOMPARE(file, expected);

        const TKeyListArea sixByte{&kLastaAreaCodec, 20, 2};
        file = KeyListFileOf(sixByte, record, codes);
        expected.fill('\0');
        expected.replace(0, 8, QByteArray("\x77\x5F\x4E\x3D\x2C\x1B\x0A\x00", 8));
        QCOMPARE(file, expected);

        const TBytes before = record;
        TKeyListFileLoad loaded = LoadKeyListFile(sixByte, file, record);
        QVERIFY(!loaded.recordChanged);
        QCOMPARE(loaded.codes, (QStringList{QStringLiteral("0A1B2C3D4E5F77"), QString()}));
        QCOMPARE(record, before);

        loaded = LoadKeyListFile(eightByte, file, record);
        QVERIFY(loaded.recordChanged);
        QCOMPARE(QByteArray(reinterpret_cast<const char*>(record.data()) + 20, 16), file.left(16));
        QCOMPARE(record[36], 0x55);
    }
};

QTEST_GUILESS_MAIN(TKeyListCodecTest)
#include "tst_keylistcodec.moc"
