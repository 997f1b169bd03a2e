// The program's own wiring gives the city module its node operations over the
// toolkit, and the UI registry the root world's scene rebuild.
#include <gtest/gtest.h>

#include <cstdlib>

#include "modules/city/CityNodes.h"
#include "shell/app/StartupWiring.h"
#include "shell/world/WorldLinks.h"
#include "ui/city/CityNodeOps.h"

namespace {

class NoLinks : public WorldLinks {};

[[noreturn]] void wireAndLook()
{
    static NoLinks links;
    StartupWiring::wireShell(&links);
    std::_Exit(dynamic_cast<CityNodeOps*>(cityNodes()) != nullptr ? 0 : 1);
}

} // namespace

TEST(CityWiring, TheCityModuleReachesTheToolkitsNodes)
{
    EXPECT_EXIT(wireAndLook(), ::testing::ExitedWithCode(0), "");
}
