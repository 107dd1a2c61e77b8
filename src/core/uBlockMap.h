#pragma once
// Block maps between panel memory (16-byte blocks) and the configuration records.
// Each record kind is one constant table walked by the transfer engine; the few rules
// that do not fit a row (deferred nibble exchange, the Ласта image committed only when
// complete, the owner-key slots, the EEPROM check) are flags of the map or kinds of row.

#include "core/uRecord.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace zorkan {

constexpr int kBlockSize = 16;
constexpr int kPanelMemorySize = 256 * kBlockSize; // 4096, address = 16 * block + byte

using TBlockBytes = std::array<std::uint8_t, kBlockSize>;

enum class TTreatment : std::uint8_t {
    Direct,
    Exchanged,     // record byte = SwapNibbles(panel byte), both ways
    OwnerKeySlots, // two 8-byte key slots per block, the eighth byte is the key's zone
    EepromCheck,   // direct; on reading a byte 0xFF means no EEPROM chip
};

// Bytes firstByte..lastByte of every block firstBlock..lastBlock, in this order, are
// record bytes recordOffset, recordOffset + 1, ...
struct TBlockRow {
    std::uint8_t firstBlock;
    std::uint8_t lastBlock;
    std::uint8_t firstByte;
    std::uint8_t lastByte;
    int recordOffset;
    TTreatment treatment;
    const char* readPage; // UTF-8, appended to the map's read failure prefix
    const char* writePage;
};

struct TBlockMap {
    TRecordKind kind;
    int recordSize;
    std::span<const TBlockRow> rows; // in transfer order
    const char* readFailurePrefix;   // UTF-8
    const char* writeFailurePrefix;
    // Ласта: blocks are collected into an image and the record is filled only when
    // every block has arrived.
    bool commitWhenComplete;
    // Орвел, Мелорн: exchanged bytes are stored as read and swapped in the record once
    // this block has arrived (-1: exchange on arrival).
    int exchangeAfterBlock;
};

// One block of a transfer, in transfer order.
struct TBlockStep {
    std::uint8_t block;
    const char* readPage;
    const char* writePage;
};

// "Не вставлена микросхема EEPROM"
extern const char* const kEepromMissingText;

// The maps of the record layouts, named by the panel types' descriptors.
extern const TBlockMap kLastaBlockMap;
extern const TBlockMap kOrvelBlockMap;
extern const TBlockMap kMelornBlockMap;
extern const TBlockMap kEightLoopBlockMap;

// Map of a PanelTypeCode; nullptr for a code without a transfer.
const TBlockMap* FindBlockMap(int panelTypeCode);

// Blocks of a transfer in order; its size is the progress maximum.
std::vector<TBlockStep> TransferSteps(const TBlockMap& map);

// Failure texts of a step ("Ошибка в процессе получения пр. страницы 1 и 6"), UTF-8.
std::string ReadFailureText(const TBlockMap& map, const TBlockStep& step);
std::string WriteFailureText(const TBlockMap& map, const TBlockStep& step);

// Places the bytes of one arrived block into the record. Blocks must be decoded in
// transfer order (the deferred exchange acts when its block arrives). False when the
// EEPROM check of the block fails; the bytes up to the first 0xFF are stored.
bool DecodeBlock(const TBlockMap& map, std::uint8_t block, const TBlockBytes& data,
                 TRecordSpan record);
// Builds one block from the record; bytes the map does not fill are 0x00. The record
// is only read.
TBlockBytes EncodeBlock(const TBlockMap& map, std::uint8_t block, TConstRecordSpan record);

// Projection of a record onto panel memory as a complete write leaves it: every
// transferred block rebuilt, every other block untouched.
void RecordToPanelImage(int panelTypeCode, TConstRecordSpan record,
                        std::span<std::uint8_t> memory4096);
// The record a complete read of this memory gives (record bytes without a place in
// the map are left as they are).
void PanelImageToRecord(int panelTypeCode, std::span<const std::uint8_t> memory4096,
                        TRecordSpan record);

// The steps of the panel type's transfer whose blocks a write of `a` and a write of `b`
// would send differently, in transfer order.
std::vector<TBlockStep> DifferingSteps(int panelTypeCode, TConstRecordSpan a, TConstRecordSpan b);
// What a read gives after a complete write of `written` over a panel that a read gave as
// `panel`: the bytes the write sends from `written`, the others (bytes without a place in
// the map) from `panel`. Compared with `panel` in words, it names only what the panel keeps.
std::vector<std::uint8_t> RecordAsWritten(int panelTypeCode, TConstRecordSpan written,
                                          TConstRecordSpan panel);

} // namespace zorkan

// The panel types whose codes these functions take (the descriptors name the tables above).
#include "core/uPanelTypes.h"
