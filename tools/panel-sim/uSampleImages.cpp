#include "uSampleImages.h"

#include "core/uBlockMap.h"
#include "core/uDefaultRecords.h"
#include "core/uKeyCodes.h"
#include "core/uPanelTypes.h"
#include "uPanelSim.h"

#include <optional>
#include <vector>

namespace zorkan::sim {

namespace {

// The access code the sample panels are programmed with.
constexpr char kSampleAccessCode[] = "1234";

struct TByte {
    int offset;
    std::uint8_t value;
};

// A key code text put into the record at an offset (an 8-byte slot, or Ласта's 6-byte area).
struct TKey {
    int offset;
    const char* code;
};

// The sample of a record layout, over the new record of the panel type it is read for.
struct TSample {
    TRecordKind kind;
    std::vector<TByte> bytes;
    std::vector<TKey> keys;
};

// Ласта: record bytes 0-1 loops, 4 line code, 5 sounding time, 7 device flags,
// 8 automatic restoring; 6-byte keys at 11 (owner), 101 (response team), 173 (technician).
const TSample kLasta{TRecordKind::Lasta,
                     {
                         {0, 0x20}, // loop 1: guard, 250 ms, sounder intermittent
                         {1, 0x82}, // loop 2: alarm, 60 ms
                         {4, 255},  // stand-alone mode
                         {5, 30},   // sounding time 30 s
                         {6, 15},   // disarm confirmation within 15 s
                         {7, 0x08}, // sound confirmation of arming the guard zone
                         {8, 128},  // loops restored automatically
                     },
                     {
                         {11, "0000123A4B5C01"},
                         {17, "0000123A4B5D01"},
                         {101, "00000E1F203101"},
                         {173, "00000A0B0C0D01"},
                     }};

// Орвел: bytes 2-5 loop types, reaction/zone and properties (upper nibble bit 4+i and
// lower bit i for loop i+1), 7-10 delays; keys at 20, 148, 276.
const TSample kOrvel{TRecordKind::Orvel,
                     {
                         {2, 0x38}, // loops 1, 2 guard; loop 4 alarm
                         {3, 0x40}, // loop 3 heat fire
                         {4, 0x12}, // loop 1 reacts in 750 ms; loop 2 in guard zone 2
                         {7, 0x22}, // loop 1: entry and exit delay 30 s
                         {19, 150}, // loops restored automatically
                     },
                     {
                         {20, "00000B5E7F1201"},
                         {28, "00000B5E7F1301"},
                         {36, "00000B5E7F1401"},
                         {148, "000011AA22BB01"},
                         {276, "0000C0FFEE0001"},
                     }};

// Мелорн: loop bytes as Орвел, relays at 12-15; keys at 31, 151, 231.
const TSample kMelorn{TRecordKind::Melorn,
                      {
                          {2, 0x34},  // loops 1, 2 guard; loop 3 alarm
                          {3, 0x80},  // loop 4 heat fire
                          {4, 0x02},  // loop 2 in guard zone 2
                          {7, 0x21},  // loop 1: entry delay 30 s, exit delay 15 s
                          {12, 0x13}, // relay 1 on alarm of loops 1 and 2
                          {16, 0x04}, // loops restored automatically
                      },
                      {
                          {31, "00004D454C0101"},
                          {39, "00004D454C0201"},
                          {151, "000047A5E90101"},
                          {231, "00005E7C0F0101"},
                      }};

// Eight-loop record: loop n at 4 + 2(n-1) (type, then reaction/delays), zone z at
// 68 + 5z (byte 0 flags, then loop masks), key-zone map at 239 + k, owner keys at
// 335 + 8k, response team at 591 + 8k, technicians at 719 + 8k.
std::vector<TByte> EightLoopBytes() {
    std::vector<TByte> bytes = {
        {4, 0x00},  {5, 0x05},            // loop 1: guard, 250 ms, entry/exit delay 1
        {6, 0x00},  {7, 0x01},            // loop 2: guard, 250 ms
        {8, 0x01},  {9, 0x01},            // loop 3: twenty-four-hour
        {10, 0x02}, {11, 0x00},           // loop 4: alarm button, 50 ms
        {12, 0x03}, {13, 0x02},           // loop 5: fire, 500 ms
        {14, 0x15}, {15, 0x02},           // loop 6: two-wire smoke, four states, 500 ms
        {16, 0x00}, {17, 0x01},           // loop 7: guard
        {18, 0x07},                       // loop 8: switched off
        {68, 0x01}, {69, 0x43},           // zone 0: disarm button; loops 1, 2, 7
        {74, 0x0C},                       // zone 1: loops 3, 4
        {79, 0x30},                       // zone 2: loops 5, 6
        {239, 0},   {240, 0},   {241, 1}, // owner keys 0, 1 in zone 0, key 2 in zone 1
    };
    for (int loop = 9; loop <= 16; ++loop)
        bytes.push_back({4 + 2 * (loop - 1), 0x07}); // switched off
    return bytes;
}

const std::vector<TKey> kEightLoopKeys = {
    {335, "0000A1B2C30101"}, {343, "0000A1B2C30201"}, {351, "0000A1B2C30301"},
    {591, "000047D3000101"}, {719, "00004E0C000101"},
};

const TSample kEightLoop{TRecordKind::EightLoop, EightLoopBytes(), kEightLoopKeys};

const TSample* SampleOf(TRecordKind kind) {
    for (const TSample* sample : {&kLasta, &kOrvel, &kMelorn, &kEightLoop})
        if (sample->kind == kind)
            return sample;
    return nullptr;
}

// The panel plugged in for an adapter type code: the first list entry that selects it
// (type 1 belongs to no panel).
std::optional<TPanelTypeInfo> PanelOfAdapterType(int adapterType) {
    for (const TPanelTypeInfo& type : kPanelTypes)
        if (type.adapterCode == adapterType)
            return type;
    return std::nullopt;
}

std::vector<std::uint8_t> SampleRecord(const TPanelTypeInfo& type, const TSample& sample) {
    std::vector<std::uint8_t> record(std::size_t(type.recordSize), 0);
    type.newRecord(record, PackAccessCode(kSampleAccessCode));
    for (const TByte& b : sample.bytes)
        record.at(std::size_t(b.offset)) = b.value;
    const bool lasta = sample.kind == TRecordKind::Lasta;
    for (const TKey& key : sample.keys) {
        const TRecordSpan at(record.data() + key.offset, lasta ? kLastaKeySize : kKeySlotSize);
        if (lasta)
            KeyTextToLastaArea(QString::fromLatin1(key.code), at);
        else
            KeyTextToSlot(QString::fromLatin1(key.code), at);
    }
    return record;
}

} // namespace

QByteArray SampleImage(int adapterType) {
    QByteArray memory(kMemorySize, '\0');
    const auto type = PanelOfAdapterType(adapterType);
    if (const TSample* sample = type ? SampleOf(type->record) : nullptr) {
        const auto record = SampleRecord(*type, *sample);
        RecordToPanelImage(
            type->code, record,
            std::span(reinterpret_cast<std::uint8_t*>(memory.data()), std::size_t(memory.size())));
    }
    return memory;
}

std::vector<std::uint8_t> SampleReadRecord(int panelTypeCode) {
    const int size = RecordSizeOf(panelTypeCode);
    if (size <= 0)
        return {};
    const QByteArray memory = SampleImage(AdapterTypeCode(panelTypeCode));
    std::vector<std::uint8_t> record(static_cast<std::size_t>(size), 0);
    PanelImageToRecord(panelTypeCode,
                       std::span(reinterpret_cast<const std::uint8_t*>(memory.constData()),
                                 static_cast<std::size_t>(memory.size())),
                       record);
    return record;
}

} // namespace zorkan::sim
