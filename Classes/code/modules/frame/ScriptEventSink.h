#pragma once
// The event sink of the running game: builds the event message of a type and
// delivers it to a script space through the script controller.
#include "modules/frame/GameEvents.h"

class ScriptEventSink : public GameEvents::Sink {
public:
    void raise(int space, uint16_t type, GameEvents::Payload payload, int32_t value) override;
    void raiseInts(int space, uint16_t type, int32_t a, int32_t b, int32_t c) override;
    void raiseCustom(int space, uint16_t type, int32_t number, const GameEvents::ParamMap& params) override;
    void raiseCustomInGroup(const std::vector<int>& spaces, uint16_t type, int32_t number,
                            const GameEvents::ParamMap& params, const char* groupName) override;

    // Installs the one process-wide instance as the modules' sink.
    static void install();
};
