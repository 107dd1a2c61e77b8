#pragma once
// Hex text and bit helpers shared by the transfers and the programming windows.

#include <cstdint>
#include <string>
#include <string_view>

namespace zorkan {

// Two upper-case hex characters, high nibble first.
std::string ByteToHex(std::uint8_t value);
// First two characters; anything outside 0-9 and A-F (lower case included) counts as 0.
std::uint8_t HexToByte(std::string_view text);
std::uint8_t SwapNibbles(std::uint8_t value);
// Cut to n characters or pad with leading "0" up to n.
std::string PadLeftZeros(std::string_view text, std::size_t count);

constexpr bool TestBit(unsigned value, unsigned bit) {
    return ((value >> bit) & 1u) != 0;
}
constexpr std::uint8_t SetBit(std::uint8_t value, unsigned bit) {
    return static_cast<std::uint8_t>(value | (1u << bit));
}
constexpr std::uint8_t ClearBit(std::uint8_t value, unsigned bit) {
    return static_cast<std::uint8_t>(value & ~(1u << bit));
}
constexpr std::uint8_t AssignBit(std::uint8_t value, unsigned bit, bool on) {
    return on ? SetBit(value, bit) : ClearBit(value, bit);
}

} // namespace zorkan
