// Bytes as the gateway session receives them: through the real transform stages
// (fixed test keys) and the real handler table, with every game module in place.
#include "FuzzTarget.h"
#include "GatewayFuzz.h"
#include "GatewayTables.h"

KELM_FUZZ_TARGET(gateway, data, size)
{
    kelmfuzz::gatewayTables();
    kelmfuzz::runGatewaySession(data, size);
    return 0;
}
