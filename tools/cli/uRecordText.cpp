/*
 * Turns a configuration record into lines of text, either one record in full or two records
 * compared. Both public functions walk the regions that RecordRegionsOf gives for the panel type,
 * cut each region's bytes out by offset and length, and choose the format by the region's kind.
 * The helpers above them do the formatting and share no state, so calls may come in any order. The
 * first region that reaches past the end of the data ends the walk. Key slots are converted to
 * text and back, so that a text that loses something is followed by the raw bytes.
 */
#include "uRecordText.h"

#include "core/uBytes.h"
#include "core/uKeyCodes.h"
#include "core/uRecordRegions.h"

#include <algorithm>
#include <array>

namespace zorkan {

namespace {

// Pads names so that the offsets line up in a dump; a longer name is not cut, it only pushes its
// line to the right.
constexpr int kNameWidth = 24;
// Both the longest region shown on its heading line and the length of the hex rows a longer one is
// split into.
constexpr int kBytesPerLine = 16;

QString Hex(TConstRecordSpan bytes, const QString& separator = QStringLiteral(" ")) {
    QStringList parts;
    for (const std::uint8_t b : bytes)
        parts << QString::fromStdString(ByteToHex(b));
    return parts.join(separator);
}

// Both ends are inclusive: offset 32 with length 4 gives "32-35", with length 1 just "32".
QString Range(int offset, int length) {
    return length == 1 ? QString::number(offset)
                       : QStringLiteral("%1-%2").arg(offset).arg(offset + length - 1);
}

bool IsKeyKind(TRegionKind kind) {
    return kind == TRegionKind::KeySlots || kind == TRegionKind::LastaKeys;
}

// The text a key slot shows, and whether that text gives its bytes back.
struct TKeyText {
    QString text;
    bool exact;
};

// Converts the slot to text and that text back into a zeroed buffer, then compares the two. The
// four-iterator std::equal compares lengths as well, so a slot that is not of its kind's key size
// counts as inexact instead of being read past its end.
TKeyText KeyText(TRegionKind kind, TConstRecordSpan slot) {
    TKeyText key;
    if (kind == TRegionKind::LastaKeys) {
        key.text = LastaAreaToKeyText(slot);
        std::array<std::uint8_t, kLastaKeySize> back{};
        KeyTextToLastaArea(key.text, back);
        key.exact = std::equal(back.begin(), back.end(), slot.begin(), slot.end());
    } else {
        key.text = SlotToKeyText(slot);
        std::array<std::uint8_t, kKeySlotSize> back{};
        KeyTextToSlot(key.text, back);
        key.exact = std::equal(back.begin(), back.end(), slot.begin(), slot.end());
    }
    return key;
}

// A slot whose text is empty shows "-"; if its bytes are not what an empty text converts to, they
// follow in brackets.
QString ShowKey(TRegionKind kind, TConstRecordSpan slot) {
    const TKeyText key = KeyText(kind, slot);
    QString shown = key.text.isEmpty() ? QStringLiteral("-") : key.text;
    if (!key.exact)
        shown += QStringLiteral(" [%1]").arg(Hex(slot));
    return shown;
}

// Looks at the bytes, not at the key text, so a slot with content that yields no text still gets
// listed. An empty span is blank too.
bool IsBlank(TConstRecordSpan bytes) {
    return std::all_of(bytes.begin(), bytes.end(), [](std::uint8_t b) { return b == 0; });
}

// Digit characters up to the first 0 byte; the raw bytes too when they hold anything else.
QString DigitText(TConstRecordSpan bytes) {
    QString digits;
    bool ended = false;
    bool exact = true;
    // The loop goes on after the first 0 to catch leftovers: 31 32 00 00 gives "12", but 31 32 00
    // 33 gives "12 [31 32 00 33]", because a digit behind the end would otherwise go unseen.
    for (const std::uint8_t b : bytes) {
        if (b == 0)
            ended = true;
        else if (!ended && b >= '0' && b <= '9')
            digits += QLatin1Char(static_cast<char>(b));
        else
            exact = false;
    }
    if (digits.isEmpty())
        digits = QStringLiteral("-");
    return exact ? digits : QStringLiteral("%1 [%2]").arg(digits, Hex(bytes));
}

// Two-digit decimal bytes are shown as their hex characters: 0x12 0x34 is "1234".
QString ShowValue(const TRecordRegion& region, TConstRecordSpan bytes) {
    switch (region.kind) {
    case TRegionKind::Decimal:
        return Hex(bytes, QString());
    case TRegionKind::DigitText:
        return DigitText(bytes);
    default:
        return Hex(bytes);
    }
}

// The negative widths align to the left and fill with blanks on the right, which is why DumpRecord
// trims a heading that stands alone.
QString Head(const TRecordRegion& region) {
    return QStringLiteral("%1 %2")
        .arg(QString::fromLatin1(region.name), -kNameWidth)
        .arg(Range(region.offset, region.length), -8);
}

// The index counts from 0; firstNumber is only for display. Nothing is checked here, so callers
// first make sure that the region fits the record.
TConstRecordSpan Item(const TRecordRegion& region, TConstRecordSpan record, int index) {
    return record.subspan(static_cast<std::size_t>(region.offset + index * region.itemSize),
                          static_cast<std::size_t>(region.itemSize));
}

} // namespace

QStringList DumpRecord(int panelTypeCode, TConstRecordSpan record) {
    QStringList lines;
    for (const TRecordRegion& region : RecordRegionsOf(panelTypeCode)) {
        // Leaves the loop instead of skipping the region, so nothing after it in the table is
        // shown either, even if it would fit.
        if (region.offset + region.length > static_cast<int>(record.size()))
            break;
        const TConstRecordSpan bytes = record.subspan(static_cast<std::size_t>(region.offset),
                                                      static_cast<std::size_t>(region.length));
        switch (region.kind) {
        case TRegionKind::Bytes:
        case TRegionKind::Decimal:
        case TRegionKind::DigitText:
            // 16 bytes still fit on the heading line; 17 give a heading and the rows "+0" and
            // "+16", the second with a single byte.
            if (region.length <= kBytesPerLine) {
                lines << (Head(region) + QLatin1Char(' ') + ShowValue(region, bytes)).trimmed();
                break;
            }
            // Split rows are plain hex for all three kinds; the decimal and digit formats apply
            // only on the heading line.
            lines << Head(region).trimmed();
            for (int at = 0; at < region.length; at += kBytesPerLine)
                lines << QStringLiteral("  +%1: %2")
                             .arg(at)
                             .arg(Hex(bytes.subspan(static_cast<std::size_t>(at),
                                                    static_cast<std::size_t>(std::min(
                                                        kBytesPerLine, region.length - at)))));
            break;
        // Zero items are listed as well, unlike blank key slots below.
        case TRegionKind::Items:
            lines << Head(region).trimmed();
            for (int i = 0; i < region.ItemCount(); ++i)
                lines << QStringLiteral("  %1: %2")
                             .arg(region.firstNumber + i)
                             .arg(Hex(Item(region, record, i)));
            break;
        case TRegionKind::KeySlots:
        case TRegionKind::LastaKeys: {
            // Collected first because the heading, which comes before them, states how many slots
            // are filled.
            QStringList keys;
            for (int i = 0; i < region.ItemCount(); ++i) {
                const TConstRecordSpan slot = Item(region, record, i);
                if (!IsBlank(slot))
                    keys << QStringLiteral("  %1: %2")
                                .arg(region.firstNumber + i)
                                .arg(ShowKey(region.kind, slot));
            }
            lines << QStringLiteral("%1 %2 of %3 keys")
                         .arg(Head(region))
                         .arg(keys.size())
                         .arg(region.ItemCount());
            lines << keys;
            break;
        }
        }
    }
    return lines;
}

// Compares only as far as the shorter record reaches; a region that is not wholly inside both ends
// the comparison.
QStringList DiffRecords(int panelTypeCode, TConstRecordSpan a, TConstRecordSpan b) {
    QStringList lines;
    const auto size = static_cast<int>(std::min(a.size(), b.size()));
    for (const TRecordRegion& region : RecordRegionsOf(panelTypeCode)) {
        if (region.offset + region.length > size)
            break;
        const QString name = QString::fromLatin1(region.name);
        // Here "at" is an offset in the whole record, not in the region.
        const auto part = [&](TConstRecordSpan record, int at, int length) {
            return record.subspan(static_cast<std::size_t>(at), static_cast<std::size_t>(length));
        };
        const auto differs = [&](int at, int length) {
            const TConstRecordSpan x = part(a, at, length);
            const TConstRecordSpan y = part(b, at, length);
            return !std::equal(x.begin(), x.end(), y.begin(), y.end());
        };
        switch (region.kind) {
        case TRegionKind::Decimal:
        case TRegionKind::DigitText:
            // These bytes form one value, so a change in any of them shows the whole value on both
            // sides.
            if (differs(region.offset, region.length))
                lines << QStringLiteral("%1 @%2: %3 -> %4")
                             .arg(name)
                             .arg(Range(region.offset, region.length))
                             .arg(ShowValue(region, part(a, region.offset, region.length)))
                             .arg(ShowValue(region, part(b, region.offset, region.length)));
            break;
        case TRegionKind::Bytes:
            for (int i = 0; i < region.length; ++i) {
                const int at = region.offset + i;
                if (!differs(at, 1))
                    continue;
                // Byte 2 of a region at offset 40 is shown as "name+2 @42"; a region of one byte
                // needs no "+0".
                const QString where =
                    region.length == 1 ? name : QStringLiteral("%1+%2").arg(name).arg(i);
                lines << QStringLiteral("%1 @%2: %3 -> %4")
                             .arg(where)
                             .arg(at)
                             .arg(Hex(part(a, at, 1)), Hex(part(b, at, 1)));
            }
            break;
        case TRegionKind::Items:
        case TRegionKind::KeySlots:
        case TRegionKind::LastaKeys:
            for (int i = 0; i < region.ItemCount(); ++i) {
                const int at = region.offset + i * region.itemSize;
                if (!differs(at, region.itemSize))
                    continue;
                const TConstRecordSpan x = part(a, at, region.itemSize);
                const TConstRecordSpan y = part(b, at, region.itemSize);
                // Slots that differ but have the same text cannot both convert back exactly, so at
                // least one side carries its raw bytes and the two sides never look alike.
                const QString left = IsKeyKind(region.kind) ? ShowKey(region.kind, x) : Hex(x);
                const QString right = IsKeyKind(region.kind) ? ShowKey(region.kind, y) : Hex(y);
                lines << QStringLiteral("%1[%2] @%3: %4 -> %5")
                             .arg(name)
                             .arg(region.firstNumber + i)
                             .arg(Range(at, region.itemSize))
                             .arg(left, right);
            }
            break;
        }
    }
    return lines;
}

} // namespace zorkan
