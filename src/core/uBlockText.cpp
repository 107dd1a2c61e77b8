/*
 * Converts a block between raw bytes and hex text; decoding takes text of any length and content,
 * so only IsBlockText tells a complete, well-formed block from a short or damaged one.
 */
#include "core/uBlockText.h"

#include "core/uBytes.h"

#include <algorithm>

namespace zorkan {

TBlockBytes DecodeBlockText(std::string_view text) {
    TBlockBytes data{};
    // A trailing odd character is dropped: "ABC" gives 0xAB, then zeros.
    for (std::size_t j = 0; j < data.size() && 2 * j + 1 < text.size(); ++j)
        data[j] = HexToByte(text.substr(2 * j, 2));
    return data;
}

std::string EncodeBlockText(const TBlockBytes& data) {
    std::string text;
    text.reserve(kBlockTextLength);
    for (const std::uint8_t value : data)
        text += ByteToHex(value);
    return text;
}

bool IsBlockText(std::string_view text) {
    return text.size() == static_cast<std::size_t>(kBlockTextLength) &&
           std::all_of(text.begin(), text.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F'); });
}

} // namespace zorkan
