#pragma once
// What the relay and sound pages share: the loop-mask check list and the proposals that
// tick loops by their type.

#include "core/uEightLoopLayout.h"
#include "core/uPanelTypes.h"
#include "editors/common/uPageFields.h"

#include <QStringList>
#include <cstdint>
#include <initializer_list>

namespace zorkan {

class TCheckListBox;

namespace eightloop {

// Loops the panel has by its DeviceFlags: bit 0 gives 8 or 16, bits 0-1 of a variant with
// four count buttons give 8, 16, 24 or 32.
int PanelLoopCount(TVariant variant, std::uint8_t deviceFlags);

// Loop type in a loop record's first byte.
constexpr int kLoopTypeMask = 0x0F;
constexpr int kSmokeLoopType = 5;

} // namespace eightloop

// "Шлейф № 1" ... "Шлейф № count".
QStringList LoopLines(int count);

// Line k is ticked exactly when loop k's bit is set in the mask bytes.
void ShowLoopMask(TCheckListBox* list, TConstRecordSpan mask);
// Every mask byte from the lines; loops the list has no line for are written 0.
void StoreLoopMask(const TCheckListBox* list, TRecordSpan mask);

// Unticks every line, then ticks the line of each loop the panel has (as many as its
// DeviceFlags give, at most the list's lines) whose type in the record is one of `types`.
void ProposeLoops(TCheckListBox* list, TConstRecordSpan record, eightloop::TVariant variant,
                  std::initializer_list<int> types);

// Drops a control this variant does not have, so that nothing finds it.
template <class T> void DropControl(T*& control, bool keep) {
    if (keep)
        return;
    delete control;
    control = nullptr;
}

} // namespace zorkan
