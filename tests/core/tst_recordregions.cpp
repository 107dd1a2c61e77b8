/*
 * Checks the region tables that name the parts of each panel type's record: together they must
 * tile the record with no gap and no overlap, and a lookup by byte offset must find the right part
 * for the panel type given.
 */
#include "core/uBlockMap.h"
#include "core/uRecordRegions.h"

#include <QTest>

#include <vector>

using namespace zorkan;

class TestRecordRegions : public QObject {
    Q_OBJECT
private slots:
    // Dumps and comparisons miss no byte and name none twice.
    void regionsCoverEveryRecordByteOnce_data() {
        QTest::addColumn<int>("code");
        for (const TPanelTypeInfo& type : kPanelTypes)
            QTest::newRow(type.caption) << int(type.code);
    }
    void regionsCoverEveryRecordByteOnce() {
        QFETCH(int, code);
        const int size = RecordSizeOf(code);
        std::vector<int> covered(static_cast<std::size_t>(size), 0);
        // Counts how often each byte is claimed; a gap leaves 0 and an overlap gives 2, and both
        // fail the check for 1 below. The bounds are checked first, since the counting indexes the
        // vector directly.
        for (const TRecordRegion& region : RecordRegionsOf(code)) {
            QVERIFY2(region.offset >= 0 && region.offset + region.length <= size, region.name);
            QVERIFY2(region.length % region.itemSize == 0, region.name);
            for (int i = region.offset; i < region.offset + region.length; ++i)
                ++covered[static_cast<std::size_t>(i)];
        }
        for (int i = 0; i < size; ++i)
            QVERIFY2(covered[static_cast<std::size_t>(i)] == 1, qPrintable(QString::number(i)));
    }

    void regionOfAByte() {
        QCOMPARE(QString::fromLatin1(RegionAt(ptTimbra, 196)->name), QStringLiteral("SpareByte"));
        QCOMPARE(QString::fromLatin1(RegionAt(ptOrvel, 403)->name),
                 QStringLiteral("TechnicianKeys"));
        // The record size is the first offset past the end, so no region holds it.
        QCOMPARE(RegionAt(ptLasta, kLastaRecordSize), nullptr);
        QCOMPARE(RegionAt(ptSormaKeyboard, 853)->length, 7);
        QCOMPARE(RegionAt(ptSormaConsole, 853)->length, 5);
    }
};

QTEST_GUILESS_MAIN(TestRecordRegions)
#include "tst_recordregions.moc"
