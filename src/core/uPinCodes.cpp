/*
 * Reads and writes digit codes kept one per byte, and decides whether a slot holds a PIN or a key
 * code. PinTextToSlot checks the text with IsPinText and stores it through StoreDigitCodes;
 * PinOrKeySlotText makes the reverse trip and passes key codes to SlotToKeyText.
 */
#include "core/uPinCodes.h"

#include "core/uKeyCodes.h"

#include <algorithm>

namespace zorkan {

namespace {
constexpr std::uint8_t kDigitZero = 0x30;
constexpr std::uint8_t kDigitNine = 0x39;

// Takes only 0-9, as digits of other scripts would not fit the byte codes.
bool IsDigit(QChar c) {
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}
} // namespace

QString DigitCodesText(TConstRecordSpan bytes) {
    QString text;
    for (const std::uint8_t b : bytes)
        if (b >= kDigitZero && b <= kDigitNine)
            text += QChar(static_cast<char16_t>(b));
    return text;
}

bool StoreDigitCodes(const QString& text, TRecordSpan bytes) {
    // Cleared first, so a refused text leaves no old digits; an empty text leaves zeros and gives
    // true.
    std::fill(bytes.begin(), bytes.end(), std::uint8_t{0});
    if (static_cast<std::size_t>(text.size()) > bytes.size() ||
        !std::all_of(text.begin(), text.end(), IsDigit))
        return false;
    for (qsizetype i = 0; i < text.size(); ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(text.at(i).unicode());
    return true;
}

bool IsPinText(const QString& text) {
    return !text.isEmpty() && text.size() <= kMaxPinLength && text.at(0) != QLatin1Char('0') &&
           std::all_of(text.begin(), text.end(), IsDigit);
}

QString PinOrKeySlotText(TConstRecordSpan slot8) {
    if (slot8.size() < static_cast<std::size_t>(kKeySlotSize))
        return {};
    // A PIN's first byte is 31h-39h, since IsPinText refuses a leading zero.
    if (slot8[0] >= kDigitZero)
        return DigitCodesText(slot8.first(static_cast<std::size_t>(kMaxPinLength)));
    return SlotToKeyText(slot8);
}

bool PinTextToSlot(const QString& text, TRecordSpan slot8) {
    std::fill(slot8.begin(), slot8.end(), std::uint8_t{0});
    if (slot8.size() < static_cast<std::size_t>(kKeySlotSize) || !IsPinText(text))
        return false;
    return StoreDigitCodes(text, slot8.first(static_cast<std::size_t>(kMaxPinLength)));
}

} // namespace zorkan
