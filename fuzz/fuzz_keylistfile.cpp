// Key-list file reader: a file read into a list's slots and written again gives the file's
// slots back (as many as the list has rows, zero slots after them); a list kept as texts
// (the six-byte areas) shows each slot's text and writes it with the family code and a
// zero eighth byte.

#include "core/uKeyCodes.h"
#include "core/uKeyListFile.h"
#include "uFuzzCheck.h"

#include <QByteArray>
#include <QStringList>
#include <cstdint>
#include <vector>

using namespace zorkan;

namespace {

struct TCase {
    int rows;
    std::size_t offset;
};

// A full list, a short one at an offset.
constexpr TCase kCases[] = {{16, 148}, {10, 151}};

QByteArray FileSlot(const QByteArray& file, int slot) {
    QByteArray bytes = file.mid(slot * kKeySlotSize, kKeySlotSize);
    bytes.append(QByteArray(kKeySlotSize - bytes.size(), '\0'));
    return bytes;
}

TConstRecordSpan Span(const QByteArray& bytes) {
    return {reinterpret_cast<const std::uint8_t*>(bytes.constData()),
            static_cast<std::size_t>(bytes.size())};
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const TCase& c : kCases) {
        const std::size_t areaSize = static_cast<std::size_t>(c.rows) * kKeySlotSize;
        std::vector<std::uint8_t> record(c.offset + areaSize + 4, 0x77);
        const std::vector<std::uint8_t> before = record;
        const TRecordSpan area = TRecordSpan(record).subspan(c.offset, areaSize);
        ReadKeyListFile(file, area, c.rows);
        const QByteArray saved = WriteKeyListFile(area, c.rows);
        FUZZ_CHECK(saved.size() == kKeyListFileSize);
        const QStringList texts = KeyListFileTexts(file, c.rows);
        FUZZ_CHECK(texts.size() == c.rows);
        for (int slot = 0; slot < kKeyListFileSlots; ++slot) {
            const QByteArray out = saved.mid(slot * kKeySlotSize, kKeySlotSize);
            if (slot >= c.rows) {
                FUZZ_CHECK(out == QByteArray(kKeySlotSize, '\0'));
                continue;
            }
            const QByteArray in = FileSlot(file, slot);
            FUZZ_CHECK(out == in);
            FUZZ_CHECK(texts.at(slot) == SlotToKeyText(Span(in)));
        }
        // Only the list's own area changes.
        for (std::size_t i = 0; i < record.size(); ++i)
            if (i < c.offset || i >= c.offset + areaSize)
                FUZZ_CHECK(record[i] == before[i]);
    }

    // Twelve rows kept as texts.
    const QStringList texts = KeyListFileTexts(file, 12);
    const QByteArray saved = WriteKeyListFile(texts);
    FUZZ_CHECK(saved.size() == kKeyListFileSize);
    for (int slot = 0; slot < kKeyListFileSlots; ++slot) {
        const QByteArray out = saved.mid(slot * kKeySlotSize, kKeySlotSize);
        if (slot >= 12) {
            FUZZ_CHECK(out == QByteArray(kKeySlotSize, '\0'));
            continue;
        }
        const QByteArray in = FileSlot(file, slot);
        QByteArray want = in.left(7) + QByteArray(1, '\0');
        if (SlotToKeyText(Span(in)).isEmpty())
            want = QByteArray(kKeySlotSize, '\0');
        FUZZ_CHECK(out == want);
    }
    return 0;
}
