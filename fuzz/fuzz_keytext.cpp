// Key-text conversions: slot -> text -> slot and text -> slot -> text give back what
// they started from, in the eight-byte slot and in the six-byte area.

#include "core/uBytes.h"
#include "core/uKeyCodes.h"
#include "uFuzzCheck.h"

#include <QString>
#include <algorithm>
#include <array>
#include <cstdint>

using namespace zorkan;

namespace {

bool IsUpperHex(const QString& text) {
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'F');
    });
}

// Takes kKeySlotSize bytes from the input, so the caller must have checked that many are there.
void CheckSlot(const std::uint8_t* bytes) {
    std::array<std::uint8_t, kKeySlotSize> slot{};
    std::copy_n(bytes, slot.size(), slot.begin());
    const QString text = SlotToKeyText(slot);
    // Byte 7 has no part in the text: a slot whose bytes 0 to 6 are zero reads as empty even when
    // byte 7 is set.
    const bool empty = std::all_of(slot.begin(), slot.begin() + 7, [](auto b) { return b == 0; });
    FUZZ_CHECK(text.isEmpty() == empty);
    if (!empty) {
        FUZZ_CHECK(text.size() == kKeyCodeLength && IsUpperHex(text));
        FUZZ_CHECK(text.right(2) == QString::fromStdString(ByteToHex(slot[0]))); // family code last
    }
    // The filler shows a byte that KeyTextToSlot leaves unwritten: it would stay 0x5A and fail the
    // comparison.
    std::array<std::uint8_t, kKeySlotSize> back{};
    back.fill(0x5A);
    KeyTextToSlot(text, back);
    for (std::size_t i = 0; i < 7; ++i)
        FUZZ_CHECK(back[i] == slot[i]);
    // The text cannot carry byte 7, so it comes back as 0 whatever the slot held.
    FUZZ_CHECK(back[7] == 0);
}

void CheckLastaArea(const std::uint8_t* bytes) {
    std::array<std::uint8_t, kLastaKeySize> area{};
    std::copy_n(bytes, area.size(), area.begin());
    const QString text = LastaAreaToKeyText(area);
    const auto all = [&](std::uint8_t v) {
        return std::all_of(area.begin(), area.end(), [v](auto b) { return b == v; });
    };
    // An area of all 0x00 and one of all 0xFF both read as no key. Both come back as zeros, so an
    // 0xFF area does not survive the round trip and is compared with zeros below.
    FUZZ_CHECK(text.isEmpty() == (all(0x00) || all(0xFF)));
    std::array<std::uint8_t, kLastaKeySize> back{};
    back.fill(0x5A);
    KeyTextToLastaArea(text, back);
    if (text.isEmpty()) {
        FUZZ_CHECK(std::all_of(back.begin(), back.end(), [](auto b) { return b == 0; }));
        return;
    }
    // The area has six bytes and the text seven pairs; the last pair, the family code, is the
    // fixed "01".
    FUZZ_CHECK(text.size() == kKeyCodeLength && IsUpperHex(text) && text.endsWith(u"01"));
    FUZZ_CHECK(back == area);
}

// Any text: a 14-character one goes in pair by pair (HexToByte, non-ASCII counts as 0),
// and comes back unchanged when it was canonical.
void CheckText(const QString& text) {
    std::array<std::uint8_t, kKeySlotSize> slot{};
    slot.fill(0x5A);
    KeyTextToSlot(text, slot);
    FUZZ_CHECK(slot[7] == 0);
    if (text.size() != kKeyCodeLength) {
        FUZZ_CHECK(std::all_of(slot.begin(), slot.end(), [](auto b) { return b == 0; }));
        return;
    }
    // The text runs from the highest byte down: characters 0-1 land in byte 6, characters 12-13 in
    // byte 0.
    for (int i = 0; i < 7; ++i) {
        std::string pair;
        for (const QChar c : text.mid(2 * i, 2))
            pair.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
        FUZZ_CHECK(slot[static_cast<std::size_t>(6 - i)] == HexToByte(pair));
    }
    // Fourteen zeros are left out: they fill a zero slot, which reads back as empty text.
    if (IsUpperHex(text) && text != QString(kKeyCodeLength, u'0'))
        FUZZ_CHECK(SlotToKeyText(slot) == text);

    // The area is the slot without its family byte: area byte 5 equals slot byte 6, and area byte
    // 0 equals slot byte 1.
    std::array<std::uint8_t, kLastaKeySize> area{};
    KeyTextToLastaArea(text, area);
    for (int i = 0; i < kLastaKeySize; ++i)
        FUZZ_CHECK(area[static_cast<std::size_t>(5 - i)] == slot[static_cast<std::size_t>(6 - i)]);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size >= kKeySlotSize)
        CheckSlot(data);
    if (size >= kLastaKeySize)
        CheckLastaArea(data);
    // Latin-1 gives one character per input byte, so any 14-byte input reaches the pair checks;
    // UTF-8 below adds characters beyond that range.
    CheckText(
        QString::fromLatin1(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    CheckText(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)));
    return 0;
}
