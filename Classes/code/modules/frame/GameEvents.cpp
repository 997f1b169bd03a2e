// The installed event sink and the raise calls the modules use, each a no-op without it.
#include "modules/frame/GameEvents.h"

namespace GameEvents {

namespace {
// Forwards every raise call to one process-wide sink, and drops the event when none is set. The
// pointer is not owned here, so the installed sink must outlive its use or be replaced, with null
// if need be. The forms with no value, an integer or a flag all meet in Sink::raise, where the
// payload kind tells them apart.
Sink* g_sink = nullptr;
}

void setSink(Sink* sink) { g_sink = sink; }
Sink* getSink() { return g_sink; }

void raise(int space, uint16_t type)
{
    if (g_sink)
        g_sink->raise(space, type, Payload::NONE, 0);
}

void raiseInt(int space, uint16_t type, int32_t value)
{
    if (g_sink)
        g_sink->raise(space, type, Payload::INT, value);
}

void raiseBool(int space, uint16_t type, bool value)
{
    // The flag travels as the number 1 or 0.
    if (g_sink)
        g_sink->raise(space, type, Payload::BOOL, value ? 1 : 0);
}

void raiseInts(int space, uint16_t type, int32_t a, int32_t b, int32_t c)
{
    if (g_sink)
        g_sink->raiseInts(space, type, a, b, c);
}

void raiseCustom(int space, uint16_t type, int32_t number, const ParamMap& params)
{
    if (g_sink)
        g_sink->raiseCustom(space, type, number, params);
}

void raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number, const ParamMap& params,
                        const char* groupName)
{
    if (g_sink)
        g_sink->raiseCustomInGroup(spaces, type, number, params, groupName);
}

} // namespace GameEvents
