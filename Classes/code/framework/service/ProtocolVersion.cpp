// Taking the protocol version from the gateway's notification.
#include "framework/service/ProtocolVersion.h"

namespace Tarvik {

bool ProtocolVersion::onProtocolVersionNtf(Session*, Message&)
{
    return true;
}

} // namespace Tarvik
