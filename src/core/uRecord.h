#pragma once
// A configuration record is bytes: the spans that pages and routines work on, the record
// layouts there are and their sizes.

#include <cstdint>
#include <span>

namespace zorkan {

using TRecordSpan = std::span<std::uint8_t>;
using TConstRecordSpan = std::span<const std::uint8_t>;

constexpr int kLastaRecordSize = 245;
constexpr int kOrvelRecordSize = 404;
constexpr int kMelornRecordSize = 327;
constexpr int kEightLoopRecordSize = 854;

// The record layout a panel type keeps (several types may share one).
enum class TRecordKind { Lasta, Orvel, Melorn, EightLoop };

} // namespace zorkan
