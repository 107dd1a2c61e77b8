#include "core/uDefaultRecords.h"

#include "core/uBytes.h"

#include <algorithm>

namespace zorkan {

namespace {

// Орвел record.
constexpr std::size_t kOrvelAccessCode = 0;
constexpr std::size_t kOrvelLoopTypeA = 2;
constexpr std::size_t kOrvelSoundingTime = 11;
constexpr std::size_t kOrvelBuzzerEvents = 12;
constexpr std::size_t kOrvelSirenEvents = 13;
constexpr std::size_t kOrvelRelay1 = 14;
constexpr std::size_t kOrvelRelay2 = 15;
constexpr std::size_t kOrvelLineCode = 16;
constexpr std::size_t kOrvelOwnerKeySplit = 18;

// Мелорн record.
constexpr std::size_t kMelornAccessCode = 0;
constexpr std::size_t kMelornLoopTypeA = 2;
constexpr std::size_t kMelornConfirmButton = 6;
constexpr std::size_t kMelornSoundingTime = 11;
constexpr std::size_t kMelornStationNumber = 17;
constexpr std::size_t kMelornDeviceNumber = 19;
constexpr std::size_t kMelornAutotestTime = 21;
constexpr std::size_t kMelornMessageCount = 22;
constexpr std::size_t kMelornAlarmRepeatTime = 23;
constexpr std::size_t kMelornRfMessageCount = 24;
constexpr std::size_t kMelornRfRepeats = 25;
constexpr std::size_t kMelornPowerAbsentInterval = 26;
constexpr std::size_t kMelornBatteryPeriod = 27;
constexpr std::size_t kMelornTamperAbsentInterval = 28;
constexpr std::size_t kMelornAdditionalFlags = 30; // left as allocated

// Eight-loop record.
constexpr std::size_t kEightLoopAccessCode = 847; // bytes after it are carried, not set

constexpr std::uint8_t kAllLoopsGuard = 0xF0;
// Two-digit decimal "10" minutes: the value the notification page can show and store back.
constexpr std::uint8_t kMelornDefaultAutotest = 0x10;

// Writes stay inside the record whatever its size.
void Set(TRecordSpan record, std::size_t offset, std::uint8_t value) {
    if (offset < record.size())
        record[offset] = value;
}

void SetAccessCode(TRecordSpan record, std::size_t offset, TAccessCodeBytes code) {
    Set(record, offset, code[0]);
    Set(record, offset + 1, code[1]);
}

void Zero(TRecordSpan record, std::size_t from, std::size_t to) {
    to = std::min(to, record.size());
    if (from < to)
        std::fill(record.begin() + static_cast<std::ptrdiff_t>(from),
                  record.begin() + static_cast<std::ptrdiff_t>(to), std::uint8_t{0});
}

unsigned DecimalDigit(char c) {
    return c >= '0' && c <= '9' ? static_cast<unsigned>(c - '0') : 0;
}

} // namespace

TAccessCodeBytes PackAccessCode(std::string_view digits) {
    const std::string code = PadLeftZeros(digits, 4);
    const auto pack = [&](std::size_t i) {
        return static_cast<std::uint8_t>(DecimalDigit(code[i]) * 16 + DecimalDigit(code[i + 1]));
    };
    return {pack(0), pack(2)};
}

void ClearLastaRecord(TRecordSpan record) {
    Zero(record, 0, record.size());
}

void FillOrvelDefaults(TRecordSpan record, TAccessCodeBytes accessCode) {
    Zero(record, 0, record.size());
    SetAccessCode(record, kOrvelAccessCode, accessCode);
    Set(record, kOrvelLoopTypeA, kAllLoopsGuard);
    Set(record, kOrvelSoundingTime, 1); // 30 s
    Set(record, kOrvelBuzzerEvents, 0xFF);
    Set(record, kOrvelSirenEvents, 0xFF);
    Set(record, kOrvelRelay1, 0x0F); // not used, all four loop events
    Set(record, kOrvelRelay2, 0x0F);
    Set(record, kOrvelLineCode, 100);
    Set(record, kOrvelOwnerKeySplit, 8);
}

void FillDefaultRecord(TRecordSpan record, TAccessCodeBytes accessCode) {
    Zero(record, 0, kMelornAdditionalFlags);
    Zero(record, kMelornAdditionalFlags + 1, record.size());
    SetAccessCode(record, kMelornAccessCode, accessCode);
    Set(record, kMelornLoopTypeA, kAllLoopsGuard);
    Set(record, kMelornConfirmButton, 0x04);
    Set(record, kMelornSoundingTime, 0x01);
    Set(record, kMelornStationNumber, 0x14);
    Set(record, kMelornStationNumber + 1, 0x14);
    Set(record, kMelornDeviceNumber, 0x00);
    Set(record, kMelornDeviceNumber + 1, 0x04);
    Set(record, kMelornAutotestTime, kMelornDefaultAutotest);
    Set(record, kMelornMessageCount, 0x03);
    Set(record, kMelornAlarmRepeatTime, 0x05);
    Set(record, kMelornRfMessageCount, 0x03);
    Set(record, kMelornRfRepeats, 0x03);
    Set(record, kMelornPowerAbsentInterval, 0x14);
    Set(record, kMelornBatteryPeriod, 0x06);
    Set(record, kMelornTamperAbsentInterval, 0x01);
}

void ClearEightLoopRecord(TRecordSpan record, int panelTypeCode, TAccessCodeBytes accessCode) {
    Zero(record, 0, kEightLoopAccessCode);
    // The keyboard variant keeps its own code in these bytes: a new record holds none.
    if (panelTypeCode == ptSormaKeyboard)
        accessCode = {0, 0};
    SetAccessCode(record, kEightLoopAccessCode, accessCode);
}

void FillNewRecord(int panelTypeCode, TRecordSpan record, TAccessCodeBytes accessCode) {
    const auto info = FindPanelType(panelTypeCode);
    if (!info)
        return;
    switch (info->record) {
    case TRecordKind::Lasta:
        ClearLastaRecord(record);
        break;
    case TRecordKind::Orvel:
        FillOrvelDefaults(record, accessCode);
        break;
    case TRecordKind::Melorn:
        FillDefaultRecord(record, accessCode);
        break;
    case TRecordKind::EightLoop:
        ClearEightLoopRecord(record, panelTypeCode, accessCode);
        break;
    }
}

} // namespace zorkan
