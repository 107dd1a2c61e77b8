#pragma once
// Number codes (PIN codes) of the keyboard panels: decimal digits kept one per byte as
// their character codes, the first digit first, zero bytes after the last one. A key
// slot holds a PIN code instead of a key code when its byte 0 is 30h or more.

#include "core/uPanelTypes.h"

#include <QString>

namespace zorkan {

constexpr int kMaxPinLength = 7;

// The digits of the bytes that hold a digit's character code, in order; other bytes
// add nothing.
QString DigitCodesText(TConstRecordSpan bytes);
// The text's characters as character codes into the first bytes, zero after the last.
// A text that holds anything but digits, or more characters than there are bytes,
// writes only zeros and gives false.
bool StoreDigitCodes(const QString& text, TRecordSpan bytes);

// A text the keyboard panels take as a PIN code: 1-7 digits, not beginning with "0"
// (a text beginning with "0" is a key code).
bool IsPinText(const QString& text);

// Text of an eight-byte slot that may hold a PIN code: its digits for byte 0 of 30h or
// more, else the key code text ("" for an empty slot).
QString PinOrKeySlotText(TConstRecordSpan slot8);
// A PIN text into an eight-byte slot: up to seven character codes in bytes 0-6, byte 7
// zero. Any text that is not a PIN code stores eight zero bytes and gives false.
bool PinTextToSlot(const QString& text, TRecordSpan slot8);

} // namespace zorkan
