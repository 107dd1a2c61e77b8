#pragma once
// New-record routines of the panel types: the default configuration that a new
// configuration file receives. Each works on the record alone and needs no window.

#include "core/uRecord.h"

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

namespace zorkan {

using TAccessCodeBytes = std::array<std::uint8_t, 2>;

// Four decimal digits as two two-digit decimal bytes ("1234" -> 0x12, 0x34); non-digits count as 0.
TAccessCodeBytes PackAccessCode(std::string_view digits);

// The routines of the panel types' descriptors; the Ласта record holds no access code.
void ClearLastaRecord(TRecordSpan record, TAccessCodeBytes accessCode);
void FillOrvelDefaults(TRecordSpan record, TAccessCodeBytes accessCode);
void FillDefaultRecord(TRecordSpan record, TAccessCodeBytes accessCode); // Мелорн
// The eight-loop family: what every variant's new record holds...
void ClearEightLoopRecord(TRecordSpan record, TAccessCodeBytes accessCode);
// ...and each variant's, with the defaults of its field rows.
void ClearTimbraRecord(TRecordSpan record, TAccessCodeBytes accessCode);
void ClearTimbra2Record(TRecordSpan record, TAccessCodeBytes accessCode);
void ClearSormaConsoleRecord(TRecordSpan record, TAccessCodeBytes accessCode);
// The keyboard variant keeps its own code in the access code's bytes: a new record holds none.
void ClearSormaKeyboardRecord(TRecordSpan record, TAccessCodeBytes accessCode);

// The new-record routine of the type, applied to a zero-filled record.
void FillNewRecord(int panelTypeCode, TRecordSpan record, TAccessCodeBytes accessCode);
// A fresh record of the type as FillNewRecord makes it (empty for an unknown type).
std::vector<std::uint8_t> NewRecord(int panelTypeCode, TAccessCodeBytes accessCode);

} // namespace zorkan

// The panel types whose codes these functions take (the descriptors name the tables above).
#include "core/uPanelTypes.h"
