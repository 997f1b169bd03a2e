// The wiring installs the property module as the tables' player checks and
// the UI manager's cooldown refresh behind the 508 notice.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "config/codec/WriteArchive.h"
#include "config/economy.h"
#include "config/groups.h"
#include "modules/property/Property_Set.h"
#include "shell/app/StartupWiring.h"
#include "shell/world/WorldLinks.h"

namespace {

class NoLinks : public WorldLinks {};

template <class R, class T> bool load(const std::vector<T>& rows)
{
    std::string bytes = Config::Codec::writeTable(rows);
    return R::create()->load(bytes.data(), bytes.size(), R::FileName);
}

// Runs in a child process: the wiring installs process-wide seams.
[[noreturn]] void checkThroughTheWiring()
{
    static NoLinks links;
    if (Property_Set::hasCoolDownUpdateHook()) std::_Exit(2);
    StartupWiring::wireShell(&links);
    if (!Property_Set::hasCoolDownUpdateHook()) std::_Exit(3);
    Config::FundTypeInfo gold;
    gold.id = 1000;
    Config::ConsumeGroupInfo cost;
    cost.id = 5;
    cost.items = {Config::ConsumeItem{{0, 1000}, 40}};
    if (!load<FundTypeInfoReader>(std::vector<Config::FundTypeInfo>{gold}) ||
        !load<ConsumeGroupInfoReader>(std::vector<Config::ConsumeGroupInfo>{cost}))
        std::_Exit(4);
    ConsumeGroupInfoReader* costs = Tarvik::Module<ConsumeGroupInfoReader>::m_instance;
    if (costs->getConsumeGroupIsEnough(5)) std::_Exit(5);
    Property_Set::getInstance()->Property_Set_ZC_PlayerFund_Ntf({{1000, 40, 0}});
    std::_Exit(costs->getConsumeGroupIsEnough(5) ? 0 : 1);
}

}  // namespace

TEST(PlayerServicesWiring, GroupChecksAskThePropertyModule)
{
    EXPECT_EXIT(checkThroughTheWiring(), ::testing::ExitedWithCode(0), "");
}
