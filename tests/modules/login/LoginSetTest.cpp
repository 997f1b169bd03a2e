/*
 * Calls Login_Set directly and checks what it parses, raises and sends, with no gateway behind it.
 * ModuleSeams records the raised events and supplies the local clock, while RecordingFixture also
 * keeps the outgoing messages and the stored values. One of the two is set up before the module is
 * called, so that its effects land there. Most tests share the one instance and its state; those
 * that depend on an empty configuration or a counter at zero build their own.
 */
#include <gtest/gtest.h>

#include "config/login.h"
#include "modules/frame/ProtoIds.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

// One server text and its expected outcome. ok and servers are separate because a text can fail
// and still leave the entries read before the bad one.
struct ServerCase {
    bool ipv6;
    std::string text;
    bool ok;
    size_t servers;
    // Hosts and ports run in parallel, so a host without a port has a 0 here. With no servers
    // expected, the fields from here on are not looked at.
    std::vector<std::string> hosts; // of the last server
    std::vector<uint16_t> ports;
    uint8_t state;
};

TEST(ServerList, ParsesEntriesAsTheNetworkFlagSays)
{
    const ServerCase cases[] = {
        {false, "1_30068003307777", true, 1, {"192.168.1.1"}, {7000}, 1},
        {false, "1_3232235777", true, 1, {"192.168.1.1"}, {0}, 1},
        {false, "1", false, 0, {}, {}, 0},
        {false, "1_30068003307777#5", false, 1, {"192.168.1.1"}, {7000}, 1},
        {false, "3_30068003307777_3232235778", true, 1, {"192.168.1.1", "192.168.1.2"}, {7000, 0}, 3},
        {false, "1_12x", false, 0, {}, {}, 0},
        {false, "1_99999999999999999999999", false, 0, {}, {}, 0},
        {false, "x_3232235777", false, 0, {}, {}, 0},
        {false, "", false, 0, {}, {}, 0},
        {true, "2_hostA_7000_hostB_7001", true, 1, {"hostA", "hostB"}, {7000, 7001}, 2},
        {true, "2_hostA", false, 0, {}, {}, 0},
        {true, "2", true, 1, {}, {}, 2},
        {true, "2_hostA_7000_hostB", false, 0, {}, {}, 0},
        {true, "2_hostA_70000", false, 0, {}, {}, 0},
        {true, "2__7000_ fe80::1 _7001", true, 1, {"", " fe80::1 "}, {7000, 7001}, 2},
    };
    ModuleSeams seams;
    Login_Set* login = Login_Set::getInstance();
    for (const ServerCase& c : cases) {
        // The parser chooses the address form by this flag, so it is set before each text.
        login->Login_Set_setNetworkEnviroment(c.ipv6);
        EXPECT_EQ(login->Login_Set_parseServerList(c.text), c.ok) << c.text;
        // Asserted and not just expected, because back() below must not be called on a shorter
        // list than planned.
        ASSERT_EQ(login->getServers().size(), c.servers) << c.text;
        if (c.servers == 0)
            continue;
        const ServerData& last = login->getServers().back();
        EXPECT_EQ(last.hosts, c.hosts) << c.text;
        EXPECT_EQ(last.ports, c.ports) << c.text;
        EXPECT_EQ(last.state, c.state) << c.text;
        // Ids are positions counted from 1, so the last server's id equals the number of servers.
        EXPECT_EQ(last.id, c.servers) << c.text;
    }
}

TEST(ServerList, RecentListAfterTheServersThenOneAnnouncement)
{
    ModuleSeams seams;
    Login_Set* login = Login_Set::getInstance();
    // The trailing 5 has no address and fails, yet servers 1 and 2 stay and the recent list is
    // still read.
    login->Login_Set_doParseServerStr("1_30068003307777#2_3232235777#5", "2#1");
    // One event for the whole call, not one for each list or server.
    EXPECT_EQ(seams.sink.types(), (std::vector<uint16_t>{1049}));
    EXPECT_EQ(seams.sink.events[0].space, 0);
    std::vector<int> ids, recent;
    login->Login_Set_getServerList(ids);
    login->Login_Set_getRecentLoginServerList(recent);
    EXPECT_EQ(ids, (std::vector<int>{1, 2}));
    // The recent list keeps the order of its text, 2 before 1, and is not sorted.
    EXPECT_EQ(recent, (std::vector<int>{2, 1}));
    EXPECT_EQ(login->Login_Set_getServerState(2), 2);
    // An unknown server reads as state 0 and not as an error.
    EXPECT_EQ(login->Login_Set_getServerState(9), 0);

    std::string host;
    uint16_t port = 0;
    EXPECT_TRUE(login->findServerAddress(1, 0, host, port));
    EXPECT_EQ(host, "192.168.1.1");
    EXPECT_EQ(port, 7000);
    // Server 1 has a single address, so index 1 is past its end. Server 3 on the next line does
    // not exist, as the entry 5 was refused.
    EXPECT_FALSE(login->findServerAddress(1, 1, host, port));
    EXPECT_FALSE(login->findServerAddress(3, 0, host, port));

    login->Login_Set_doParseServerStr("", "");
    // Empty texts are announced too, so a listener hears of a list that came up empty.
    EXPECT_EQ(seams.sink.count(1049), 2);
    // Emptied first, so that the check sees just what the next call puts in.
    recent.clear();
    login->Login_Set_getRecentLoginServerList(recent);
    EXPECT_TRUE(recent.empty());
}

TEST(ServerList, RandomTextOnlyEverParsesOrFails)
{
    ModuleSeams seams;
    Login_Set* login = Login_Set::getInstance();
    // The fixed seed gives the same texts in each run, so a failure can be repeated.
    std::mt19937 rng(1234);
    // Digits and separators make nearly valid texts likely, and 0xFF adds a byte that is negative
    // where char is signed.
    const char alphabet[] = "0123456789_#x-\xFF";
    for (int i = 0; i < 3000; ++i) {
        // Lengths run from 0 to 39, so empty texts are covered as well. Below, the array size less
        // 1 keeps the closing NUL out of the choice.
        std::string text(rng() % 40, ' ');
        for (char& c : text)
            c = alphabet[rng() % (sizeof alphabet - 1)];
        // Alternates between the two address forms, so each gets 1500 texts.
        login->Login_Set_setNetworkEnviroment(i % 2);
        login->Login_Set_doParseServerStr(text, text);
        for (const ServerData& s : login->getServers())
            EXPECT_EQ(s.hosts.size(), s.ports.size());
    }
    // One announcement for each call, whether or not its text could be parsed.
    EXPECT_EQ(seams.sink.count(1049), 3000);
}

TEST(LoginConfig, SlotsComeFromTheirConfigColumns)
{
    ModuleSeams seams;
    // Each text carries the number of its column, so a value in the wrong slot tells where it came
    // from.
    Config::ConfigInfo row;
    row.userId.setString("s1");
    row.loginKey.setString("s2");
    row.loginCode.setString("s3");
    row.release.setString("s4");
    row.text5.setString("s5");
    row.address.setString("s6");
    row.port.setString("s7");
    row.versionUrl.setString("s8");
    row.packageUrl.setString("s9");
    row.text10.setString("s10");
    row.text11.setString("s11");
    row.text12.setString("s12");
    row.homePageUrl.setString("s13");
    row.text14.setString("s14");
    row.noticeUrl.setString("s15");
    Login_Set login;
    // With no entry added the version is empty; there is no entry to read it from yet.
    EXPECT_EQ(login.Login_Set_getConfigVersion(), "");
    login.Login_Set_addConfig(row);
    // The slots do not follow the column order: slot 3 takes column 10, and columns 8 and 9 come
    // before 6 and 7. Fifteen columns fill sixteen slots, so slot 8 stays empty.
    const char* want[16] = {"s1", "s2", "s3", "s10", "s8", "s9", "s6", "s7", "", "s4", "s5",
                            "s11", "s12", "s13", "s14", "s15"};
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(login.getLoginConfig()[0].slots[i], want[i]) << i;
    // The version is the text of column 4, which sits in slot 9.
    EXPECT_EQ(login.Login_Set_getConfigVersion(), "s4");
    std::string hosts, ports;
    EXPECT_TRUE(login.selectedLoginAddress(hosts, ports));
    EXPECT_EQ(hosts + "|" + ports, "s6|s7");
}

TEST(LoginSet, JavaCallbacksRaiseTheirEvents)
{
    ModuleSeams seams;
    Login_Set* login = Login_Set::getInstance();
    // The seven calls are in the same order as the rows of want below, since the events are
    // compared by position. A result given as a bool arrives as 1 or 0, and the redeem code result
    // as its own number.
    login->Login_Set_sendLoginResultMessage(true);
    login->Login_Set_sendLogoutResultMessage(false);
    login->Login_Set_ApplyPHPLoginInfo();
    login->Login_Set_SDKonCreateSuccess();
    login->Login_Set_ExchangeRedeemCodeResult(atoi("17"));
    login->Login_Set_platformLogout();
    login->Login_Set_scrambleContendLocked();
    struct Want {
        int space;
        uint16_t type;
        int32_t value;
    } want[] = {{1, 1119, 1}, {1, 1118, 0}, {1, 1121, 0}, {1, 1122, 0}, {23, 1117, 17}, {0, 1048, 0}, {0, 1044, 0}};
    // Asserted before the loop, which reads events 0 to 6.
    ASSERT_EQ(seams.sink.events.size(), 7u);
    for (size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(seams.sink.events[i].space, want[i].space) << i;
        EXPECT_EQ(seams.sink.events[i].type, want[i].type) << i;
        EXPECT_EQ(seams.sink.events[i].value, want[i].value) << i;
    }
}

TEST(LoginSet, UpdateCountersFireOnTheFourthUpdate)
{
    ModuleSeams seams;
    Login_Set* login = Login_Set::getInstance();
    int dialogs = 0;
    // The hook stands in for the exit dialog and counts how often it is asked for.
    Login_Set::setExitDialogHook([&] { ++dialogs; });
    // Sets up three waiting actions at once: the exit dialog, the logout reported by 1123 and the
    // login notice reported by 1124. The first two wait for the fourth update, the notice goes on
    // the first.
    login->Login_Set_OpenGameExitUI();
    login->setLogoutToLoginPending();
    login->setIsLoginNotice(true);
    login->setIsApplyLoginNotice(true);
    for (int i = 1; i <= 3; ++i) {
        login->update(0.03f);
        EXPECT_EQ(dialogs, 0) << i;
        EXPECT_EQ(seams.sink.count(1123), 0) << i;
    }
    // Still one after three updates: sending the result also clears the request, so the later
    // updates do not repeat it.
    EXPECT_EQ(seams.sink.count(1124), 1) << "the notice result goes on the first update";
    EXPECT_EQ(seams.sink.last(1124)->value, 1);
    EXPECT_FALSE(login->getIsApplyLoginNotice());
    login->update(0.03f);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(seams.sink.count(1123), 1);
    EXPECT_EQ(seams.sink.last(1123)->space, 1);
    // Eight more updates are two further rounds of four, enough to show that neither counter
    // starts again by itself.
    for (int i = 0; i < 8; ++i)
        login->update(0.03f);
    EXPECT_EQ(dialogs, 1);
    EXPECT_EQ(seams.sink.count(1123), 1);
    // The hook refers to the local dialogs counter, so it must be removed before this test
    // returns.
    Login_Set::setExitDialogHook(nullptr);
}

TEST(LoginSet, ServerTimeFollowsTheLocalClockFromItsBase)
{
    ModuleSeams seams;
    Login_Set* login = Login_Set::getInstance();
    login->init();
    EXPECT_EQ(login->Login_Set_getCurTime(), 1700000000) << "right after init: the local seconds";
    // One microsecond short of three seconds: the time moves on by 2, cut and not rounded.
    seams.localMicros += 2999999;
    EXPECT_EQ(login->Login_Set_getCurTime(), 1700000002) << "whole seconds only";
    Proto::P_GC_PlayerBaseInfo_Ntf info;
    // The server time becomes the new base at the moment the message is handled. 61 seconds later
    // the result is 5000 + 61, with nothing left of the local date.
    info.serverTime = 5000;
    login->Login_Set_GC_PlayerBaseInfo_Ntf(info);
    seams.localMicros += 61000000;
    EXPECT_EQ(login->Login_Set_getCurTime(), 5061);
    // Server seconds are 32 bits: past the int range they wrap, never overflow.
    info.serverTime = 0x7FFFFFFF;
    login->Login_Set_GC_PlayerBaseInfo_Ntf(info);
    seams.localMicros += 2000000;
    // 0x7FFFFFFF + 2 is 0x80000001 in 32 bits, which reads as -2147483647 when signed.
    EXPECT_EQ(login->Login_Set_getCurTime(), -2147483647);
}

// The module reset is the program's own (every game module's init); the
// redeem code, which init empties, shows each reset.
TEST(LoginSet, OfflineKeepsTheKeyResetsTheModulesAndRaises1046)
{
    ModuleSeams seams;
    Login_Set* login = Login_Set::getInstance();
    login->Login_Set_serverConnected();
    EXPECT_TRUE(login->isConnected());
    login->setRedeemCode("R1");
    // The number picks the error key: -16 gives error_tarvik_host, and -500001 below gives
    // error_custom_system_release. The key is readable after the reset, which must therefore not
    // wipe it.
    login->Login_Set_serviceOffline(-16);
    EXPECT_EQ(login->getRedeemCode(), "");
    EXPECT_EQ(login->Login_Set_getLastErrorString(), "error_tarvik_host");
    EXPECT_FALSE(login->isConnected());
    // Set again before each step, because the previous reset has emptied it and a second one would
    // otherwise not show.
    login->setRedeemCode("R2");
    login->Login_Set_serviceOffline(-500001);
    EXPECT_EQ(login->getRedeemCode(), "");
    EXPECT_EQ(login->Login_Set_getLastErrorString(), "error_custom_system_release");
    // ReturnLogin resets the modules too, and its re-login request survives that reset.
    login->setRedeemCode("R3");
    login->Login_Set_returnReLogin();
    EXPECT_EQ(login->getRedeemCode(), "");
    EXPECT_TRUE(login->getReLoginRequested());
    EXPECT_TRUE(login->getPrepareConnectRequest());
    // Clearing the connect request also takes back the re-login request that came with it.
    login->clearPrepareConnectRequest();
    EXPECT_FALSE(login->getReLoginRequested());
    // In order: 1045 from the connection, 1046 for each of the two losses and 1041 from the return
    // to login.
    EXPECT_EQ(seams.sink.types(), (std::vector<uint16_t>{1045, 1046, 1046, 1041}));
}

TEST(LoginSet, LogoutToLoginStopsTheConnectionAndSetsUseLogin)
{
    RecordingFixture f;
    Login_Set* login = Login_Set::getInstance();
    // Called first so that the flag is known to be false, and the true after the second call is a
    // real change.
    login->Login_Set_sendLogoutToLoginUIMessageNotUseLogin();
    EXPECT_FALSE(login->getUseLogin());
    login->Login_Set_sendLogoutToLoginUIMessage();
    EXPECT_TRUE(login->getUseLogin());
    EXPECT_FALSE(f.net.isRunning());
}

TEST(LoginSet, CreateAccountSendsTheDigestAndKeepsThePasswordProtected)
{
    RecordingFixture f;
    Login_Set* login = Login_Set::getInstance();
    login->Login_Set_createAccount("a", "abc");
    ASSERT_EQ(f.net.sent.size(), 1u);
    EXPECT_EQ(f.net.sent[0].id, Proto::CG_REGISTERACCOUNT_REQ);
    // The password travels as its MD5 digest in hex; this is the digest of "abc". The account name
    // comes before it with a single zero byte in between the two texts' fields.
    Bytes want = Wire().str("a").u8(0).str("900150983cd24fb0d6963f7d28e17f72");
    EXPECT_EQ(f.net.sent[0].payload, want);
    // The plain password goes to the protected store, while the account name goes to the ordinary
    // defaults. The loop below checks that no default value contains the password.
    EXPECT_EQ(f.store.values.at("password"), "abc");
    EXPECT_EQ(f.defaults.values.at("account"), "a");
    for (const auto& kv : f.defaults.values)
        EXPECT_EQ(kv.second.find("abc"), std::string::npos) << kv.first;
    EXPECT_EQ(login->Login_Set_getPassword(), "abc");

    // Long names are cut, never refused.
    login->Login_Set_createAccount(std::string(300, 'n'), "p");
    ASSERT_EQ(f.net.sent.size(), 2u);
    // Byte 128 is the zero that ends the name, so at most 128 of the 300 characters are sent.
    EXPECT_EQ(f.net.sent[1].payload[128], 0);
}

TEST(LoginSet, LoginRequestsCarryTheJavaSideIdentity)
{
    RecordingFixture f;
    Login_Set* login = Login_Set::getInstance();
    // The arguments do not show up in the message. Its id, time and key come from the Java side
    // that the fixture plays.
    login->Login_Set_accountLogin("ignored", "ignored");
    ASSERT_EQ(f.net.sent.size(), 1u);
    EXPECT_EQ(f.net.sent[0].id, Proto::CG_LOGIN_REQ);
    EXPECT_EQ(f.net.sent[0].payload, Bytes(Wire().u8(1).str("uid-42").u32(1700000000).str("server-key").str("")));

    f.java.sdkTime = "99999999999"; // does not fit 32 bits
    f.java.uid = std::string(80, 'u');
    login->Login_Set_accountLogin();
    // A time that does not fit is sent as 0 and the request still goes out. The id of 80
    // characters is cut to 56.
    EXPECT_EQ(f.net.sent[1].payload,
              Bytes(Wire().u8(1).str(std::string(56, 'u')).u32(0).str("server-key").str("")));

    Login_Set fresh;
    // Drops the two earlier requests, so an empty list means that this quick login sent nothing.
    f.net.sent.clear();
    fresh.Login_Set_quickLogin();
    EXPECT_TRUE(f.net.sent.empty()) << "no configuration entry, nothing sent";

    Config::ConfigInfo row;
    row.userId.setString(std::string(60, 'i').c_str());
    row.loginKey.setString(std::string(40, 'k').c_str());
    row.loginCode.setString(std::string(25, 'c').c_str());
    fresh.Login_Set_addConfig(row);
    fresh.Login_Set_quickLogin();
    ASSERT_EQ(f.net.sent.size(), 1u);
    // A quick login takes its texts from the configuration entry and not from the Java side, and
    // cuts them to 56, 32 and 20 characters.
    EXPECT_EQ(f.net.sent[0].payload, Bytes(Wire().u8(1).str(std::string(56, 'i')).u32(0).str(std::string(32, 'k'))
                                               .str(std::string(20, 'c'))));
}

TEST(LoginSet, OnlyTheTenthAndLaterActivityAnswersAnnounceTheLoadedData)
{
    ModuleSeams seams;
    Login_Set fresh; // the counter starts with the module and survives init
    Proto::P_GC_QueryActivityTime_Ack ack;
    ack.start = 10;
    ack.end = 20;
    for (int i = 1; i <= 12; ++i) {
        fresh.Login_Set_GC_QueryActivityTime_Ack(ack);
        // Had init reset the counter, the tenth call would count as the fifth and raise nothing.
        if (i == 5)
            fresh.init();
        // Calls 1 to 9 raise nothing. Call 10 brings the total to 10 - 9 = 1 and call 12 to 3,
        // which is also the number of role logins reported below.
        EXPECT_EQ(seams.sink.count(1040), i < 10 ? 0 : i - 9) << i;
    }
    EXPECT_EQ(seams.java.loginRole, 3);
    EXPECT_EQ(fresh.getLimitActivityStartTime(), 10);
    EXPECT_EQ(fresh.getLimitActivityEndTime(), 20);
}

} // namespace
