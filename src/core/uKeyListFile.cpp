#include "core/uKeyListFile.h"

#include <algorithm>
#include <array>

namespace zorkan {

namespace {

using TFileSlot = std::array<std::uint8_t, kKeySlotSize>;

// In a 20-byte file, slot 2 starts at 16 and gets four bytes and four zeros; slot 3 starts past
// the end and is all zeros.
TFileSlot SlotOf(const QByteArray& file, int slot) {
    TFileSlot bytes{};
    const qsizetype start = static_cast<qsizetype>(slot) * kKeySlotSize;
    for (qsizetype i = 0; i < kKeySlotSize && start + i < file.size(); ++i)
        bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(file.at(start + i));
    return bytes;
}

// A view into the file's own buffer with no bounds check: the file must already have its full
// size, and the view is valid only until the buffer is reallocated.
TRecordSpan FileSlot(QByteArray& file, int slot) {
    return {reinterpret_cast<std::uint8_t*>(file.data()) + slot * kKeySlotSize,
            static_cast<std::size_t>(kKeySlotSize)};
}

// Rows of a list that the file holds and the area has whole slots for.
int SlotCount(std::size_t areaSize, int rows) {
    // A 256-byte area with 32 rows gives 16; a 20-byte area gives at most 2. The subspan calls
    // below rely on this bound.
    return std::min({rows, kKeyListFileSlots, static_cast<int>(areaSize / kKeySlotSize)});
}

} // namespace

QByteArray WriteKeyListFile(TConstRecordSpan area, int rows) {
    QByteArray file(kKeyListFileSize, '\0');
    const int count = SlotCount(area.size(), rows);
    for (int row = 0; row < count; ++row) {
        const auto slot = area.subspan(static_cast<std::size_t>(row) * kKeySlotSize, kKeySlotSize);
        std::copy(slot.begin(), slot.end(), FileSlot(file, row).begin());
    }
    return file;
}

QByteArray WriteKeyListFile(const QStringList& texts) {
    QByteArray file(kKeyListFileSize, '\0');
    // Texts after the sixteenth are left out of the file.
    const int count = std::min(static_cast<int>(texts.size()), kKeyListFileSlots);
    for (int row = 0; row < count; ++row)
        KeyTextToSlot(texts.at(row), FileSlot(file, row));
    return file;
}

void ReadKeyListFile(const QByteArray& file, TRecordSpan area, int rows) {
    const int count = SlotCount(area.size(), rows);
    // A row whose slot is missing from a short file is overwritten with zeros, not kept.
    for (int row = 0; row < count; ++row) {
        const TFileSlot bytes = SlotOf(file, row);
        std::copy(bytes.begin(), bytes.end(),
                  area.subspan(static_cast<std::size_t>(row) * kKeySlotSize, kKeySlotSize).begin());
    }
}

QStringList KeyListFileTexts(const QByteArray& file, int rows) {
    QStringList texts;
    // An empty slot still adds "", so list index and row number stay equal.
    const int count = std::min(rows, kKeyListFileSlots);
    for (int row = 0; row < count; ++row) {
        const TFileSlot bytes = SlotOf(file, row);
        texts.append(SlotToKeyText(bytes));
    }
    return texts;
}

QByteArray KeyListFileOf(const TKeyListArea& list, TConstRecordSpan record,
                         const QStringList& codes) {
    if (list.codec->fileFromTexts)
        return WriteKeyListFile(codes.mid(0, std::max(list.rows, 0)));
    return WriteKeyListFile(list.Bytes(record), list.rows);
}

TKeyListFileLoad LoadKeyListFile(const TKeyListArea& list, const QByteArray& file,
                                 TRecordSpan record) {
    if (list.codec->fileFromTexts)
        return {false, KeyListFileTexts(file, list.rows)};
    ReadKeyListFile(file, list.Bytes(record), list.rows);
    return {true, {}};
}

} // namespace zorkan
