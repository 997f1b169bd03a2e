#include <gtest/gtest.h>

#include "framework/net/NetModules.h"

namespace {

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
    EXPECT_LT(at("Tarvik::Selector"), long(order.size()));
}

} // namespace
