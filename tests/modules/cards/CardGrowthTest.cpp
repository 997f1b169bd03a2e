// Card growth through the real handler table: experience arithmetic, the
// absorb and training answer queues, and automatic absorbs.
#include <gtest/gtest.h>

#include "config/ResourceData.h"
#include "config/cards/training.h"
#include "modules/frame/GameEvents.h"
#include "modules/quest/Quest_Set.h"
#include "modules/cards/Unit_Set.h"
#include "support/CardTables.h"
#include "support/ModuleFixture.h"

using namespace modtest;

namespace {

// Builds a complete 431 payload with one status. Its two faculty entries are kind 1, which carries
// level and experience, and kind 5, which carries the skill level.
Bytes card(uint32_t serverId, uint32_t id, uint8_t phase, int16_t level, uint32_t exp, int16_t skill = 0)
{
    return Wire().u8(1).u32(serverId).u32(0).u32(id).u8(phase).u8(2).u8(1).u16(0).u16(uint16_t(level)).u32(exp).u8(5).u16(0).u16(
        uint16_t(skill)).u32(0);
}

// One status of a 431 without its count byte.
Bytes withoutCount(Bytes b)
{
    // Lets several statuses follow one shared count byte in a single message. The input must hold
    // at least that byte, since erasing from an empty vector is undefined.
    b.erase(b.begin());
    return b;
}

// T = {0, 100, 200} for cards 12001001 (deploy tag 2) and 13001001/13001002;
// base rewards 50, 30 and 250; absorb ranks 3, 1 and 1.
class CardGrowth : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The seventh value of each row is the deploy tag, 2 for the cards of 12 and 1 for those
        // of 13; the training tests depend on this difference.
        tables.table("CapsuleInfo.dat", {R"([12,[[0,0,0,1,0,0,2,0,0,0,0,30,0,0,0,""]]])",
                                         R"([13,[[0,0,0,1,0,0,1,0,0,0,0,30,0,0,0,""]]])"});
        // Each pair is category, growth rule, base reward. 13001001 lists a category 2 pair first,
        // so a lookup that took the first pair would return 9 instead of 30. 13001003 names rule
        // 99, which has no row, to reach the missing-rule path.
        tables.table("CapsuleTraitInfo.dat", {"[12001001,1,3,[[1,81,50]]]", "[13001001,1,1,[[2,82,9],[1,81,30]]]",
                                              "[13001002,1,1,[[1,81,250]]]", "[13001003,1,1,[[1,99,1]]]"});
        // Entry n is the experience needed to go from level n - 1 to level n, so three entries
        // mean a highest level of 2.
        tables.table("FacultyGrowthRuleInfo.dat", {"[81,[[0],[100],[200]]]"});
        // Evolution of 13001001 from generation 1 to 4 (needs level 3); skill 2 -> 3; star-up at stage 1.
        tables.table("PhaseInfo.dat", {"[1,1]"});
        tables.table("CapsuleFacultyTrainInfo.dat", {"[1,[13001001],[],[],[1],[4],[[1,3,0]],[],[],[],[],[]]",
                                                     "[2,[],[],[],[],[],[[5,2,0],[1,1,0]],[[5,1]],[],[],[],[]]",
                                                     "[3,[],[1],[],[],[],[],[[15,1]],[],[],[],[]]"});
        Unit_Set::getInstance()->Unit_Set_loadPlayerCapsule_Req();
        // Whatever the load request sent is dropped, so the tests can compare message ids and
        // counts from an empty list.
        f.net.sent.clear();
    }
    Unit_Set& cards() { return *Unit_Set::getInstance(); }
    // Adds a card at phase 1, or updates it when it is already owned. A failed ASSERT here leaves
    // only this helper, not the test that called it.
    void own(uint32_t serverId, uint32_t id, int16_t level, uint32_t exp, int16_t skill = 0)
    {
        ASSERT_TRUE(inject(431, card(serverId, id, 1, level, exp, skill)));
    }

    CardTableFolder tables;
    RecordingFixture f;
};

} // namespace

TEST_F(CardGrowth, ExperienceArithmetic)
{
    EXPECT_EQ(2, cards().Unit_Set_getCardMaxLevel(13001001));
    EXPECT_EQ(-1, cards().Unit_Set_getCardMaxLevel(13001003)); // its rule is missing
    EXPECT_EQ(-1, cards().Unit_Set_getCardMaxLevel(14001001));
    // Level 1 with 250 pays 200 and stops at the highest level, 2. Level 2 with -30 gets 200 back
    // and ends at level 1 with 170. Large values stop at 0 and 2, a negative level reads as 0, and
    // zero experience returns the level unchanged, even 9.
    struct Case {
        int exp, level, reached;
    } cases[] = {{250, 1, 2}, {-30, 2, 1}, {99, 0, 0}, {100, 0, 1}, {5000, 0, 2}, {-500, 2, 0}, {7, -3, 0}, {0, 9, 9}};
    for (const Case& c : cases)
        EXPECT_EQ(c.reached, cards().Unit_Set_getCardExcpetLevelForExp(13001001, c.exp, c.level)) << c.exp << "@" << c.level;
    // Without the global absorb percentage no percentage applies.
    EXPECT_EQ(330, cards().Unit_Set_getCardEarnedTotalExp(13001001, 2, 30, 1));
    // Level 3 has no table entry, so the sum is refused as a whole instead of stopping at level 2.
    EXPECT_EQ(-1, cards().Unit_Set_getCardEarnedTotalExp(13001001, 3, 0, 1));
    // The need is cumulative: leaving level 1 takes 100 + 200 = 300 counted from level 0, not just
    // the 200 of the last step.
    EXPECT_EQ(300, cards().Unit_Set_getCardLvUpNeedExp(13001001, 1));
    EXPECT_EQ(30, cards().Unit_Set_getCardfacultyRewardFormat(13001001, 0)); // the category-1 pair

    own(1, 13001001, 1, 40);
    EXPECT_EQ(200, cards().Unit_Set_getCardMaxExp(13001001));
    // What a fed card is worth is its base reward, its experience within the level and the steps
    // already climbed, here 170.
    EXPECT_EQ(30 + 40 + 100, cards().Unit_Set_getCardAbsorbeCapsuledRewardFormat(13001001));
    EXPECT_EQ(200 - 40, cards().Unit_Set_getCardEvolutionMaxExp(13001001, 1));
    // This card is neither owned here nor named by an evolution record, and the answer is 0, not
    // -1.
    EXPECT_EQ(0, cards().Unit_Set_getCardEvolutionMaxExp(13001002, 1));
    // The first argument is the fed card and the second the one that absorbs it: rank 1 may go
    // into rank 3, but not the other way round. A card without trait data is refused.
    EXPECT_TRUE(cards().Unit_Set_getCardIsAbsorbed(13001001, 12001001));
    EXPECT_FALSE(cards().Unit_Set_getCardIsAbsorbed(12001001, 13001001));
    EXPECT_FALSE(cards().Unit_Set_getCardIsAbsorbed(12001001, 14001001));
}

TEST_F(CardGrowth, AbsorbAnswersMatchTheOldestRequest)
{
    own(1, 12001001, 1, 10);
    own(2, 13001001, 2, 5);
    own(3, 13001002, 1, 0);
    EXPECT_TRUE(inject(477, Wire().u16(0))); // nothing pending: no event
    EXPECT_TRUE(f.sink.events.empty());

    cards().Unit_Set_absorbeCapsule(13001001, 12001001);
    cards().Unit_Set_absorbeCapsule(13001002, 12001001);
    cards().Unit_Set_absorbeCapsule(99000001, 12001001); // not owned: nothing sent
    ASSERT_EQ((std::vector<uint16_t>{475, 475}), f.net.ids());
    // Two 8-byte server ids, low byte first: the fed card, 2, then the absorbing card, 1. The
    // answer carries only a result code, so the client has to keep its requests in order to know
    // which cards an answer is about.
    EXPECT_EQ((Bytes{2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0}), f.net.sent[0].payload);

    ASSERT_TRUE(inject(477, Wire().u16(0)));
    EXPECT_EQ(13001001, cards().Unit_Set_getAbsorbedCapsule().id);
    EXPECT_EQ(12001001, cards().Unit_Set_getAbsorbeCapsule());
    EXPECT_EQ(1, cards().Unit_Set_getAbsorbeCapsuleOldLv());
    EXPECT_EQ(10, cards().Unit_Set_getAbsorbeCapsuleOldExp(false));
    // The fed card's absorb reward, taken at the request: 30 + 5 + 100 + 200.
    EXPECT_EQ(335, cards().getAbsorbRewardExp());
    EXPECT_EQ(1, f.sink.count(Ev::ManualAbsorbeCapsuleSucceed));

    // A failure also uses up the oldest entry and replaces the remembered cards and reward. If it
    // left the entry queued, later answers would be matched to the wrong cards.
    ASSERT_TRUE(inject(477, Wire().u16(22))); // ERROR_FULL
    EXPECT_EQ(13001002, cards().Unit_Set_getAbsorbedCapsule().id);
    EXPECT_EQ(1, f.sink.count(Ev::ManualAbsorbeCapsuleLost));
    EXPECT_EQ(250 + 100, cards().getAbsorbRewardExp());
}

TEST_F(CardGrowth, AbsorbSeriesListsEveryFedCard)
{
    own(1, 12001001, 2, 10);
    own(2, 13001001, 1, 5);
    own(3, 13001002, 2, 0);
    // Requests between begin and end are gathered into one series. No 477 is injected in this
    // test, so the lists and the single event are there without waiting for an answer.
    cards().Unit_Set_beginAbsorbeCapsule(12001001);
    cards().Unit_Set_absorbeCapsule(13001001, 12001001);
    cards().Unit_Set_absorbeCapsule(13001002, 12001001);
    cards().Unit_Set_endAbsorbeCapsule();
    // The list holds card ids without their last three digits, so 13001001 and 13001002 both
    // become 13001 and duplicates are kept.
    EXPECT_EQ((std::vector<int>{13001, 13001}), cards().Unit_Set_getAbsorbedCapsuleList());
    EXPECT_EQ((std::vector<int>{1, 2}), cards().Unit_Set_getAbsorbedCapsuleLvList());
    EXPECT_EQ((std::vector<int>{6, 6}), cards().Unit_Set_getAbsorbedCapsuleGradeList());
    EXPECT_EQ(2, cards().Unit_Set_getAbsorbeCapsuleOldLv());
    EXPECT_EQ(1, f.sink.count(Ev::MultipleAbsorbeCapsuleSucceed));
}

TEST_F(CardGrowth, AutomaticAbsorbWorksTheOldValuesBack)
{
    struct Case {
        uint32_t card;
        int16_t level;
        uint32_t exp;
        int oldLevel, oldExp;
    } cases[] = {
        {13001001, 1, 70, 1, 40},  // reward 30 within the level
        {13001001, 1, 0, 1, 0},    // no experience: old level reads 1, old experience 0
        {13001002, 1, 50, 1, 100}, // reward 250 crossed a level: need(1) = 300, 300 - 200
        {13001002, 2, 10, 2, 0},   // need(2) is out of the table: never below 0
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.exp);
        own(9, c.card, c.level, c.exp);
        // The 431 before it already brought the values after the absorb, and 474 names just the
        // card and a phase. The old values therefore have to be worked back by subtracting the
        // base reward, as in 70 - 30 = 40.
        ASSERT_TRUE(inject(474, Wire().u32(c.card).u8(1)));
        EXPECT_EQ(c.oldLevel, cards().Unit_Set_getAbsorbeCapsuleOldLv());
        EXPECT_EQ(c.oldExp, cards().Unit_Set_getAbsorbeCapsuleOldExp(false));
        EXPECT_EQ(int(c.card), cards().Unit_Set_getAbsorbeCapsule());
        EXPECT_EQ((std::vector<int>{int(c.card / 1000000) * 1000 + 1}), cards().Unit_Set_getAbsorbedCapsuleList());
        EXPECT_EQ((std::vector<int>{1}), cards().Unit_Set_getAbsorbedCapsuleGradeList()); // the phase itself
    }
    EXPECT_EQ(4, f.sink.count(Ev::AutolAbsorbeCapsuleSucceed));
}

TEST_F(CardGrowth, TrainingAnswersMatchTheOldestRequestFailuresIncluded)
{
    own(1, 12001001, 1, 0, 2);
    // Level 3 meets the demand of the evolution record. The table ends at level 2, but a status
    // may still set a higher level.
    own(2, 13001001, 3, 0, 2);
    own(3, 13001002, 1, 0);
    EXPECT_EQ(1u, cards().Unit_Set_getTrainCapsuleFacutlyType(13001001, 0)->id);
    EXPECT_EQ(nullptr, cards().Unit_Set_getTrainCapsuleFacutlyType(13001002, 0));
    EXPECT_EQ(2u, cards().Unit_Set_getTrainCapsuleFacutlyType(12001001, 2)->id);
    EXPECT_EQ(nullptr, cards().Unit_Set_getTrainCapsuleFacutlyType(13001002, 15)); // no star: stage 0
    EXPECT_EQ(nullptr, cards().Unit_Set_getTrainCapsuleFacutlyType(13001001, 3));
    // The result is the generation the evolution starts from, and 0 stands for no matching record.
    EXPECT_EQ(1, cards().Unit_Set_getTrainCapsuleFacutlyResultType(13001001, 0));
    EXPECT_EQ(0, cards().Unit_Set_getTrainCapsuleFacutlyResultType(13001002, 0));
    EXPECT_EQ(4, cards().Unit_Set_getCardEvolutionGeneration(13001001));
    EXPECT_EQ(-1, cards().Unit_Set_getCardEvolutionGeneration(13001002));

    cards().Unit_Set_processTrainCapsuleFacutlyType(13001001, 0);
    // Sent directly with a record id that no table holds, which shows that this call does not look
    // the record up. The kind, 3, is kept for the answer and is not part of the payload.
    cards().Unit_Set_CZ_TrainCapsuleFacutly_Req(13001002, 7, 3, {1, 258});
    cards().Unit_Set_processTrainCapsuleFacutlyType(12001001, 2);
    cards().Unit_Set_processTrainCapsuleFacutlyType(13001002, 0); // no record: nothing sent
    ASSERT_EQ((std::vector<uint16_t>{479, 479, 479}), f.net.ids());
    EXPECT_EQ((Bytes{2, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}), f.net.sent[0].payload);
    // Server id 3, record 7, a count of 2 and one byte for each list value, so 258 goes out as 258
    // - 256 = 2.
    EXPECT_EQ((Bytes{3, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0, 2, 1, 2}), f.net.sent[1].payload);

    ASSERT_TRUE(inject(480, Wire().u16(0)));
    EXPECT_EQ(13001001, cards().getLastTrainedCard());
    ASSERT_TRUE(inject(480, Wire().u16(5))); // fails: takes 13001002's entry, no event
    EXPECT_EQ(13001001, cards().getLastTrainedCard());
    ASSERT_TRUE(inject(480, Wire().u16(0))); // 12001001: deploy tag 2 trains silently
    EXPECT_EQ(12001001, cards().getLastTrainedCard());
    EXPECT_EQ(2, cards().getLastTrainKind());
    ASSERT_TRUE(inject(480, Wire().u16(0))); // nothing pending
    ASSERT_EQ(1, f.sink.count(Ev::CapsuleFacutlyTrainUpdate));
    EXPECT_EQ(0, f.sink.last(Ev::CapsuleFacutlyTrainUpdate)->value);
}

TEST_F(CardGrowth, FundsToExperience)
{
    // For a card that is not owned the failure event, value 0, is raised at once, because no
    // answer will come to report it.
    cards().Unit_Set_CZ_FundToCapsuleExp_Req(13001001, {1, 2}, {10});
    EXPECT_TRUE(f.net.sent.empty());
    ASSERT_EQ(1, f.sink.count(Ev::FundToCapsuleExp));
    EXPECT_EQ(0, f.sink.last(Ev::FundToCapsuleExp)->value);
    own(4, 13001001, 1, 0);
    cards().Unit_Set_CZ_FundToCapsuleExp_Req(13001001, {1, 2}, {10});
    ASSERT_EQ(1u, f.net.sent.size());
    // The two lists are paired up to the shorter one: fund 1 with amount 10 is sent as a count of
    // 1, a 2-byte id and a 4-byte amount, and fund 2 is dropped for want of an amount.
    EXPECT_EQ((Bytes{4, 0, 0, 0, 0, 0, 0, 0, 1, 1, 0, 10, 0, 0, 0}), f.net.sent[0].payload);
    // The count is a single byte, so 255 pairs is the most it can express; 256 would wrap to 0.
    cards().Unit_Set_CZ_FundToCapsuleExp_Req(13001001, std::vector<int>(256, 1), std::vector<int>(256, 1));
    EXPECT_EQ(1u, f.net.sent.size()); // over the list bound: not sent
    ASSERT_TRUE(inject(235, Wire().u16(0)));
    EXPECT_EQ(1, f.sink.last(Ev::FundToCapsuleExp)->value);
}

namespace {

// The global settings row with the absorb granularity g, cost groups A and B,
// the absorb percentage P and one fund rate (fund 7: 2 experience a unit).
std::string globalRow(int g, int p)
{
    // The order matters: g comes first, then group A as [1] and B as [2], then p, then the fund
    // rate.
    return "[1,[],[],[],[],0,0,0,[[[1],[1]]],[0,0,0,0,0,0],[],[],0," + std::to_string(g) + ",[1],[2]," + std::to_string(p) +
           ",[[7,2,[1]]],1,1,[[[1,20,22]],0,0,0,0,0,10,20,30,[1],[1],[1],[1],0,0],[1,1,7,7,7,1,1,1,1,1,1,0,0,0,1]]";
}

} // namespace

TEST_F(CardGrowth, GlobalSettingsScaleAndCost)
{
    tables.table("GlobalConfigInfo.dat", {globalRow(10, 50).c_str()});
    EXPECT_EQ(165, cards().Unit_Set_getCardEarnedTotalExp(13001001, 2, 30, 1)); // (30 + 200 + 100) × 50 %
    EXPECT_EQ(150, cards().Unit_Set_getCardLvUpNeedExp(13001001, 1));
    EXPECT_EQ(20, cards().Unit_Set_getCardFundToCapsuleExp(7, 10));
    EXPECT_EQ(-1, cards().Unit_Set_getCardFundToCapsuleExp(8, 10));

    // A costs 3 of fund 7, B 2 of it; a card of base reward 25 at level 0 earned nothing.
    tables.table("ConsumeGroupInfo.dat", {R"([1,"a",[[0,7,3]]])", R"([2,"b",[[0,7,2]]])"});
    tables.table("CapsuleTraitInfo.dat", {"[13001001,1,1,[[1,81,25]]]"});
    std::vector<ResourceData> cost;
    cards().Unit_Set_getAbsorbeCapsuleCost(13001001, cost);
    EXPECT_TRUE(cost.empty()); // not owned
    own(1, 13001001, 0, 0);
    // With g = 10 the reward 25 makes 2.5 units, charged as 3, so the total is 9 + 6 = 15. A g of
    // 0 behaves like 1 and charges 25 units, 125 in total, which also avoids a division by zero.
    struct Case {
        int g, total;
    } cases[] = {{10, 3 * 3 + 3 * 2}, {1, 25 * 3 + 25 * 2}, {0, 25 * 3 + 25 * 2}};
    for (const Case& c : cases) {
        tables.table("GlobalConfigInfo.dat", {globalRow(c.g, 100).c_str()});
        cost.clear();
        cards().Unit_Set_getAbsorbeCapsuleCost(13001001, cost);
        // Both groups charge fund 7, and their amounts are merged into one entry instead of being
        // listed twice.
        ASSERT_EQ(1u, cost.size()) << c.g;
        EXPECT_EQ((ResourceData{RESOURCE_FUND, 7, 0, c.total}), cost[0]) << c.g;
    }
}

TEST_F(CardGrowth, CraftCardsEvolveWhenEveryDemandGroupIsMet)
{
    // Group 1 demands nothing and is met by anyone, so the two cards differ only in whether group
    // 2 is asked for as well.
    tables.table("DemandGroupInfo.dat", {R"([1,"none",[]])", R"([2,"gold",[[5,7,100,4294967295]]])"});
    tables.table("CapsuleFacultyTrainInfo.dat", {"[1,[13001001],[],[],[1],[4],[],[],[],[1],[],[]]",
                                                 "[2,[13001002],[],[],[1],[4],[],[],[],[1,2],[],[]]"});
    own(1, 13001001, 1, 0); // not a craft's card yet
    EXPECT_TRUE(f.net.sent.empty());
    tables.table("CraftInfo.dat", {"[29,0,1402,2,0,[[0,[]]],13001001]", "[30,0,1402,2,0,[[0,[]]],13001002]"});
    // The same status is repeated on purpose: now that a craft row names the card, its arrival
    // alone is enough to send the evolution request.
    own(1, 13001001, 1, 0);
    ASSERT_EQ((std::vector<uint16_t>{479}), f.net.ids());
    EXPECT_EQ((Bytes{1, 0, 0, 0, 0, 0, 0, 0, 1, 0, 0, 0, 0}), f.net.sent[0].payload);
    // Group 2 asks for gold the player is not known to hold: nothing is sent.
    own(2, 13001002, 1, 0);
    // Neither the status nor this explicit call sends anything, since meeting group 1 does not
    // make up for the unmet group 2.
    cards().Unit_Set_tryEvolutionCapsule(13001002);
    EXPECT_EQ(1u, f.net.sent.size());
    ASSERT_TRUE(inject(480, Wire().u16(0)));
    EXPECT_EQ(13001001, cards().getLastTrainedCard());
    EXPECT_EQ(0, cards().getLastTrainKind());
}

TEST_F(CardGrowth, BattleIncomingsBecomeAwardsWhileTheQuestModuleCollects)
{
    tables.table("FacultyGrowthRuleInfo.dat", {"[0,[[0],[100],[200]]]", "[81,[[0],[100],[200]]]"});
    own(1, 13001001, 1, 40);
    own(2, 13001002, 2, 50);
    own(3, 12001001, 1, 10);
    ASSERT_TRUE(inject(426, {}));
    Quest_Set* quests = Quest_Set::getInstance();
    quests->setCollecting(true);
    // Collecting starts from an empty list, so the awards compared below come from the next
    // message alone.
    quests->Quest_Set_clearCollectedIncomings();

    // New; a level up (100 - 40 + 10); a level down; experience within the level; no change.
    ASSERT_TRUE(inject(431, Wire()
                                .u8(5)
                                .raw(withoutCount(card(9, 13001003, 2, 0, 0)))
                                .raw(withoutCount(card(1, 13001001, 1, 2, 10)))
                                .raw(withoutCount(card(2, 13001002, 1, 1, 90)))
                                .raw(withoutCount(card(3, 12001001, 1, 1, 35)))
                                .raw(withoutCount(card(3, 12001001, 1, 1, 35)))));
    std::vector<std::tuple<uint32_t, int, uint32_t>> awards;
    for (const Config::AwardItem& item : quests->getIncomings()) {
        EXPECT_EQ(Config::AWARD_CAPSULE, item.key.kind);
        awards.emplace_back(item.key.body.capsule.id, item.key.body.capsule.phase, item.count);
    }
    // Five statuses leave three awards in message order. The new card is listed with count 0,
    // while the level down and the repeated status add nothing.
    EXPECT_EQ((std::vector<std::tuple<uint32_t, int, uint32_t>>{{13001003, 2, 0}, {13001001, 1, 70}, {12001001, 1, 25}}),
              awards);
    cards().update(1.0f);
    EXPECT_EQ(0, f.sink.count(Ev::GetNewCard)); // the battle result shows it instead

    // An automatic absorb is recorded for the battle result, not announced.
    ASSERT_TRUE(inject(474, Wire().u32(13001001).u8(1)));
    EXPECT_EQ(0, f.sink.count(Ev::AutolAbsorbeCapsuleSucceed));
    ASSERT_EQ(1u, quests->Quest_Set_getBattleAbsorbeCapsule().size());
    EXPECT_EQ(13001001, quests->Quest_Set_getBattleAbsorbeCapsule()[0].id);
    // Recording the absorb for the battle still updates the module's own last absorb; only the
    // event is held back.
    EXPECT_EQ(13001001, cards().Unit_Set_getAbsorbeCapsule());

    // A training answer ends the collecting.
    ASSERT_TRUE(inject(480, Wire().u16(0)));
    EXPECT_FALSE(quests->getCollecting());
    EXPECT_TRUE(quests->getIncomings().empty());
    ASSERT_TRUE(inject(474, Wire().u32(13001001).u8(1)));
    EXPECT_EQ(1, f.sink.count(Ev::AutolAbsorbeCapsuleSucceed));
}
