// The gateway simulator is a tool, not part of the library; the loopback tests
// build its sources into the test binary to run it in the same thread.
#include "tools/gateway-sim/GatewaySim.cpp"
#include "tools/gateway-sim/Scenario.cpp"
