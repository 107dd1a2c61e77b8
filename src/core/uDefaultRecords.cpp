#include "core/uDefaultRecords.h"

#include "core/uBytes.h"
#include "core/uEightLoopLayout.h"
#include "core/uFieldTable.h"
#include "core/uLastaLayout.h"
#include "core/uMelornLayout.h"
#include "core/uOrvelLayout.h"
#include "core/uPanelTypes.h"

#include <algorithm>

namespace zorkan {

namespace {

constexpr std::uint8_t kAllLoopsGuard = 0xF0;

// Writes stay inside the record whatever its size.
void Set(TRecordSpan record, std::size_t offset, std::uint8_t value) {
    if (offset < record.size())
        record[offset] = value;
}

void SetAccessCode(TRecordSpan record, std::size_t offset, TAccessCodeBytes code) {
    Set(record, offset, code[0]);
    Set(record, offset + 1, code[1]);
}

// Clears from up to but not including to; a start at or past the record's end clears nothing.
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
    // Padding fixes the length at four, which keeps code[i + 1] in range for both pairs: "57"
    // becomes "0057" and packs to 0x00, 0x57.
    const std::string code = PadLeftZeros(digits, 4);
    const auto pack = [&](std::size_t i) {
        return static_cast<std::uint8_t>(DecimalDigit(code[i]) * 16 + DecimalDigit(code[i + 1]));
    };
    return {pack(0), pack(2)};
}

void ClearLastaRecord(TRecordSpan record, TAccessCodeBytes) {
    Zero(record, 0, record.size());
    ApplyFieldDefaults(record, lasta::kFieldSets);
}

void FillOrvelDefaults(TRecordSpan record, TAccessCodeBytes accessCode) {
    using namespace orvel;
    Zero(record, 0, record.size());
    ApplyFieldDefaults(record, kFieldSets);
    SetAccessCode(record, kAccessCode, accessCode);
    Set(record, kLoopTypeA, kAllLoopsGuard);
    Set(record, kLineCode, 100);
    Set(record, kOwnerKeySplit, 8);
}

void FillDefaultRecord(TRecordSpan record, TAccessCodeBytes accessCode) {
    using namespace melorn;
    // Byte 30 is left as allocated.
    Zero(record, 0, kAdditionalFlags);
    Zero(record, kAdditionalFlags + 1, record.size());
    const std::uint8_t additionalFlags =
        kAdditionalFlags < record.size() ? record[kAdditionalFlags] : 0;
    ApplyFieldDefaults(record, kFieldSets);
    Set(record, kAdditionalFlags, additionalFlags);
    SetAccessCode(record, kAccessCode, accessCode);
    Set(record, kLoopTypeA, kAllLoopsGuard);
    Set(record, kConfirmationButton, 0x04);
    Set(record, kStationNumber, 0x14);
    Set(record, kStationNumber + 1, 0x14);
    Set(record, kDeviceNumber, 0x00);
    Set(record, kDeviceNumber + 1, 0x04);
    Set(record, kPacketCount, 0x03);
    Set(record, kRepeatAlarmTime, 0x05);
    Set(record, kRFPacketCount, 0x03);
    Set(record, kRFPacketsRepeat, 0x03);
}

void ClearEightLoopRecord(TRecordSpan record, TAccessCodeBytes accessCode) {
    // The bytes after the access code are carried, not set.
    Zero(record, 0, eightloop::kAccessCode);
    SetAccessCode(record, eightloop::kAccessCode, accessCode);
}

namespace {

// Only the variant's own rows: a row of another variant may hold bits this one leaves 0.
void ClearVariantRecord(TRecordSpan record, TAccessCodeBytes accessCode,
                        eightloop::TVariant variant) {
    ClearEightLoopRecord(record, accessCode);
    ApplyFieldDefaults(record, eightloop::FieldSets(variant));
}

} // namespace

void ClearTimbraRecord(TRecordSpan record, TAccessCodeBytes accessCode) {
    ClearVariantRecord(record, accessCode, eightloop::TVariant::Timbra);
}

void ClearTimbra2Record(TRecordSpan record, TAccessCodeBytes accessCode) {
    ClearVariantRecord(record, accessCode, eightloop::TVariant::Timbra2);
}

void ClearSormaConsoleRecord(TRecordSpan record, TAccessCodeBytes accessCode) {
    ClearVariantRecord(record, accessCode, eightloop::TVariant::SormaConsole);
}

void ClearSormaKeyboardRecord(TRecordSpan record, TAccessCodeBytes) {
    ClearVariantRecord(record, {0, 0}, eightloop::TVariant::SormaKeyboard);
}

void FillNewRecord(int panelTypeCode, TRecordSpan record, TAccessCodeBytes accessCode) {
    if (const auto info = FindPanelType(panelTypeCode))
        info->newRecord(record, accessCode);
}

std::vector<std::uint8_t> NewRecord(int panelTypeCode, TAccessCodeBytes accessCode) {
    // The zero fill also reaches the bytes that the routines skip. Clamping keeps a negative size
    // from turning into a huge unsigned one.
    std::vector<std::uint8_t> record(
        static_cast<std::size_t>(std::max(0, RecordSizeOf(panelTypeCode))), 0);
    FillNewRecord(panelTypeCode, record, accessCode);
    return record;
}

} // namespace zorkan
