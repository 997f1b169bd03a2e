#pragma once
// What the UI registry needs of the layers above it (root world, patcher,
// Java side). The shell installs its implementation at start-up; tests
// install fakes. Without one, no root layers exist and nothing is patching.
namespace engine {
class Node;
}

class UIShellHooks {
public:
    virtual ~UIShellHooks() = default;
    // The root layer of that name of the current root world, or null.
    virtual engine::Node* getRoot(const char* name) = 0;
    // The current root world layer, whose children are the root layers; may be null.
    virtual engine::Node* getBase() { return nullptr; }
    // True while the patch worker runs.
    virtual bool isPatching() { return false; }
    // Hands the back key to the Java side.
    virtual void onBackKeyDown() {}
    // Replaces the running scene with a new root world scene; the new world is
    // the base at once (its root layers exist when the UI was cleared).
    virtual void replaceRootScene() {}
    // Appends one line to the forced log (Kelm.log).
    virtual void forceLog(const char* text) { (void)text; }
};
