// The program's own module start and script start, each in a fresh process so that no
// earlier test has made a module out of the catalogue's order: the reader bank module
// and the per-frame pass, and the script tool policy the script start installs.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include <stdlib.h>

#include "framework/net/NetMessage.h"
#include "framework/net/Selector.h"
#include "framework/readerbank/ReaderBank.h"
#include "framework/readerbank/ReaderBankModule.h"
#include "framework/service/ModuleCatalogue.h"
#include "framework/time/Clock.h"
#include "framework/time/Signal.h"
#include "script/service/QuiraService.h"
#include "engine/FileUtils.h"
#include "script/controller/CLuaController.h"
#include "script/service/QuiraServicesStrategy.h"
#include "shell/app/ProcessEntry.h"
#include "shell/app/StartupWiring.h"
#include "shell/world/ShellWorldLinks.h"
#include "shell/world/WorldLinks.h"

namespace {

// The returned 1 becomes the exit code of the child process, and the text on stderr tells which
// check failed.
int fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    return 1;
}

// Runs in the child process of the death test. It starts the modules once and then checks their
// order, the per-frame list and the late creation of the reader bank; the first failed check ends
// it.
int startAndCheck()
{
    ProcessEntry::startModules();
    const std::vector<std::string> order = Tarvik::ModuleCatalogue::instance().order();
    if (order.empty() || order.back() != "ReaderBank" || order[order.size() - 2] != "CommonConfig")
        return fail("the reader bank is not made last, after CommonConfig");
    ReaderBankModule* module = Tarvik::Module<ReaderBankModule>::m_instance;
    if (module == nullptr)
        return fail("no reader bank module");

    // The expected order of the per-frame pass. It is filled after startModules(), because the
    // instance pointers are read at this point.
    const Tarvik::__ModuleContext* perFrame[] = {Tarvik::Module<NetMessage>::m_instance,
                                                 Tarvik::Module<Tarvik::Clock>::m_instance,
                                                 Tarvik::Module<QuiraService>::m_instance,
                                                 Tarvik::Module<Tarvik::Signal>::m_instance,
                                                 Tarvik::Module<Tarvik::Selector>::m_instance};
    const std::vector<Tarvik::ModuleRun>& runs = Tarvik::Service::getInstance()->getRunList();
    // The size is checked first, so the loop below cannot index past the five expected entries.
    // The comparison is by position, so a swapped pair fails as well as a wrong module.
    if (runs.size() != 5)
        return fail("the per-frame pass is not five run hooks");
    for (size_t i = 0; i < runs.size(); ++i)
        if (runs[i].context != perFrame[i])
            return fail("the per-frame pass is out of order");

    // Starting the modules must not create the bank yet. It is peeked at, because asking for it in
    // a way that creates it would spoil the check.
    if (ReaderBank::peekInstance() != nullptr)
        return fail("the bank was made before its hook ran");
    // The hook is found by its context, so its place in the list does not matter. It stays null if
    // the module registered none.
    const Tarvik::ModuleInitial* hook = nullptr;
    for (const Tarvik::ModuleInitial& entry : Tarvik::Service::getInstance()->getInitialList())
        if (entry.context == module)
            hook = &entry;
    // The order within the condition counts: the null test guards the call, the call must return
    // 0, and only then is the bank looked for, since the hook is what makes it.
    if (hook == nullptr || hook->hook(module) != 0 || ReaderBank::peekInstance() == nullptr)
        return fail("the module's hook does not make the bank");
    return 0;
}

// Adds nothing, so the calls that reach it get the default behaviour of WorldLinks.
class NoLinks : public WorldLinks {};

// The root world's script start (the links it calls before the runner starts) installs
// the game's tool policy over the script root and the tool session limit.
int scriptStartInstallsTheToolPolicy()
{
    ProcessEntry::startModules();
    // Static, so that the links stay valid for as long as the wiring may hold the pointer.
    static NoLinks upper;
    StartupWiring::wireShell(&upper);
    // A writable array is needed because mkdtemp replaces the six X characters in place.
    char made[] = "/tmp/kelm-wiring-XXXXXX";
    const std::string root = mkdtemp(made) != nullptr ? std::string(made) : std::string();
    std::system(("mkdir -p '" + root + "/Scripts'").c_str());
    engine::FileUtils::getInstance()->setSearchPaths({root + "/"});
    QuiraService* service = Tarvik::Module<QuiraService>::m_instance;
    if (service == nullptr)
        return fail("no script service");
    // Starts from a value other than the expected 5, so the final check can only pass if the
    // script start sets the limit itself.
    service->setToolSessionLimit(1);

    ShellWorldLinks links(&upper);
    links.scriptInitialize();
    // The folder is removed before the checks, so no early return leaves it behind. What follows
    // compares only strings and settings.
    std::system(("rm -rf '" + root + "'").c_str());

    // The cast tells the game's policy from the base one: it gives null if the script start left
    // the base policy in place.
    QuiraStrategy* policy = dynamic_cast<QuiraStrategy*>(&service->getPolicy());
    if (policy == nullptr)
        return fail("the base policy is still in force");
    const std::string scripts = CLuaController::getScriptRoot();
    if (scripts.find(root) != 0)
        return fail(("the script root is not below the search path: " + scripts).c_str());
    // The expected path is worked out by a second policy given the same script root, so the test
    // does not have to repeat how the path is formed.
    QuiraStrategy expected;
    expected.setBaseBaseScriptPath(scripts);
    if (policy->GetBaseScriptPath() != expected.GetBaseScriptPath())
        return fail(("the policy's base path is " + policy->GetBaseScriptPath()).c_str());
    if (service->getToolSessionLimit() != 5)
        return fail("the tool session limit is not 5");
    return 0;
}

} // namespace

TEST(ModuleWiring, TheScriptStartInstallsTheToolPolicyRootAndLimit)
{
    // In this style the test program is started again for the child, which then runs only this
    // test up to the death statement. Modules made by other tests are therefore not present in it.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(std::_Exit(scriptStartInstallsTheToolPolicy()), ::testing::ExitedWithCode(0), "");
}

TEST(ModuleWiring, TheReaderBankIsAModuleOutsideThePerFramePass)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // _Exit ends the child with the result of the checks and runs no static destructors, so a
    // problem in their order cannot change the exit code.
    EXPECT_EXIT(std::_Exit(startAndCheck()), ::testing::ExitedWithCode(0), "");
}
