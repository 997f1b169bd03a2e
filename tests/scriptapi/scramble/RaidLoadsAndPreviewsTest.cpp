// The raid functions that read record times and fought cards' appearances, the
// reputation offsets through a real formula space, the enemy line-up, the last
// custom event, and the loads whose events come once the other players' data
// is in, from real Lua spaces over the engagement module fed through its real
// handlers.
#include "support/ApiTest.h"

#include <memory>
#include <utility>

#include "config/cards/stars.h"
#include "config/raids.h"
#include "framework/time/Clock.h"
#include "modules/cards/Unit_Set.h"
#include "modules/frame/GameEvents.h"
#include "modules/support/CardTables.h"
#include "modules/support/ModuleFixture.h"

using namespace modtest;

namespace {

struct FoughtCard {
    uint32_t id;
    uint8_t phase;
};

// One sequence with the cards fought (no faculties), from the second card list.
Bytes sequence(const std::vector<FoughtCard>& cards)
{
    Wire w;
    w.u8(1).u32(10).str("code").u32(20).u8(0).u8(0).u8(uint8_t(cards.size()));
    for (const FoughtCard& c : cards) w.u32(c.id).u8(c.phase).u8(0).u8(1);
    return w;
}

Bytes record(uint32_t id, uint32_t raider, uint32_t time, const std::vector<Bytes>& sequences)
{
    Wire w;
    w.u32(id).u32(raider).u32(1).u8(0).u32(time).u32(500).u8(0).u8(0).u8(uint8_t(sequences.size()));
    for (const Bytes& s : sequences) w.raw(s);
    return w;
}

// 486 with code 0: target 6103, its funds, first trailing 6, second trailing 5.
Bytes target(const std::vector<std::pair<uint16_t, uint32_t>>& funds)
{
    Wire w;
    w.u32(1).u8(0).u16(0).u32(6103).str("Rex").u8(0).u8(uint8_t(funds.size()));
    for (const auto& f : funds) w.u16(f.first).u32(f.second);
    return w.u32(6).u32(5);
}

// 496: the phase, and card 13001001 of generation 2 at slot 4 with level 5.
Bytes phaseStatus(uint8_t phase)
{
    Wire lineup;
    lineup.u8(1).u32(13001001).u8(2).u8(1).u8(1).u16(0).u16(5).u8(4);
    return Wire().u8(phase).u32(90).raw(lineup).u32(77);
}

// Every input of the contend rule in one number: m, assessment, first and second
// trailing values, target and own reputation, and the phase's stake, digit by digit.
const char* kContendRule = R"(
function __ranking_scramble_execute(m, stake, own, target, second, first, win, assess)
  local f = m * 1000000 + assess * 100000 + first * 10000 + second * 1000 + target * 100 + own * 10 + stake
  if win then return -1, f end
  return f, -1
end
)";

class RaidFunctions : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        Tarvik::Clock::setTimeSource([] { return int64_t(1700000000000LL); });
        Tarvik::Clock::instance().setTime();
        tables.reset(new CardTableFolder());
        seams.reset(new RecordingFixture());
        ui = space(0, "ui");
        raid = space(8, "raid");
    }
    void TearDown() override
    {
        seams.reset();
        tables.reset();
        Tarvik::Clock::setTimeSource(nullptr);
        Tarvik::Clock::instance().setTime();
        ApiTest::TearDown();
    }
    // The raid rules: stake 9 in phase 0, 2 in phase 1; base 13 looks like 555 at star 1.
    void raidTables()
    {
        Config::RankingScrambleInfo rule;
        rule.id = 1;
        rule.sequences.resize(2);
        rule.sequences[0].reputationStake = 9;
        rule.sequences[1].reputationStake = 2;
        tables->records("RankingScrambleInfo.dat", std::vector<Config::RankingScrambleInfo>{rule});
        Config::StarsUpgradeInfo stars;
        stars.id = 13;
        stars.stars.resize(2);
        stars.stars[0].outlook = 554;
        stars.stars[1].star = 1;
        stars.stars[1].outlook = 555;
        tables->records("StarsUpgradeInfo.dat", std::vector<Config::StarsUpgradeInfo>{stars});
        tables->table("CapsuleInfo.dat", {R"([12,[[0,0,4,1,5,6,2,0,3,0,8,30,0,0,0,"twelve"]]])",
                                          R"([13,[[0,0,2,1,8,9,1,0,0,0,0,20,0,0,0,"thirteen"]]])"});
        QuiraSpace* formula = space(7, "formula", 13);
        ASSERT_EQ("", run(formula, kContendRule));
    }
    void settle()
    {
        tick(0);
        tick(0);
    }
    std::vector<uint16_t> sentIds() const { return seams->net.ids(); }
    std::string listOf(QuiraSpace* s, const std::string& call) { return eval(s, "table.concat(" + call + ", ',')"); }

    std::unique_ptr<CardTableFolder> tables;
    std::unique_ptr<RecordingFixture> seams;
    QuiraSpace* ui = nullptr;
    QuiraSpace* raid = nullptr;
};

} // namespace

TEST_F(RaidFunctions, RecordTimesAppearancesOffsetsAndTheLastCustomEvent)
{
    raidTables();
    loadTable<FundTypeInfoReader>(std::vector<Config::FundTypeInfo>{fundType(4), fundType(7), fundType(1000)});
    ASSERT_TRUE(inject(401, Wire().u8(1).u16(4).u32(3).u32(0))); // own reputation 3
    // 13001001 (deploy tag 1) looks like base x 1000 + phase; 12001001 (tag 2, not
    // owned) like 600 - 100 + 12; 15 is no card id.
    Wire list;
    list.u8(2)
        .raw(record(31, 901, 5000, {sequence({{13001001, 2}, {12001001, 3}, {15, 1}}), sequence({{13001001, 5}})}))
        .raw(record(32, 902, 6000, {}));
    ASSERT_TRUE(inject(5, list));
    ASSERT_TRUE(inject(486, target({{4, 7}, {1, 9}, {4, 4}}))); // the last reputation pair counts
    ASSERT_TRUE(inject(496, phaseStatus(1)));

    struct Case {
        const char* call;
        const char* expected;
    } const cases[] = {
        {"GetScrambleChallengeRecordTime(31)", "5000"},
        {"GetScrambleChallengeRecordTime(32)", "6000"},
        {"GetScrambleChallengeRecordTime(77)", "-1"},
        {"table.concat(GetScrambleChallengeRecordSquenceCapsuleAppearanceList(31, 1), ',')", "13002,512,-1"},
        {"table.concat(GetScrambleChallengeRecordSquenceCapsuleAppearanceList(31, 2), ',')", "13005"},
        {"table.concat(GetScrambleChallengeRecordSquenceCapsuleAppearanceList(31, 0), ',')", ""},
        {"table.concat(GetScrambleChallengeRecordSquenceCapsuleAppearanceList(31, 3), ',')", ""},
        {"table.concat(GetScrambleChallengeRecordSquenceCapsuleAppearanceList(32, 1), ',')", ""},
        {"table.concat(GetScrambleChallengeRecordSquenceCapsuleAppearanceList(77, 1), ',')", ""},
        // phase 1's stake 2, own 3, target 4, trailing 5 and 6: defending wins with
        // assessment 3 (its second result), attacking loses with 0 (its first, negated)
        {"GetScrambleChallengeDefenceOffset()", "1365432"},
        {"GetScrambleChallengeOffenseOffset()", "-1065432"},
        {"#GetScrambleChallengeCustomEventParams()", "0"},
    };
    for (const Case& c : cases)
        for (QuiraSpace* where : {ui, raid})
            EXPECT_EQ(c.expected, eval(where, "tostring(" + std::string(c.call) + ")")) << c.call;

    // Past the rule's phases both offsets are 0.
    ASSERT_TRUE(inject(496, phaseStatus(2)));
    EXPECT_EQ(0, number(raid, "GetScrambleChallengeDefenceOffset()"));
    EXPECT_EQ(0, number(raid, "GetScrambleChallengeOffenseOffset()"));

    // The shown line-up goes to the card module: one update per card.
    std::vector<Unit_Set::EnemyFormationUpdate> shown;
    seams->sink.onEvent = [&](const RaisedEvent& e) {
        if (e.type == Ev::ScrambleChallengeEnemyFormationUpdate)
            shown.push_back(Unit_Set::getInstance()->getEnemyFormationUpdate());
    };
    EXPECT_EQ("", run(raid, "UpdateEnemyFormationReq()"));
    EXPECT_EQ("", run(ui, "UpdateEnemyFormationReq()"));
    ASSERT_EQ(2u, shown.size());
    for (const Unit_Set::EnemyFormationUpdate& u : shown) {
        EXPECT_EQ(555, u.appearance); // star generation - 1 of base 13
        EXPECT_EQ(4, u.position);
        EXPECT_EQ(5, u.level);
    }
    EXPECT_EQ(Space::SCRAMBLE, seams->sink.last(Ev::ScrambleChallengeEnemyFormationUpdate)->space);
    seams->sink.onEvent = nullptr;

    // The values of the last scramble custom event, copied.
    ASSERT_EQ("", run(ui, "SendMessageToScrambleChallenge(7, {'a\\0b', IntDataToEncrypt(-1), ''})"));
    EXPECT_EQ(7, seams->sink.last(Ev::ScrambleChallengeCustomEventId)->value);
    for (QuiraSpace* where : {ui, raid})
        EXPECT_EQ("3:3/4/0/", eval(where, "(function() local t = GetScrambleChallengeCustomEventParams() local s = #t .. ':' "
                                          "for _, v in ipairs(t) do s = s .. #v .. '/' end return s end)()"));
    EXPECT_EQ(std::string("a\0b", 3), eval(raid, "GetScrambleChallengeCustomEventParams()[1]"));
    EXPECT_TRUE(errors.empty());
}

// Each load asks for what is missing and raises its event into the scramble
// space only once the last answer is in.
TEST_F(RaidFunctions, LoadsRaiseTheirEventOnceEveryAnswerIsIn)
{
    ASSERT_TRUE(inject(486, target({})));
    EXPECT_EQ(-1, number(raid, "GetCompetitionTargetPlayerRanking()"));
    const Bytes oneRecord = Wire().u8(1).raw(record(31, 901, 5000, {}));
    const Bytes details = Wire().u8(2).u32(6101).u8(0x02).u8(1).u16(1).u16(30).u32(6102).u8(0x02).u8(1).u16(1).u16(40);
    const Bytes camps = Wire().u8(2).u32(6101).u8(0x80).u32(1).u32(3).u32(6102).u8(0x80).u32(1).u32(5);
    struct Case {
        const char* call;
        std::vector<uint16_t> sent;
        std::vector<std::pair<uint16_t, Bytes>> answers;
        uint16_t event;
    } const cases[] = {
        // the list once (2), then the raiders' nicknames
        {"LoadScrambleHistoryRecord()",
         {2},
         {{5, oneRecord}, {6, {}}, {380, Wire().u8(1).u32(901).u8(0x04).str("Sam").u8(0)}},
         Ev::LoadScrambleRecord},
        {"LoadPlayerDetailByPlayerID({6101, 6102})", {20}, {{19, details}}, Ev::LoadCompetitionTargetPlayerDetailByPlayerID},
        {"LoadPlayerCampIDByPlayerID({6101, 6102})", {15}, {{380, camps}}, Ev::LoadCompetitionTargetPlayerCampIDByPlayerID},
        // the target's detail and camp: both awaited
        {"LoadCompetitionTargetPlayerRankingAndCampID()",
         {20, 15},
         {{19, Wire().u8(1).u32(6103).u8(0x02).u8(2).u16(4).u16(2).u16(1).u16(12)},
          {380, Wire().u8(1).u32(6103).u8(0x80).u32(1).u32(2)}},
         Ev::LoadCompetitionTargetRankingAndCampID},
    };
    for (const Case& c : cases) {
        seams->net.sent.clear();
        ASSERT_EQ("", run(raid, c.call)) << c.call;
        EXPECT_EQ(c.sent, sentIds()) << c.call;
        for (const auto& a : c.answers) {
            settle();
            EXPECT_EQ(0, seams->sink.count(c.event)) << c.call << " before " << a.first;
            ASSERT_TRUE(inject(a.first, a.second));
        }
        settle();
        ASSERT_EQ(1, seams->sink.count(c.event)) << c.call;
        EXPECT_EQ(Space::SCRAMBLE, seams->sink.last(c.event)->space) << c.call;
    }
    EXPECT_EQ("31", listOf(raid, "GetScrambleChallengeRecord()"));
    EXPECT_EQ("30,40", listOf(raid, "GetPlayerCraftInfoByPlayerID({6101, 6102}, 1)"));
    EXPECT_EQ("3,5", listOf(raid, "GetPlayerCampIDByPlayerID({6101, 6102})"));
    EXPECT_EQ(12, number(raid, "GetCompetitionTargetPlayerRanking()")); // its craft of kind 1
    EXPECT_EQ(12, number(ui, "GetCompetitionTargetPlayerRanking()"));
    EXPECT_EQ(2, number(raid, "GetCompetitionTargetPlayerCampID()"));

    // Loaded: the list is not asked again, the event comes on the next frames.
    seams->net.sent.clear();
    ASSERT_EQ("", run(ui, "LoadScrambleHistoryRecord()"));
    settle();
    EXPECT_TRUE(sentIds().empty());
    EXPECT_EQ(2, seams->sink.count(Ev::LoadScrambleRecord));
}
