#pragma once
#include <cstddef>
#include <vector>

namespace Tarvik {

typedef void (*ReleaseFunction)();

// An ordered list of destroy functions, called in the order they were recorded.
class ReleaseList {
public:
    void record(ReleaseFunction fn);
    // Calls every function in recording order; functions recorded while this runs are
    // called too. Each function runs once.
    void releaseAll();
    size_t size() const { return m_functions.size(); }

private:
    std::vector<ReleaseFunction> m_functions;
    size_t m_next = 0;
};

// Destroys the lazily created singletons at exit.
class SingletonRleaser : public ReleaseList {
public:
    ~SingletonRleaser();
};

// Destroys the module instances at exit.
class ModuleRleaser : public ReleaseList {
public:
    ~ModuleRleaser();
};

// Both are created on first use. Once a list has been destroyed at exit these return
// null, and whatever is created after that is simply left to the process end.
SingletonRleaser* getSingletonRleaser();
ModuleRleaser* getModuleRleaser();

} // namespace Tarvik
