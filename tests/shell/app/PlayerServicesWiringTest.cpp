// The wiring installs the property module as the tables' player checks and
// the UI manager's cooldown refresh behind the 508 notice, which reaches the
// UI scripts.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <lua.hpp>

#include "config/codec/WriteArchive.h"
#include "config/economy.h"
#include "config/groups.h"
#include "modules/property/Property_Set.h"
#include "script/controller/CLuaController.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "shell/app/StartupWiring.h"
#include "shell/world/WorldLinks.h"

namespace {

// Checks in child processes that wiring the shell connects the property module to the config
// tables and to the UI scripts. One check loads two tables from memory, sends a fund notice and
// asks the same cost group before and after it. The other runs a small Lua trigger in a temporary
// space and sends a cooldown notice. The wiring has to come before the notices, and each child
// answers only through its exit code, where 0 is success.
class NoLinks : public WorldLinks {};

// Only the reader type is named at the call; the row type is deduced from a full std::vector,
// which a bare brace list would not allow. The rows are encoded and read back from memory, so no
// data file is needed.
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
    // Group 5 asks for 40 of id 1000, exactly what the notice brings later, so the check also pins
    // that an equal amount is enough.
    cost.items = {Config::ConsumeItem{{0, 1000}, 40}};
    if (!load<FundTypeInfoReader>(std::vector<Config::FundTypeInfo>{gold}) ||
        !load<ConsumeGroupInfoReader>(std::vector<Config::ConsumeGroupInfo>{cost}))
        std::_Exit(4);
    ConsumeGroupInfoReader* costs = Tarvik::Module<ConsumeGroupInfoReader>::m_instance;
    // No fund has arrived yet, so the group must be refused here; without this step the final true
    // would prove nothing.
    if (costs->getConsumeGroupIsEnough(5)) std::_Exit(5);
    Property_Set::getInstance()->Property_Set_ZC_PlayerFund_Ntf({{1000, 40, 0}});
    std::_Exit(costs->getConsumeGroupIsEnough(5) ? 0 : 1);
}

// A UI trigger on cooldown 4 only; the notice names 9, then 4.
const char* kCoolDownScript = R"(
seen = ''
function cd_Conditions() return true end
function cd_Actions() seen = seen .. 'refresh;' end
function main() TriggerRegisterEvCoolDownUpdateEvent('cd', 'cd_e', 4) end
)";

[[noreturn]] void coolDownThroughTheWiring()
{
    static NoLinks links;
    StartupWiring::wireShell(&links);
    registerScriptApiFunctions();
    char dir[] = "/tmp/kelm-cooldown-XXXXXX";
    std::string folder = mkdtemp(dir);
    std::string path = folder + "/ui.lua";
    if (FILE* f = std::fopen(path.c_str(), "w")) {
        std::fputs(kCoolDownScript, f);
        std::fclose(f);
    }
    QuiraSpaceBank::getInstance()->initMaxSpaces(4);
    QuiraSpace* s = QuiraSpaceBank::getInstance()->createSpace("MainUI", path.c_str(), 0, nullptr, false);
    // Removed before the null check, so a failed creation leaves no folder behind.
    std::system(("rm -rf '" + folder + "'").c_str());
    if (s == nullptr) std::_Exit(2);
    CLuaController::Register(s, 1, "MainUI", "");
    // Id 9 must not run the trigger and id 4 must run it once: a second run would leave
    // 'refresh;refresh;' and exit with 1.
    Property_Set::getInstance()->Property_Set_ZC_PlayerCooldownStatus_Ntf({{9, 1700000000}, {4, 1700003700}});
    lua_State* L = s->getLuaState();
    lua_getglobal(L, "seen");
    std::string seen = lua_tostring(L, -1) ? lua_tostring(L, -1) : "";
    std::_Exit(seen == "refresh;" ? 0 : 1);
}

}  // namespace

TEST(PlayerServicesWiring, GroupChecksAskThePropertyModule)
{
    EXPECT_EXIT(checkThroughTheWiring(), ::testing::ExitedWithCode(0), "");
}

TEST(PlayerServicesWiring, ACooldownNoticeReachesAUITrigger)
{
    EXPECT_EXIT(coolDownThroughTheWiring(), ::testing::ExitedWithCode(0), "");
}
