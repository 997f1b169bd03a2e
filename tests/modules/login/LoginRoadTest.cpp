// The login road over loopback against the gateway simulator playing the
// login-road scenario.
#include <gtest/gtest.h>

#include "config/login.h"
#include "modules/frame/ProtoIds.h"
#include "modules/login/Town_Set.h"
#include "modules/chat/Chat_Set.h"
#include "modules/engage/Engage_Set.h"
#include "modules/tutorial/Novice_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/social/Social_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "support/LoginLink.h"
#include "support/ModuleFixture.h"
#include "support/ScriptSpaces.h"

using namespace modtest;

namespace {

// Follows one login of an account without a role, from the parsed server list to the loaded data,
// then cuts the link. The checks build on each other, so a wait that fails ends the test.
TEST(LoginRoad, FromTheServerListToTheLoadedData)
{
    LoginLink link;
    // The simulator needs its answers before the parse below sets the login going.
    playLoginScripts(link);
    // Every event also reaches the real login script space.
    ScriptSpaces spaces;
    ASSERT_NE(spaces.login, nullptr);
    link.sink.forward = &spaces.sink;
    // A ServerInfo row for server 1: the new role joins its camp (148).
    ServerInfoReader* servers = Tarvik::Module<ServerInfoReader>::create();
    const uint32_t table[] = {1, 1, 0};
    ASSERT_TRUE(servers->load(reinterpret_cast<const char*>(table), sizeof table, "ServerInfo.dat"));
    // The 3 set here has to come back as the payload of request 148, checked further down.
    Engage_Set::getInstance()->Engage_Set_setCampID(3);

    Login_Set* login = Login_Set::getInstance();
    // The activity-time answers count for the whole process: from the tenth on, each also raises 1040.
    const int loadEvents = login->getActivityTimeAnswers() >= 9 ? 2 : 1;
    // This one call starts the whole road. The later steps follow from the events and the
    // simulator's answers while pumpUntil runs.
    login->Login_Set_doParseServerStr(link.serverList(), "1");
    ASSERT_TRUE(link.pumpUntil([&] { return link.sink.count(1040) > 0; }))
        << "events seen: " << link.sink.events.size();
    // Request 148 is already out when 1040 arrives, so the row is no longer needed.
    servers->clearData();

    // Each step's event, into the login space.
    std::vector<uint16_t> road;
    // Keeps just the login events, 1037 to 1049, in the order they were raised. Events of the
    // other modules are mixed in and would break the comparison.
    for (const RaisedEvent& e : link.sink.events)
        if (e.type >= 1037 && e.type <= 1049) {
            road.push_back(e.type);
            EXPECT_EQ(e.space, 0) << e.type;
        }
    // 1042 belongs to the path that creates a role; the next test, with roles present, expects
    // none.
    std::vector<uint16_t> wantRoad = {1049, 1045, 1042, 1039};
    // With 9 answers counted before this test, this login brings the tenth and the road ends in
    // 1040 1040. With 3 counted before, it ends in a single 1040.
    wantRoad.insert(wantRoad.end(), size_t(loadEvents), 1040);
    EXPECT_EQ(road, wantRoad);
    std::string seen;
    for (uint16_t type : wantRoad)
        seen += std::to_string(type) + " ";
    // The script space reports its triggers as one text, each number followed by a blank, such as
    // "1049 1045 1042 1039 1040 ", so the expected text is built the same way.
    EXPECT_EQ(ScriptSpaces::seen(spaces.login), seen) << "the login space's triggers ran for each step";
    EXPECT_TRUE(login->isConnected());

    // The exact order of the client's requests. 313 and 148 occur here because the account has no
    // role; the next test expects neither.
    std::vector<uint16_t> want = {324, 396, 313, 316, 456, 148, 357, 374, 398, 326, 412, 425,
                                  436, 511, 172, 536, 193, 194};
    std::vector<uint16_t> got = link.receivedIds();
    // Messages with id 0xFFFA are taken out, so their number and place do not matter. The order of
    // the rest is kept.
    got.erase(std::remove(got.begin(), got.end(), uint16_t(0xFFFA)), got.end());
    EXPECT_EQ(got, want);
    // The camp request carries the engagement module's camp id.
    for (const gatewaysim::Received& r : link.sim.received())
        if (r.id == 148) {
            // If no 148 had arrived this loop would check nothing, but the list comparison above
            // already demands one.
            EXPECT_EQ(r.payload, Bytes(Wire().u32(3)));
        }

    // What the answers left behind.
    EXPECT_EQ(login->Login_Set_getLastAccountName(), "player-one");
    EXPECT_EQ(login->getRoleCreateTime(), 1700000000);
    EXPECT_EQ(login->Login_Set_getPlayerNickName(), "Hero");
    EXPECT_EQ(login->Login_Set_getAccountID(), 77);
    EXPECT_EQ(login->Login_Set_getPlayerID(), 1001);
    EXPECT_EQ(login->Login_Set_getLastLoginTime(), 1699999000);
    EXPECT_EQ(login->Login_Set_getCurTown(), 5);
    EXPECT_EQ(login->Login_Set_getCurTime(), 1700000100);
    EXPECT_FALSE(login->getRoleJustCreated());
    EXPECT_EQ(link.java.createRole, 1);
    // Follows the same count as the 1040 events: two reports when the process had already seen
    // nine activity answers, else one.
    EXPECT_EQ(link.java.loginRole, loadEvents) << "each 1040 reports the role login";
    // Filled here so that the check after the lost link can show that the reset emptied it.
    EXPECT_EQ(Novice_Set::getInstance()->getFinished(), (std::set<int>{1, 2}));

    // The getters the native bridge reads, once the state answers are in.
    ASSERT_TRUE(link.pumpUntil([&] { return Property_Set::getInstance()->Property_Set_getRoleFund(1000) == 500; }));
    Property_Set* property = Property_Set::getInstance();
    EXPECT_EQ(property->Property_Set_getRoleFund(7), 12);
    EXPECT_EQ(property->Property_Set_getRoleFundUpdateTime(7), 1700000000);
    EXPECT_EQ(property->Property_Set_getCraftLv(29), 3);
    EXPECT_EQ(property->Property_Set_getCoolDownLeftTime(4), 3600);
    EXPECT_EQ(Quest_Set::getInstance()->Quest_Set_getQuestAchievementValue(40, 1), 3);
    // Collects the values of event 1094 in space 11, which match the ids given to the fund getter.
    // A set lets an id be announced more than once, and other ids may occur too.
    std::set<int> fundEvents;
    for (const RaisedEvent& e : link.sink.events)
        if (e.type == 1094 && e.space == 11)
            fundEvents.insert(e.value);
    EXPECT_TRUE(fundEvents.count(7) && fundEvents.count(1000));
    EXPECT_EQ(login->getLimitActivityEndTime(), 1700086400);
    // The friend list is read only after 1017 has come in. The size is asserted first because the
    // next line reads element 0.
    ASSERT_TRUE(link.pumpUntil([&] { return link.sink.count(1017) > 0; }));
    ASSERT_EQ(Social_Set::getInstance()->getFriends().size(), 1u);
    EXPECT_EQ(Social_Set::getInstance()->getFriends()[0].nickname, "Friend");
    EXPECT_EQ(link.sink.last(1021)->space, 25);
    EXPECT_EQ(link.sink.last(1021)->value, 1);
    EXPECT_TRUE(Unit_Set::getInstance()->getCardsLoaded());
    // After the loaded data, the friend's world line reaches the chat space.
    ASSERT_TRUE(link.pumpUntil([&] { return link.sink.count(1028) > 0; }));
    EXPECT_EQ(link.sink.last(1028)->space, 25);
    EXPECT_EQ(link.sink.last(1028)->value, 0);
    EXPECT_EQ(Chat_Set::getInstance()->Chat_Set_getAllChatItemNum(0), 1);

    // The gateway ends the link: the loss is reported and the modules reset.
    link.sim.closeAll();
    ASSERT_TRUE(link.pumpUntil([&] { return link.sink.count(1046) > 0; }));
    EXPECT_EQ(login->Login_Set_getLastErrorString(), "error_tarvik_remote");
    EXPECT_FALSE(login->isConnected());
    // The set held 1 and 2 before the link was lost, so an empty one shows that the reset went
    // beyond the login module.
    EXPECT_TRUE(Novice_Set::getInstance()->getFinished().empty());
}

TEST(LoginRoad, AnExistingRoleIsSelectedWithoutCreation)
{
    LoginLink link;
    playLoginScripts(link);
    // This account already has a role.
    std::string error;
    // Parsed after the standard scripts, so these answers take the place of theirs for the four
    // requests. The answer to 396 now offers two roles, 500 First and 501 Second.
    ASSERT_TRUE(link.sim.scenario().parse(
        "on 324 -> 331 u16=0 u32=1 str=old u8=0 u32=5\n"
        "on 396 -> 310 u16=0 u8=2 u32=500 str=First u8=0 u32=0 u32=501 str=Second u8=1 u32=0\n"
        "on 316 -> 312 u16=0 u32=8 u32=500\n"
        "on 456 -> 362 str=First u8=0 u32=10 u32=9\n",
        error))
        << error;
    Login_Set::getInstance()->Login_Set_doParseServerStr(link.serverList(), "");
    // 357 is the last request expected on this road, so the list is complete enough to compare
    // once it has arrived.
    ASSERT_TRUE(link.pumpUntil([&] { auto ids = link.receivedIds(); return std::find(ids.begin(), ids.end(), uint16_t(357)) != ids.end(); }));
    std::vector<uint16_t> got = link.receivedIds();
    got.erase(std::remove(got.begin(), got.end(), uint16_t(0xFFFA)), got.end());
    EXPECT_EQ(got, (std::vector<uint16_t>{324, 396, 316, 456, 357}));
    // The third message is the 316 that picks a role. It carries 500, the first of the two roles
    // offered.
    EXPECT_EQ(link.sim.received()[2].payload, Bytes(Wire().u32(500)));
    EXPECT_EQ(link.sink.count(1042), 0);
    EXPECT_EQ(Login_Set::getInstance()->getRoleList().size(), 2u);
    EXPECT_EQ(Login_Set::getInstance()->getRoleList()[1].nickname, "Second");
}

// The gateway refuses the password: runs the road until the failure event.
void loginWithAWrongPassword(LoginLink& link)
{
    // The assertions return from this helper alone, so callers wrap it in ASSERT_NO_FATAL_FAILURE
    // to stop as well. It needs the void return type for the same assertions.
    playLoginScripts(link);
    std::string error;
    // The code 12 in the answer to the login request is what becomes error_proto_userpass.
    ASSERT_TRUE(link.sim.scenario().parse("on 324 -> 331 u16=12\n", error)) << error;
    Login_Set::getInstance()->Login_Set_doParseServerStr(link.serverList(), "");
    ASSERT_TRUE(link.pumpUntil([&] { return link.sink.count(1038) > 0; }));
}

// The scripts' QuickLogin, with no deployment setting at all: the first login
// configuration entry's texts, cut to their fields (57, 33 and 21 bytes with the NUL).
TEST(LoginRoad, AQuickLoginSendsTheFirstConfigurationEntry)
{
    LoginLink link;
    // A separate object holds the entries, so the shared instance's configuration stays as it was.
    // The shared instance still does the connecting.
    Login_Set configured;
    Config::ConfigInfo first, second;
    // Each text is longer than its field: 60, 40 and 25 characters go in, and 56, 32 and 20 come
    // out, each followed by its NUL.
    first.userId.setString(std::string(60, 'i').c_str());
    first.loginKey.setString(std::string(40, 'k').c_str());
    first.loginCode.setString(std::string(25, 'c').c_str());
    second.userId.setString("second");
    configured.Login_Set_addConfig(first);
    // The second entry is there to show that the first one is used.
    configured.Login_Set_addConfig(second);
    // Takes the place of the login scripts: the announced server list selects server 1, and the
    // established connection sends the quick login. The handler has to be set before the parse,
    // which raises 1049.
    link.sink.onEvent = [&configured](const RaisedEvent& e) {
        if (e.type == 1049)
            Login_Set::getInstance()->Login_Set_selectServer(1);
        else if (e.type == 1045)
            configured.Login_Set_quickLogin();
    };
    Login_Set::getInstance()->Login_Set_doParseServerStr(link.serverList(), "");
    auto sent = [&link] {
        for (const gatewaysim::Received& r : link.sim.received())
            if (r.id == Proto::CG_LOGIN_REQ)
                return true;
        return false;
    };
    ASSERT_TRUE(link.pumpUntil(sent));
    for (const gatewaysim::Received& r : link.sim.received())
        if (r.id == Proto::CG_LOGIN_REQ) {
            // The number between the id and the key is 0, as the quick login has no time to send.
            EXPECT_EQ(r.payload, Bytes(Wire().u8(1).str(std::string(56, 'i')).u32(0).str(std::string(32, 'k'))
                                           .str(std::string(20, 'c'))));
        }
}

TEST(LoginRoad, AWrongPasswordStopsWithItsKey)
{
    LoginLink link;
    ASSERT_NO_FATAL_FAILURE(loginWithAWrongPassword(link));
    Login_Set* login = Login_Set::getInstance();
    EXPECT_EQ(login->Login_Set_getLastErrorString(), "error_proto_userpass");
    EXPECT_TRUE(login->getStopConnectOnce());
    // The login request is still the last message received, so nothing was sent after the refusal.
    EXPECT_EQ(link.receivedIds().back(), Proto::CG_LOGIN_REQ);
}

TEST(LoginRoad, ATruncatedAnswerIsDroppedAndTheLinkStaysUp)
{
    LoginLink link;
    ASSERT_NO_FATAL_FAILURE(loginWithAWrongPassword(link));
    Login_Set* login = Login_Set::getInstance();
    // The refusal has set this flag. Clearing it lets the check at the end show that the truncated
    // answer does not set it again.
    login->setStopConnectOnce(false);
    // The instance is shared between tests and may hold an id from an earlier one, so the test
    // compares with the present value and not with 0.
    int accountBefore = login->Login_Set_getAccountID();

    // A select answer cut inside its ids, then a whole region notice.
    gatewaysim::GatewaySimSession* s = link.sim.firstSession();
    ASSERT_NE(s, nullptr);
    // Five bytes: two zero bytes, then three of the four that an id needs.
    s->sendMessage(gatewaysim::makeMessage(Proto::LC_SELECTPLAYER_ACK, {0, 0, 1, 2, 3}));
    // Messages on one link arrive in order, so once the town reads 9 the truncated answer before
    // it has been dealt with. Without this marker the checks below could run too early.
    s->sendMessage(gatewaysim::makeMessage(Proto::GC_LOGINREGION_NTF, Wire().u8(1).u32(9).u32(0)));
    ASSERT_TRUE(link.pumpUntil([&] { return login->Login_Set_getCurTown() == 9; }));
    EXPECT_EQ(login->Login_Set_getAccountID(), accountBefore);
    EXPECT_FALSE(login->getStopConnectOnce());
    EXPECT_EQ(link.net.getState(), NetMessage::SCS_CONNECTED);
    EXPECT_EQ(link.sink.count(1046), 0);
}

} // namespace
