#pragma once
// Bytes 0-11, which the two four-loop records (Орвел and Мелорн) lay out alike.

#include "core/uFieldTable.h"

#include <cstddef>

namespace zorkan::fourloop {

constexpr std::size_t kAccessCode = 0; // two bytes, two-digit decimal
constexpr std::size_t kAccessCodeSize = 2;
// Loop bits: loop i at bit 4 + i or bit i of these bytes.
constexpr std::size_t kLoopTypeA = 2;
constexpr std::size_t kLoopTypeB = 3;
constexpr std::size_t kReactionAndZone = 4;
constexpr std::size_t kLoopProperties = 5;
constexpr std::size_t kConfirmationButton = 6;
constexpr std::size_t kLoopDelays = 7; // loop i at kLoopDelays + i
constexpr int kLoopCount = 4;
constexpr std::size_t kSoundingTime = 11;

// The loop delays' rows of a layout, one byte per loop.
constexpr TFieldSet LoopDelaySet(TFieldTable fields) {
    return {.fields = fields,
            .offset = kLoopDelays,
            .itemSize = 1,
            .items = kLoopCount,
            .region = "LoopDelays"};
}

} // namespace zorkan::fourloop
