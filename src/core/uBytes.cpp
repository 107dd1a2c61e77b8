/*
 * Turns bytes into hex text and back, swaps nibbles and fits text to a fixed width; decoding has
 * no error result, so bad input can't be told from real zeros.
 */
#include "core/uBytes.h"

namespace zorkan {

namespace {
constexpr char kDigits[] = "0123456789ABCDEF";

unsigned DigitValue(char c) {
    if (c >= '0' && c <= '9')
        return static_cast<unsigned>(c - '0');
    if (c >= 'A' && c <= 'F')
        return static_cast<unsigned>(c - 'A' + 10);
    return 0;
}
} // namespace

std::string ByteToHex(std::uint8_t value) {
    return {kDigits[value >> 4], kDigits[value & 0x0F]};
}

std::uint8_t HexToByte(std::string_view text) {
    // Each digit is guarded separately: "A" gives 0xA0 and "G5" gives 0x05.
    const unsigned high = text.size() > 0 ? DigitValue(text[0]) : 0;
    const unsigned low = text.size() > 1 ? DigitValue(text[1]) : 0;
    return static_cast<std::uint8_t>((high * 16 + low) & 0xFF);
}

std::uint8_t SwapNibbles(std::uint8_t value) {
    return static_cast<std::uint8_t>(((value & 0x0F) << 4) | (value >> 4));
}

std::string PadLeftZeros(std::string_view text, std::size_t count) {
    // Longer text loses its tail: "12345" cut to 4 is "1234".
    if (text.size() >= count)
        return std::string(text.substr(0, count));
    return std::string(count - text.size(), '0') + std::string(text);
}

} // namespace zorkan
