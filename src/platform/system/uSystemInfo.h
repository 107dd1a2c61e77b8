#pragma once
// Memory status of the machine for the about window.

#include <QByteArray>
#include <cstdint>
#include <optional>

namespace zorkan {

struct TMemoryStatus {
    std::uint64_t totalPhysicalBytes = 0;
    int memoryLoadPercent = 0; // share of physical memory in use, 0..100
};

// Nothing when the system does not tell.
std::optional<TMemoryStatus> ReadMemoryStatus();

// Status from the text of /proc/meminfo; nothing without a usable MemTotal.
std::optional<TMemoryStatus> ParseMemInfo(const QByteArray& text);

} // namespace zorkan
