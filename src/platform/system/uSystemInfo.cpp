#include "platform/system/uSystemInfo.h"

#include <QFile>
#include <QList>
#include <limits>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace zorkan {

namespace {
// Value of one "Name:   1234 kB" line in bytes; nothing when absent or not a number.
std::optional<std::uint64_t> MemInfoValue(const QByteArray& text, const QByteArray& name) {
    for (const QByteArray& line : text.split('\n')) {
        const int colon = line.indexOf(':');
        if (colon < 0 || line.left(colon).trimmed() != name)
            continue;
        const QList<QByteArray> parts = line.mid(colon + 1).simplified().split(' ');
        bool ok = false;
        const std::uint64_t value = parts.value(0).toULongLong(&ok);
        if (!ok)
            return std::nullopt;
        const bool kiloBytes = parts.value(1).toLower() == "kb";
        if (kiloBytes && value > std::numeric_limits<std::uint64_t>::max() / 1024)
            return std::nullopt;
        return kiloBytes ? value * 1024 : value;
    }
    return std::nullopt;
}
} // namespace

std::optional<TMemoryStatus> ParseMemInfo(const QByteArray& text) {
    const auto total = MemInfoValue(text, "MemTotal");
    if (!total || *total == 0)
        return std::nullopt;
    auto available = MemInfoValue(text, "MemAvailable");
    if (!available) {
        // Older kernels: free memory plus what the caches would give back.
        const std::uint64_t free = MemInfoValue(text, "MemFree").value_or(0);
        const std::uint64_t buffers = MemInfoValue(text, "Buffers").value_or(0);
        const std::uint64_t cached = MemInfoValue(text, "Cached").value_or(0);
        available = free + buffers + cached;
    }
    const std::uint64_t used = *available >= *total ? 0 : *total - *available;
    TMemoryStatus status;
    status.totalPhysicalBytes = *total;
    // used <= total, so the product fits unless total is near the 64-bit limit.
    status.memoryLoadPercent = static_cast<int>(
        (static_cast<long double>(used) * 100 + static_cast<long double>(*total) / 2) /
        static_cast<long double>(*total));
    return status;
}

std::optional<TMemoryStatus> ReadMemoryStatus() {
#ifdef Q_OS_WIN
    MEMORYSTATUSEX status{};
    status.dwLength = sizeof(status);
    if (!GlobalMemoryStatusEx(&status))
        return std::nullopt;
    return TMemoryStatus{status.ullTotalPhys, static_cast<int>(status.dwMemoryLoad)};
#else
    QFile file(QStringLiteral("/proc/meminfo"));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // /proc files report no size: read what is there, bounded.
    return ParseMemInfo(file.read(64 * 1024));
#endif
}

} // namespace zorkan
