#pragma once
// Realistic panel memories for trying the configurator without hardware: each panel
// type's new record with a few loops, zones and keys set up, placed by its block map.

#include <QByteArray>
#include <cstdint>
#include <vector>

namespace zorkan::sim {

// The 4096-byte memory of an adapter type code (0..5); zeros for a code no panel uses.
QByteArray SampleImage(int adapterType);

// The record that reading the sample panel of the adapter type gives, for a panel type
// (the main window's read into a zero-filled record); empty for a type without one.
std::vector<std::uint8_t> SampleReadRecord(int panelTypeCode);

} // namespace zorkan::sim
