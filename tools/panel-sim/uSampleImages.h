#pragma once
// Realistic panel memories for trying the configurator without hardware: each panel
// type's new record with a few loops, zones and keys set up, placed by its block map.

#include <QByteArray>

namespace zorkan::sim {

// The 4096-byte memory of an adapter type code (0..5); zeros for a code no panel uses.
QByteArray SampleImage(int adapterType);

} // namespace zorkan::sim
