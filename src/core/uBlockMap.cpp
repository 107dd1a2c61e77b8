#include "core/uBlockMap.h"

#include "core/uBytes.h"
#include "core/uEightLoopLayout.h"
#include "core/uLastaLayout.h"
#include "core/uMelornLayout.h"
#include "core/uOrvelLayout.h"
#include "core/uPanelTypes.h"

#include <algorithm>

namespace zorkan {

// A namespace-scope const is internal by default; the extern declaration in the included header is
// what makes this one visible to other units.
const char* const kEepromMissingText = "Не вставлена микросхема EEPROM";

namespace {

using enum TTreatment;

// The trailing space matters here and in the write prefix: the page label is appended with nothing
// in between.
constexpr const char* kPageReadPrefix = "Ошибка в процессе получения пр. страницы ";
constexpr const char* kPageWritePrefix = "Ошибка в процессе записи пр. страницы ";

// clang-format off

// Columns: first block, last block, first byte, last byte, record offset, treatment,
// read page, write page.

// Ласта: blocks 0-15 in address order (image address = 16 * block + byte). Panel bytes
// without a row (block 0 byte 0, block 12 bytes 12-15, block 13 bytes 0-5) are ignored
// on reading and 0x00 on writing.
constexpr std::size_t kLastaOwner = lasta::kOwnerKeys;
constexpr std::size_t kLastaResponse = lasta::kResponseKeys;
constexpr std::size_t kLastaTechnician = lasta::kTechnicianKeys;
// Two key lists are split over the image. The owner list has 60 bytes from block 0 byte 1 and 30
// more from block 13 byte 6 (16 * 13 + 6 = 214); the technician list has 60 and then 12. Rows
// sharing a block stay next to each other so that TransferSteps lists the block once.
constexpr TBlockRow kLastaRows[] = {
    { 0,  0,  1, 15, kLastaOwner,           Direct, "", ""}, // image   1-60  = owner keys
    { 1,  2,  0, 15, kLastaOwner + 15,      Direct, "", ""},
    { 3,  3,  0, 12, kLastaOwner + 47,      Direct, "", ""},
    { 3,  3, 13, 15, kLastaTechnician,      Direct, "", ""}, // image  61-120 = technician keys
    { 4,  6,  0, 15, kLastaTechnician + 3,  Direct, "", ""},
    { 7,  7,  0,  8, kLastaTechnician + 51, Direct, "", ""},
    { 7,  7,  9, 15, kLastaResponse,        Direct, "", ""}, // image 121-192 = response keys
    { 8, 11,  0, 15, kLastaResponse + 7,    Direct, "", ""},
    {12, 12,  0,  0, kLastaResponse + 71,   Direct, "", ""},
    {12, 12,  1, 11, lasta::kLoopSettings,  Direct, "", ""}, // image 193-203 = record 0-10
    {13, 13,  6, 15, kLastaOwner + 60,      Direct, "", ""}, // image 214-243 = owner keys 11-15
    {14, 14,  0, 15, kLastaOwner + 70,      Direct, "", ""},
    {15, 15,  0,  3, kLastaOwner + 86,      Direct, "", ""},
    {15, 15,  4, 15, kLastaTechnician + 60, Direct, "", ""}, // image 244-255 = technician keys 11-12
};

// Record bytes 2-19 (Орвел) or 2-29 (Мелорн) travel nibble-exchanged from block 7 on.
constexpr std::size_t kExchanged = fourloop::kLoopTypeA;
constexpr TBlockRow kOrvelRows[] = {
    {61, 61,  0,  1, orvel::kAccessCode,        Direct,    "1", "1"},
    { 7,  7,  0, 15, kExchanged,                Exchanged, "2", "2"},
    { 8,  8,  0,  1, kExchanged + 16,           Exchanged, "2", "2"},
    {16, 23,  0, 15, orvel::kKeyLists[0].offset, Direct,   "3", "3"},
    {32, 39,  0, 15, orvel::kKeyLists[1].offset, Direct,   "4", "4"},
    {40, 47,  0, 15, orvel::kKeyLists[2].offset, Direct,   "5", "5"},
};

// The first key list takes 7 * 16 = 112 bytes from blocks 16-22 and 8 more from block 23, 120 in
// all, hence the + 112.
constexpr TBlockRow kMelornRows[] = {
    {61, 61,  0,  1, melorn::kAccessCode,        Direct,    "1", "1"},
    { 7,  7,  0, 15, kExchanged,                 Exchanged, "2", "2"},
    { 8,  8,  0, 11, kExchanged + 16,            Exchanged, "2", "2"},
    { 8,  8, 12, 12, melorn::kAdditionalFlags,   Direct,    "2", "2"}, // never exchanged
    {16, 22,  0, 15, melorn::kKeyLists[0].offset, Direct,   "3", "3"},
    {23, 23,  0,  7, melorn::kKeyLists[0].offset + 112, Direct, "3", "3"},
    {32, 36,  0, 15, melorn::kKeyLists[1].offset, Direct,   "4", "4"},
    {40, 45,  0, 15, melorn::kKeyLists[2].offset, Direct,   "5", "5"},
};

// Record byte 196 has no place in the panel memory.
namespace el = eightloop;
// Block 61 stands first, so the EEPROM check has its result before any other block is decoded. The
// time settings are split: 9 bytes in block 1 and the remaining 3 in block 52, which is
// transferred much later.
constexpr TBlockRow kEightLoopRows[] = {
    {61, 61,  0,  6, el::kAccessCode,          EepromCheck,   "12",    "1"},
    { 1,  1,  0,  0, el::kDeviceFlags,         Exchanged,     "1 и 6", "1"},
    { 1,  1,  1,  3, el::kGroupStartAddress,   Direct,        "1 и 6", "1"},
    { 1,  1,  7, 15, el::kTimeSettings,        Direct,        "1 и 6", "1"},
    { 7, 10,  0, 15, el::kLoops,               Direct,        "2",     "2"},
    { 2,  6,  0, 15, el::kZones,               Direct,        "3",     "3"},
    {11, 13,  0, 15, el::kRelays,              Direct,        "4",     "4"},
    {14, 14,  0, 15, el::kSoundDevices,        Direct,        "5",     "5"},
    {15, 15,  0, 13, el::kSoundDevices + 16,   Direct,        "5",     "5"},
    {52, 52,  0,  2, el::kTimeSettings + 9,    Direct,        "6",     "6"},
    {48, 51,  0, 15, el::kAgreementTable,      Direct,        "8",     "8"},
    {16, 31,  0, 15, el::kOwnerKeyTable,       OwnerKeySlots, "9",     "9"},
    {32, 39,  0, 15, el::kResponseKeyTable,    Direct,        "10",    "10"},
    {40, 47,  0, 15, el::kTechnicianKeyTable,  Direct,        "11",    "11"},
};

// clang-format on

bool Covers(const TBlockRow& row, std::uint8_t block) {
    return block >= row.firstBlock && block <= row.lastBlock;
}

// Blocks of a row are packed by the row's own width, not by 16. Block 9 byte 3 in the Ласта row
// for blocks 8-11 gives kLastaResponse + 7 + 1 * 16 + 3. The row must cover the block and byte, as
// nothing is checked here.
int RecordIndex(const TBlockRow& row, std::uint8_t block, int byte) {
    const int width = row.lastByte - row.firstByte + 1;
    return row.recordOffset + (block - row.firstBlock) * width + (byte - row.firstByte);
}

bool FitsRecord(const TBlockMap& map, std::size_t size) {
    return size == static_cast<std::size_t>(map.recordSize);
}

// Owner key slot bytes 7 and 15 of block 16 + d are the zones of keys 2d and 2d + 1.
int KeyZoneIndex(std::uint8_t block, int byte) {
    // Block 17 byte 15 is d = 1, second slot: kKeyZoneMap + 2 + 1, the zone of key 3.
    return static_cast<int>(eightloop::kKeyZoneMap) + 2 * (block - 16) + (byte == 15 ? 1 : 0);
}

bool IsKeyZoneByte(int byte) {
    return byte == 7 || byte == 15;
}

} // namespace

// clang-format off

// Columns: kind, record size, rows, read failure prefix, write failure prefix,
// commit when complete, exchange after block.
constexpr TBlockMap kLastaBlockMap{TRecordKind::Lasta, kLastaRecordSize, kLastaRows,
    "Ошибка в процессе получения данных.", "Ошибка в процессе записи даннных.", true, -1};
constexpr TBlockMap kOrvelBlockMap{TRecordKind::Orvel, kOrvelRecordSize, kOrvelRows,
    kPageReadPrefix, kPageWritePrefix, false, 8};
constexpr TBlockMap kMelornBlockMap{TRecordKind::Melorn, kMelornRecordSize, kMelornRows,
    kPageReadPrefix, kPageWritePrefix, false, 8};
constexpr TBlockMap kEightLoopBlockMap{TRecordKind::EightLoop, kEightLoopRecordSize, kEightLoopRows,
    kPageReadPrefix, kPageWritePrefix, false, -1};

// clang-format on

const TBlockMap* FindBlockMap(int panelTypeCode) {
    const auto info = FindPanelType(panelTypeCode);
    return info ? info->blockMap : nullptr;
}

// Only the previous step is compared, so a block is merged across adjacent rows but would be
// listed twice if its rows were separated. The page labels come from the first row of a merged
// block. The Орвел table gives 3 + 8 + 8 + 8 = 27 steps.
std::vector<TBlockStep> TransferSteps(const TBlockMap& map) {
    std::vector<TBlockStep> steps;
    for (const auto& row : map.rows)
        for (int b = row.firstBlock; b <= row.lastBlock; ++b)
            if (steps.empty() || steps.back().block != b)
                steps.push_back({static_cast<std::uint8_t>(b), row.readPage, row.writePage});
    return steps;
}

std::string ReadFailureText(const TBlockMap& map, const TBlockStep& step) {
    return std::string(map.readFailurePrefix) + step.readPage;
}

std::string WriteFailureText(const TBlockMap& map, const TBlockStep& step) {
    return std::string(map.writeFailurePrefix) + step.writePage;
}

bool DecodeBlock(const TBlockMap& map, std::uint8_t block, const TBlockBytes& data,
                 TRecordSpan record) {
    // A record of the wrong size is left unchanged and gives the same false as a failed EEPROM
    // check.
    if (!FitsRecord(map, record.size()))
        return false;
    const bool deferExchange = map.exchangeAfterBlock >= 0;
    bool eepromPresent = true;
    for (const auto& row : map.rows) {
        if (!Covers(row, block))
            continue;
        for (int j = row.firstByte; j <= row.lastByte; ++j) {
            const std::uint8_t value = data[static_cast<std::size_t>(j)];
            const auto at = static_cast<std::size_t>(RecordIndex(row, block, j));
            switch (row.treatment) {
            case Direct:
                record[at] = value;
                break;
            case Exchanged:
                // With deferral the record holds the raw panel byte until the exchange block
                // arrives; otherwise 0x12 is stored as 0x21 at once.
                record[at] = deferExchange ? value : SwapNibbles(value);
                break;
            case OwnerKeySlots:
                if (IsKeyZoneByte(j)) {
                    // The zone goes to the separate zone map and its place in the key slot is
                    // cleared; EncodeBlock takes it back from the zone map.
                    record[static_cast<std::size_t>(KeyZoneIndex(block, j))] = value;
                    record[at] = 0;
                } else {
                    record[at] = value;
                }
                break;
            case EepromCheck:
                // The bytes are taken one after the other up to the first 0xFF.
                if (!eepromPresent)
                    break;
                // Stored before the test, so the 0xFF itself reaches the record. For 12 34 FF 56
                // three bytes are written and the fourth record byte keeps its old value.
                record[at] = value;
                if (value == 0xFF)
                    eepromPresent = false;
                break;
            }
        }
    }
    // Runs after the rows above have stored this block, and swaps the bytes of all Exchanged rows,
    // including those of earlier blocks. Decoding this block again without block 7 before it would
    // swap block 7's bytes back to their raw form.
    if (deferExchange && block == map.exchangeAfterBlock) {
        for (const auto& row : map.rows) {
            if (row.treatment != Exchanged)
                continue;
            for (int b = row.firstBlock; b <= row.lastBlock; ++b)
                for (int j = row.firstByte; j <= row.lastByte; ++j) {
                    auto& byte = record[static_cast<std::size_t>(
                        RecordIndex(row, static_cast<std::uint8_t>(b), j))];
                    byte = SwapNibbles(byte);
                }
        }
    }
    // True also for a block that no row covers; the record is then unchanged.
    return eepromPresent;
}

TBlockBytes EncodeBlock(const TBlockMap& map, std::uint8_t block, TConstRecordSpan record) {
    // Zeroed first, because rows may leave gaps: bytes 4-6 of eight-loop block 1 go out as 0x00. A
    // record of the wrong size yields a block of zeros.
    TBlockBytes data{};
    if (!FitsRecord(map, record.size()))
        return data;
    for (const auto& row : map.rows) {
        if (!Covers(row, block))
            continue;
        for (int j = row.firstByte; j <= row.lastByte; ++j) {
            const auto at = static_cast<std::size_t>(RecordIndex(row, block, j));
            auto& out = data[static_cast<std::size_t>(j)];
            switch (row.treatment) {
            case Direct:
            case EepromCheck:
                out = record[at];
                break;
            case Exchanged:
                // Swapped at once even for maps that defer on reading, as the whole record is
                // already at hand.
                out = SwapNibbles(record[at]);
                break;
            case OwnerKeySlots:
                // Byte 7 of a record slot is never sent: the panel keeps the zone there.
                out = IsKeyZoneByte(j) ? record[static_cast<std::size_t>(KeyZoneIndex(block, j))]
                                       : record[at];
                break;
            }
        }
    }
    return data;
}

void RecordToPanelImage(int panelTypeCode, TConstRecordSpan record,
                        std::span<std::uint8_t> memory4096) {
    const TBlockMap* map = FindBlockMap(panelTypeCode);
    // An unknown panel code, a wrong record size or a memory shorter than 4096 bytes leaves the
    // memory as it was.
    if (!map || !FitsRecord(*map, record.size()) || memory4096.size() < kPanelMemorySize)
        return;
    for (const auto& step : TransferSteps(*map)) {
        const TBlockBytes data = EncodeBlock(*map, step.block, record);
        // Block 61 lands at addresses 976-991. All 16 bytes are replaced, including those the map
        // does not fill.
        std::copy(data.begin(), data.end(), memory4096.begin() + step.block * kBlockSize);
    }
}

void PanelImageToRecord(int panelTypeCode, std::span<const std::uint8_t> memory4096,
                        TRecordSpan record) {
    const TBlockMap* map = FindBlockMap(panelTypeCode);
    if (!map || !FitsRecord(*map, record.size()) || memory4096.size() < kPanelMemorySize)
        return;
    for (const auto& step : TransferSteps(*map)) {
        TBlockBytes data;
        const auto from = memory4096.begin() + step.block * kBlockSize;
        std::copy(from, from + kBlockSize, data.begin());
        // The result is not used: after an 0xFF in block 61 the loop still decodes the remaining
        // blocks. Going through the steps in order is what lets the deferred exchange find block 7
        // already stored when block 8 comes.
        DecodeBlock(*map, step.block, data, record);
    }
}

std::vector<TBlockStep> DifferingSteps(int panelTypeCode, TConstRecordSpan a, TConstRecordSpan b) {
    std::vector<TBlockStep> differing;
    const TBlockMap* map = FindBlockMap(panelTypeCode);
    if (!map)
        return differing;
    for (const TBlockStep& step : TransferSteps(*map))
        if (EncodeBlock(*map, step.block, a) != EncodeBlock(*map, step.block, b))
            differing.push_back(step);
    return differing;
}

std::vector<std::uint8_t> RecordAsWritten(int panelTypeCode, TConstRecordSpan written,
                                          TConstRecordSpan panel) {
    std::vector<std::uint8_t> memory(kPanelMemorySize, 0);
    RecordToPanelImage(panelTypeCode, written, memory);
    std::vector<std::uint8_t> record(panel.begin(), panel.end());
    PanelImageToRecord(panelTypeCode, memory, record);
    return record;
}

} // namespace zorkan
