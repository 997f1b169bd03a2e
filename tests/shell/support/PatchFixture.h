#pragma once
// The shell fixture for the patch run's tests: the run's manager and user
// defaults at hand, and a timing that ends the run without its hold.
#include "engine/UserDefault.h"
#include "shell/patch/PatchAsynManager.h"
#include "support/ShellFixture.h"

namespace shelltest {

class PatchFixture : public ShellFixture {
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        timing.endHoldMaxMs = 0;
    }
    PatchAsynManager& mgr() { return PatchAsynManager::getGlobalManager(); }
    engine::UserDefault* ud() { return engine::UserDefault::getInstance(); }

    PatchAsynManager::Timing timing;
};

}  // namespace shelltest
