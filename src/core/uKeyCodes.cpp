/*
 * Converts key codes between text and the two stored forms, which hold the bytes in reverse text
 * order. An empty string and a zeroed slot both mean no key and convert into each other, so empty
 * rows survive a round trip. Only the length of a text is checked; a character that is no
 * upper-case hex digit is stored as 0.
 */
#include "core/uKeyCodes.h"

#include "core/uBytes.h"

#include <algorithm>
#include <string>

namespace zorkan {

namespace {

// Pair i of a key text (characters 2i and 2i+1); characters outside ASCII count as 0.
std::uint8_t PairByte(const QString& text, int pair) {
    // HexToByte reads '?' as 0. The callers check the text length first, because at() needs a
    // valid index.
    std::string two;
    for (int k = 0; k < 2; ++k) {
        const QChar c = text.at(2 * pair + k);
        two.push_back(c.unicode() < 0x80 ? static_cast<char>(c.unicode()) : '?');
    }
    return HexToByte(two);
}

QString HexOfReversed(TConstRecordSpan bytes, std::size_t count) {
    QString text;
    // The test comes before the decrement, so the body sees count - 1 down to 0 and the unsigned
    // index never wraps there.
    for (std::size_t i = count; i-- > 0;)
        text += QString::fromStdString(ByteToHex(bytes[i]));
    return text;
}

} // namespace

QString SlotToKeyText(TConstRecordSpan slot8) {
    if (slot8.size() < 7)
        return {};
    if (std::all_of(slot8.begin(), slot8.begin() + 7, [](std::uint8_t b) { return b == 0; }))
        return {};
    return HexOfReversed(slot8, 7);
}

void KeyTextToSlot(const QString& text, TRecordSpan slot8) {
    // Clearing first serves refused texts and also byte 7, which the loop doesn't write.
    std::fill(slot8.begin(), slot8.end(), std::uint8_t{0});
    if (text.size() != kKeyCodeLength || slot8.size() < kKeySlotSize)
        return;
    // "0A0B0C0D0E0F01" is stored as 01 0F 0E 0D 0C 0B 0A 00.
    for (int i = 0; i < 7; ++i)
        slot8[static_cast<std::size_t>(6 - i)] = PairByte(text, i);
}

QString LastaAreaToKeyText(TConstRecordSpan area6) {
    if (area6.size() < kLastaKeySize)
        return {};
    const auto begin = area6.begin();
    const auto end = begin + kLastaKeySize;
    if (std::all_of(begin, end, [](std::uint8_t b) { return b == 0x00; }) ||
        std::all_of(begin, end, [](std::uint8_t b) { return b == 0xFF; }))
        return {};
    return HexOfReversed(area6, kLastaKeySize) + QStringLiteral("01");
}

void KeyTextToLastaArea(const QString& text, TRecordSpan area6) {
    std::fill(area6.begin(), area6.end(), std::uint8_t{0});
    if (text.size() != kKeyCodeLength || area6.size() < kLastaKeySize)
        return;
    // Pair 6 is never read, so a key with another ending reads back with "01".
    for (int i = 0; i < kLastaKeySize; ++i)
        area6[static_cast<std::size_t>(5 - i)] = PairByte(text, i);
}

} // namespace zorkan
