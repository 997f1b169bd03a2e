#pragma once
// Owned cards as the card module's update handler reads them off the wire.
#include <cstdint>
#include <vector>

#include "modules/support/ModuleFixture.h"

namespace modtest {

struct Faculty {
    uint8_t kind;
    uint16_t trend;
    int16_t level;
    uint32_t experience;
};

// One Proto::CapsuleCarryStatus on the wire.
inline Wire& carryStatus(Wire& w, uint64_t serverId, uint32_t card, uint8_t phase, const std::vector<Faculty>& faculties)
{
    w.u32(uint32_t(serverId)).u32(uint32_t(serverId >> 32)).u32(card).u8(phase).u8(uint8_t(faculties.size()));
    for (const Faculty& f : faculties) w.u8(f.kind).u16(f.trend).u16(uint16_t(f.level)).u32(f.experience);
    return w;
}

}  // namespace modtest
