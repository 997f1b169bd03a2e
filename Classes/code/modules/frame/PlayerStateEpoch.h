#pragma once
#include <cstdint>

// Counts every change of the player state that production demands read: craft
// levels, role property bonuses, owned cards, achievement values and running
// production lines. The modules count at the point where they store such a
// change, whichever notice or reset brought it; an answer cached from that
// state is current while the count is the one it was computed at.
namespace PlayerStateEpoch {

uint64_t current();
void changed();

} // namespace PlayerStateEpoch
