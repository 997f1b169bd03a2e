// The gateway simulator is a tool, not part of the library; the sample login road
// builds its sources in to run it in the test's own thread.
#include "tools/gateway-sim/GatewaySim.cpp"
#include "tools/gateway-sim/Scenario.cpp"
