// The natives as C++ calls: each logs its JNI symbol, then reaches its module.
#include <climits>
#include <functional>

#include <gtest/gtest.h>

#include "BridgeFakes.h"
#include "jni/bridge/JavaNative.h"

namespace {

// Calls the natives as plain C++ functions and checks what each leaves behind: a line with its JNI
// symbol, then an effect on the login module or an answer from the login and property fakes. Log
// lines and effects share one journal, so comparing it whole proves their order as well as their
// text. The journal lives as long as the scope, so the table tests clear it before each row. One
// test runs with no modules set, and the last pins how redeem results are turned into numbers.
const std::string kPrefix = "log Java_org_kelm_game_KelmActivity_";

TEST(JavaNative, EachNativeLogsItsSymbolAndThenForwards) {
    BridgeFixtureScope scope;
    struct Case {
        const char* symbol;
        // Natives that take arguments are wrapped in lambdas so every row can be called the same
        // way.
        std::function<void()> call;
        const char* effect;
    } cases[] = {
        {"OpenGameExitUI", JavaNative::OpenGameExitUI, "login OpenGameExitUI"},
        {"SDKonCreateSuccess", JavaNative::SDKonCreateSuccess, "login SDKonCreateSuccess"},
        {"ExchangeRedeemEvent", [] { JavaNative::ExchangeRedeemEvent("12ab"); },
         "login ExchangeRedeemCodeResult 12"},
        {"ApplyPHPLoginInfo", JavaNative::ApplyPHPLoginInfo, "login ApplyPHPLoginInfo"},
        {"LogoutToLoginUINotUseLogin", JavaNative::LogoutToLoginUINotUseLogin,
         "login sendLogoutToLoginUIMessageNotUseLogin"},
        {"LogoutToLoginUI", JavaNative::LogoutToLoginUI, "login sendLogoutToLoginUIMessage"},
        {"LoginResult", [] { JavaNative::LoginResult(true); }, "login sendLoginResultMessage 1"},
        {"LogoutResult", [] { JavaNative::LogoutResult(false); }, "login sendLogoutResultMessage 0"},
        {"AccountLoginSuccess", [] { JavaNative::AccountLoginSuccess("1_s_1", ""); },
         "login doParseServerStr [1_s_1] []"},
    };
    for (const Case& c : cases) {
        scope.journal.lines.clear();
        c.call();
        // Compares the whole journal, so an extra line fails as surely as a missing one. For
        // "12ab" it must hold the ExchangeRedeemEvent symbol and then "login
        // ExchangeRedeemCodeResult 12".
        EXPECT_EQ(scope.journal.lines, (std::vector<std::string>{kPrefix + c.symbol, c.effect}));
    }
}

TEST(JavaNative, GettersLogTheirSymbolAndAnswerFromTheModules) {
    BridgeFixtureScope scope;
    scope.login.createTime = 1650000000;
    scope.login.serverName = "North";
    scope.login.serverId = 12;
    scope.login.nickName = "Ana";
    scope.login.accountId = 777;
    struct Case {
        const char* symbol;
        // Numeric answers are turned into text so they share one column with the names.
        std::function<std::string()> call;
        std::string answer;
    } cases[] = {
        {"getRoleCTime", [] { return std::to_string(JavaNative::getRoleCTime()); }, "1650000000"},
        {"getZoneName", JavaNative::getZoneName, "North"},
        {"getRoleZoneId", [] { return std::to_string(JavaNative::getRoleZoneId()); }, "12"},
        {"getRoleName", JavaNative::getRoleName, "Ana"},
        {"getRoleAccountID", [] { return std::to_string(JavaNative::getRoleAccountID()); }, "777"},
    };
    for (const Case& c : cases) {
        scope.journal.lines.clear();
        EXPECT_EQ(c.call(), c.answer) << c.symbol;
        // A getter leaves its symbol and nothing else: reading from the module must not add an
        // effect line.
        EXPECT_EQ(scope.journal.lines, std::vector<std::string>{kPrefix + c.symbol});
    }
}

TEST(JavaNative, RoleGettersAnswerZeroUntilFundsAndCraftsArrive) {
    BridgeFixtureScope scope;
    EXPECT_EQ(JavaNative::getRoleLevel(), 0);
    EXPECT_EQ(JavaNative::getRoleBalance(), 0);
    EXPECT_EQ(JavaNative::getRoleVip(), 0);
    EXPECT_EQ(JavaNative::getRoleLevelMTime(), 0);

    // The getters ask for fund 7 (level), fund 1000 (balance), craft 29 (VIP) and
    // fund 7's change time; other ids must not leak in.
    scope.property.funds = {{7, 31}, {1000, 4500}, {29, 99}};
    // Ids 7 and 29 appear in both maps with different values, so a look-up in the wrong one shows:
    // VIP read from the funds would give 99 instead of 6, and level read from the crafts 98
    // instead of 31.
    scope.property.crafts = {{29, 6}, {7, 98}};
    scope.property.fundTimes = {{7, 1700001234}, {1000, 5}};
    // The four calls that answered zero have logged already; without this their lines would come
    // first in the comparison below.
    scope.journal.lines.clear();
    EXPECT_EQ(JavaNative::getRoleLevel(), 31);
    EXPECT_EQ(JavaNative::getRoleBalance(), 4500);
    EXPECT_EQ(JavaNative::getRoleVip(), 6);
    EXPECT_EQ(JavaNative::getRoleLevelMTime(), 1700001234);
    EXPECT_EQ(scope.journal.lines,
              (std::vector<std::string>{kPrefix + "getRoleLevel", kPrefix + "getRoleBalance",
                                        kPrefix + "getRoleVip", kPrefix + "getRoleLevelMTime"}));
}

TEST(JavaNative, WithoutModulesNativesOnlyLog) {
    // No fixture scope exists in this test, so a hook that swallows the lines stands in for the
    // journal.
    engine::setLogHook([](const std::string&) {});
    setBridgeModules(nullptr, nullptr);
    JavaNative::OpenGameExitUI();
    EXPECT_EQ(JavaNative::getRoleLevel(), 0);
    EXPECT_EQ(JavaNative::getRoleName(), "");
    engine::setLogHook(nullptr);
}

TEST(JavaNative, RedeemResultReadsLeadingDigits) {
    // Leading spaces and one sign are accepted, then digits are read up to the first other
    // character, so "4 5" gives 4. Text without leading digits gives 0, the same answer as "0".
    // Values outside int are clamped to the nearer limit: 99999999999 becomes INT_MAX, while
    // 2147483647 is that limit exactly and passes unchanged.
    struct Case {
        const char* text;
        int value;
    } cases[] = {
        {"12ab", 12}, {"", 0}, {"abc", 0}, {"0", 0}, {"  42", 42}, {"-3x", -3}, {"+8", 8},
        {"4 5", 4}, {"99999999999", INT_MAX}, {"-99999999999", INT_MIN}, {"2147483647", INT_MAX},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JavaNative::leadingInt(c.text), c.value) << c.text;
    }
}

}  // namespace
