#include "uBench.h"

#include "core/uBlockMap.h"
#include "core/uPanelTypes.h"

#include <algorithm>
#include <random>

namespace zorkan::bench {

QByteArray RandomMemory(unsigned seed) {
    std::mt19937 random(seed);
    QByteArray memory(kPanelMemorySize, '\0');
    for (auto& b : memory)
        b = char(random() % 0xFF); // never 0xFF: an EEPROM is plugged in
    return memory;
}

int StepCount(int panelTypeCode) {
    return int(TransferSteps(*FindBlockMap(panelTypeCode)).size());
}

double BlockWireSeconds(int panelTypeCode, bool write) {
    return StepCount(panelTypeCode) * (write ? kWriteBytesPerBlock : kReadBytesPerBlock) *
           kByteSeconds;
}

double Median(std::vector<double> values) {
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    const std::size_t mid = values.size() / 2;
    return values.size() % 2 ? values[mid] : (values[mid - 1] + values[mid]) / 2;
}

double Max(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

QByteArray Padded(const char* name, int width) {
    return QString::fromUtf8(name).leftJustified(width).toUtf8();
}

} // namespace zorkan::bench
