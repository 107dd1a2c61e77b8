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
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("size");
        QTest::newRow("Ласта") << int(TRecordKind::Lasta) << kLastaRecordSize;
        QTest::newRow("Орвел") << int(TRecordKind::Orvel) << kOrvelRecordSize;
        QTest::newRow("Мелорн") << int(TRecordKind::Melorn) << kMelornRecordSize;
        QTest::newRow("eight-loop") << int(TRecordKind::EightLoop) << kEightLoopRecordSize;
    }
    void regionsCoverEveryRecordByteOnce() {
        QFETCH(int, kind);
        QFETCH(int, size);
        std::vector<int> covered(static_cast<std::size_t>(size), 0);
        for (const TRecordRegion& region : RecordRegions(static_cast<TRecordKind>(kind))) {
            QVERIFY2(region.offset >= 0 && region.offset + region.length <= size, region.name);
            QVERIFY2(region.length % region.itemSize == 0, region.name);
            for (int i = region.offset; i < region.offset + region.length; ++i)
                ++covered[static_cast<std::size_t>(i)];
        }
        for (int i = 0; i < size; ++i)
            QVERIFY2(covered[static_cast<std::size_t>(i)] == 1, qPrintable(QString::number(i)));
    }

    void regionOfAByte() {
        QCOMPARE(QString::fromLatin1(RegionAt(TRecordKind::EightLoop, 196)->name),
                 QStringLiteral("SpareByte"));
        QCOMPARE(QString::fromLatin1(RegionAt(TRecordKind::Orvel, 403)->name),
                 QStringLiteral("TechnicianKeys"));
        QCOMPARE(RegionAt(TRecordKind::Lasta, kLastaRecordSize), nullptr);
    }
};

QTEST_GUILESS_MAIN(TestRecordRegions)
#include "tst_recordregions.moc"
