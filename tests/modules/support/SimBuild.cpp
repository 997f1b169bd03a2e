// The gateway simulator is a tool, not part of the library; the login-road
// tests build its sources in to run it in the test's own thread.
#include "tools/gateway-sim/GatewaySim.cpp"
#include "tools/gateway-sim/Scenario.cpp"
