#pragma once
// Panel types: one descriptor per entry of the list in the main window. What depends on
// the type is a column of its row (or of a table keyed by its code, such as the
// eight-loop variants); the rest of the program reads the row or walks the table.

#include "core/uBlockMap.h"
#include "core/uDefaultRecords.h"
#include "core/uRecord.h"
#include "core/uRecordRegions.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

namespace zorkan {

enum PanelTypeCode : int {
    ptLasta = 0,
    ptOrvel = 3,
    ptTimbra = 4,
    ptSormaConsole = 5,
    ptSormaKeyboard = 6,
    ptMelorn = 7,
    ptTimbra2 = 8,
};

// Fills a zero-filled record as a new configuration of the type.
using TNewRecordRoutine = void (*)(TRecordSpan record, TAccessCodeBytes accessCode);
// The named regions of the type's record.
using TRecordRegionsRoutine = std::span<const TRecordRegion> (*)();

struct TPanelTypeInfo {
    PanelTypeCode code;
    const char* caption;       // UTF-8, the list entry's text
    const char* cliName;       // ASCII: the command line's --type, the guide's picture names
    int cliOrder;              // place of the name in the command line's list of types
    std::uint8_t adapterCode;  // type code sent to the adapter with command 0x02
    std::uint8_t fileTypeByte; // first byte of a configuration file
    TRecordKind record;
    int recordSize;
    const TBlockMap* blockMap;
    TNewRecordRoutine newRecord;
    TRecordRegionsRoutine regions;
};

// clang-format off

// The seven list entries in list order. Columns: code, caption, command-line name and its
// place, adapter code, file type byte, record kind, record size, block map, new-record
// routine, record regions.
inline constexpr std::array<TPanelTypeInfo, 7> kPanelTypes{{
    {ptLasta,         "Панель Ласта",              "lasta",          1, 0, 0,
     TRecordKind::Lasta,     kLastaRecordSize,     &kLastaBlockMap,     ClearLastaRecord,         LastaRegions},
    {ptOrvel,         "Панель Орвел",              "orvel",          2, 3, 3,
     TRecordKind::Orvel,     kOrvelRecordSize,     &kOrvelBlockMap,     FillOrvelDefaults,        OrvelRegions},
    {ptTimbra,        "Панель Тимбра",             "timbra",         4, 4, 4,
     TRecordKind::EightLoop, kEightLoopRecordSize, &kEightLoopBlockMap, ClearTimbraRecord,        EightLoopRegions},
    {ptSormaConsole,  "Панель Сорма (пульт)",      "sorma-console",  6, 4, 5,
     TRecordKind::EightLoop, kEightLoopRecordSize, &kEightLoopBlockMap, ClearSormaConsoleRecord,  EightLoopRegions},
    {ptSormaKeyboard, "Панель Сорма (клавиатура)", "sorma-keyboard", 7, 5, 6,
     TRecordKind::EightLoop, kEightLoopRecordSize, &kEightLoopBlockMap, ClearSormaKeyboardRecord, SormaKeyboardRegions},
    {ptMelorn,        "Панель Мелорн",             "melorn",         3, 2, 7,
     TRecordKind::Melorn,    kMelornRecordSize,    &kMelornBlockMap,    FillDefaultRecord,        MelornRegions},
    {ptTimbra2,       "Панель Тимбра (версия 2)",  "timbra2",        5, 4, 8,
     TRecordKind::EightLoop, kEightLoopRecordSize, &kEightLoopBlockMap, ClearTimbra2Record,       EightLoopRegions},
}};

// clang-format on

// Entry of a panel type code; nothing for codes that belong to no entry (1, 2, ...).
constexpr std::optional<TPanelTypeInfo> FindPanelType(int code) {
    for (const auto& info : kPanelTypes)
        if (info.code == code)
            return info;
    return std::nullopt;
}

// Entry of a command-line name; nothing for a name no entry has.
constexpr std::optional<TPanelTypeInfo> FindPanelTypeByName(std::string_view cliName) {
    for (const auto& info : kPanelTypes)
        if (cliName == info.cliName)
            return info;
    return std::nullopt;
}

// The entries in the order the command line lists their names.
constexpr std::array<TPanelTypeInfo, kPanelTypes.size()> PanelTypesInNameOrder() {
    auto types = kPanelTypes;
    std::sort(types.begin(), types.end(),
              [](const auto& a, const auto& b) { return a.cliOrder < b.cliOrder; });
    return types;
}

// The first entry of each block map in the command line's order: one type for each
// transfer that differs.
inline std::vector<TPanelTypeInfo> OneTypePerBlockMap() {
    std::vector<TPanelTypeInfo> types;
    for (const TPanelTypeInfo& type : PanelTypesInNameOrder())
        if (std::none_of(types.begin(), types.end(),
                         [&](const TPanelTypeInfo& t) { return t.blockMap == type.blockMap; }))
            types.push_back(type);
    return types;
}

// Record size of a code, 0 when the code has no entry.
constexpr int RecordSizeOf(int code) {
    const auto info = FindPanelType(code);
    return info ? info->recordSize : 0;
}

// Type code sent to the adapter with command 0x02. The adapter's codes 1 and 2 pass
// unchanged for codes without an entry; other such codes select type 0.
constexpr std::uint8_t AdapterTypeCode(int panelTypeCode) {
    if (const auto info = FindPanelType(panelTypeCode))
        return info->adapterCode;
    return panelTypeCode >= 0 && panelTypeCode <= 4 ? static_cast<std::uint8_t>(panelTypeCode)
                                                    : std::uint8_t{0};
}

// First byte of a configuration file of the code (the low eight bits of a code without
// an entry).
constexpr std::uint8_t FileTypeByteOf(int panelTypeCode) {
    if (const auto info = FindPanelType(panelTypeCode))
        return info->fileTypeByte;
    return static_cast<std::uint8_t>(panelTypeCode & 0xFF);
}

// The code a file's type byte stands for; the byte itself when no entry has it, so that
// a refusal can name it.
constexpr int PanelTypeOfFileByte(std::uint8_t byte) {
    for (const auto& info : kPanelTypes)
        if (info.fileTypeByte == byte)
            return info.code;
    return byte;
}

// Codes, names, places and file bytes are each one entry's.
static_assert([] {
    for (std::size_t i = 0; i < kPanelTypes.size(); ++i) {
        const auto& a = kPanelTypes[i];
        if (!a.caption || !a.cliName || a.recordSize <= 0)
            return false;
        for (std::size_t j = i + 1; j < kPanelTypes.size(); ++j) {
            const auto& b = kPanelTypes[j];
            if (a.code == b.code || a.fileTypeByte == b.fileTypeByte ||
                std::string_view(a.cliName) == b.cliName || a.cliOrder == b.cliOrder)
                return false;
        }
    }
    return true;
}());

} // namespace zorkan
