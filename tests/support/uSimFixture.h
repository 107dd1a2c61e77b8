#pragma once
// The panel simulator on a pseudo-terminal with the configurator's port opened on it.

#include "link/uAdapter.h"
#include "platform/uComPort.h"
#include "uPanelSim.h"

namespace zorkan::test {

class TSimFixture {
public:
    TSimFixture();
    ~TSimFixture(); // closes the port, then stops the simulator

    // Starts the simulator and opens the port on its slave path.
    bool Start();

    sim::TPanelSimulator sim;
    TComPort port;
    // link.SetSelectWaitMs() below about 10 ms lets the next command's purge discard a
    // selection the simulator has not read yet, as on a real line.
    TAdapterLink link{port};
};

} // namespace zorkan::test
