#include "core/uBlockMap.h"
#include "core/uBytes.h"
#include "core/uDefaultRecords.h"
#include "uPanelTypeRows.h"

#include <QTest>

#include <random>

using namespace zorkan;

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Record(int code, std::uint8_t fill = 0) {
    return TBytes(static_cast<std::size_t>(RecordSizeOf(code)), fill);
}

TBytes Memory(std::uint8_t fill = 0) {
    return TBytes(kPanelMemorySize, fill);
}

int Address(int block, int byte) {
    return block * kBlockSize + byte;
}

// Panel bytes a record byte lands on when the record is written.
QList<int> PlacesOf(int code, int offset) {
    TBytes record = Record(code);
    record[static_cast<std::size_t>(offset)] = 0xA5; // swapped or not, never zero
    TBytes memory = Memory();
    RecordToPanelImage(code, record, memory);
    QList<int> places;
    for (int a = 0; a < kPanelMemorySize; ++a)
        if (memory[static_cast<std::size_t>(a)] != 0)
            places << a;
    return places;
}

bool IsOwnerSlotZoneByte(int offset) {
    return offset >= 335 && offset < 591 && (offset - 335) % 8 == 7;
}

} // namespace

class TestBlockMap : public QObject {
    Q_OBJECT
private slots:
    // A descriptor's map, its new record and its record are one size and one layout.
    void everyTypeNamesAMapOfItsRecord() {
        for (const TPanelTypeInfo& type : kPanelTypes) {
            QVERIFY2(type.blockMap && FindBlockMap(type.code) == type.blockMap, type.caption);
            QVERIFY2(type.blockMap->kind == type.record, type.caption);
            QCOMPARE(type.blockMap->recordSize, type.recordSize);
            QCOMPARE(int(NewRecord(type.code, {0x12, 0x34}).size()), type.recordSize);
        }
        QCOMPARE(FindBlockMap(1), nullptr);
    }

    void transferOrder_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("blocks");
        QList<int> lasta;
        for (int b = 0; b <= 15; ++b)
            lasta << b;
        QList<int> orvel{61, 7, 8};
        for (int b = 16; b <= 23; ++b)
            orvel << b;
        for (int b = 32; b <= 47; ++b)
            orvel << b;
        QList<int> melorn{61, 7, 8, 16, 17, 18, 19, 20, 21, 22, 23, 32, 33, 34, 35, 36};
        for (int b = 40; b <= 45; ++b)
            melorn << b;
        QList<int> eightLoop{61, 1, 7, 8, 9, 10, 2, 3, 4, 5, 6, 11, 12, 13, 14, 15, 52};
        for (int b = 48; b <= 51; ++b)
            eightLoop << b;
        for (int b = 16; b <= 47; ++b)
            eightLoop << b;
        QTest::newRow("Ласта") << int(ptLasta) << lasta;
        QTest::newRow("Орвел") << int(ptOrvel) << orvel;
        QTest::newRow("Мелорн") << int(ptMelorn) << melorn;
        for (int code : {ptTimbra, ptSormaConsole, ptSormaKeyboard, ptTimbra2})
            QTest::newRow(QByteArray("eight-loop ") + QByteArray::number(code))
                << code << eightLoop;
    }
    void transferOrder() {
        QFETCH(int, code);
        QFETCH(QList<int>, blocks);
        const TBlockMap* map = FindBlockMap(code);
        QVERIFY(map);
        QList<int> actual;
        for (const auto& step : TransferSteps(*map))
            actual << step.block;
        QCOMPARE(actual, blocks);
    }

    void progressMaxima() {
        QCOMPARE(TransferSteps(*FindBlockMap(ptLasta)).size(), std::size_t(16));
        QCOMPARE(TransferSteps(*FindBlockMap(ptOrvel)).size(), std::size_t(27));
        QCOMPARE(TransferSteps(*FindBlockMap(ptMelorn)).size(), std::size_t(22));
        QCOMPARE(TransferSteps(*FindBlockMap(ptTimbra)).size(), std::size_t(53));
        QVERIFY(!FindBlockMap(1));
        QVERIFY(!FindBlockMap(2));
        QVERIFY(!FindBlockMap(9));
    }

    void failureTexts() {
        const auto steps = TransferSteps(*FindBlockMap(ptTimbra));
        QStringList read, write;
        for (const auto& step : steps) {
            read << QString::fromUtf8(ReadFailureText(*FindBlockMap(ptTimbra), step));
            write << QString::fromUtf8(WriteFailureText(*FindBlockMap(ptTimbra), step));
        }
        const QString r = "Ошибка в процессе получения пр. страницы ";
        const QString w = "Ошибка в процессе записи пр. страницы ";
        QCOMPARE(read[0], r + "12"); // block 61
        QCOMPARE(write[0], w + "1");
        QCOMPARE(read[1], r + "1 и 6"); // block 1
        QCOMPARE(write[1], w + "1");
        QCOMPARE(read[16], r + "6");   // block 52
        QCOMPARE(read[21], r + "9");   // block 16
        QCOMPARE(write[52], w + "11"); // block 47

        const auto lasta = TransferSteps(*FindBlockMap(ptLasta));
        QCOMPARE(QString::fromUtf8(ReadFailureText(*FindBlockMap(ptLasta), lasta[9])),
                 QString("Ошибка в процессе получения данных."));
        QCOMPARE(QString::fromUtf8(WriteFailureText(*FindBlockMap(ptLasta), lasta[0])),
                 QString("Ошибка в процессе записи даннных."));
        const auto orvel = TransferSteps(*FindBlockMap(ptOrvel));
        QCOMPARE(QString::fromUtf8(WriteFailureText(*FindBlockMap(ptOrvel), orvel[12])),
                 w + "4"); // block 32
    }

    // One byte in the panel, one in the record: where it goes both ways.
    void singleBytes_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("block");
        QTest::addColumn<int>("byte");
        QTest::addColumn<int>("panelValue");
        QTest::addColumn<int>("offset");
        QTest::addColumn<int>("recordValue");
        QTest::newRow("Ласта rec 0") << int(ptLasta) << 12 << 1 << 0x37 << 0 << 0x37;
        QTest::newRow("Ласта rec 11") << int(ptLasta) << 0 << 1 << 0x37 << 11 << 0x37;
        QTest::newRow("Ласта rec 244") << int(ptLasta) << 15 << 15 << 0x37 << 244 << 0x37;
        QTest::newRow("Ласта rec 172") << int(ptLasta) << 12 << 0 << 0x37 << 172 << 0x37;
        QTest::newRow("Орвел rec 0") << int(ptOrvel) << 61 << 0 << 0x5A << 0 << 0x5A;
        QTest::newRow("Орвел rec 2") << int(ptOrvel) << 7 << 0 << 0x5A << 2 << 0xA5;
        QTest::newRow("Орвел rec 19") << int(ptOrvel) << 8 << 1 << 0x5A << 19 << 0xA5;
        QTest::newRow("Орвел rec 148") << int(ptOrvel) << 32 << 0 << 0x5A << 148 << 0x5A;
        QTest::newRow("Орвел rec 403") << int(ptOrvel) << 47 << 15 << 0x5A << 403 << 0x5A;
        QTest::newRow("Мелорн rec 29") << int(ptMelorn) << 8 << 11 << 0x12 << 29 << 0x21;
        QTest::newRow("Мелорн rec 30") << int(ptMelorn) << 8 << 12 << 0x12 << 30 << 0x12;
        QTest::newRow("Мелорн rec 150") << int(ptMelorn) << 23 << 7 << 0x12 << 150 << 0x12;
        QTest::newRow("Мелорн rec 326") << int(ptMelorn) << 45 << 15 << 0x12 << 326 << 0x12;
        QTest::newRow("8 rec 0") << int(ptTimbra) << 1 << 0 << 0x21 << 0 << 0x12;
        QTest::newRow("8 rec 3") << int(ptTimbra) << 1 << 3 << 0x21 << 3 << 0x21;
        QTest::newRow("8 rec 227") << int(ptTimbra) << 1 << 7 << 0x21 << 227 << 0x21;
        QTest::newRow("8 rec 67") << int(ptTimbra) << 10 << 15 << 0x21 << 67 << 0x21;
        QTest::newRow("8 rec 68") << int(ptTimbra) << 2 << 0 << 0x21 << 68 << 0x21;
        QTest::newRow("8 rec 226") << int(ptTimbra) << 15 << 13 << 0x21 << 226 << 0x21;
        QTest::newRow("8 rec 238") << int(ptTimbra) << 52 << 2 << 0x21 << 238 << 0x21;
        QTest::newRow("8 rec 270") << int(ptTimbra) << 31 << 15 << 0x21 << 270 << 0x21;
        QTest::newRow("8 rec 589") << int(ptTimbra) << 31 << 14 << 0x21 << 589 << 0x21;
        QTest::newRow("8 rec 846") << int(ptTimbra) << 47 << 15 << 0x21 << 846 << 0x21;
        QTest::newRow("8 rec 853") << int(ptSormaKeyboard) << 61 << 6 << 0x21 << 853 << 0x21;

        // Both ends of every other row, written out from the tables.
        const int rows[][5] = {
            // code, block, byte, record offset, exchanged
            {ptOrvel, 61, 1, 1, 0},     {ptOrvel, 7, 15, 17, 1},    {ptOrvel, 8, 0, 18, 1},
            {ptOrvel, 16, 0, 20, 0},    {ptOrvel, 23, 15, 147, 0},  {ptOrvel, 39, 15, 275, 0},
            {ptOrvel, 40, 0, 276, 0},   {ptMelorn, 61, 0, 0, 0},    {ptMelorn, 61, 1, 1, 0},
            {ptMelorn, 7, 0, 2, 1},     {ptMelorn, 7, 15, 17, 1},   {ptMelorn, 8, 0, 18, 1},
            {ptMelorn, 16, 0, 31, 0},   {ptMelorn, 22, 15, 142, 0}, {ptMelorn, 23, 0, 143, 0},
            {ptMelorn, 32, 0, 151, 0},  {ptMelorn, 36, 15, 230, 0}, {ptMelorn, 40, 0, 231, 0},
            {ptTimbra, 61, 0, 847, 0},  {ptTimbra, 1, 1, 1, 0},     {ptTimbra, 1, 15, 235, 0},
            {ptTimbra, 7, 0, 4, 0},     {ptTimbra, 6, 15, 147, 0},  {ptTimbra, 11, 0, 148, 0},
            {ptTimbra, 13, 15, 195, 0}, {ptTimbra, 14, 0, 197, 0},  {ptTimbra, 14, 15, 212, 0},
            {ptTimbra, 15, 0, 213, 0},  {ptTimbra, 52, 0, 236, 0},  {ptTimbra, 48, 0, 271, 0},
            {ptTimbra, 51, 15, 334, 0}, {ptTimbra, 16, 0, 335, 0},  {ptTimbra, 16, 8, 343, 0},
            {ptTimbra, 17, 7, 241, 0},  {ptTimbra, 17, 15, 242, 0}, {ptTimbra, 32, 0, 591, 0},
            {ptTimbra, 39, 15, 718, 0}, {ptTimbra, 40, 0, 719, 0},
        };
        for (const auto& r : rows)
            QTest::addRow("%d rec %d", r[0], r[3])
                << r[0] << r[1] << r[2] << 0x5A << r[3] << (r[4] ? 0xA5 : 0x5A);
    }
    void singleBytes() {
        QFETCH(int, code);
        QFETCH(int, block);
        QFETCH(int, byte);
        QFETCH(int, panelValue);
        QFETCH(int, offset);
        QFETCH(int, recordValue);

        TBytes memory = Memory();
        memory[static_cast<std::size_t>(Address(block, byte))] = std::uint8_t(panelValue);
        TBytes read = Record(code);
        PanelImageToRecord(code, memory, read);
        TBytes expected = Record(code);
        expected[static_cast<std::size_t>(offset)] = std::uint8_t(recordValue);
        QCOMPARE(read, expected);

        TBytes written = Memory();
        RecordToPanelImage(code, expected, written);
        QCOMPARE(written, memory);
    }

    // Every record byte has exactly one place; byte 196 and the zone byte of an owner
    // slot in the record have none.
    void everyRecordByteHasOnePlace_data() { test::AddPanelTypeRows(true); }
    void everyRecordByteHasOnePlace() {
        QFETCH(int, code);
        const bool eightLoop = FindBlockMap(code)->kind == TRecordKind::EightLoop;
        QSet<int> used;
        for (int r = 0; r < RecordSizeOf(code); ++r) {
            const QList<int> places = PlacesOf(code, r);
            const bool placeless = eightLoop && (r == 196 || IsOwnerSlotZoneByte(r));
            QVERIFY2(places.size() == (placeless ? 0 : 1), qPrintable(QString::number(r)));
            for (int a : places) {
                QVERIFY2(!used.contains(a), qPrintable(QString::number(a)));
                used.insert(a);
            }
        }
    }

    // The Ласта map in image addresses, written out independently of the block rows.
    void lastaImageAddresses() {
        const int ranges[][3] = {{0, 10, 193},    {11, 70, 1},    {71, 100, 214},
                                 {101, 172, 121}, {173, 232, 61}, {233, 244, 244}};
        for (const auto& range : ranges)
            for (int r = range[0]; r <= range[1]; ++r)
                QCOMPARE(PlacesOf(ptLasta, r), QList<int>{range[2] + r - range[0]});
    }

    // Bytes of transferred blocks without a place are written 0x00; other blocks stay.
    void unmappedBytesWrittenAsZero_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<QList<int>>("zeroAddresses");
        QTest::addColumn<QList<int>>("untouchedBlocks");
        auto bytes = [](int block, int first, int last) {
            QList<int> list;
            for (int j = first; j <= last; ++j)
                list << Address(block, j);
            return list;
        };
        QTest::newRow("Ласта") << int(ptLasta)
                               << bytes(0, 0, 0) + bytes(12, 12, 15) + bytes(13, 0, 5)
                               << QList<int>{16, 61, 255};
        QTest::newRow("Орвел") << int(ptOrvel) << bytes(61, 2, 15) + bytes(8, 2, 15)
                               << QList<int>{0, 1, 9, 24, 31, 48, 60};
        QTest::newRow("Мелорн") << int(ptMelorn)
                                << bytes(61, 2, 15) + bytes(8, 13, 15) + bytes(23, 8, 15)
                                << QList<int>{0, 24, 37, 46, 47};
        QTest::newRow("eight-loop")
            << int(ptTimbra)
            << bytes(61, 7, 15) + bytes(1, 4, 6) + bytes(15, 14, 15) + bytes(52, 3, 15)
            << QList<int>{0, 53, 60, 62, 255};
    }
    void unmappedBytesWrittenAsZero() {
        QFETCH(int, code);
        QFETCH(QList<int>, zeroAddresses);
        QFETCH(QList<int>, untouchedBlocks);
        const TBytes record = Record(code, 0xFF);
        TBytes memory = Memory(0xEE);
        RecordToPanelImage(code, record, memory);
        for (int a : zeroAddresses)
            QVERIFY2(memory[static_cast<std::size_t>(a)] == 0, qPrintable(QString::number(a)));
        for (int b : untouchedBlocks)
            for (int j = 0; j < kBlockSize; ++j)
                QCOMPARE(memory[static_cast<std::size_t>(Address(b, j))], std::uint8_t(0xEE));
    }

    void ownerKeyBlockExample() {
        const TBlockBytes block16{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x07,
                                  0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x03};
        const TBlockMap& map = *FindBlockMap(ptTimbra);
        TBytes record = Record(ptTimbra, 0xAA); // stale slot bytes must be cleared
        QVERIFY(DecodeBlock(map, 16, block16, record));
        const TBytes keySlots(record.begin() + 335, record.begin() + 351);
        QCOMPARE(keySlots, (TBytes{0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x00, 0x20, 0x21, 0x22,
                                   0x23, 0x24, 0x25, 0x26, 0x00}));
        QCOMPARE(record[239], std::uint8_t(0x07));
        QCOMPARE(record[240], std::uint8_t(0x03));
        QCOMPARE(record[241], std::uint8_t(0xAA));

        // Slot byte 7 of the record is never sent, whatever it holds.
        record[342] = 0x5C;
        record[350] = 0x5C;
        QCOMPARE(EncodeBlock(map, 16, record), block16);
    }

    void eepromCheck_data() {
        QTest::addColumn<int>("code");
        QTest::addColumn<int>("byte");
        QTest::addColumn<bool>("present");
        QTest::newRow("byte 3 FF") << int(ptTimbra) << 3 << false;
        QTest::newRow("byte 0 FF") << int(ptSormaConsole) << 0 << false;
        QTest::newRow("byte 6 FF") << int(ptTimbra2) << 6 << false;
        QTest::newRow("byte 7 FF is not checked") << int(ptTimbra) << 7 << true;
        QTest::newRow("Орвел has no check") << int(ptOrvel) << 0 << true;
    }
    void eepromCheck() {
        QFETCH(int, code);
        QFETCH(int, byte);
        QFETCH(bool, present);
        TBlockBytes block61{};
        block61.fill(0x12);
        block61[static_cast<std::size_t>(byte)] = 0xFF;
        TBytes record = Record(code, 0x5C);
        QCOMPARE(DecodeBlock(*FindBlockMap(code), 61, block61, record), present);
        if (code == ptOrvel)
            return;
        // Bytes 0-6 are taken one after the other and the first 0xFF is the last taken.
        const TBytes taken(record.begin() + 847, record.end());
        TBytes expected(7, 0x5C);
        for (int j = 0; j < 7 && (j <= byte || present); ++j)
            expected[static_cast<std::size_t>(j)] = block61[static_cast<std::size_t>(j)];
        QCOMPARE(taken, expected);
    }

    // A complete read of any memory followed by a complete write reproduces exactly the
    // transferred bytes, zeroes the unmapped ones and leaves the rest of the memory.
    void randomRoundTrip_data() { test::AddPanelTypeRows(true); }
    void randomRoundTrip() {
        QFETCH(int, code);
        std::mt19937 random(static_cast<unsigned>(code) + 1);
        TBytes original = Memory();
        for (auto& b : original)
            b = static_cast<std::uint8_t>(random());
        TBytes record = Record(code);
        PanelImageToRecord(code, original, record);

        TBytes written = Memory(0x00);
        RecordToPanelImage(code, record, written);
        TBytes merged = original;
        RecordToPanelImage(code, record, merged);
        for (int a = 0; a < kPanelMemorySize; ++a) {
            const auto i = static_cast<std::size_t>(a);
            const bool transferred = IsMappedAddress(code, a);
            if (transferred)
                QCOMPARE(merged[i], original[i]);
            else
                QCOMPARE(merged[i],
                         IsTransferredBlock(code, a / kBlockSize) ? std::uint8_t(0) : original[i]);
            QCOMPARE(written[i], transferred ? original[i] : std::uint8_t(0));
        }

        TBytes again = Record(code);
        PanelImageToRecord(code, merged, again);
        QCOMPARE(again, record);
    }

private:
    static bool IsTransferredBlock(int code, int block) {
        for (const auto& step : TransferSteps(*FindBlockMap(code)))
            if (step.block == block)
                return true;
        return false;
    }
    static bool IsMappedAddress(int code, int address) {
        static QHash<int, QSet<int>> cache;
        if (!cache.contains(code)) {
            QSet<int> mapped;
            for (int r = 0; r < RecordSizeOf(code); ++r)
                for (int a : PlacesOf(code, r))
                    mapped.insert(a);
            cache.insert(code, mapped);
        }
        return cache[code].contains(address);
    }
};

QTEST_APPLESS_MAIN(TestBlockMap)
#include "tst_blockmap.moc"
