#pragma once
// A block on the wire: 32 hex characters, byte i as characters 2i and 2i+1.

#include "core/uBlockMap.h"

#include <string>
#include <string_view>

namespace zorkan {

constexpr int kBlockTextLength = 2 * kBlockSize; // 32

// Byte i is HexToByte of characters 2i and 2i+1; pairs the text lacks give 0.
TBlockBytes DecodeBlockText(std::string_view text);
// The 32 upper-case hex characters that WriteBlock sends.
std::string EncodeBlockText(const TBlockBytes& data);
// True for exactly 32 characters of "0123456789ABCDEF".
bool IsBlockText(std::string_view text);

} // namespace zorkan
