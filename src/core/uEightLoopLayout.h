#pragma once
// Layout of the 854-byte record shared by the eight-loop family (Тимбра, Тимбра
// (версия 2), Сорма in its console and keyboard variants), and the table of what
// distinguishes the variants. The block map, the default record, the windows and the
// tests all take their offsets from here.

#include "core/uKeyListLayout.h"
#include "core/uPanelTypes.h"

#include <array>
#include <cstddef>
#include <optional>

namespace zorkan::eightloop {

// ---- Record map ----
constexpr std::size_t kDeviceFlags = 0;
constexpr std::size_t kGroupStartAddress = 1;
constexpr std::size_t kPointNumber = 2;    // main direction number
constexpr std::size_t kPointNumberAdd = 3; // additional direction number

constexpr std::size_t kLoops = 4; // loop n (from 0) at kLoops + kLoopSize * n
constexpr std::size_t kLoopSize = 2;
constexpr int kMaxLoops = 32;

constexpr std::size_t kZones = 68; // zone z at kZones + kZoneSize * z
constexpr std::size_t kZoneSize = 5;
constexpr int kMaxZones = 16;

constexpr std::size_t kRelays = 148; // relay n (from 0) at kRelays + kRelaySize * n
constexpr std::size_t kRelaySize = 6;
constexpr int kMaxRelays = 8;

constexpr std::size_t kSpareByte = 196; // never shown nor transferred

constexpr std::size_t kSoundDevices = 197; // device d at kSoundDevices + kSoundDeviceSize * d
constexpr std::size_t kSoundDeviceSize = 5;
constexpr int kMaxSoundDevices = 6;

constexpr std::size_t kTimeSettings = 227; // twelve bytes, one per duration
constexpr std::size_t kTimeSettingsSize = 12;

constexpr std::size_t kKeyZoneMap = 239;     // zone of owner key k at kKeyZoneMap + k
constexpr std::size_t kAgreementTable = 271; // card numbers of owner key k at 271 + 2k
constexpr std::size_t kAgreementSize = 2;

constexpr int kOwnerKeyCount = 32;
constexpr int kResponseKeyCount = 16;
constexpr int kTechnicianKeyCount = 16;
constexpr std::size_t kKeySlotSize = 8;
constexpr std::size_t kOwnerKeyTable = 335;
constexpr std::size_t kResponseKeyTable = 591;
constexpr std::size_t kTechnicianKeyTable = 719;

constexpr std::size_t kAccessCode = 847;   // two bytes; the keyboard variant uses 847-853
constexpr std::size_t kCarriedBytes = 849; // five bytes
constexpr std::size_t kCarriedSize = 5;
constexpr std::size_t kKeyboardAccessCodeSize = 7;

static_assert(kAccessCode + 2 + kCarriedSize == static_cast<std::size_t>(kEightLoopRecordSize));
static_assert(kTechnicianKeyTable + kTechnicianKeyCount * kKeySlotSize == kAccessCode);

constexpr std::size_t LoopOffset(int loop) {
    return kLoops + kLoopSize * static_cast<std::size_t>(loop);
}
constexpr std::size_t ZoneOffset(int zone) {
    return kZones + kZoneSize * static_cast<std::size_t>(zone);
}
constexpr std::size_t RelayOffset(int relay) {
    return kRelays + kRelaySize * static_cast<std::size_t>(relay);
}
constexpr std::size_t SoundDeviceOffset(int device) {
    return kSoundDevices + kSoundDeviceSize * static_cast<std::size_t>(device);
}

// ---- Variants ----
enum class TVariant { Timbra, Timbra2, SormaConsole, SormaKeyboard };

struct TVariantInfo {
    TVariant variant;
    PanelTypeCode panelTypeCode;
    const char* formName;        // window object name
    const char* caption;         // UTF-8
    const char* pageControlName; // page control object name
    int loops;                   // loops shown in every loop list
    int zones;                   // zones in the zone list
    int relays;
    int soundDevices;
    int firstZoneNumber;     // zones shown from 0 or from 1
    int firstOwnerKeyNumber; // owner keys shown from 0 or from 1
    bool hasPinCodes;        // keyboard variant: PIN codes in the key slots
};

inline constexpr std::array<TVariantInfo, 4> kVariants{{
    {TVariant::Timbra, ptTimbra, "frmProgramTimbraForm", "Режим программирования - Тимбра",
     "pgcTimbraProgramMode", 16, 8, 4, 4, 0, 0, false},
    {TVariant::Timbra2, ptTimbra2, "frmProgramTimbra2Form",
     "Режим программирования - Тимбра (версия 2)", "pgcTimbraProgramMode", 8, 8, 4, 4, 1, 1, false},
    {TVariant::SormaConsole, ptSormaConsole, "frmProgramSormaForm",
     "Режим программирования - Сорма", "pgcSormaProgramMode", 32, 16, 8, 6, 0, 0, false},
    {TVariant::SormaKeyboard, ptSormaKeyboard, "frmProgramSormaForm",
     "Режим программирования - Сорма", "pgcSormaProgramMode", 32, 16, 8, 6, 0, 0, true},
}};

// VariantInfo indexes the table by the variant.
static_assert([] {
    for (std::size_t i = 0; i < kVariants.size(); ++i)
        if (kVariants[i].variant != static_cast<TVariant>(i))
            return false;
    return true;
}());

constexpr const TVariantInfo& VariantInfo(TVariant variant) {
    return kVariants[static_cast<std::size_t>(variant)];
}

// Variant of a panel type code of the family; nothing for other codes.
constexpr std::optional<TVariant> VariantOfPanelType(int panelTypeCode) {
    for (const auto& info : kVariants)
        if (info.panelTypeCode == panelTypeCode)
            return info.variant;
    return std::nullopt;
}

// Every panel type of the family has its variant.
static_assert([] {
    for (const auto& type : kPanelTypes)
        if (type.record == TRecordKind::EightLoop && !VariantOfPanelType(type.code))
            return false;
    return true;
}());

constexpr bool IsSorma(TVariant variant) {
    return variant == TVariant::SormaConsole || variant == TVariant::SormaKeyboard;
}

// ---- Key lists ----
enum class TKeyListKind { Owner, Response, Technician };

// Owner, response-team and technician lists, in page order; the owner rows are numbered
// from the variant's first owner key number.
constexpr std::array<TKeyListLayout, 3> KeyLists(TVariant variant) {
    return {{{kOwnerKeyTable, kOwnerKeyCount, kKeySlotSize,
              VariantInfo(variant).firstOwnerKeyNumber, kOwnerKeyCaption},
             {kResponseKeyTable, kResponseKeyCount, kKeySlotSize, 0, kResponseKeyCaption},
             {kTechnicianKeyTable, kTechnicianKeyCount, kKeySlotSize, 0, kTechnicianKeyCaption}}};
}

} // namespace zorkan::eightloop
