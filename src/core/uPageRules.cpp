/*
 * Converts between stored bytes and shown values for direction numbers, decimal digit bytes and
 * loop masks, without keeping any state.
 */
#include "core/uPageRules.h"

#include "core/uBytes.h"

namespace zorkan {

// Stored 225 shows as 177 and stored 209 as 81; DirectionNumberToStored turns them back.
int DirectionNumberToShown(std::uint8_t stored) {
    if (stored >= 225 && stored <= 239)
        return stored - 48;
    if (stored >= 209 && stored <= 223)
        return stored - 128;
    return stored;
}

std::uint8_t DirectionNumberToStored(int shown) {
    // The second modulo brings negatives into 0-255, so -1 becomes 255.
    const int v = ((shown % 256) + 256) % 256;
    if (v >= 177 && v <= 191)
        return static_cast<std::uint8_t>(v + 48);
    if (v >= 81 && v <= 95)
        return static_cast<std::uint8_t>(v + 128);
    return static_cast<std::uint8_t>(v);
}

std::string DecimalBytesText(TConstRecordSpan bytes) {
    std::string text;
    for (const std::uint8_t b : bytes)
        text += ByteToHex(b);
    return text;
}

bool StoreDecimalBytes(std::string_view text, TRecordSpan bytes) {
    const std::size_t width = 2 * bytes.size();
    if (text.size() > width)
        return false;
    // The length test above keeps this subtraction from wrapping. For two bytes, "7" becomes
    // "0007" and is stored as 00h 07h.
    const std::string padded = std::string(width - text.size(), '0') + std::string(text);
    for (const char c : padded)
        if (c < '0' || c > '9')
            return false;
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] =
            static_cast<std::uint8_t>((padded[2 * i] - '0') << 4 | (padded[2 * i + 1] - '0'));
    return true;
}

bool TestLoopMask(TConstRecordSpan mask, int loop) {
    // Loop 10 is bit 2 of byte 1. A loop beyond the mask reads as off, and AssignLoopMask ignores
    // it.
    const std::size_t j = LoopMaskByte(loop);
    return j < mask.size() && TestBit(mask[j], LoopMaskBit(loop));
}

void AssignLoopMask(TRecordSpan mask, int loop, bool on) {
    const std::size_t j = LoopMaskByte(loop);
    if (j < mask.size())
        mask[j] = AssignBit(mask[j], LoopMaskBit(loop), on);
}

} // namespace zorkan
