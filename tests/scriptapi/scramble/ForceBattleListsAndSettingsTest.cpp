// The force-battle rank, list sizes and scores, the middle win score, the match
// demands and battle costs group by group, and the own daily rank, from real
// Lua spaces over the engagement and ranking modules fed through their real
// handlers and settings written by the table writer.
#include "support/ModuleApiTest.h"

#include "config/global.h"
#include "config/groups.h"
#include "modules/property/PlayerServices.h"
#include "modules/support/ModuleFixture.h"
#include "modules/support/CardTables.h"

using namespace modtest;

namespace {

Config::DemandItem demand(uint32_t kind, uint32_t id, uint32_t min, uint32_t max)
{
    Config::DemandItem d;
    d.kind = kind;
    d.slot1 = id;
    d.slot2 = min;
    d.slot3 = max;
    return d;
}

Config::ConsumeItem fundCost(uint32_t fund, int32_t amount)
{
    Config::ConsumeItem c;
    c.key.kind = Config::CONSUME_FUND;
    c.key.key = fund;
    c.amount = amount;
    return c;
}

class ForceBattleFunctions : public ModuleApiTest<PlayerServices> {
protected:
    void SetUp() override
    {
        ModuleApiTest::SetUp();
        ui = space(0, "ui");
        raid = space(8, "raid");
    }
    // Match demands: group 51 (fund 7 from 50, craft 12 from level 2), 59 missing,
    // 52 (fund 8 from 1). Battle costs: group 61 (30 of fund 7, 5 of fund 8) and
    // 62 (50 of fund 7). Match costs: group 63 (1 of fund 9).
    void settings()
    {
        Config::GlobalConfigInfo global;
        global.id = 1;
        global.forceBattle.lowWinScore = 10;
        global.forceBattle.midWinScore = 20;
        global.forceBattle.highWinScore = 30;
        global.forceBattle.matchDemandGroups = {51, 59, 52};
        global.forceBattle.consumeGroups = {61, 62};
        global.forceBattle.matchConsumeGroups = {63};
        tables->records("GlobalConfigInfo.dat", std::vector<Config::GlobalConfigInfo>{global});
        tables->records("DemandGroupInfo.dat",
                      std::vector<Config::DemandGroupInfo>{
                          {51, "match", {demand(Config::DEMAND_FUND, 7, 50, 1000), demand(Config::DEMAND_CRAFT, 12, 2, 9)}},
                          {52, "fund8", {demand(Config::DEMAND_FUND, 8, 1, 1000)}}});
        tables->records("ConsumeGroupInfo.dat",
                      std::vector<Config::ConsumeGroupInfo>{{61, "battle", {fundCost(7, 30), fundCost(8, 5)}},
                                                            {62, "more", {fundCost(7, 50)}},
                                                            {63, "match", {fundCost(9, 1)}}});
    }
    // Each record as type:key1:value;
    static std::string resources(QuiraSpace* s, const std::string& call)
    {
        return eval(s, "(function() local out = '' for _, r in ipairs(" + call +
                           ") do out = out .. r.type .. ':' .. r.key1 .. ':' .. r.value .. ';' end return out end)()");
    }

    QuiraSpace* ui = nullptr;
    QuiraSpace* raid = nullptr;
};

} // namespace

TEST_F(ForceBattleFunctions, RanksListSizesScoresAndDailyRanks)
{
    const char* const calls[] = {"GetForceBattleForceRank()", "GetForceMatchInfoSize()", "GetForceBattleRankInfoSize(5)",
                                 "GetForceBattleScore(5)", "getSelfRankDailyByRankType(2)"};
    for (const char* call : calls) EXPECT_EQ(0, number(raid, call)) << call; // nothing held yet

    ASSERT_TRUE(inject(394, Wire().u16(0).u32(40))); // a granted battle carries the rank
    ASSERT_TRUE(inject(248, Wire().u16(0).u8(2).u32(1).u8(2).u8(3).u32(4).str("Uma").u32(6).u8(1).u32(7).u8(0).u8(0)
                                .u32(0).str("Vic").u32(0).u8(0)));
    // Kind 5: score 300, two entries; kind 6: score 301, one entry.
    ASSERT_TRUE(inject(517, Wire().u16(0).u8(2).u32(5).u32(300).u8(2).str("W").u32(1).u8(2).u8(3).u32(4).str("X").u32(1)
                                .u8(2).u8(3).u32(4).u32(6).u32(301).u8(1).str("Y").u32(1).u8(2).u8(3).u32(4)));
    ASSERT_TRUE(inject(230, Wire().u16(0).u8(2).u32(41)));
    struct Step {
        uint16_t id; // 0: nothing injected
        Bytes payload;
        const char* call;
        int expected;
    } const steps[] = {
        {0, {}, "GetForceBattleForceRank()", 40},
        {394, Wire().u16(5).u32(99), "GetForceBattleForceRank()", 40}, // refused: kept
        {467, Wire().u16(0).u32(41), "GetForceBattleForceRank()", 41},
        {467, Wire().u16(3).u32(98), "GetForceBattleForceRank()", 41},
        {0, {}, "GetForceMatchInfoSize()", 2},
        {248, Wire().u16(3).u8(0), "GetForceMatchInfoSize()", 2},
        {0, {}, "GetForceBattleRankInfoSize(5)", 2},
        {0, {}, "GetForceBattleRankInfoSize(6)", 1},
        {0, {}, "GetForceBattleRankInfoSize(7)", 0},
        {0, {}, "GetForceBattleScore(5)", 300},
        {0, {}, "GetForceBattleScore(6)", 301},
        {0, {}, "GetForceBattleScore(7)", 0},
        {0, {}, "getSelfRankDailyByRankType(2)", 41},
        {0, {}, "getSelfRankDailyByRankType(3)", 0},
        {230, Wire().u16(1).u8(2).u32(99), "getSelfRankDailyByRankType(2)", 41},
        {230, Wire().u16(0).u8(3).u32(7), "getSelfRankDailyByRankType(3)", 7},
    };
    for (const Step& s : steps) {
        if (s.id != 0) {
            ASSERT_TRUE(inject(s.id, s.payload)) << s.call;
        }
        EXPECT_EQ(s.expected, number(ui, s.call)) << s.call;
        EXPECT_EQ(s.expected, number(raid, s.call)) << s.call;
    }
    EXPECT_TRUE(errors.empty());
}

TEST_F(ForceBattleFunctions, SettingsDemandsAndCostsGroupByGroup)
{
    EXPECT_EQ("", resources(raid, "GetForceBattleMatchDemands(5, false)")); // no settings
    EXPECT_EQ("", resources(raid, "GetForceBattleConsumes(5, false)"));
    EXPECT_EQ(0, number(raid, "GetForceBattleMidWinScore()"));
    settings();
    // 60 of fund 7, none of fund 8, craft 12 at level 1.
    ASSERT_TRUE(inject(401, Wire().u8(1).u16(7).u32(60).u32(0)));
    ASSERT_TRUE(inject(314, Wire().u8(1).u16(12).u16(1).u32(0).u32(0)));
    struct Case {
        const char* call;
        const char* expected;
    } const cases[] = {
        // demand groups in order, a missing one skipped; fund demands as {0, fund, 0, minimum}
        {"GetForceBattleMatchDemands(5, false)", "0:7:50;1:12:2;0:8:1;"},
        {"GetForceBattleMatchDemands(5, true)", "1:12:2;0:8:1;"}, // fund 7 is met
        {"GetForceBattleMatchDemands(0, false)", "0:7:50;0:8:1;"},
        {"GetForceBattleMatchDemands(1, false)", "1:12:2;"},
        {"GetForceBattleMatchDemands(6, false)", ""},
        // battle costs: each group checked by itself, so 30 and 50 of fund 7 are each payable from 60
        {"GetForceBattleConsumes(5, false)", "0:7:30;0:8:5;0:7:50;"},
        {"GetForceBattleConsumes(5, true)", "0:8:5;"},
        {"GetForceBattleConsumes(0, false)", "0:7:30;0:8:5;0:7:50;"},
        {"GetForceBattleConsumes(1, false)", ""},
        {"GetForceBattleMatchConsumes(5, false)", "0:9:1;"}, // the match groups are not the battle groups
    };
    for (const Case& c : cases)
        for (QuiraSpace* where : {ui, raid})
            EXPECT_EQ(c.expected, resources(where, c.call)) << c.call;
    EXPECT_EQ(20, number(ui, "GetForceBattleMidWinScore()"));
    EXPECT_EQ(20, number(raid, "GetForceBattleMidWinScore()"));
    EXPECT_TRUE(errors.empty());
}
