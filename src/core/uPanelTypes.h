#pragma once
// Panel types of the list in the main window, their codes and record sizes.

#include <array>
#include <cstdint>
#include <optional>
#include <span>

namespace zorkan {

using TRecordSpan = std::span<std::uint8_t>;
using TConstRecordSpan = std::span<const std::uint8_t>;

enum PanelTypeCode : int {
    ptLasta = 0,
    ptOrvel = 3,
    ptTimbra = 4,
    ptSormaConsole = 5,
    ptSormaKeyboard = 6,
    ptMelorn = 7,
    ptTimbra2 = 8,
};

constexpr int kLastaRecordSize = 245;
constexpr int kOrvelRecordSize = 404;
constexpr int kMelornRecordSize = 327;
constexpr int kEightLoopRecordSize = 854;

enum class TRecordKind { Lasta, Orvel, Melorn, EightLoop };

struct TPanelTypeInfo {
    PanelTypeCode code;
    const char* caption; // UTF-8, the list entry's text
    TRecordKind record;
    int recordSize;
};

// The seven list entries in list order.
inline constexpr std::array<TPanelTypeInfo, 7> kPanelTypes{{
    {ptLasta, "Панель Ласта", TRecordKind::Lasta, kLastaRecordSize},
    {ptOrvel, "Панель Орвел", TRecordKind::Orvel, kOrvelRecordSize},
    {ptTimbra, "Панель Тимбра", TRecordKind::EightLoop, kEightLoopRecordSize},
    {ptSormaConsole, "Панель Сорма (пульт)", TRecordKind::EightLoop, kEightLoopRecordSize},
    {ptSormaKeyboard, "Панель Сорма (клавиатура)", TRecordKind::EightLoop, kEightLoopRecordSize},
    {ptMelorn, "Панель Мелорн", TRecordKind::Melorn, kMelornRecordSize},
    {ptTimbra2, "Панель Тимбра (версия 2)", TRecordKind::EightLoop, kEightLoopRecordSize},
}};

// Entry of a panel type code; nothing for codes that belong to no entry (1, 2, ...).
constexpr std::optional<TPanelTypeInfo> FindPanelType(int code) {
    for (const auto& info : kPanelTypes)
        if (info.code == code)
            return info;
    return std::nullopt;
}

// Record size of a code, 0 when the code has no entry.
constexpr int RecordSizeOf(int code) {
    const auto info = FindPanelType(code);
    return info ? info->recordSize : 0;
}

// Type code sent to the adapter with command 0x02.
constexpr std::uint8_t AdapterTypeCode(int panelTypeCode) {
    switch (panelTypeCode) {
    case 0:
    case 1:
    case 2:
    case 3:
    case 4:
        return static_cast<std::uint8_t>(panelTypeCode);
    case 5:
    case 8:
        return 4;
    case 6:
        return 5;
    case 7:
        return 2;
    default:
        return 0;
    }
}

} // namespace zorkan
