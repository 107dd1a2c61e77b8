// Key-list files: slot k holds row k, zero slots after the list; a file read into a list
// that is longer or shorter than the file's sixteen slots.

#include "core/uKeyListFile.h"

#include <QTest>
#include <vector>

using namespace zorkan;

namespace {

using TBytes = std::vector<std::uint8_t>;

TBytes Slots(int rows) {
    TBytes area(static_cast<std::size_t>(rows) * kKeySlotSize);
    for (std::size_t i = 0; i < area.size(); ++i)
        area[i] = static_cast<std::uint8_t>(i + 1);
    return area;
}

QByteArray AsBytes(const TBytes& bytes) {
    return {reinterpret_cast<const char*>(bytes.data()), static_cast<qsizetype>(bytes.size())};
}

} // namespace

class TKeyListFileTest : public QObject {
    Q_OBJECT
private slots:
    void writeFromSlots_data() {
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("areaRows"); // whole slots the area holds
        QTest::addColumn<int>("written");
        QTest::newRow("short list: zero slots after it") << 10 << 10 << 10;
        QTest::newRow("longer list: the first sixteen") << 32 << 32 << 16;
        QTest::newRow("area shorter than the list") << 12 << 5 << 5;
    }
    void writeFromSlots() {
        QFETCH(int, rows);
        QFETCH(int, areaRows);
        QFETCH(int, written);
        const TBytes area = Slots(areaRows);
        const QByteArray file = WriteKeyListFile(area, rows);
        QCOMPARE(file.size(), kKeyListFileSize);
        QCOMPARE(file.left(written * kKeySlotSize), AsBytes(area).left(written * kKeySlotSize));
        QCOMPARE(file.mid(written * kKeySlotSize),
                 QByteArray(kKeyListFileSize - written * kKeySlotSize, '\0'));
    }

    void readIntoSlots() {
        // A 20-byte file: slot 2 has its first four bytes, the rest read as zeros; the
        // rows after the file's sixteen keep theirs.
        const QByteArray file = AsBytes(Slots(16)).left(20);
        TBytes area(18 * kKeySlotSize, 0x77);
        ReadKeyListFile(file, area, 18);
        TBytes expected(area.size(), 0);
        for (std::size_t i = 0; i < 20; ++i)
            expected[i] = static_cast<std::uint8_t>(i + 1);
        for (std::size_t i = 16 * kKeySlotSize; i < expected.size(); ++i)
            expected[i] = 0x77;
        QCOMPARE(area, expected);
    }

    void texts() {
        QByteArray file(kKeyListFileSize, '\0');
        // Slot 1: bytes 6..0 are the text's pairs, byte 7 ignored.
        file.replace(8, 8, QByteArray::fromHex("0123456789ABCDEF"));
        const QStringList texts = KeyListFileTexts(file, 3);
        QCOMPARE(texts, QStringList({QString(), QStringLiteral("CDAB8967452301"), QString()}));
        // Written back: the family code and a zero eighth byte; no key code, a zero slot.
        const QByteArray written =
            WriteKeyListFile(QStringList{QStringLiteral("0A1B"), texts.at(1)});
        QCOMPARE(written.mid(0, 8), QByteArray(8, '\0'));
        QCOMPARE(written.mid(8, 8), QByteArray::fromHex("0123456789ABCD00"));
        QCOMPARE(written.mid(16), QByteArray(kKeyListFileSize - 16, '\0'));
    }
};

QTEST_GUILESS_MAIN(TKeyListFileTest)
#include "tst_keylistfile.moc"
