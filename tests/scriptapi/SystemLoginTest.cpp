/*
 * Checks the script functions for screen metrics, platform calls, the forced log, notices and the
 * login road. Scripts run in a UI or a login space, and their effects are read from recorders:
 * RecordingHost notes platform calls, RecordingNet notes outgoing messages, and the store and
 * defaults are kept in memory. SetUp installs these by pointer and TearDown detaches them before
 * the fixture is destroyed. The login module is a singleton, so roles or a chosen server may
 * remain from an earlier test.
 */
#include "support/ApiTest.h"

#include <fstream>

#include "framework/net/NetMessage.h"
#include "framework/time/Clock.h"
#include "framework/transform/GateWayMaskKey.h"
#include "modules/frame/ProtectedStore.h"
#include "modules/frame/UserDefaults.h"
#include "modules/login/Login_Set.h"
#include "modules/engage/Engage_Set.h"
#include "modules/support/ModuleFixture.h"
#include "scriptapi/system/ForceLog.h"

namespace {

class RecordingHost : public QuiraApiHost {
public:
    // Kept in call order, so a test can compare the whole sequence and also notice calls that
    // should not have happened.
    std::vector<std::string> calls;
    std::string notice;
    std::string folder;
    bool world = false;
    uint32_t frames = 0;
    float width = 960, height = 640;

    bool worldExists() override { return world; }
    uint32_t worldFrameCount() override { return frames; }
    float frameWidth() override { return width; }
    float frameHeight() override { return height; }
    // The smaller ratio to 960 x 640 wins: 1920 x 1080 gives min(2, 1.6875) = 1.6875.
    float exceptScale() override { return std::min(width / 960.0f, height / 640.0f); }
    std::string noticeText() override { return notice; }
    bool startGetNotice() override
    {
        calls.push_back("notice");
        return true;
    }
    std::string processOperatePath() override { return folder; }
    void doLogin() override { calls.push_back("doLogin"); }
    void logout() override { calls.push_back("Logout"); }
    void updateLevel() override { calls.push_back("UpdateLevel"); }
    void exitgame() override { calls.push_back("exitgame"); }
    void openURLInExplore(const std::string& url) override { calls.push_back("open " + url); }
    void exchangeRedeemCode(int id, const std::string& code) override
    {
        calls.push_back("redeem " + std::to_string(id) + " " + code);
    }
};

// A base class listed before NetMessage, so these arrays are initialised before its constructor
// receives them. As members of RecordingNet they would be initialised only after that constructor
// had run.
struct ZeroKeys {
    uint8_t c2g[CodeTrans::GateWayMaskKey::C2G_LENGTH] = {};
    uint8_t g2c[CodeTrans::GateWayMaskKey::G2C_LENGTH] = {};
};

// Records what the login module sends instead of sending it.
class RecordingNet : public ZeroKeys, public NetMessage {
public:
    RecordingNet() : NetMessage(c2g, g2c) {}
    std::vector<std::pair<uint16_t, std::string>> sent;
    bool sendMessage(const Tarvik::Message& m) override
    {
        // The payload is copied now, since the message belongs to the caller. It is taken by size
        // because it may contain zero bytes.
        sent.emplace_back(m.getID(), std::string(reinterpret_cast<const char*>(m.getPayload()), m.getPayloadSize()));
        return true;
    }
};

class SystemLoginTest : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        setQuiraApiHost(&host);
        setProtectedStore(&store);
        setModuleUserDefaults(&defaults);
        Tarvik::Module<NetMessage>::m_instance = &net;
        // Runs after the host, store, defaults and net are in place, so the module starts with the
        // recorders of this test.
        Login_Set::getInstance()->init();
        ui = space(0, "loginUI");
        login = space(1, "login");
    }
    void TearDown() override
    {
        Tarvik::Module<NetMessage>::m_instance = nullptr;
        setProtectedStore(nullptr);
        setModuleUserDefaults(nullptr);
        // The log test installs its own time source; resetting it here gives later tests the
        // normal clock again.
        Tarvik::Clock::setTimeSource(nullptr);
        ApiTest::TearDown();
    }
    RecordingHost host;
    modtest::MemoryStore store;
    modtest::MemoryDefaults defaults;
    RecordingNet net;
    QuiraSpace* ui = nullptr;
    QuiraSpace* login = nullptr;
};

TEST_F(SystemLoginTest, ScreenAndFrameMetrics)
{
    // Results are in thousandths: 0 asks for the width, and both 1 and -1 give the height.
    EXPECT_EQ(number(ui, "GetScreenHeightWide(0)"), 960000);
    EXPECT_EQ(number(ui, "GetScreenHeightWide(1)"), 640000);
    EXPECT_EQ(number(ui, "GetScreenHeightWide(-1)"), 640000);
    host.width = 1920;
    host.height = 1080;
    // The size is divided by the scale of 1.6875: 1080 becomes 640, so 640000, and 1920 becomes
    // about 1137.78.
    EXPECT_EQ(number(ui, "GetFrameRelativeHeight()"), 640000);
    EXPECT_EQ(number(ui, "GetFrameRelativeWidth()"), static_cast<int>(1920 * 1000.0f / 1.6875f));
    // The ratio is given in ten-thousandths, so 5000 means 0.5.
    run(ui, "SetWorldScaleRatio(5000)");
    EXPECT_FLOAT_EQ(host.globalScaleRatio(), 0.5f);
    run(ui, "SetWorldScaleRatio(10000)");
    EXPECT_FLOAT_EQ(host.globalScaleRatio(), 1.0f);
}

TEST_F(SystemLoginTest, PlatformCallsReachTheJavaSideAndOnlyWebUrlsOpen)
{
    // The chosen server supplies the id in "redeem 12 GIFT"; the script passes just the code.
    Login_Set::getInstance()->Login_Set_selectServer(12);
    ASSERT_EQ(run(login, "HorvuLogin() HorvuLogout() HorvuUpdateLevel() HorvuExitGame() "
                         "OpenUrlInSystemExplorer('https://example.org/a') OpenUrlInSystemExplorer('HTTP://x.y') "
                         "OpenUrlInSystemExplorer('file:///etc/passwd') OpenUrlInSystemExplorer('javascript:x') "
                         "OpenUrlInSystemExplorer('http://') ExchangeRedeemCode('GIFT') ApplyLiginNotic()"),
              "");
    std::vector<std::string> expected = {"doLogin", "Logout", "UpdateLevel", "exitgame", "open https://example.org/a",
                                         "open HTTP://x.y", "redeem 12 GIFT", "notice"};
    EXPECT_EQ(host.calls, expected);
    // Two calls share the prefix but must differ in the rest.
    std::string first = eval(ui, "GetOnlyStr()");
    EXPECT_EQ(first.rfind("progress_onlystr_", 0), 0u) << first;
    EXPECT_NE(eval(ui, "GetOnlyStr()"), first);
    EXPECT_EQ(number(ui, "#GetNotice()"), 0);
    EXPECT_EQ(run(ui, "CommonLog('x') AgainLogin()"), "");
}

TEST_F(SystemLoginTest, ForcedLogLines)
{
    // 2026-03-04 05:06:07.089 local time.
    struct tm t = {};
    // tm counts years from 1900 and months from 0, so 126 and 2 mean March 2026. The -1 in
    // tm_isdst leaves it to mktime whether summer time applies, so the line shows the same local
    // time in any zone.
    t.tm_year = 126;
    t.tm_mon = 2;
    t.tm_mday = 4;
    t.tm_hour = 5;
    t.tm_min = 6;
    t.tm_sec = 7;
    t.tm_isdst = -1;
    int64_t ms = static_cast<int64_t>(mktime(&t)) * 1000 + 89;
    Tarvik::Clock::setTimeSource([ms] { return ms; });

    // Without a world the line has no frame count. With one, "42," follows the time, and a tag is
    // put in angle brackets before the text.
    EXPECT_EQ(forceLogLine("hello", nullptr), "[03-04|05:06:07.089]hello\r\n");
    host.world = true;
    host.frames = 42;
    EXPECT_EQ(forceLogLine("m", "net"), "[03-04|05:06:07.089]42,<net>m\r\n");

    // With an empty folder the line is lost, not kept for later: the file read below starts with
    // "one".
    forceLog("dropped", nullptr); // no working folder yet
    host.folder = m_dir + "/";
    forceLog("one", nullptr);
    forceLogExF("two %d", 2);
    // Binary mode keeps the \r\n endings as written, so the comparison is exact on platforms that
    // translate line ends.
    std::ifstream in(m_dir + "/Kelm.log", std::ios::binary);
    std::string all((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(all, "[03-04|05:06:07.089]42,one\r\n[03-04|05:06:07.089]42,two 2\r\n");
}

TEST_F(SystemLoginTest, NoticeIsSplitAtBarsDroppingEmptyPieces)
{
    // The doubled bar and the one at the end would give empty pieces; neither becomes an entry.
    host.notice = "A|B||C|";
    EXPECT_EQ(eval(ui, "table.concat(GetNoticeData(), ',')"), "A,B,C");
    EXPECT_EQ(eval(login, "table.concat(GetNoticeData(), ',')"), "A,B,C");
    host.notice = "|only";
    EXPECT_EQ(eval(ui, "table.concat(GetNoticeData(), ',')"), "only");
    host.notice = "";
    EXPECT_EQ(number(ui, "#GetNoticeData()"), 0);
}

TEST_F(SystemLoginTest, LoginRoadReachesTheLoginModule)
{
    Login_Set* module = Login_Set::getInstance();
    // The second choice replaces the first, so 7 is current.
    ASSERT_EQ(run(login, "SelectServer(5) SelectServer(7)"), "");
    EXPECT_TRUE(module->getConnectRequested());
    EXPECT_EQ(module->getCurrentServerId(), 7);

    EXPECT_EQ(eval(ui, "GetAccount()"), "");
    EXPECT_EQ(eval(ui, "GetPassword()"), "");
    ASSERT_EQ(run(ui, "CreateAccount('kim', 'pa55')"), "");
    EXPECT_EQ(eval(ui, "GetAccount()"), "kim");
    EXPECT_EQ(eval(ui, "GetPassword()"), "pa55");
    // GetPassword gives the password back, but no value in the user defaults may contain it as
    // readable text.
    for (const auto& kv : defaults.values)
        EXPECT_EQ(kv.second.find("pa55"), std::string::npos) << kv.first;

    net.sent.clear();
    ASSERT_EQ(run(login, "AccountLogin('', '') AccountLogin('a', 'b')"), "");
    ASSERT_EQ(net.sent.size(), 2u);
    // The two requests are equal although the arguments differ, so what the script passes to
    // AccountLogin does not change what is sent.
    EXPECT_EQ(net.sent[0], net.sent[1]);

    net.sent.clear();
    ASSERT_EQ(run(login, "SetCampID(3) JoinCamp(4) SelectRoleEnterGame() Logout()"), "");
    EXPECT_EQ(Engage_Set::getInstance()->Engage_Set_getCampID(), 3);
    // The select request goes only for a role the module holds (earlier tests may have left one).
    bool hasRole = !module->getRoleList().empty();
    // JoinCamp and Logout each send a message, and SelectRoleEnterGame adds one if a role exists.
    // SetCampID stores its value without sending.
    ASSERT_EQ(net.sent.size(), hasRole ? 3u : 2u);
    EXPECT_EQ(net.sent[0].first, 148);
    // The camp id travels as four bytes, low byte first. The explicit length keeps the zeros in
    // the expected string.
    EXPECT_EQ(net.sent[0].second, std::string("\4\0\0\0", 4));
    if (hasRole) {
        EXPECT_EQ(net.sent[1].first, 316);
    }
    // Taken from the end, because its index depends on whether the role request was sent.
    EXPECT_EQ(net.sent.back().first, 328);

    net.sent.clear();
    ASSERT_EQ(run(login, "CreatePlayer('" + std::string(60, 'n') + "')"), "");
    ASSERT_EQ(net.sent.size(), 1u);
    EXPECT_EQ(net.sent[0].first, 313);

    ASSERT_EQ(run(ui, "SendMessageToLogin(5, {IntDataToEncrypt(1), StringToEncrypt('b'), IntDataToEncrypt(3)})"), "");
    // Lua tables count from 1, so [2] is the 'b' in the middle of the three arguments sent above.
    EXPECT_EQ(eval(ui, "EncryptToString(GetLoginCustomEventParams()[2])"), "b");
    EXPECT_EQ(number(ui, "#GetLoginCustomEventParams()"), 3);
    EXPECT_EQ(number(ui, "#GetServerList()"), static_cast<double>(module->getServers().size()));
    EXPECT_EQ(number(ui, "GetSelectedServerState(99)"), 0);
    EXPECT_EQ(eval(ui, "GetSelectedServerName(99)"), "");
    EXPECT_EQ(run(ui, "SelectServer('x')"), "[SelectServer] arg1 is not a number.(line 1 of Scripts/ui/MainUI.lua)");
}

} // namespace
