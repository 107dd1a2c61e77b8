#pragma once
// Page rules that need no widget: number translations and bit layouts shared by
// several programming windows.

#include "core/uPanelTypes.h"

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace zorkan {

// Direction (line) numbers of the monitoring system: stored 225-239 are shown 48 lower,
// 209-223 128 lower; storing applies the inverse to the typed number taken modulo 256.
int DirectionNumberToShown(std::uint8_t stored);
std::uint8_t DirectionNumberToStored(int shown);

// Two-digit decimal bytes: each byte holds two decimal digits, the first in the high
// half, and reads as its two hex characters ("1234" <-> 12h 34h).
std::string DecimalBytesText(TConstRecordSpan bytes);
// The digits of `text`, padded with leading zeros to two per byte, into `bytes`; nothing
// is written and false returned when the padded text holds anything but digits or is
// longer than the bytes can take.
bool StoreDecimalBytes(std::string_view text, TRecordSpan bytes);

// Loop masks: bit i of mask byte j stands for loop 8j + i (loops from 0).
constexpr std::size_t LoopMaskByte(int loop) {
    return static_cast<std::size_t>(loop) / 8;
}
constexpr unsigned LoopMaskBit(int loop) {
    return static_cast<unsigned>(loop) % 8;
}
bool TestLoopMask(TConstRecordSpan mask, int loop);
void AssignLoopMask(TRecordSpan mask, int loop, bool on);

} // namespace zorkan
