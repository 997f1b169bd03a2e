// The count of player-state changes that the scripts' cached economy answers
// check themselves against.
#include "modules/frame/PlayerStateEpoch.h"

namespace {
uint64_t g_epoch = 1;
}

uint64_t PlayerStateEpoch::current() { return g_epoch; }
void PlayerStateEpoch::changed() { ++g_epoch; }
