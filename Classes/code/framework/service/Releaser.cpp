// The release lists of singletons and modules, and running them once in recording order.
#include "framework/service/Releaser.h"

namespace Tarvik {

namespace {
// Plain flags outlive the lists themselves, so a late caller can tell they are gone.
bool g_singletonListGone = false;
bool g_moduleListGone = false;
} // namespace

void ReleaseList::record(ReleaseFunction fn)
{
    m_functions.push_back(fn);
}

void ReleaseList::releaseAll()
{
    // By index: a destroy function may create (and record) something new.
    while (m_next < m_functions.size()) {
        ReleaseFunction fn = m_functions[m_next++];
        fn();
    }
}

SingletonRleaser::~SingletonRleaser()
{
    releaseAll();
    g_singletonListGone = true;
}

ModuleRleaser::~ModuleRleaser()
{
    releaseAll();
    g_moduleListGone = true;
}

SingletonRleaser* getSingletonRleaser()
{
    if (g_singletonListGone)
        return nullptr;
    static SingletonRleaser list;
    return &list;
}

ModuleRleaser* getModuleRleaser()
{
    if (g_moduleListGone)
        return nullptr;
    static ModuleRleaser list;
    return &list;
}

} // namespace Tarvik
