#pragma once
// Panel memories and records for transfer tests: a memory of known bytes, the record a
// panel type reads from it, and the memory a write of a record leaves.

#include "core/uBlockMap.h"
#include "core/uPanelTypes.h"

#include <QByteArray>
#include <QFile>
#include <QString>

#include <cstdint>
#include <vector>

namespace zorkan::test::records {

// Panel memory whose bytes never read as "no EEPROM" (0xFF).
inline QByteArray PatternMemory(int seed) {
    QByteArray memory(kPanelMemorySize, '\0');
    for (int i = 0; i < memory.size(); ++i)
        memory[i] = static_cast<char>((i * 7 + seed) % 251);
    return memory;
}

inline std::vector<std::uint8_t> RecordOf(int code, const QByteArray& memory) {
    std::vector<std::uint8_t> record(static_cast<std::size_t>(RecordSizeOf(code)), 0);
    PanelImageToRecord(code,
                       {reinterpret_cast<const std::uint8_t*>(memory.constData()),
                        static_cast<std::size_t>(memory.size())},
                       record);
    return record;
}

inline QByteArray MemoryOf(int code, const std::vector<std::uint8_t>& record,
                           const QByteArray& before) {
    QByteArray memory = before;
    RecordToPanelImage(
        code, record,
        {reinterpret_cast<std::uint8_t*>(memory.data()), static_cast<std::size_t>(memory.size())});
    return memory;
}

inline QByteArray ReadFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool WriteFile(const QString& path, const QByteArray& data) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

} // namespace zorkan::test::records
