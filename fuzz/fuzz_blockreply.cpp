// Block replies and block maps: a reply decodes pair by pair and a canonical one encodes
// back to the same characters; the replies of a whole read, placed by the map, give the
// record that the complete-read projection gives, and every block rebuilt from that
// record equals its reply on the bytes the map carries (zeros elsewhere).

#include "core/uBlockMap.h"
#include "core/uBlockText.h"
#include "core/uBytes.h"
#include "core/uPanelTypes.h"
#include "uFuzzCheck.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

using namespace zorkan;

namespace {

bool IsHexDigit(char c) {
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F');
}

void CheckReplyText(std::string_view text) {
    const TBlockBytes bytes = DecodeBlockText(text);
    if (IsBlockText(text))
        FUZZ_CHECK(EncodeBlockText(bytes) == text);
    for (std::size_t j = 0; j < bytes.size(); ++j) {
        if (2 * j + 1 >= text.size()) {
            FUZZ_CHECK(bytes[j] == 0);
            continue;
        }
        // A digit outside the set (lower case included) counts as 0.
        const std::string hex = ByteToHex(bytes[j]);
        for (std::size_t k = 0; k < 2; ++k) {
            const char c = text[2 * j + k];
            FUZZ_CHECK(hex[k] == (IsHexDigit(c) ? c : '0'));
        }
    }
}

// Which bytes of a block the map carries.
std::array<bool, kBlockSize> CarriedBytes(const TBlockMap& map, std::uint8_t block) {
    std::array<bool, kBlockSize> carried{};
    for (const TBlockRow& row : map.rows)
        if (block >= row.firstBlock && block <= row.lastBlock)
            for (int j = row.firstByte; j <= row.lastByte; ++j)
                carried[static_cast<std::size_t>(j)] = true;
    return carried;
}

void CheckTransfer(int code, const std::vector<TBlockBytes>& replies) {
    const TBlockMap& map = *FindBlockMap(code);
    const std::vector<TBlockStep> steps = TransferSteps(map);
    std::vector<std::uint8_t> memory(kPanelMemorySize, 0);
    std::vector<std::uint8_t> record(static_cast<std::size_t>(map.recordSize), 0xA5);
    bool eeprom = true;
    for (std::size_t i = 0; i < steps.size(); ++i) {
        const TBlockBytes& data = replies[i % replies.size()];
        std::copy(data.begin(), data.end(), memory.begin() + steps[i].block * kBlockSize);
        if (!map.commitWhenComplete && eeprom)
            eeprom = DecodeBlock(map, steps[i].block, data, record);
    }
    // Only the EEPROM check of block 61 refuses a block.
    bool hasFF = false;
    if (map.kind == TRecordKind::EightLoop)
        hasFF = std::any_of(memory.begin() + 61 * kBlockSize, memory.begin() + 61 * kBlockSize + 7,
                            [](std::uint8_t b) { return b == 0xFF; });
    FUZZ_CHECK(eeprom == !hasFF || map.commitWhenComplete);
    if (hasFF)
        return;

    std::vector<std::uint8_t> projected(record.size(), 0xA5);
    PanelImageToRecord(code, memory, projected);
    if (!map.commitWhenComplete)
        FUZZ_CHECK(projected == record);

    for (const TBlockStep& step : steps) {
        const TBlockBytes rebuilt = EncodeBlock(map, step.block, projected);
        const std::array<bool, kBlockSize> carried = CarriedBytes(map, step.block);
        for (std::size_t j = 0; j < kBlockSize; ++j)
            FUZZ_CHECK(rebuilt[j] ==
                       (carried[j] ? memory[static_cast<std::size_t>(step.block * kBlockSize) + j]
                                   : std::uint8_t{0}));
    }

    // Record bytes without a place in the memory keep their value; owner slot byte 7 is 0.
    if (map.kind == TRecordKind::EightLoop) {
        FUZZ_CHECK(projected[196] == 0xA5);
        for (int k = 0; k < 32; ++k)
            FUZZ_CHECK(projected[static_cast<std::size_t>(335 + 8 * k + 7)] == 0);
    }

    // Write then read again gives the same record.
    std::vector<std::uint8_t> memory2(kPanelMemorySize, 0x33);
    RecordToPanelImage(code, projected, memory2);
    std::vector<std::uint8_t> again(projected);
    PanelImageToRecord(code, memory2, again);
    FUZZ_CHECK(again == projected);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 1)
        return 0;
    const int code = kPanelTypes[data[0] % kPanelTypes.size()].code;
    const bool asText = (data[0] & 4) != 0;
    const std::string_view rest(reinterpret_cast<const char*>(data + 1), size - 1);

    std::vector<TBlockBytes> replies;
    if (asText) {
        // The input is the line: 32 characters per reply, the last one may be short.
        for (std::size_t at = 0; at < rest.size(); at += kBlockTextLength) {
            const std::string_view text = rest.substr(at, kBlockTextLength);
            CheckReplyText(text);
            replies.push_back(DecodeBlockText(text));
        }
    } else {
        // The input is the memory: 16 bytes per block, sent as canonical text.
        for (std::size_t at = 0; at < rest.size(); at += kBlockSize) {
            TBlockBytes block{};
            const std::string_view part = rest.substr(at, kBlockSize);
            std::copy(part.begin(), part.end(), block.begin());
            const std::string text = EncodeBlockText(block);
            FUZZ_CHECK(IsBlockText(text));
            FUZZ_CHECK(DecodeBlockText(text) == block);
            replies.push_back(block);
        }
    }
    if (!replies.empty())
        CheckTransfer(code, replies);
    return 0;
}
