#pragma once
#include "engine/Node.h"

namespace engine {

// The root of a tree the director runs; covers the window, anchor ignored.
class Scene : public Node {
public:
    static Scene* create() { return createInit<Scene>(); }
    bool init() override;
};

}  // namespace engine
