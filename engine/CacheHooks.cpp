// The list of purge hooks the caches add themselves to, run in the order they were added.
#include "engine/CacheHooks.h"

#include <vector>

namespace engine {
namespace {
std::vector<std::function<void()>>& hooks() {
    static std::vector<std::function<void()>> h;
    return h;
}
}  // namespace

void addPurgeHook(std::function<void()> hook) { hooks().push_back(std::move(hook)); }

void runPurgeHooks() {
    for (auto& h : hooks()) h();
}

}  // namespace engine
