#include "uSampleImages.h"

#include "uPanelSim.h"

namespace zorkan::sim {

QByteArray SampleImage(int /*adapterType*/) { return QByteArray(kMemorySize, '\0'); }

} // namespace zorkan::sim
