// Key-list file reader: a file loaded into a key list and saved again gives the file's
// slots back (as many as the list has rows, zero slots after them); the six-byte list
// shows each slot's text and saves it with the family code and a zero eighth byte.

#include "core/uKeyCodes.h"
#include "editors/common/uKeyList.h"
#include "platform/uMessages.h"
#include "uFuzzCheck.h"

#include <QApplication>
#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <memory>
#include <vector>

using namespace zorkan;

namespace {

struct TCase {
    TKeyListConfig config;
    std::unique_ptr<TKeyList> list;
};

std::vector<TCase>* cases = nullptr;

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

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(*argc, *argv);
    SetMessageHook([](const TMessage&) {});
    cases = new std::vector<TCase>();
    // A full eight-byte list, a short one at an offset, and the six-byte list.
    const TKeyListConfig configs[] = {
        {16, QStringLiteral("Ключ \"ГЗ\" №"), 0, 148, 8},
        {10, QStringLiteral("Ключ \"ГЗ\" №"), 1, 151, 8},
        {12, QStringLiteral("Ключ \"Монтер\" №"), 1, 173, 6},
    };
    for (const TKeyListConfig& config : configs) {
        TCase c{config, std::make_unique<TKeyList>()};
        c.list->Configure(config);
        cases->push_back(std::move(c));
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (TCase& c : *cases) {
        const int rows = c.config.rows;
        std::vector<std::uint8_t> record(
            static_cast<std::size_t>(c.config.recordOffset + rows * c.config.slotSize + 4), 0x77);
        const std::vector<std::uint8_t> before = record;
        c.list->FillKeyList(record);
        c.list->LoadKeyListFileImage(file, record);
        const QByteArray saved = c.list->KeyListFileImage(record);
        FUZZ_CHECK(saved.size() == kKeyListFileSize);

        for (int slot = 0; slot < kKeyListFileSlots; ++slot) {
            const QByteArray out = saved.mid(slot * kKeySlotSize, kKeySlotSize);
            if (slot >= rows) {
                FUZZ_CHECK(out == QByteArray(kKeySlotSize, '\0'));
                continue;
            }
            const QByteArray in = FileSlot(file, slot);
            FUZZ_CHECK(c.list->CodeText(slot) == SlotToKeyText(Span(in)));
            if (c.config.slotSize == kKeySlotSize) {
                FUZZ_CHECK(out == in);
            } else {
                QByteArray want = in.left(7) + QByteArray(1, '\0');
                if (SlotToKeyText(Span(in)).isEmpty())
                    want = QByteArray(kKeySlotSize, '\0');
                FUZZ_CHECK(out == want);
            }
        }
        // Only the list's own area changes, and the six-byte list changes nothing yet.
        for (std::size_t i = 0; i < record.size(); ++i) {
            const bool inArea =
                i >= static_cast<std::size_t>(c.config.recordOffset) &&
                i < static_cast<std::size_t>(c.config.recordOffset + rows * c.config.slotSize);
            if (!inArea || c.config.slotSize != kKeySlotSize)
                FUZZ_CHECK(record[i] == before[i]);
        }
    }
    return 0;
}
