/*
 * Builds programming records in memory, runs AutoSortKeys on them and compares the resulting
 * agreement table with one written out by hand. Record() lays down which key belongs to which zone
 * and which loops a zone covers; Table() packs the expected card numbers the way the record stores
 * them. The data rows pair the two for a panel variant, and autoSort() checks the table first and
 * then that the rest of the record stayed the same. No files or widgets take part.
 */
#include "core/uKeySorter.h"

#include <QTest>
#include <vector>

using namespace zorkan;
using namespace zorkan::eightloop;

namespace {

using TBytes = std::vector<std::uint8_t>;

// Zone z's loop masks: one byte per card (loops 1-8, 9-16, 17-24, 25-32).
struct TZone {
    int zone;
    std::array<std::uint8_t, 4> masks;
};

// key -> zone, for the keys listed; every other key in zone 0.
using TKeyZones = std::vector<std::pair<int, int>>;

// card numbers of the listed keys as {key, {n1, n2, n3, n4}}; every other key 0.
using TNumbers = std::vector<std::pair<int, std::array<int, 4>>>;

// Starts from a zeroed record, so a key left out sits in zone 0 and a zone left out covers no
// loops. The four mask bytes begin one byte after the zone's own offset.
TBytes Record(const TKeyZones& keys, const std::vector<TZone>& zones) {
    TBytes record(kEightLoopRecordSize, 0);
    for (const auto& [key, zone] : keys)
        record[kKeyZoneMap + static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(zone);
    for (const TZone& z : zones)
        for (std::size_t card = 0; card < 4; ++card)
            record[ZoneOffset(z.zone) + 1 + card] = z.masks[card];
    return record;
}

// Two bytes per key, one nibble per card: card 1 is the low and card 2 the high half of the first
// byte, cards 3 and 4 fill the second. {2, 1, 0, 0} becomes 12h 00h. A number must fit in 4 bits,
// so 15 is the highest.
TBytes Table(const TNumbers& numbers) {
    TBytes table(kAgreementSize * kOwnerKeyCount, 0);
    for (const auto& [key, n] : numbers) {
        table[2 * static_cast<std::size_t>(key)] = static_cast<std::uint8_t>(n[0] | n[1] << 4);
        table[2 * static_cast<std::size_t>(key) + 1] = static_cast<std::uint8_t>(n[2] | n[3] << 4);
    }
    return table;
}

// Keys first..last in one zone, then the further keys.
TKeyZones ManyKeys(int first, int last, int zone, const TKeyZones& further) {
    TKeyZones keys = further;
    for (int k = first; k <= last; ++k)
        keys.push_back({k, zone});
    return keys;
}

} // namespace

Q_DECLARE_METATYPE(TBytes)

class TestKeySorter : public QObject {
    Q_OBJECT
private slots:
    void autoSort_data() {
        QTest::addColumn<int>("variant");
        QTest::addColumn<TBytes>("record");
        QTest::addColumn<TBytes>("table");
        const int timbra = int(TVariant::Timbra);
        const int timbra2 = int(TVariant::Timbra2);
        const int sorma = int(TVariant::SormaConsole);
        const TZone card1{2, {0x81, 0, 0, 0}};
        QTest::newRow("keys 1-3 on card 1")
            << timbra << Record({{1, 2}, {2, 2}, {3, 2}}, {card1})
            << Table({{1, {1, 0, 0, 0}}, {2, {2, 0, 0, 0}}, {3, {3, 0, 0, 0}}});
        QTest::newRow("two cards, each its own counter")
            << timbra << Record({{1, 2}, {4, 3}}, {card1, {3, {0x01, 0x80, 0, 0}}})
            << Table({{1, {1, 0, 0, 0}}, {4, {2, 1, 0, 0}}});
        QTest::newRow("zone without loops, key 0 and zone 0 skipped")
            << timbra << Record({{0, 2}, {1, 4}, {3, 2}, {5, 0}}, {card1, {0, {0xFF, 0, 0, 0}}})
            << Table({{3, {1, 0, 0, 0}}});
        // Zone 2 drives card 1 up to 15 with keys 1-15. Key 16 uses card 4, whose counter is still
        // 0, and yet gets nothing, as does key 17.
        QTest::newRow("after a counter reached 15 no key is numbered")
            << sorma
            << Record(ManyKeys(1, 15, 2, {{16, 3}, {17, 2}}), {card1, {3, {0, 0, 0, 0x01}}}) << [] {
                   TNumbers n;
                   for (int k = 1; k <= 15; ++k)
                       n.push_back({k, {k, 0, 0, 0}});
                   return Table(n);
               }();
        QTest::newRow("Сорма reads zone 15; 16 and up is no zone")
            << sorma << Record({{1, 15}, {2, 16}, {3, 200}}, {{15, {0, 0, 1, 1}}})
            << Table({{1, {0, 0, 1, 1}}});
        QTest::newRow("Тимбра reads zones it does not show")
            << timbra << Record({{1, 8}}, {{8, {1, 0, 0, 0}}}) << Table({{1, {1, 0, 0, 0}}});
        // Тимбра (версия 2): zone 0 is "Зона охраны № 1", 8 and up mean no zone.
        QTest::newRow("версия 2 numbers zone 0, skips no zone")
            << timbra2
            << Record(ManyKeys(6, 31, 8, {{0, 0}, {1, 0}, {2, 8}, {3, 7}, {4, 9}, {5, 0}}),
                      {{0, {1, 0, 0, 0}}, {7, {1, 1, 0, 0}}, {8, {1, 1, 1, 1}}})
            << Table({{1, {1, 0, 0, 0}}, {3, {2, 1, 0, 0}}, {5, {3, 0, 0, 0}}});
    }
    void autoSort() {
        QFETCH(int, variant);
        QFETCH(TBytes, record);
        QFETCH(TBytes, table);
        // Offset 10 is the first byte of key 5, so the expected table holds there either 0 or a
        // fresh number.
        record[kAgreementTable + 10] = 0x5A; // whatever was there goes
        const TBytes before = record;
        AutoSortKeys(record, KeySortRuleOf(static_cast<TVariant>(variant)));
        const TBytes sorted(record.begin() + kAgreementTable,
                            record.begin() + kAgreementTable + table.size());
        QCOMPARE(sorted, table);
        // Nothing but the table changes.
        std::copy(before.begin() + kAgreementTable, before.begin() + kAgreementTable + table.size(),
                  record.begin() + kAgreementTable);
        QCOMPARE(record, before);
    }
};

QTEST_MAIN(TestKeySorter)
#include "tst_keysorter.moc"
