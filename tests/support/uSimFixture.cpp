/*
 * Starts the simulator before the port, which takes its name from the slave path, and shuts down
 * in reverse.
 */
#include "uSimFixture.h"

namespace zorkan::test {

TSimFixture::TSimFixture() {
    port.SetReadTotalTimeout(kReplyTimeoutMs);
    link.SetSelectWait(0, 2000);
}

TSimFixture::~TSimFixture() {
    port.Close();
    sim.Stop();
}

bool TSimFixture::Start() {
    if (!sim.Start())
        return false;
    port.SetPortName(sim.SlavePath());
    return port.Open();
}

} // namespace zorkan::test
