#pragma once
// What the renderer would have done to GL state, in order: rebuilding after a
// lost context, default values, reloads. Tests read it; nothing is drawn.
#include <string>
#include <vector>

namespace engine {

class GLJournal {
public:
    static void record(const std::string& entry);
    static const std::vector<std::string>& entries();
    static void clear();
    // The steps the host runs after a context loss.
    static void drawPrimitivesInit() { record("drawPrimitivesInit"); }
    static void invalidateStateCache() { record("invalidateStateCache"); }
};

}  // namespace engine
