#include "core/uRecordRegions.h"

#include "core/uEightLoopLayout.h"
#include "core/uKeyCodes.h"
#include "core/uLastaLayout.h"
#include "core/uMelornLayout.h"
#include "core/uOrvelLayout.h"
#include "core/uPanelTypes.h"

#include <algorithm>
#include <array>
#include <vector>

namespace zorkan {

namespace {

using enum TRegionKind;

// clang-format off

// Columns: name, offset, length, kind, bytes per item, number of the first item.

constexpr int At(std::size_t offset) {
    // The layout headers count in size_t and the regions in int. The cast is needed in Keys, where
    // the values come from a parameter and braces would refuse the narrowing.
    return static_cast<int>(offset);
}

// A key list region from its layout row.
constexpr TRecordRegion Keys(const char* name, const TKeyListLayout& list) {
    return {name,
            At(list.offset),
            list.rows * At(list.SlotSize()),
            list.SlotSize() == kKeySlotSize ? KeySlots : LastaKeys,
            At(list.SlotSize()),
            list.firstNumber};
}

namespace la = lasta;
// Besides the regions of the bound fields.
constexpr TRecordRegion kLastaOtherRegions[] = {
    {"Unused",           2,                          2},
    {"SoundLength",      At(la::kSoundLength),       1},
    {"Reserved",         At(la::kReserved),          At(la::kReservedSize)},
    Keys("OwnerKeys",      la::kKeyLists[0]),
    Keys("ResponseKeys",   la::kKeyLists[1]),
    Keys("TechnicianKeys", la::kKeyLists[2]),
};

// Puts the tail's rows after the head's, so the joined table stays in offset order when the tail
// starts where the head ends. Both lengths come from the array types, and a row added to either
// side needs no count changed.
template <std::size_t N, std::size_t M>
constexpr std::array<TRecordRegion, N + M> Join(const std::array<TRecordRegion, N>& head,
                                                const std::array<TRecordRegion, M>& tail) {
    std::array<TRecordRegion, N + M> joined{};
    std::copy(head.begin(), head.end(), joined.begin());
    std::copy(tail.begin(), tail.end(), joined.begin() + N);
    return joined;
}

namespace fl = fourloop;
// Bytes 0-11 of both four-loop records, besides the regions of the bound fields (the loop
// delays, the sounding time).
constexpr auto kFourLoopRegions = std::to_array<TRecordRegion>({
    {"AccessCode",         At(fl::kAccessCode),         At(fl::kAccessCodeSize), Decimal},
    {"LoopTypeA",          At(fl::kLoopTypeA),          1},
    {"LoopTypeB",          At(fl::kLoopTypeB),          1},
    {"ReactionAndZone",    At(fl::kReactionAndZone),    1},
    {"LoopProperties",     At(fl::kLoopProperties),     1},
    {"ConfirmationButton", At(fl::kConfirmationButton), 1},
});

namespace ov = orvel;
constexpr auto kOrvelOtherRegions = Join(kFourLoopRegions, std::to_array<TRecordRegion>({
    {"BuzzerEvents",     At(ov::kSounderEvents),     1},
    {"SirenEvents",      At(ov::kSounderEvents) + 1, 1},
    {"LineCode",         At(ov::kLineCode),          1},
    {"OwnerKeySplit",    At(ov::kOwnerKeySplit),     1},
    Keys("OwnerKeys",      ov::kKeyLists[0]),
    Keys("ResponseKeys",   ov::kKeyLists[1]),
    Keys("TechnicianKeys", ov::kKeyLists[2]),
}));

namespace me = melorn;
constexpr auto kMelornOtherRegions = Join(kFourLoopRegions, std::to_array<TRecordRegion>({
    {"StationNumber",           At(me::kStationNumber),           2, Decimal},
    {"DeviceNumber",            At(me::kDeviceNumber),            2, Decimal},
    {"PacketCount",             At(me::kPacketCount),             1, Decimal},
    {"RepeatAlarmTime",         At(me::kRepeatAlarmTime),         1, Decimal},
    {"RFPacketCount",           At(me::kRFPacketCount),           1, Decimal},
    {"RFPacketsRepeat",         At(me::kRFPacketsRepeat),         1, Decimal},
    {"OperatingMode",           At(me::kOperatingMode),           1},
    Keys("OwnerKeys",      me::kKeyLists[0]),
    Keys("ResponseKeys",   me::kKeyLists[1]),
    Keys("TechnicianKeys", me::kKeyLists[2]),
}));

namespace el = eightloop;
// Besides the item regions of the bound fields (loops, zones, relays, sound devices, the
// key sorter's table), which are alike in every variant.
constexpr auto kEightLoopHead = std::to_array<TRecordRegion>({
    {"DeviceFlags",         At(el::kDeviceFlags),         1},
    {"GroupStartAddress",   At(el::kGroupStartAddress),   1},
    {"MainDirection",       At(el::kPointNumber),         1},
    {"AdditionalDirection", At(el::kPointNumberAdd),      1},
    {"SpareByte",           At(el::kSpareByte),           1},
    {"TimeSettingsBlock",   At(el::kTimeSettings),        At(el::kTimeSettingsSize)},
    {"KeyZoneMap",          At(el::kKeyZoneMap),          el::kOwnerKeyCount, Items, 1, 0},
    {"OwnerKeyTable",       At(el::kOwnerKeyTable),       el::kOwnerKeyCount * At(el::kKeySlotSize),
                            KeySlots, At(el::kKeySlotSize), 0},
    {"ResponseKeyTable",    At(el::kResponseKeyTable),    el::kResponseKeyCount * At(el::kKeySlotSize),
                            KeySlots, At(el::kKeySlotSize), 0},
    {"TechnicianKeyTable",  At(el::kTechnicianKeyTable),  el::kTechnicianKeyCount * At(el::kKeySlotSize),
                            KeySlots, At(el::kKeySlotSize), 0},
});
constexpr auto kEightLoopRegions = Join(kEightLoopHead, std::to_array<TRecordRegion>({
    {"AccessCode",          At(el::kAccessCode),          2, Decimal},
    {"CarriedBytes",        At(el::kCarriedBytes),        At(el::kCarriedSize)},
}));
// The keyboard variant keeps up to seven digits as characters in the same seven bytes.
constexpr auto kKeyboardRegions = Join(kEightLoopHead, std::to_array<TRecordRegion>({
    {"AccessCode",          At(el::kAccessCode),          At(el::kKeyboardAccessCodeSize), DigitText},
}));

// clang-format on

// The regions of the sets' fields (a named record byte each, the items of an item set as
// one region) and the others, in record order.
std::vector<TRecordRegion> WithFieldRegions(std::span<const TFieldSet> sets,
                                            std::span<const TRecordRegion> others) {
    std::vector<TRecordRegion> regions(others.begin(), others.end());
    for (const TFieldSet& set : sets) {
        if (set.OfItems()) {
            if (set.region)
                regions.push_back({set.region, At(set.offset), set.items * At(set.itemSize), Items,
                                   At(set.itemSize), set.firstNumber});
            continue;
        }
        for (const TField& field : set.fields)
            if (field.region)
                regions.push_back({field.region, At(field.offset), 1,
                                   field.kind == TFieldKind::Decimal ? Decimal : Bytes});
    }
    std::stable_sort(
        regions.begin(), regions.end(),
        [](const TRecordRegion& a, const TRecordRegion& b) { return a.offset < b.offset; });
    return regions;
}

} // namespace

std::span<const TRecordRegion> LastaRegions() {
    static const std::vector<TRecordRegion> regions =
        WithFieldRegions(la::kFieldSets, kLastaOtherRegions);
    return regions;
}

std::span<const TRecordRegion> OrvelRegions() {
    static const std::vector<TRecordRegion> regions =
        WithFieldRegions(ov::kFieldSets, kOrvelOtherRegions);
    return regions;
}

std::span<const TRecordRegion> MelornRegions() {
    static const std::vector<TRecordRegion> regions =
        WithFieldRegions(me::kFieldSets, kMelornOtherRegions);
    return regions;
}

std::span<const TRecordRegion> EightLoopRegions() {
    static const std::vector<TRecordRegion> regions =
        WithFieldRegions(el::FieldSets(el::TVariant::Timbra), kEightLoopRegions);
    return regions;
}

std::span<const TRecordRegion> SormaKeyboardRegions() {
    static const std::vector<TRecordRegion> regions =
        WithFieldRegions(el::FieldSets(el::TVariant::SormaKeyboard), kKeyboardRegions);
    return regions;
}

std::span<const TRecordRegion> RecordRegionsOf(int panelTypeCode) {
    const auto info = FindPanelType(panelTypeCode);
    return info ? info->regions() : std::span<const TRecordRegion>();
}

// For the Orvel type, offset 150 falls in ResponseKeys, which starts at 148. A negative offset or
// a type without an entry gives nullptr.
const TRecordRegion* RegionAt(int panelTypeCode, int offset) {
    for (const TRecordRegion& region : RecordRegionsOf(panelTypeCode))
        if (offset >= region.offset && offset < region.offset + region.length)
            return &region;
    return nullptr;
}

} // namespace zorkan
