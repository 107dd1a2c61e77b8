// Configuration-file reader: whatever the bytes, the record read is bounded by the
// record size, holds the file's bytes after the type byte, leaves the rest of the
// target record alone, and a complete file is rebuilt byte for byte by the writer.

#include "core/uConfigFile.h"
#include "core/uPanelTypes.h"
#include "uFuzzCheck.h"

#include <QByteArray>
#include <algorithm>
#include <cstdint>
#include <vector>

using namespace zorkan;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const QByteArray file(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    for (const int recordSize :
         {kLastaRecordSize, kOrvelRecordSize, kMelornRecordSize, kEightLoopRecordSize}) {
        const TConfigFileImage image = ParseConfigFile(file, recordSize);
        if (file.isEmpty()) {
            FUZZ_CHECK(!image.typeCode && image.record.isEmpty() && !image.complete);
            continue;
        }
        FUZZ_CHECK(image.typeCode == PanelTypeOfFileByte(data[0]));
        const qsizetype present = std::min<qsizetype>(file.size() - 1, recordSize);
        FUZZ_CHECK(image.RecordBytesPresent() == present);
        FUZZ_CHECK(image.record == file.mid(1, present));
        FUZZ_CHECK(image.complete == (file.size() >= 1 + recordSize));

        // Bytes the file lacks keep what the record held before (the default record).
        std::vector<std::uint8_t> record(static_cast<std::size_t>(recordSize), 0xA5);
        image.CopyInto(record);
        for (qsizetype i = 0; i < recordSize; ++i) {
            const auto want =
                i < present ? static_cast<std::uint8_t>(file.at(1 + i)) : std::uint8_t{0xA5};
            FUZZ_CHECK(record[static_cast<std::size_t>(i)] == want);
        }
        if (image.complete)
            FUZZ_CHECK(BuildConfigFile(*image.typeCode, record) == file.left(1 + recordSize));
    }
    return 0;
}
