#include "core/uRecordRegions.h"

#include "core/uEightLoopLayout.h"

namespace zorkan {

namespace {

using enum TRegionKind;

// clang-format off

// Columns: name, offset, length, kind, bytes per item, number of the first item.
constexpr TRecordRegion kLastaRegions[] = {
    {"LoopSettings",     0,   2, Items, 1, 1},
    {"Unused",           2,   2},
    {"LineCode",         4,   1},
    {"SoundLength",      5,   1},
    {"ConfirmationTime", 6,   1},
    {"DeviceFlags",      7,   1},
    {"Autorepair",       8,   1},
    {"Reserved",         9,   2},
    {"OwnerKeys",       11,  90, LastaKeys, 6, 1},
    {"ResponseKeys",   101,  72, LastaKeys, 6, 1},
    {"TechnicianKeys", 173,  72, LastaKeys, 6, 1},
};

constexpr TRecordRegion kOrvelRegions[] = {
    {"AccessCode",         0,   2, Decimal},
    {"LoopTypeA",          2,   1},
    {"LoopTypeB",          3,   1},
    {"ReactionAndZone",    4,   1},
    {"LoopProperties",     5,   1},
    {"ConfirmationButton", 6,   1},
    {"LoopDelays",         7,   4, Items, 1, 1},
    {"SoundingTime",      11,   1},
    {"BuzzerEvents",      12,   1},
    {"SirenEvents",       13,   1},
    {"Relays",            14,   2, Items, 1, 1},
    {"LineCode",          16,   1},
    {"LineFlags",         17,   1},
    {"OwnerKeyDivision",  18,   1},
    {"Autorepair",        19,   1},
    {"OwnerKeys",         20, 128, KeySlots, 8, 0},
    {"ResponseKeys",     148, 128, KeySlots, 8, 0},
    {"TechnicianKeys",   276, 128, KeySlots, 8, 0},
};

constexpr TRecordRegion kMelornRegions[] = {
    {"AccessCode",               0,   2, Decimal},
    {"LoopTypeA",                2,   1},
    {"LoopTypeB",                3,   1},
    {"ReactionAndZone",          4,   1},
    {"LoopProperties",           5,   1},
    {"ConfirmationButton",       6,   1},
    {"LoopDelays",               7,   4, Items, 1, 1},
    {"SoundingTime",            11,   1},
    {"Relays",                  12,   4, Items, 1, 1},
    {"Flags",                   16,   1},
    {"StationNumber",           17,   2, Decimal},
    {"DeviceNumber",            19,   2, Decimal},
    {"AutoTestTime",            21,   1, Decimal},
    {"PacketCount",             22,   1, Decimal},
    {"RepeatAlarmTime",         23,   1, Decimal},
    {"RFPacketCount",           24,   1, Decimal},
    {"RFPacketsRepeat",         25,   1, Decimal},
    {"TimeAbsendControlPower",  26,   1, Decimal},
    {"TimeControlBattery",      27,   1, Decimal},
    {"TimeAbsendControlTamper", 28,   1, Decimal},
    {"OperatingMode",           29,   1},
    {"AdditionalFlags",         30,   1},
    {"OwnerKeys",               31, 120, KeySlots, 8, 1},
    {"ResponseKeys",           151,  80, KeySlots, 8, 1},
    {"TechnicianKeys",         231,  96, KeySlots, 8, 1},
};

constexpr int At(std::size_t offset) {
    return static_cast<int>(offset);
}

namespace el = eightloop;
constexpr TRecordRegion kEightLoopRegions[] = {
    {"DeviceFlags",         At(el::kDeviceFlags),         1},
    {"GroupStartAddress",   At(el::kGroupStartAddress),   1},
    {"MainDirection",       At(el::kPointNumber),         1},
    {"AdditionalDirection", At(el::kPointNumberAdd),      1},
    {"LoopRecord",          At(el::kLoops),               el::kMaxLoops * At(el::kLoopSize),
                            Items, At(el::kLoopSize), 1},
    {"ZoneRecord",          At(el::kZones),               el::kMaxZones * At(el::kZoneSize),
                            Items, At(el::kZoneSize), 0},
    {"RelayRecord",         At(el::kRelays),              el::kMaxRelays * At(el::kRelaySize),
                            Items, At(el::kRelaySize), 1},
    {"SpareByte",           At(el::kSpareByte),           1},
    {"SoundDeviceRecord",   At(el::kSoundDevices),        el::kMaxSoundDevices * At(el::kSoundDeviceSize),
                            Items, At(el::kSoundDeviceSize), 0},
    {"TimeSettingsBlock",   At(el::kTimeSettings),        At(el::kTimeSettingsSize)},
    {"KeyZoneMap",          At(el::kKeyZoneMap),          el::kOwnerKeyCount, Items, 1, 0},
    {"AgreementTable",      At(el::kAgreementTable),      el::kOwnerKeyCount * At(el::kAgreementSize),
                            Items, At(el::kAgreementSize), 0},
    {"OwnerKeyTable",       At(el::kOwnerKeyTable),       el::kOwnerKeyCount * At(el::kKeySlotSize),
                            KeySlots, At(el::kKeySlotSize), 0},
    {"ResponseKeyTable",    At(el::kResponseKeyTable),    el::kResponseKeyCount * At(el::kKeySlotSize),
                            KeySlots, At(el::kKeySlotSize), 0},
    {"TechnicianKeyTable",  At(el::kTechnicianKeyTable),  el::kTechnicianKeyCount * At(el::kKeySlotSize),
                            KeySlots, At(el::kKeySlotSize), 0},
    {"AccessCode",          At(el::kAccessCode),          2, Decimal},
    {"CarriedBytes",        At(el::kCarriedBytes),        At(el::kCarriedSize)},
};

// clang-format on

} // namespace

std::span<const TRecordRegion> RecordRegions(TRecordKind kind) {
    switch (kind) {
    case TRecordKind::Lasta:
        return kLastaRegions;
    case TRecordKind::Orvel:
        return kOrvelRegions;
    case TRecordKind::Melorn:
        return kMelornRegions;
    case TRecordKind::EightLoop:
        break;
    }
    return kEightLoopRegions;
}

const TRecordRegion* RegionAt(TRecordKind kind, int offset) {
    for (const TRecordRegion& region : RecordRegions(kind))
        if (offset >= region.offset && offset < region.offset + region.length)
            return &region;
    return nullptr;
}

} // namespace zorkan
