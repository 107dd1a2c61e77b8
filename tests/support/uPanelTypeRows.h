#pragma once
// Rows of a data-driven test over the panel types, named by their command-line names:
// every type, or one type for each block map where the map is what is tested.

#include "core/uPanelTypes.h"

#include <QTest>
#include <vector>

namespace zorkan::test {

// A column "code" and a row per type.
inline void AddPanelTypeRows(bool onePerBlockMap = false) {
    QTest::addColumn<int>("code");
    const auto all = PanelTypesInNameOrder();
    const std::vector<TPanelTypeInfo> types =
        onePerBlockMap ? OneTypePerBlockMap() : std::vector<TPanelTypeInfo>(all.begin(), all.end());
    for (const TPanelTypeInfo& type : types)
        QTest::newRow(type.cliName) << int(type.code);
}

} // namespace zorkan::test
