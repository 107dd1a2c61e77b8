#include "editors/eightloop/uEightLoopOutputs.h"

#include "core/uPageRules.h"
#include "editors/common/uCheckList.h"

#include <algorithm>

namespace zorkan {

namespace eightloop {

int PanelLoopCount(TVariant variant, std::uint8_t deviceFlags) {
    // The button count must be a power of two for this mask to work: 4 buttons give mask 3, so
    // flags 0x0A give 8 * (1 + 2) = 24 loops, while 2 buttons give mask 1 and 8 loops.
    const int countBits = VariantInfo(variant).deviceButtons - 1;
    return 8 * (1 + (deviceFlags & countBits));
}

} // namespace eightloop

QStringList LoopLines(int count) {
    QStringList lines;
    for (int i = 1; i <= count; ++i)
        lines << QStringLiteral("Шлейф № %1").arg(i);
    return lines;
}

void ShowLoopMask(TCheckListBox* list, TConstRecordSpan mask) {
    for (int line = 0; line < list->count(); ++line)
        list->SetChecked(line, TestLoopMask(mask, line));
}

void StoreLoopMask(const TCheckListBox* list, TRecordSpan mask) {
    std::fill(mask.begin(), mask.end(), 0);
    for (int line = 0; line < list->count(); ++line)
        AssignLoopMask(mask, line, list->IsChecked(line));
}

void ProposeLoops(TCheckListBox* list, TConstRecordSpan record, eightloop::TVariant variant,
                  std::initializer_list<int> types) {
    list->UncheckAll();
    const int loops = std::min(eightloop::PanelLoopCount(variant, record[eightloop::kDeviceFlags]),
                               list->count());
    for (int loop = 0; loop < loops; ++loop) {
        const int type = record[eightloop::LoopOffset(loop)] & eightloop::kLoopTypeMask;
        if (std::find(types.begin(), types.end(), type) != types.end())
            list->SetChecked(loop, true);
    }
}

} // namespace zorkan
