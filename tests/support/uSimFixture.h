#pragma once
// The panel simulator on a pseudo-terminal with the configurator's port opened on it.

#include "link/uAdapter.h"
#include "platform/system/uComPort.h"
#include "uPanelSim.h"

namespace zorkan::test {

class TSimFixture {
public:
    TSimFixture();
    ~TSimFixture(); // closes the port, then stops the simulator

    // Starts the simulator and opens the port on its slave path.
    bool Start();

    sim::TPanelSimulator sim;
    TComPort port{kPortTimeouts};
    // A type selection here ends when its "O" has come back (at most 2 s), not after the
    // program's fixed 200 ms: what the program waits for, however loaded the machine.
    TAdapterLink link{port};

    // The simulator's thread may be kept from the processor for longer than the 200 ms
    // that a real adapter never comes near; tests of that limit set it back.
    static constexpr int kReplyTimeoutMs = 600;
};

} // namespace zorkan::test
