// The calls into Java, over the desktop Java side (which knows the exact names
// and signatures of the activity's methods).
#include <gtest/gtest.h>

#include "BridgeFakes.h"
#include "host/javaside/DesktopJavaSide.h"
#include "jni/bridge/JavaCalls.h"
#include "jni/desktop/HostJavaSide.h"

namespace {

// Drives the free functions that call into Java against an in-process desktop Java side, so names,
// arguments and order can be compared without a JVM. A call goes from the free function through
// the installed `bridge` to `side`, which records it or refuses it when the name or signature does
// not match. Log lines and module effects gather in the journal of `scope`. SetUp installs the
// bridge before a test calls anything and TearDown removes it before the members are destroyed.
// Results of logins, logouts and redeems wait until a test pumps the side.
class JavaCallsTest : public ::testing::Test {
protected:
    void SetUp() override {
        setJavaSide(&bridge);
        side.set("getAppPackageName", "org.kelm.desk");
        side.set("getAppExternalRootPath", "/tmp/root/");
        side.set("getUID", "u-7");
        side.set("getCurTime", "1700000000");
        side.set("getServerKey", "sk");
    }
    void TearDown() override { setJavaSide(nullptr); }

    std::vector<std::string> logLines() const {
        std::vector<std::string> out;
        for (const auto& l : scope.journal.lines) {
            // The search is anchored at position 0 and includes the space, so module lines such as
            // "login ..." do not match: their fourth character is 'i'.
            if (l.rfind("log ", 0) == 0) out.push_back(l.substr(4));
        }
        return out;
    }

    BridgeFixtureScope scope;
    DesktopJavaSide side;
    // Built from the surface of `side`, so it must stay declared after it: members are initialised
    // in this order and destroyed in reverse.
    HostJavaSide bridge{*side.surface()};
};

TEST_F(JavaCallsTest, EveryCallReachesItsMethodWithItsSignature) {
    openURLInExplore("https://example.org/");
    PurchasePay("Gems", 60, "order-9", 1001);
    ExchangeRedeemCode(3, "GIFT");
    doLogin();
    Logout();
    exitgame();
    onBackKeyDown();
    HorvuCreateRole();
    HorvuLoginRole();
    HorvuUpdateLevel();
    EXPECT_EQ(getAppPackageName(), "org.kelm.desk");
    EXPECT_EQ(getAppExternalRootPath(), "/tmp/root/");
    EXPECT_EQ(getUID(), "u-7");
    EXPECT_EQ(getSDKCurTime(), "1700000000");
    EXPECT_EQ(getServerKey(), "sk");

    const std::vector<std::string> names = {
        "openURLInSystemExplorer", "ActivatePayActivity", "ExchangeRedeemCode", "doLogin",
        "Logout", "exitgame", "onBackKeyDown", "CreateRole", "LoginRole", "UpdateLevel",
        "getAppPackageName", "getAppExternalRootPath", "getUID", "getCurTime", "getServerKey"};
    EXPECT_EQ(side.callNames(), names);
    const auto& pay = side.calls()[1];
    EXPECT_EQ(pay.args, (std::vector<JavaArg>{std::string("Gems"), 60, std::string("order-9"), 1001}));
    EXPECT_EQ(side.calls()[2].args, (std::vector<JavaArg>{3, std::string("GIFT")}));
    // exitgame() only raises this flag here, which is why the test is still running to read it.
    EXPECT_TRUE(side.exitRequested());
    // Only LoginRole writes a line of its own, before the call.
    EXPECT_EQ(logLines(), std::vector<std::string>{"JNI LoginRole"});
}

TEST_F(JavaCallsTest, MissingMethodsAreNeverCalled) {
    for (const char* m : {"doLogin", "getUID", "ActivatePayActivity", "ExchangeRedeemCode", "LoginRole"}) {
        side.removeMethod(m);
    }
    doLogin();
    EXPECT_EQ(getUID(), "");
    PurchasePay("Gems", 60, "o", 1);
    ExchangeRedeemCode(1, "x");
    HorvuLoginRole();
    EXPECT_TRUE(side.calls().empty());
    EXPECT_EQ(side.pump(), 0u);  // no login result either

    // doLogin and getUID log the failure with the bridge's file and line; the payment
    // and gift-code calls stay silent; LoginRole logs its own line and then the failure.
    const auto lines = logLines();
    // An ASSERT, because the checks below index up to lines[3].
    ASSERT_EQ(lines.size(), 4u);
    // The line number is left open so edits to JavaCalls.cpp do not break the match.
    const std::string pattern = "^JavaCalls\\.cpp [0-9]+: error to get methodInfo$";
    EXPECT_TRUE(testing::internal::RE::FullMatch(lines[0], pattern)) << lines[0];
    EXPECT_TRUE(testing::internal::RE::FullMatch(lines[1], pattern)) << lines[1];
    // The two texts can differ only in their number, so this proves each caller reports its own
    // place; one shared helper logging its own line would make them equal.
    EXPECT_NE(lines[0], lines[1]);
    EXPECT_EQ(lines[2], "JNI LoginRole");
    EXPECT_TRUE(testing::internal::RE::FullMatch(lines[3], pattern)) << lines[3];
    EXPECT_TRUE(engine::MessageBox::shown().empty());
}

TEST_F(JavaCallsTest, MissingPackageNameShowsTheJniErrorBox) {
    side.removeMethod("getAppPackageName");
    EXPECT_EQ(getAppPackageName(), "");
    ASSERT_EQ(engine::MessageBox::shown().size(), 1u);
    EXPECT_EQ(engine::MessageBox::shown()[0].text, "Can't fetch package name");
    EXPECT_EQ(engine::MessageBox::shown()[0].title, "jni error");
}

TEST_F(JavaCallsTest, WithoutAJavaSideEveryMethodIsMissing) {
    setJavaSide(nullptr);
    EXPECT_EQ(getServerKey(), "");
    onBackKeyDown();
    // One failure line for each of the two calls above, although `side` still has both methods.
    EXPECT_EQ(logLines().size(), 2u);
    EXPECT_TRUE(side.calls().empty());
}

TEST_F(JavaCallsTest, DesktopSideRejectsAWrongSignature) {
    // Starts non-empty so the check below can tell a cleared result from an untouched one.
    std::string out = "stale";
    EXPECT_FALSE(side.callStaticString("getUID", "()V", out));
    EXPECT_EQ(out, "");
    EXPECT_FALSE(side.callStaticVoid("doLogin", "(I)V", {1}));
    // The signature is the one getUID really has, but a method returning text must not be
    // reachable through the void call.
    EXPECT_FALSE(side.callStaticVoid("getUID", "()Ljava/lang/String;", {}));
    EXPECT_TRUE(side.calls().empty());
}

TEST_F(JavaCallsTest, DesktopSideRepliesThroughTheNativesOnTheNextPump) {
    side.set("serverList", "1_a_1#2_b_0");
    side.set("recentServers", "2");
    side.set("redeemResult", "7ok");
    doLogin();
    Logout();
    ExchangeRedeemCode(1, "CODE");
    const size_t before = scope.journal.lines.size();
    EXPECT_EQ(before, 0u);  // nothing happens inside the call
    // One queued reply for each of the three calls, delivered in call order; "7ok" reaches the
    // login module as 7, and the logout result as 1.
    EXPECT_EQ(side.pump(), 3u);
    const std::vector<std::string> expected = {
        "log Java_org_kelm_game_KelmActivity_AccountLoginSuccess",
        "login doParseServerStr [1_a_1#2_b_0] [2]",
        "log Java_org_kelm_game_KelmActivity_LogoutResult",
        "login sendLogoutResultMessage 1",
        "log Java_org_kelm_game_KelmActivity_ExchangeRedeemEvent",
        "login ExchangeRedeemCodeResult 7",
    };
    EXPECT_EQ(scope.journal.lines, expected);
    EXPECT_EQ(side.pump(), 0u);
}

}  // namespace
