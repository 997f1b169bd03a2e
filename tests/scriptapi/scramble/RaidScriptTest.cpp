// The raid, force-battle, ranking, friend and camp functions from real Lua
// spaces, over modules fed through their real handlers and tables written
// by the table writer.
#include "support/ApiTest.h"

#include <random>

#include "framework/stream/Exceptions.h"

#include "config/camps.h"
#include "config/global.h"
#include "config/groups.h"
#include "config/presentation.h"
#include "config/raids.h"
#include "modules/social/Social_Set.h"
#include "modules/support/CardTables.h"
#include "modules/support/ModuleFixture.h"
#include "modules/support/ModuleTables.h"

using namespace modtest;

namespace {

// A raid record: rule 1, time t, one revenge flag pair, `phases` sequences
// each with one fought card of levels (kind 1) 0xFFFF.
Bytes record(uint32_t id, uint32_t raider, uint32_t time, uint8_t revenge, uint8_t revenged, int phases)
{
    // The two flag bytes stand apart: revenge goes before the time, revenged right before the
    // phase count. The message is read by position, so a field written with another width shifts
    // the values behind it.
    Wire w;
    w.u32(id).u32(raider).u32(1).u8(revenge).u32(time).u32(500).u8(0).u8(revenged).u8(uint8_t(phases));
    // Phase p carries assess 10 + p and the replay code "code" plus p, so the second phase (p = 1)
    // answers 11. The 20 comes back as a lost resource under key 4, ahead of the counted pair
    // 3:40.
    for (int p = 0; p < phases; ++p)
        w.u8(1).u32(uint32_t(10 + p)).str("code" + std::to_string(p)).u32(20).u8(1).u16(3).u32(40).u8(0).u8(1)
            .u32(12001001).u8(2).u8(1).u8(1).u16(0).u16(0xFFFF).u8(4);
    return w;
}

// Adds the recording network and a table folder to the base fixture, and opens one space of type 0
// and one of type 8. The type decides which functions a space gets, so a test has to pick its
// space by the function it calls. Both pointers belong to the space bank and end with it in the
// base TearDown.
class RaidScripts : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        fixture = std::make_unique<RecordingFixture>();
        tables = std::make_unique<TableFolder>();
        ui = space(0, "ui");
        raid = space(8, "raid");
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, with the base last because it releases the bank
        // that ui and raid live in.
        tables.reset();
        fixture.reset();
        ApiTest::TearDown();
    }
    std::vector<uint16_t> sentIds() const { return fixture->net.ids(); }

    std::unique_ptr<RecordingFixture> fixture;
    std::unique_ptr<TableFolder> tables;
    QuiraSpace* ui = nullptr;
    QuiraSpace* raid = nullptr;
};

} // namespace

TEST_F(RaidScripts, RecordsAndTheirSequences)
{
    Config::RankingScrambleInfo rule;
    rule.id = 1;
    rule.firstSettings[1] = 100; // replays kept 100 s
    tables->write("RankingScrambleInfo.dat", std::vector<Config::RankingScrambleInfo>{rule});
    ASSERT_TRUE(inject(362, Wire().str("Me").u8(0).u32(5100).u32(0))); // server time 5100
    fixture->net.sent.clear(); // the login module's own follow-ups
    Wire list;
    list.u8(3).raw(record(31, 901, 5000, 0, 0, 2)).raw(record(32, 902, 5001, 1, 0, 1)).raw(record(33, 903, 5002, 0, 1, 1));
    ASSERT_TRUE(inject(5, list));

    EXPECT_EQ("31,32,33", eval(raid, "table.concat(GetScrambleChallengeRecord(), ',')"));
    EXPECT_EQ(901, number(raid, "GetScrambleChallengeRecordPlayerID(31)"));
    EXPECT_EQ(-1, number(raid, "GetScrambleChallengeRecordPlayerID(77)"));
    EXPECT_EQ(0, number(raid, "GetScrambleChallengeRecordPlayerFundValue(77)"));
    EXPECT_EQ(2, number(raid, "GetScrambleChallengeRecordProceedCount(31)"));
    EXPECT_EQ("true", eval(ui, "tostring(GetScrambleChallengeRecordRevenge(32))"));
    EXPECT_EQ("false", eval(ui, "tostring(GetScrambleChallengeRecordRevenged(32))"));
    // Sequence numbers count from 1: 0 is absent, the count is the last.
    EXPECT_EQ(-1, number(raid, "GetScrambleChallengeRecordSquenceAssess(31, 0)"));
    EXPECT_EQ(11, number(raid, "GetScrambleChallengeRecordSquenceAssess(31, 2)"));
    EXPECT_EQ(-1, number(raid, "GetScrambleChallengeRecordSquenceAssess(31, 3)"));
    EXPECT_EQ("4:20 3:40", eval(raid, "(function() local s = '' for i, r in ipairs(GetScrambleChallengeRecordSquenceLostResource(31, 1)) do "
                                      "s = s .. (i > 1 and ' ' or '') .. r.key1 .. ':' .. r.value end return s end)()"));
    // The wire level 0xFFFF is read as a signed 16-bit number, so it arrives as -1 and not as
    // 65535.
    EXPECT_EQ("-1", eval(raid, "table.concat(GetScrambleChallengeRecordSquenceCapsuleLvList(31, 1), ',')"));
    EXPECT_EQ("5", eval(raid, "table.concat(GetScrambleChallengeRecordSquenceCapsuleGradeList(31, 1), ',')"));
    EXPECT_EQ("12001001", eval(raid, "table.concat(GetScrambleChallengeRecordSquenceCapsuleTypeList(31, 1), ',')"));
    // The absent sequence 9 gives an empty table rather than nil, which table.concat would reject
    // with an error.
    EXPECT_EQ("", eval(raid, "table.concat(GetScrambleChallengeRecordSquenceCapsuleEvolutionList(31, 9), ',')"));
    // Kept while time + keep time > server time: 5001 + 100 > 5100, 5000 + 100 is not.
    EXPECT_EQ("", eval(raid, "GetScrambleChallengeRecordSquenceReplayCode(31, 1)"));
    EXPECT_EQ("code0", eval(raid, "GetScrambleChallengeRecordSquenceReplayCode(32, 1)"));

    // Revenge only on a record with neither flag.
    run(raid, "RevengeFromScrambleRecord(32) RevengeFromScrambleRecord(33) RevengeFromScrambleRecord(77)");
    // Counted from the clear after the login: 32 and 33 carry a flag and 77 is absent, so nothing
    // has gone out yet and the revenge on 31 becomes sent[0].
    EXPECT_TRUE(sentIds().empty());
    run(raid, "RevengeFromScrambleRecord(31)");
    ASSERT_EQ((std::vector<uint16_t>{488}), sentIds());
    EXPECT_EQ(Bytes(Wire().u32(1).u8(1).u32(31)), fixture->net.sent[0].payload);
}

TEST_F(RaidScripts, TargetPhaseAndDeployedCards)
{
    // Message 486 gives the target's identity, id 4001 and name Rex. Message 496 below gives the
    // time left, 90, the deployed cards and the formation id 77. The getters that follow draw on
    // both.
    Wire target;
    target.u32(1).u8(0).u16(0).u32(4001).str("Rex").u8(0).u8(2).u16(2).u32(5).u16(2).u32(6).u32(0).u32(0);
    ASSERT_TRUE(inject(486, target));
    Wire lineup;
    // One card: id 15, generation 2, two faculties as kind, trend and level, then the slot. Kind 1
    // has trend 7 and level 0xFFFE, which reads as -2; kind 5 has level 4, the value
    // GetCardGenerateSkillLevel answers.
    lineup.u8(1).u32(15).u8(2).u8(2).u8(1).u16(7).u16(0xFFFE).u8(5).u16(0).u16(4).u8(1);
    ASSERT_TRUE(inject(496, Wire().u8(2).u32(90).raw(lineup).u32(77)));
    EXPECT_EQ("Rex", eval(raid, "GetScrambleEnemyNickName()"));
    EXPECT_EQ(4001, number(raid, "GetCompetitionTargetPlayerID()"));
    EXPECT_EQ(77, number(raid, "GetCompetitionTargetPlayerFormationID()"));
    EXPECT_EQ(2, number(raid, "GetScrambleChallengePhase()"));
    EXPECT_EQ(90, number(raid, "GetScrambleChallengePhaseUpdateLeftTime()"));
    EXPECT_EQ(15, number(raid, "GetScrambleTargetDeployCardID(257)")); // slot 1
    EXPECT_EQ(-1, number(raid, "GetScrambleTargetDeployCardID(2)"));
    EXPECT_EQ("true", eval(raid, "tostring(GetScrambleTargetDeployIsCard(1))"));
    EXPECT_EQ(2, number(raid, "GetScrambleTargetDeployCardGeneration(1)"));
    EXPECT_EQ(7, number(raid, "GetScrambleCardFacultyTrend(1, 1)"));
    // The neutral answers differ: on the card in slot 1 the missing kind 3 gives trend -1 but
    // level 0, while the empty slot 2 gives level -1. The -2 from slot 1 is a real level, so a
    // negative number alone does not mean an empty slot.
    EXPECT_EQ(-1, number(raid, "GetScrambleCardFacultyTrend(1, 3)"));
    EXPECT_EQ(-2, number(raid, "GetScrambleCardFacultyLevel(1, 1)"));
    EXPECT_EQ(0, number(raid, "GetScrambleCardFacultyLevel(1, 3)"));
    EXPECT_EQ(-1, number(raid, "GetScrambleCardFacultyLevel(2, 1)"));
    EXPECT_EQ(4, number(raid, "GetCardGenerateSkillLevel(1)"));
    EXPECT_EQ(-1, number(raid, "GetCardGenerateTalentLevel(1)"));
    EXPECT_EQ(-1, number(raid, "GetCompetitionTargetPlayerCampID()"));
    EXPECT_EQ(0, number(raid, "#GetScramblePlunderFund()")); // no raid rules: nothing robbed
    EXPECT_EQ(0, number(raid, "#GetScramblePhaseChallengeCost(5, false)"));

    // Camps of other players: ids without social data are skipped.
    ASSERT_TRUE(inject(380, Wire().u8(2).u32(8001).u8(0x80).u32(1).u32(3).u32(8003).u8(0x80).u32(1).u32(5)));
    Social_Set::getInstance()->Social_Set_loadForSocail({8001, 8003}, 0x80);
    ASSERT_TRUE(inject(380, Wire().u8(2).u32(8001).u8(0x80).u32(1).u32(3).u32(8003).u8(0x80).u32(1).u32(5)));
    EXPECT_EQ("3,5", eval(raid, "table.concat(GetPlayerCampIDByPlayerID({8001, 8002, 8003}), ',')"));

    fixture->net.sent.clear();
    // Three calls put four messages on the wire, so one of them sends two. The recorder was
    // cleared just before, so the list holds these four alone.
    run(raid, "MatchScrambleTarget() DiscardScrambleTarget() ScramblePhaseChallenge()");
    EXPECT_EQ((std::vector<uint16_t>{497, 488, 497, 498}), sentIds());
}

// Template 40: entry 0 {rule 50, ratio 5000, base 100}; rule 50: f = 3 x level; the
// conversion rule of rarity 2, phase 1 is 201, which adds 201.
TEST_F(RaidScripts, DeployedCardAttributesAtTheirFacultyLevels)
{
    CardTableFolder cards;
    // Builds a JSON array of 17 entries, one for each attribute index 0 to 16: the first is the
    // one under test, the other sixteen are filler. Index 17 is thereby the first one out of
    // range.
    auto seventeen = [](const std::string& first, const std::string& rest) {
        std::string out = "[" + first;
        for (int i = 1; i < 17; ++i)
            out += "," + rest;
        return out + "]";
    };
    cards.table("CapsuleInfo.dat", {R"([12,[[0,0,2,1,5,6,2,0,0,0,0,30,70,0,40,""]]])"});
    // Worked for index 0 at level 10: f = 3 x 10 = 30, the ratio 5000 / 10000 makes it 15, the
    // base 100 lifts it to 115, and the conversion adds 201, which gives 316.
    const std::string tmpl = "[40," + seventeen("[50,0,5000,100]", "[51,0,10000,0]") + "]";
    const std::string rule = "[50," + seventeen("[3,[]]", "[-1,[]]") + "]";
    const std::string convert = "[201," + seventeen("[201,[]]", "[-1,[]]") + "]";
    cards.table("AttributeGrowthTemplateInfo.dat", {tmpl.c_str()});
    cards.table("AttributeGrowthRuleInfo.dat", {rule.c_str()});
    cards.table("AttributeConvertRuleInfo.dat", {convert.c_str()});
    // The growth-tag bonus is not asked for: this record would add to every answer.
    cards.table("CapsuleGrowthTagInfo.dat", {"[12001001,[[1,[[[40,999]],[],[],[2001],0]]]]"});
    // Only this space defines the formula functions, though ui and raid ask for the attribute, so
    // the calculation has to cross into it. It is registered with the controller under 13, while
    // ui and raid are not registered.
    QuiraSpace* formula = space(7, "formula", 13);
    ASSERT_EQ(run(formula, "function __attribute_functions_execute(id, level, params) return id * level end\n"
                           "function __valueconvert_functions_execute(id, value, params) return value + id end\n"
                           "function get_shuxingbianhuan(rarity, phase) return rarity * 100 + phase end"),
              "");
    // Slot 1: phase 1 at level 10; slot 2: a phase without an entry; slot 3: no level faculty.
    Wire lineup;
    // Each card is id, phase, faculty count, faculties, slot. In slot 1 the kind 5 faculty with
    // level 1 stands before the kind 1 faculty with level 10, so a lookup that took the first
    // faculty would work from f = 3 and miss 316.
    lineup.u8(3);
    lineup.u32(12001001).u8(1).u8(2).u8(5).u16(0).u16(1).u8(1).u16(0).u16(10).u8(1);
    lineup.u32(12001001).u8(4).u8(1).u8(1).u16(0).u16(10).u8(2);
    lineup.u32(12001001).u8(1).u8(1).u8(5).u16(0).u16(10).u8(3);
    ASSERT_TRUE(inject(496, Wire().u8(1).u32(90).raw(lineup).u32(77)));
    // An index outside the 17 attributes gives 0 on a usable card, while a card that yields no
    // value (slots 2 and 3, and the empty slot 4) gives -1. Slot 257 is cut to its low byte and
    // means slot 1.
    struct Case {
        int slot, index, value;
    } cases[] = {{1, 0, 316}, {257, 0, 316}, {1, 17, 0}, {1, -1, 0}, {2, 0, -1}, {3, 0, -1}, {4, 0, -1}};
    for (const Case& c : cases)
        for (QuiraSpace* where : {ui, raid})
            EXPECT_EQ(c.value, number(where, "GetScrambleCardAttribute(" + std::to_string(c.slot) + ", " +
                                                 std::to_string(c.index) + ")"))
                << c.slot << "/" << c.index;
    EXPECT_EQ("nil", eval(space(5, "card"), "type(GetScrambleCardAttribute)"));
}

TEST_F(RaidScripts, ForceBattlesAndRankings)
{
    // Seven calls give seven messages in call order, so the payload indexes 3 to 6 belong to the
    // last four calls. Arguments that travel as one byte keep the low byte: 258 is sent as 2 and
    // 259 as 3.
    run(raid, "QueryForceBattleRank() QueryForceBattleRankList() QueryForceBattleReport() MatchForceBattle(258) "
              "ForceBattle(900) QueryRankListDaily(3) QuerySelfRankListDaily(259)");
    EXPECT_EQ((std::vector<uint16_t>{516, 514, 518, 249, 254, 225, 229}), sentIds());
    EXPECT_EQ(Bytes {2}, fixture->net.sent[3].payload);
    EXPECT_EQ(Bytes(Wire().u32(900)), fixture->net.sent[4].payload);
    EXPECT_EQ(Bytes {3}, fixture->net.sent[5].payload);
    EXPECT_EQ(Bytes {3}, fixture->net.sent[6].payload);

    // Two reports, each a number, two names and a number. The info tables follow the wire order,
    // so field 2 is the first name; their fields have to be unwrapped with EncryptToString or
    // EncryptDataToInt before they compare.
    ASSERT_TRUE(inject(519, Wire().u16(0).u8(2).u32(1).str("Zed").str("Amy").u32(2).u32(3).str("Bo").str("Cy").u32(4)));
    ASSERT_TRUE(inject(226, Wire().u16(0).u8(3).u8(1).u32(77).str("Quin").u32(5).u8(6).u16(700).u8(8)));
    // Reports count from 1, daily lists from 0.
    EXPECT_EQ("Zed", eval(ui, "EncryptToString(GetForceBattleReportInfo(1)[2])"));
    EXPECT_EQ(0, number(ui, "#GetForceBattleReportInfo(0)"));
    EXPECT_EQ(2, number(ui, "GetForceBattleReportInfoSize()"));
    EXPECT_EQ("Quin", eval(ui, "EncryptToString(getQueryRankListDailyByRankType(3, 0)[2])"));
    EXPECT_EQ(700, number(ui, "EncryptDataToInt(getQueryRankListDailyByRankType(3, 0)[5])"));
    EXPECT_EQ(0, number(ui, "#getQueryRankListDailyByRankType(3, 1)"));
    EXPECT_EQ(0, number(ui, "GetForceBattleWeek(0)"));
    EXPECT_EQ(0, number(ui, "GetUnsealForceBattleCount()"));

    // Own fund ranking from 1; -1 while unknown.
    EXPECT_EQ(-1, number(ui, "GetSelfFundRanking(3)"));
    // Neither reply carries the list type 3, so this request has to come before them for the
    // results to be filed under it.
    run(ui, "LoadFundRankingList(3, 1, 2)");
    ASSERT_TRUE(inject(131, Wire().u16(0).u8(2).u32(61).u32(900).u32(62).u32(800).u32(0)));
    ASSERT_TRUE(inject(134, Wire().u16(0).u32(0)));
    EXPECT_EQ(1, number(ui, "GetSelfFundRanking(3)"));
    // Places count from 1: player 62 with 800 is second, and place 3 is past the end and gives 0.
    // The player list starts at the place asked for, so 2 gives only 62 and 1 gives both.
    EXPECT_EQ(800, number(ui, "GetRankingFundInRankings(3, 2)"));
    EXPECT_EQ(0, number(ui, "GetRankingFundInRankings(3, 3)"));
    EXPECT_EQ("62", eval(ui, "table.concat(GetFundRankingListPlayerListOrderd(3, 2), ',')"));
    EXPECT_EQ("61,62", eval(ui, "table.concat(GetFundRankingListPlayerListOrderd(3, 1), ',')"));
}

TEST_F(RaidScripts, ForceBattleSettingsAndAwardsGroupByGroup)
{
    Config::GlobalConfigInfo global;
    global.id = 1;
    // Each entry is day, begin, over: the second, {3, 8, 9}, answers 3 to the week getter and 9 to
    // the over getter. The getters count entries from 1, so 3 is past these two and gives 0.
    global.forceBattle.challengeTimes = {{1, 20, 22}, {3, 8, 9}};
    global.forceBattle.lowWinScore = 10;
    global.forceBattle.midWinScore = 20;
    global.forceBattle.highWinScore = 30;
    global.forceBattle.awardGroups = {41, 49, 42}; // 49 is missing: skipped
    tables->write("GlobalConfigInfo.dat", std::vector<Config::GlobalConfigInfo>{global});
    std::vector<Config::AwardGroupInfo> awards(2);
    // Group 41 gets fund key 7 with count 100 and group 42 key 8 with count 200. The awards are
    // joined in the order awardGroups lists them, hence 7:100 8:200.
    for (int i = 0; i < 2; ++i) {
        awards[size_t(i)].id = uint32_t(41 + i);
        awards[size_t(i)].items.resize(1);
        awards[size_t(i)].items[0].key.body.fund = uint16_t(7 + i);
        awards[size_t(i)].items[0].count = uint32_t(100 * (i + 1));
    }
    tables->write("AwardGroupInfo.dat", awards);
    EXPECT_EQ(2, number(ui, "GetUnsealForceBattleCount()"));
    EXPECT_EQ(3, number(ui, "GetForceBattleWeek(2)"));
    EXPECT_EQ(20, number(ui, "GetForceBattleBeginTime(1)"));
    EXPECT_EQ(9, number(ui, "GetForceBattleOverTime(2)"));
    EXPECT_EQ(0, number(ui, "GetForceBattleOverTime(3)"));
    EXPECT_EQ(30, number(ui, "GetForceBattleHighWinScore()"));
    EXPECT_EQ("7:100 8:200", eval(ui, "(function() local s = '' for i, r in ipairs(GetForceBattleAwards(5)) do "
                                      "s = s .. (i > 1 and ' ' or '') .. r.key1 .. ':' .. r.value end return s end)()"));
    EXPECT_EQ(0, number(ui, "#GetForceBattleMatchConsumes(5, false)"));
    // Writing the table again without rows takes the low score from 10 to 0, so an answer has to
    // follow the table as it stands now, not a copy kept from an earlier read.
    tables->write("GlobalConfigInfo.dat", std::vector<Config::GlobalConfigInfo>{});
    EXPECT_EQ(0, number(ui, "GetForceBattleLowWinScore()"));
}

TEST_F(RaidScripts, FriendsFromTheChatSpace)
{
    // Ten calls give ten messages in the same order, so sent[7] is SendFriendAction. Its list
    // argument is written as a count byte followed by the ids.
    run(ui, "QueryFriend() beInviteFriend() InviteFriend(7) AddFriend(8) DeleteFriend(9) RefuseAddFriend(10) "
            "ReceiveFriendMayBeInviteInfo() SendFriendAction({1, 2}) ReceiveFriendAction({3}) QueryPlayerFormationInfo(4, 5)");
    EXPECT_EQ((std::vector<uint16_t>{193, 194, 201, 210, 199, 211, 217, 206, 209, 223}), sentIds());
    EXPECT_EQ(Bytes(Wire().u8(2).u32(1).u32(2)), fixture->net.sent[7].payload);
    ASSERT_TRUE(inject(203, Wire().u16(0).u8(1).u32(77).str("Pal").u16(1).u16(2).u32(3).u32(4).u32(5).u8(0).u8(1).u32(77)
                                .u8(0)));
    EXPECT_EQ(1, number(ui, "GetFriendInfoSize()"));
    EXPECT_EQ(9, number(ui, "#GetFriendInfo(0)"));
    EXPECT_EQ("Pal", eval(ui, "EncryptToString(GetFriendInfo(0)[2])"));
    EXPECT_EQ("true", eval(ui, "tostring(EncryptDataToBool(GetFriendInfo(0)[9]))"));
    EXPECT_EQ(0, number(ui, "#GetFriendInfo(1)"));
    EXPECT_EQ(0, number(ui, "GetBeInviteFriendInfoSize()"));
    EXPECT_EQ(0, number(ui, "GetPlayerFormationInfoSize(4, 5)")); // not cached: 0 for the scripts
    EXPECT_EQ(-1, number(ui, "GetSendActionPlayerIndex()"));
    EXPECT_EQ("nil", eval(raid, "type(GetFriendInfo)")); // the UI spaces only
}

TEST_F(RaidScripts, CampCatalogue)
{
    // The camp index and campId are different numbers: index 1 is campId 11, and the two lookups
    // invert each other. An index or id without a row gives -1 for numbers and an empty string for
    // texts.
    Config::CampInfo a, b;
    a.id = 1, a.campId = 11, a.winId = 21, a.lostId = 31, a.cardId = 41;
    // A style name is handed out only if UIStyle.dat has it: campIcon is written there below,
    // noSuchStyle is not, so the name icon answers empty.
    a.iconStyle = ClientString("campIcon");
    a.nameIconStyle = ClientString("noSuchStyle");
    b.id = 2, b.campId = 12;
    tables->write("CampInfo.dat", std::vector<Config::CampInfo>{a, b});
    Config::UIStyle style;
    style.id = 1;
    style.name = ClientString("campIcon");
    tables->write("UIStyle.dat", std::vector<Config::UIStyle>{style});
    QuiraSpace* city = space(6, "city");
    EXPECT_EQ(12, number(city, "GetCampIDByCampIndex(2)"));
    EXPECT_EQ(1, number(city, "GetCampIndexByCampID(11)"));
    EXPECT_EQ(-1, number(city, "GetCampIndexByCampID(99)"));
    EXPECT_EQ(21, number(city, "GetCampWinIDByIndex(1)"));
    EXPECT_EQ(31, number(city, "GetCampLostIDByIndex(1)"));
    EXPECT_EQ(41, number(city, "GetCampCardIDByIndex(1)"));
    EXPECT_EQ(-1, number(city, "GetCampCardIDByIndex(3)"));
    EXPECT_EQ("campIcon", eval(city, "GetCampIconByIndex(1)"));
    EXPECT_EQ("", eval(city, "GetCampNameIconByIndex(1)")); // its style does not exist
    EXPECT_EQ("", eval(city, "GetCampDescriptionByIndex(3)"));
}

// Random lists through the handlers, then every getter with hostile numbers:
// neutral answers, never a script error or a crash.
TEST_F(RaidScripts, RandomListsThenHostileGetterArguments)
{
    // The fixed seed repeats the same 300 payloads on each run, so a failure can be reproduced.
    std::mt19937 rng(20261227);
    const uint16_t lists[] = {5, 496, 519, 517, 248, 226, 203, 195, 218, 222};
    for (int round = 0; round < 300; ++round) {
        Bytes payload(rng() % 60);
        // About two bytes in three are 0 to 3, so counts and lengths are often small enough to fit
        // a payload of at most 59 bytes and the handlers get further into it. The rest range over
        // the full byte.
        for (auto& b : payload) b = uint8_t(rng() % 3 ? rng() % 4 : rng());
        // A payload that ends too early may throw OutOfBoundException, which is an accepted
        // outcome; another exception type would fail the test.
        try {
            inject(lists[rng() % (sizeof lists / sizeof lists[0])], payload);
        } catch (const Tarvik::OutOfBoundException&) {
        }
    }
    const char* calls[] = {
        "GetScrambleChallengeRecordPlayerID(%d)", "GetScrambleChallengeRecordSquenceAssess(%d, %d)",
        "GetScrambleChallengeRecordSquenceLostResource(%d, %d)", "GetScrambleChallengeRecordSquenceCapsuleLvList(%d, %d)",
        "GetScrambleChallengeRecordSquenceReplayCode(%d, %d)", "GetScrambleTargetDeployCardID(%d)",
        "GetScrambleCardFacultyTrend(%d, %d)", "GetScrambleCardFacultyLevel(%d, %d)", "GetScrambleCardAttribute(%d, %d)",
        "GetForceBattleReportInfo(%d)",
        "GetForceBattleRankInfo(%d, %d)", "GetForceMatchInfo(%d)", "GetForceBattleWeek(%d)",
        "getQueryRankListDailyByRankType(%d, %d)", "GetRankingFundInRankings(%d, %d)",
        "GetFundRankingListPlayerListOrderd(%d, %d)", "GetSelfFundRanking(%d)", "GetPlayerCraftInfoByPlayerID({%d}, %d)",
        "GetCampWinIDByIndex(%d)", "GetCampIconByIndex(%d)",
    };
    // The values lie at the edges of 8, 16 and 32 bits, where a narrowed index folds back onto a
    // valid one, as 257 does onto 1.
    const int hostile[] = {0, -1, 1, 255, 256, 257, 65535, 65536, 2147483647, -2147483647};
    for (const char* call : calls)
        for (int a : hostile)
            for (int b : {0, -1, 65536}) {
                char code[160];
                // Formats with a single %d leave b unused, which printf permits, so those calls
                // simply run three times for each a.
                std::snprintf(code, sizeof code, call, a, b);
                EXPECT_EQ("", run(raid, std::string("local _ = ") + code)) << code;
            }
    // These run from ui because the raid space has no GetFriendInfo, and calling nil would itself
    // be a script error.
    for (int a : hostile) {
        char code[160];
        std::snprintf(code, sizeof code, "local _ = GetFriendInfo(%d), GetPlayerFormationInfo(%d, %d, %d)", a, a, a, a);
        EXPECT_EQ("", run(ui, code)) << code;
    }
}
