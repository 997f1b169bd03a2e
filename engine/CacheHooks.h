#pragma once
// Caches that the director purges on a memory warning register here, so the
// director needs no knowledge of each cache.
#include <functional>

namespace engine {

// Order of registration is the order of purging.
void addPurgeHook(std::function<void()> hook);
void runPurgeHooks();

}  // namespace engine
