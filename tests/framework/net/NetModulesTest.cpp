#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

#include "framework/net/NetMessage.h"
#include "framework/net/NetModules.h"
#include "framework/net/Selector.h"
#include "framework/time/Clock.h"
#include "framework/time/Signal.h"

namespace {

// The run hooks of the process-wide runner by module, "other" for any module not named here.
std::vector<std::string> runHookOrder()
{
    const std::pair<const Tarvik::__ModuleContext*, const char*> known[] = {
        {Tarvik::Module<NetMessage>::m_instance, "NetMessage"},
        {Tarvik::Module<Tarvik::Clock>::m_instance, "Tarvik::Clock"},
        {Tarvik::Module<Tarvik::Signal>::m_instance, "Tarvik::Signal"},
        {Tarvik::Module<Tarvik::Selector>::m_instance, "Tarvik::Selector"},
    };
    std::vector<std::string> order;
    for (const Tarvik::ModuleRun& run : Tarvik::Service::getInstance()->getRunList()) {
        std::string name = "other";
        for (const auto& k : known)
            if (k.first != nullptr && k.first == run.context)
                name = k.second;
        order.push_back(name);
    }
    return order;
}

// In a process of its own, so that no earlier test has made a module out of order.
void makeTheModulesAndCheckTheRunOrder()
{
    Tarvik::ModuleCatalogue catalogue;
    Tarvik::provideFrameworkModules(catalogue);
    Tarvik::provideNetModules(catalogue);
    catalogue.createAll();
    const std::vector<std::string> order = runHookOrder();
    const std::vector<std::string> expected = {"NetMessage", "Tarvik::Clock", "Tarvik::Signal", "Tarvik::Selector"};
    for (const std::string& name : order)
        std::fprintf(stderr, "run hook: %s\n", name.c_str());
    std::_Exit(order == expected && order.back() == "Tarvik::Selector" ? 0 : 1);
}

TEST(NetModulesTest, GatewaySessionRunsFirstAndSelectorLast) {
    Tarvik::ModuleCatalogue catalogue;
    Tarvik::provideFrameworkModules(catalogue);
    Tarvik::provideNetModules(catalogue);
    std::vector<std::string> order = catalogue.order();
    ASSERT_FALSE(order.empty());
    EXPECT_EQ(order.front(), "NetMessage");
    auto at = [&](const std::string& name) { return std::find(order.begin(), order.end(), name) - order.begin(); };
    EXPECT_LT(at("Tarvik::Clock"), at("Tarvik::Selector"));
    EXPECT_LT(at("Tarvik::Signal"), at("Tarvik::Selector"));

    // The runner's own run list, made through the catalogue in a fresh process: the
    // gateway session first, the selector last of every run hook.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(makeTheModulesAndCheckTheRunOrder(), ::testing::ExitedWithCode(0), "");
}

} // namespace
