// The entering steps and the state answers, one message at a time through the
// handler table.
#include <gtest/gtest.h>

#include "config/cards/formations.h"
#include "config/codec/WriteArchive.h"
#include "config/login.h"
#include "modules/frame/ProtoIds.h"
#include "modules/login/Town_Set.h"
#include "modules/customs/ClientCustoms_Set.h"
#include "modules/tutorial/Novice_Set.h"
#include "modules/produce/Produce_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

// Walks one login through its answers. A step is one injected message with the requests and events
// it must cause, and the steps share the modules' state, so their order is part of the test: the
// name New from 325 comes back in 362.
TEST(EnteringSteps, AnswersDriveTheNextRequests)
{
    RecordingFixture f;
    struct Step {
        uint16_t id;
        Bytes payload;
        std::vector<uint16_t> sent;
        std::vector<uint16_t> events;
    } steps[] = {
        {331, Wire().u16(0).u32(1).str("acct").u8(0).u32(44), {396}, {}},
        {310, Wire().u16(0).u8(0), {}, {1042}},
        {325, Wire().u16(0).u32(9).str("New").u8(0).u32(0), {316}, {}},
        {312, Wire().u16(0).u32(3).u32(9), {456}, {}},
        {362, Wire().str("New").u8(0).u32(100).u32(90), {357}, {}},
        {372, Wire().u16(0).u16(0).u16(0), {}, {}},
        {368, {}, {374}, {}},
        {371, Wire().u16(5), {398, 326, 412, 425, 444, 444, 436, 511, 172, 536, 193, 194}, {1039}},
        {505, {}, {}, {1040}},
    };
    // One 444 per formation type, in key order whatever the file order.
    FormationTypeInfoReader* types = Tarvik::Module<FormationTypeInfoReader>::create();
    // Written with 4 before 1, so requests sent in file order would give {4, 1} and fail the check
    // below.
    std::string typeTable = Config::Codec::writeTable(std::vector<Config::FormationTypeInfo> {{4, {}}, {1, {}}});
    ASSERT_TRUE(types->load(typeTable.data(), typeTable.size(), "FormationTypeInfo.dat"));
    std::vector<uint32_t> formationTypes;
    for (const Step& s : steps) {
        f.net.sent.clear();
        f.sink.events.clear();
        ASSERT_TRUE(inject(s.id, s.payload)) << s.id;
        EXPECT_EQ(f.net.ids(), s.sent) << s.id;
        EXPECT_EQ(f.sink.types(), s.events) << s.id;
        // The step list can tell that 444 is sent twice but not for which type, so the type is
        // read from the first four payload bytes, lowest byte first.
        for (const Sent& m : f.net.sent)
            if (m.id == 444)
                formationTypes.push_back(uint32_t(m.payload[0] | m.payload[1] << 8 | m.payload[2] << 16 | m.payload[3] << 24));
    }
    // The reader is shared, so the rows are removed again; left in place, they could add 444
    // requests to other tests.
    types->clearData();
    EXPECT_EQ((std::vector<uint32_t> {1, 4}), formationTypes);
    EXPECT_EQ(f.java.createRole, 1) << "371 with a failure code still enters the game";
    EXPECT_EQ(f.java.loginRole, 1);
    EXPECT_EQ(Login_Set::getInstance()->getRoleCreateTime(), 44);
}

TEST(EnteringSteps, KnownServerAsksForTheCampOfAnOldRole)
{
    RecordingFixture f;
    ServerInfoReader* servers = Tarvik::Module<ServerInfoReader>::create();
    const uint32_t table[] = {1, 1, 0};
    ASSERT_TRUE(servers->load(reinterpret_cast<const char*>(table), sizeof table, "ServerInfo.dat"));
    Login_Set::getInstance()->setSelectedServerIndex(0);
    ASSERT_TRUE(inject(362, Wire().str("Old").u8(0).u32(100).u32(90)));
    servers->clearData();
    // In the test above, 362 sent 357 alone. Here the selected server has a row and the role was
    // not just created, so 153 goes out ahead of it.
    EXPECT_EQ(f.net.ids(), (std::vector<uint16_t>{153, 357}));
}

TEST(EnteringSteps, FailuresKeepTheirKeysAndStopTheConnectOnce)
{
    RecordingFixture f;
    Login_Set* login = Login_Set::getInstance();
    ASSERT_TRUE(inject(139, Wire().u16(33).str("acct")));
    EXPECT_EQ(login->Login_Set_getLastErrorString(), "error_proto_duplicate");
    ASSERT_EQ(f.sink.types(), (std::vector<uint16_t>{1047}));
    EXPECT_EQ(f.sink.events[0].value, 0);
    EXPECT_TRUE(login->getStopConnectOnce());

    // Cleared by hand, so that the next check shows the effect of the message injected in between.
    login->setStopConnectOnce(false);
    ASSERT_TRUE(inject(325, Wire().u16(22)));
    EXPECT_EQ(login->Login_Set_getLastErrorString(), "error_proto_full");
    EXPECT_EQ(f.sink.count(1043), 1);
    EXPECT_FALSE(login->getStopConnectOnce()) << "a failed creation only raises its event";

    ASSERT_TRUE(inject(310, Wire().u16(1)));
    EXPECT_TRUE(login->getStopConnectOnce());
    EXPECT_TRUE(login->getRoleList().empty());
    login->setStopConnectOnce(false);
    ASSERT_TRUE(inject(312, Wire().u16(1)));
    EXPECT_TRUE(login->getStopConnectOnce());
    EXPECT_TRUE(f.net.sent.empty());

    // A refused town join becomes the session's error, unless it has one.
    ASSERT_TRUE(inject(372, Wire().u16(39).u16(0)));
    EXPECT_EQ(f.net.getLastError(), 39);
    ASSERT_TRUE(inject(372, Wire().u16(41).u16(0)));
    EXPECT_EQ(f.net.getLastError(), 39);
    // The session's error is put back to 0, since a value left there would keep the next one from
    // being recorded.
    f.net.setLastError(0);
}

TEST(PropertyAnswers, FundsCraftsCooldownsAndFirstGoods)
{
    RecordingFixture f;
    Property_Set* p = Property_Set::getInstance();
    std::vector<int> refreshed;
    // The hook is static and its lambda holds a reference to the local refreshed, so it has to be
    // removed before the test returns.
    Property_Set::setCoolDownUpdateHook([&](int id) { refreshed.push_back(id); });
    ASSERT_TRUE(inject(401, Wire().u8(1).u16(7).u32(12).u32(1000)));
    p->Property_Set_setRoleFund(8, 5);
    EXPECT_EQ(p->Property_Set_getRoleFund(8), 0) << "no fund is added by the setter";
    p->Property_Set_setRoleFund(7, 12);
    EXPECT_EQ(f.sink.count(1094), 0) << "the same value raises nothing";
    p->Property_Set_setRoleFund(7, 13);
    EXPECT_EQ(f.sink.count(1094), 1);

    // Two crafts of 12 bytes follow the count: 29 at level 3 with 10 experience, and 2 at level 1.
    // One 1110 is raised for each, and an unlisted craft such as 30 reads as level 0.
    ASSERT_TRUE(inject(314, Wire().u8(2).u16(29).u16(3).u32(10).u32(0).u16(2).u16(1).u32(0).u32(0)));
    EXPECT_EQ(p->Property_Set_getCraftLv(29), 3);
    EXPECT_EQ(p->Property_Set_getCraftExp(29), 10);
    EXPECT_EQ(p->Property_Set_getCraftLv(30), 0);
    EXPECT_EQ(f.sink.count(1110), 2);

    ASSERT_TRUE(inject(508, Wire().u8(2).u32(4).u32(2000).u32(4).u32(2000)));
    // The hook runs for both entries, although they carry the same id and are merged into one
    // cooldown.
    EXPECT_EQ(refreshed, (std::vector<int>{4, 4}));
    ASSERT_TRUE(inject(506, Wire().u8(1).u32(4)));
    EXPECT_EQ(f.sink.count(1012), 1) << "one entry per id once merged";
    EXPECT_EQ(p->Property_Set_getCoolDownLeftTime(4), -1);
    Property_Set::setCoolDownUpdateHook(nullptr);

    EXPECT_TRUE(p->Property_Set_IsFirstGoods(5));
    ASSERT_TRUE(inject(174, Wire().u8(1).u32(5)));
    EXPECT_FALSE(p->Property_Set_IsFirstGoods(5));
    EXPECT_EQ(f.sink.last(1033)->space, 14);

    p->update(0.03f);
    // 7 is the id of the fund, not its amount of 13.
    EXPECT_EQ(f.sink.last(1094)->value, 7) << "changed funds are announced by the update";
}

TEST(ClientCustomData, AnswersGoToTheirOwners)
{
    RecordingFixture f;
    Novice_Set* novice = Novice_Set::getInstance();
    // The blob begins with a count and then has four bytes a step. A count of 3 needs 13 bytes but
    // only 9 are there, so nothing is taken; the next blob, with count 2, fits its 9 exactly.
    ASSERT_TRUE(inject(458, Wire().u16(0).u8(2).u16(9).raw({3, 0, 0, 0, 1, 0, 0, 0, 2})));
    EXPECT_TRUE(novice->getFinished().empty()) << "a blob not consumed exactly leaves no step finished";
    ASSERT_TRUE(inject(458, Wire().u16(0).u8(2).u16(9).raw({2, 1, 0, 0, 0, 2, 0, 0, 0})));
    EXPECT_EQ(novice->getFinished(), (std::set<int>{1, 2}));
    ASSERT_TRUE(inject(458, Wire().u16(1).u8(2).u16(0)));
    EXPECT_EQ(novice->getFinished().size(), 2u) << "a failed query is ignored";
    // The byte after the result code selects the owner: 2 went to the novice steps, 3 goes to the
    // black market goods.
    ASSERT_TRUE(inject(458, Wire().u16(0).u8(3).u16(2).raw({7, 8})));
    EXPECT_EQ(Produce_Set::getInstance()->getBlackMarketGoods().bytes(), std::string("\x07\x08", 2));
    EXPECT_EQ(f.sink.last(1013)->space, 6);
    ASSERT_TRUE(inject(458, Wire().u16(0).u8(4).u16(1).raw({1})));

    // Finishing a step saves the whole set once; finishing it again sends nothing.
    Login_Set::getInstance()->Login_Set_GC_PlayerBaseInfo_Ntf({});
    f.net.sent.clear();
    novice->Novice_Set_setNoviceFinishStep(3);
    novice->Novice_Set_setNoviceFinishStep(3);
    ASSERT_EQ(f.net.ids(), (std::vector<uint16_t>{457}));
    // The saved blob has a count byte and three steps of four bytes, 1 + 3 * 4 = 13, in ascending
    // order.
    Bytes want = Wire().u8(1).u32(uint32_t(Login_Set::getInstance()->Login_Set_getPlayerID())).u8(2).u16(13)
                     .raw({3, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0, 0, 0});
    EXPECT_EQ(f.net.sent[0].payload, want);

    ASSERT_TRUE(inject(454, Wire().u16(0)));
    EXPECT_EQ(f.sink.last(1015)->value, 1);
    EXPECT_EQ(f.sink.last(1015)->space, 19);
}

} // namespace

#include "modules/engage/Engage_Set.h"
#include "modules/social/Social_Set.h"

namespace {

TEST(SocialAndCampAnswers, FailedListsKeepTheOldOnesAndTheCampIsTaken)
{
    RecordingFixture f;
    Social_Set* social = Social_Set::getInstance();
    // After the result code come four counted lists: one friend, one gift entry with 9, and two
    // empty ones.
    Bytes one = Wire().u16(0).u8(1).u32(2).str("Ann").u16(1).u16(2).u32(3).u32(4).u32(5).u8(1).u32(9).u8(0).u8(0);
    ASSERT_TRUE(inject(203, one));
    ASSERT_EQ(social->getFriends().size(), 1u);
    EXPECT_EQ(social->getGiftSent(), (std::vector<uint32_t>{9}));
    ASSERT_TRUE(inject(203, Wire().u16(1).u8(0).u8(0).u8(0).u8(0)));
    EXPECT_EQ(social->getFriends().size(), 1u) << "a failed answer changes nothing";
    ASSERT_EQ(f.sink.types(), (std::vector<uint16_t>{1021, 1021}));
    // 1021 is raised for success and failure alike; its value of 1 or 0 tells them apart.
    EXPECT_EQ(f.sink.events[0].value, 1);
    EXPECT_EQ(f.sink.events[1].value, 0);
    EXPECT_EQ(f.sink.events[1].space, 25);
    ASSERT_TRUE(inject(195, Wire().u16(0).u8(1).u32(7).str("Bo").u16(0).u16(0).u32(0).u32(0).u32(0)));
    EXPECT_EQ(social->getInvitedBy()[0].playerId, 7u);
    // init brings the module back to its empty state: no friends and a player index of -1.
    social->init();
    EXPECT_TRUE(social->getFriends().empty());
    EXPECT_EQ(social->getSendActionPlayerIndex(), -1);

    ASSERT_TRUE(inject(146, Wire().u32(6)));
    EXPECT_EQ(Engage_Set::getInstance()->Engage_Set_getCampID(), 6);
    Engage_Set::getInstance()->init();
    EXPECT_EQ(Engage_Set::getInstance()->Engage_Set_getCampID(), 0);
}

} // namespace
