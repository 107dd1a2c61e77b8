#pragma once
// Key codes as text (14 upper-case hex characters, family code "01" last) and their
// forms in records and key-list files: the eight-byte slot and the six-byte area.

#include "core/uPanelTypes.h"

#include <QString>

namespace zorkan {

constexpr int kKeyCodeLength = 14;
constexpr int kKeySlotSize = 8;
constexpr int kLastaKeySize = 6;
constexpr int kKeyListFileSlots = 16;
constexpr int kKeyListFileSize = kKeyListFileSlots * kKeySlotSize; // 128

// Bytes 6..0 as hex; "" when bytes 0-6 are all zero (byte 7 is ignored).
QString SlotToKeyText(TConstRecordSpan slot8);
// A 14-character text: pair i into byte 6 - i, byte 7 := 0. Any other text: eight zeros.
void KeyTextToSlot(const QString& text, TRecordSpan slot8);
// Bytes 5..0 as hex plus "01"; "" for an area of all 00 or all FF bytes.
QString LastaAreaToKeyText(TConstRecordSpan area6);
// A 14-character text: pair i into byte 5 - i, the family code dropped. Else six zeros.
void KeyTextToLastaArea(const QString& text, TRecordSpan area6);

} // namespace zorkan
