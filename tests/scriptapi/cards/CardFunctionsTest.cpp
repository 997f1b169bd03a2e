// The card script functions from real Lua spaces (card 5, scramble 8, battle
// 2, UI 0), over card tables written by the table writer, the card module fed
// through its real handlers, a recording sender and a real formula space.
#include "../support/ApiTest.h"

#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <memory>

#include "config/global.h"
#include "config/groups.h"
#include "modules/cards/CardRules.h"
#include "modules/frame/GameEvents.h"
#include "modules/cards/Unit_Set.h"
#include "modules/support/CardTables.h"
#include "modules/support/ModuleFixture.h"

using namespace modtest;

namespace {

// The trend-lock weighting: ratio + value + 10 × the number of kept weights; ratio 99 fails.
const char* kFormulas = R"(
function main() end
function __weight_lock_ratio_execute(ratio, value, a, b)
  if ratio == 99 then error("no weighting") end
  return ratio + value + 10 * #b
end
)";

// Builds the message 431 payload for one card holding a single faculty of kind 1 with trend 0. The
// server id takes two 32-bit words, low word first with a zero high word, and the requests checked
// below send it back in that same form. The signed level goes out as its 16-bit pattern.
Bytes ownedCard(uint32_t serverId, uint32_t id, uint8_t phase, int16_t level, uint32_t exp)
{
    return Wire().u8(1).u32(serverId).u32(0).u32(id).u8(phase).u8(1).u8(1).u16(0).u16(uint16_t(level)).u32(exp);
}

// Base 12 (deploy tag 2) has generations 1 and 3, base 13 (tag 1) generation 1;
// 13001001 evolves 1 -> 2 -> 3 -> 2; training 10 costs group 70 plus a trend
// change of group 71, training 11's trend change weighs to -5, training 12's fails.
class CardFunctions : public ApiTest {
protected:
    // Order matters here: the table folder and the recording fixture exist before a table is
    // written, the formula script is on disk before its space is created, and the sender's record
    // is cleared last so that a test counts just its own requests.
    void SetUp() override
    {
        ApiTest::SetUp();
        tables.reset(new CardTableFolder());
        seams.reset(new RecordingFixture());
        // The fields the tests rely on, counted from zero: 0 evolution points, 2 rarity, 3
        // generation, 4 race, 5 normal attack, 6 deploy tag, 7 talent set, 8 talent level limit,
        // 10 skill level limit, 11 level limit. Base 12 has no generation 2 row, which gives
        // several tests their missing-generation case.
        tables->table("CapsuleInfo.dat", {R"([12,[[0,0,4,1,5,6,2,0,3,0,8,30,0,0,0,"first"],[0,0,7,3,5,6,2,0,0,0,0,60,0,0,0,"third"]]])",
                                          R"([13,[[0,0,2,1,8,9,1,0,0,0,0,20,0,0,0,"thirteen"]]])"});
        // Cards are listed from this table, so 9000001 is there to be filtered out. The other two
        // rows tie faculty 1 to growth rule 81.
        tables->table("CapsuleTraitInfo.dat", {"[9000001,1,1,[[1,81,1]]]", "[12001001,1,1,[[1,81,30]]]",
                                               "[13001001,1,1,[[1,81,40]]]"});
        tables->table("FacultyGrowthRuleInfo.dat", {"[81,[[100],[300],[600]]]"});
        // Records 1 to 3 form a loop between generations 2 and 3, so a walk that did not remember
        // where it had been would not end. In records 10 to 12 the trend change holds pairs of
        // trend and weight, the cost group, the ratio and the value. 4294967291 is 2^32 - 5, read
        // as the signed value -5.
        tables->table("CapsuleFacultyTrainInfo.dat",
                      {"[1,[13001001],[],[],[1],[2],[],[],[],[],[],[]]", "[2,[13001001],[],[],[2],[3],[],[],[],[],[],[]]",
                       "[3,[13001001],[],[],[3],[2],[],[],[],[],[],[]]",
                       "[10,[],[],[],[],[],[],[],[[[[4,5],[7,6],[9,8]],[71],3,0]],[],[70],[]]",
                       "[11,[],[],[],[],[],[],[],[[[[4,5]],[71],0,4294967291]],[],[70],[]]",
                       "[12,[],[],[],[],[],[],[],[[[[4,5]],[71],99,0]],[],[70],[]]"});
        tables->table("ConsumeGroupInfo.dat", {R"([70,"base",[[0,7,10]]])", R"([71,"trend",[[0,8,2]]])"});
        formulaPath = tempPath("formula.lua");
        // The temporary stream is destroyed at the end of this statement, which flushes and closes
        // the file before the formula space is created from it.
        std::ofstream(formulaPath) << kFormulas;
        QuiraSpace* formula = QuiraSpaceBank::getInstance()->createSpace("formula", formulaPath.c_str(), 7, nullptr, false);
        CLuaController::Register(formula, 13, "formula", "");
        // The number is the kind of space, and it decides which script functions exist there:
        // GetCompetitionCardRarity is nil in the card space but callable in the battle space.
        card = space(5, "card");
        scramble = space(8, "scramble");
        battle = space(2, "battle");
        ui = space(0, "ui");
        sent().clear();
    }
    // Undoes SetUp in reverse: the Lua controller is reset first, then the recording fixture and
    // the table folder go, and the base class is torn down last.
    void TearDown() override
    {
        std::remove(formulaPath.c_str());
        CLuaController::reset();
        seams.reset();
        tables.reset();
        ApiTest::TearDown();
    }
    // The process id in the name keeps test processes running at the same time from overwriting
    // each other's formula file.
    std::string tempPath(const char* name) { return "/tmp/kelm-cardapi-" + std::to_string(::getpid()) + "-" + name; }
    std::vector<Sent>& sent() { return seams->net.sent; }
    // Puts a card into the store the way the server would, through the handler of message 431. The
    // defaults give a level 1 card without experience.
    void own(uint32_t serverId, uint32_t id, uint8_t phase, int16_t level = 1, uint32_t exp = 0)
    {
        ASSERT_TRUE(inject(431, ownedCard(serverId, id, phase, level, exp)));
    }

    // Held by pointer so that SetUp and TearDown fix the moment each one is created and destroyed,
    // instead of leaving it to the fixture object's own lifetime.
    std::unique_ptr<CardTableFolder> tables;
    std::unique_ptr<RecordingFixture> seams;
    std::string formulaPath;
    QuiraSpace* card = nullptr;
    QuiraSpace* scramble = nullptr;
    QuiraSpace* battle = nullptr;
    QuiraSpace* ui = nullptr;
};

} // namespace

// The same rule is reachable as a script function and as a C++ function with the prefix r_. Both
// are asked the same question, so a change to one that misses the other fails here.
TEST_F(CardFunctions, CardRulesAnswerAlikeFromLuaAndCpp)
{
    own(1, 12001001, 3);
    struct Case {
        // Base 13 at generation 4 gives 13 x 1000 + 4 = 13004. The two cards of base 12 do not
        // follow that pattern and answer 912 and 512. 10000000 is refused as a card id and gives
        // -1.
        int card, generation, expected;
    } cases[] = {{12001001, 4, 912}, {12001002, 4, 512}, {13001001, 4, 13004}, {10000000, 4, -1}};
    for (const Case& c : cases) {
        const std::string call = "GetCardGenerationUnitAppearance(" + std::to_string(c.card) + "," + std::to_string(c.generation) + ")";
        EXPECT_EQ(c.expected, number(card, call)) << call;
        EXPECT_EQ(c.expected, number(ui, call)) << call;
        EXPECT_EQ(c.expected, r_GetCardGenerationUnitAppearance(c.card, c.generation)) << call;
    }
    EXPECT_EQ(912, number(card, "GetCardUnitAppearance(12001001)"));
    // This variant takes a card description as a Lua table, with the generation in the field
    // generate, and still answers 912 for generation 1.
    EXPECT_EQ(912, number(card, "GetAbsorbedCapsuleUnitAppearance({id = 12001001, generate = 1})"));
    // From here some answers are compared with the C++ function or a sibling query rather than a
    // constant, so the check is agreement, whatever value the tables lead to.
    EXPECT_EQ(r_GetCardUnitAppearanceByStar(12001001, 1), number(card, "GetCardUnitAppearanceByStar(12001001, 1)"));
    EXPECT_EQ(number(card, "GetCardModelIdByStar(12001001, 1)"), number(card, "GetCardUnitAppearanceByStar(12001001, 1)"));
    EXPECT_EQ(r_GetCardGenerateSkillName(12001001, 1), eval(card, "GetCardGenerateSkillName(12001001, 1)"));
    EXPECT_EQ("", eval(card, "GetCardGenerateTalentName(12001001, 1)"));
    EXPECT_EQ(r_GetCardStarSkillName(12001001, 1), eval(card, "GetCardStarSkillName(12001001, 1)"));
    // Evaluates the bare name without calling it: the function is not registered in the card
    // space.
    EXPECT_EQ("nil", eval(card, "GetCompetitionCardRarity"));
    EXPECT_EQ("-1", eval(battle, "GetCompetitionCardRarity(77)")); // no such live unit
}

TEST_F(CardFunctions, QueriesOverTheTablesAndTheStore)
{
    // Generation 3 and 50 experience are what the later lines depend on: queries without a
    // generation argument use the owned card's, and the rank queries add to the 50.
    own(1, 12001001, 3, 1, 50);
    EXPECT_EQ("true", eval(card, "tostring(IsHaveCard(12001001))"));
    EXPECT_EQ("false", eval(scramble, "tostring(IsHaveCard(13001001))"));
    EXPECT_EQ("12001001,13001001", eval(card, "table.concat(GetAllCard(), ',')")); // 9000001 is no card id
    EXPECT_EQ("12001001", eval(card, "table.concat(GetSelfCard(), ',')"));
    EXPECT_EQ(3, number(card, "GetCardGeneration(12001001)"));
    // 7 is the rarity in the generation 3 row, not the 4 of generation 1. The next card has a row
    // with rarity 2 but is not owned, so it answers 0.
    EXPECT_EQ(7, number(card, "GetCardRare(12001001)"));
    EXPECT_EQ(0, number(card, "GetCardRare(13001001)"));
    EXPECT_EQ(60, number(card, "GetCardMaxLevelByCardIDAndEvolution(12001001, 3)"));
    EXPECT_EQ("first", eval(ui, "GetCapsuleIntroduction(12001001, 1)"));
    // There is no row for generation 2, and the text query then answers with an empty string where
    // the numeric ones give -1.
    EXPECT_EQ("", eval(ui, "GetCapsuleIntroduction(12001001, 2)"));
    EXPECT_EQ(8, number(card, "GetCardGenerateSkillMaxLevel(12001001, 1)"));
    EXPECT_EQ(3, number(card, "GetCardGenerateTalentMaxLevel(12001001, 1)"));
    EXPECT_EQ(-1, number(card, "GetCardGenerateRace(12001001, 9)"));
    EXPECT_EQ(5, number(card, "GetCardGenerateRace(12001001, 3)"));
    EXPECT_EQ(8, number(card, "GetCardGrade(13001001)")); // not owned
    EXPECT_EQ(-1, number(card, "GetCardGenerateTalentID(12001001, 1)"));

    // Experience table {100, 300, 600}: 50 + 0 -> 1, 50 + 50 -> 2, 50 + 550 -> none.
    EXPECT_EQ(1, number(card, "GetCardRankByEXP(12001001, 0)"));
    // The total just reaches the first threshold of 100, which already counts as level 2. At 600
    // the last threshold is reached and no level is left, hence -1 in the next check.
    EXPECT_EQ(2, number(card, "GetCardRankByEXP(12001001, 50)"));
    EXPECT_EQ(-1, number(card, "GetCardRankByEXP(12001001, 550)"));
    // 300 is the second threshold of growth rule 81. The two calls after it change one argument to
    // a value without a match and get -1.
    EXPECT_EQ(300, number(card, "GetCardGenerateLevelNeedExp(12001001, 0, 1, 1)"));
    EXPECT_EQ(-1, number(card, "GetCardGenerateLevelNeedExp(12001001, 0, 1, -1)"));
    EXPECT_EQ(-1, number(card, "GetCardGenerateLevelNeedExp(12001001, 0, 2, 1)"));
    // The card has a growth rule but is not in the store, so there is no experience to add the 10
    // to.
    EXPECT_EQ(-1, number(card, "GetOwnedCardExceptLevelOnEarnExp(13001001, 10)"));
}

// The ids cover negatives, zero, both ends of the 32-bit range, and the values around 10000000.
// The neutral answer depends on the function: -1 or 0 for numbers, an empty string for text, an
// empty table for lists.
TEST_F(CardFunctions, RefusedAndExtremeCardIdsGiveNeutralAnswers)
{
    for (const char* id : {"-5", "0", "10000000", "10000001", "-2147483648", "2147483647"}) {
        const std::string a = std::string("(") + id + ")", ab = std::string("(") + id + ", 1)";
        EXPECT_EQ(-1, number(card, "GetCardHighestStar" + a)) << id;
        EXPECT_EQ(-1, number(card, "GetCardStar" + a)) << id;
        EXPECT_EQ(0, number(card, "GetCardUnitAppearance" + a)) << id;
        EXPECT_EQ(-1, number(card, "GetCardGenerateSkillID" + ab)) << id;
        if (std::string(id) != "10000001" && std::string(id) != "2147483647") { // these split: the slot never opens
            EXPECT_EQ(0, number(card, "GetThePassiveSkillOpenTimeByCardIDandPosition" + ab)) << id;
        }
        // Taking the length proves that the answer is a table: on nil the # operator would raise a
        // Lua error instead of giving 0.
        EXPECT_EQ("0", eval(card, "#GetCardPassiveSkillByCardIDandStar" + ab)) << id;
        EXPECT_EQ("0", eval(card, "#GetCardStarUpConsume(" + std::string(id) + ", 1, 5, false)")) << id;
        EXPECT_EQ("0", eval(card, "#ComputeCardTalentProbableCategory(" + std::string(id) + ", 1, true)")) << id;
        EXPECT_EQ("", eval(card, "GetFacultyIDName(" + std::string(id) + ", 1, 61)")) << id;
        EXPECT_EQ(-1, number(card, "GetCardGenerationRareForCardBook" + ab)) << id;
        // An empty result from run means the script raised no error. That the request was dropped
        // shows in the check on the sender after the loop.
        EXPECT_EQ("", run(card, "ApplyForResetCapsule" + ab)) << id;
        EXPECT_EQ("", run(card, "AbsorbeCapsule" + ab)) << id;
    }
    EXPECT_TRUE(sent().empty());
    EXPECT_TRUE(errors.empty());
}

// Starting at 1 the walk goes to 2 by record 1, to 3 by record 2, and record 3 leads back to 2,
// which was already visited, so it stops and answers 2. A start without an evolution record is
// returned unchanged.
TEST_F(CardFunctions, EvolutionWalksStopAtARepeatedGeneration)
{
    EXPECT_EQ(2, number(card, "GetCardGenerateMaxGenerate(13001001, 1)"));
    EXPECT_EQ(5, number(card, "GetCardGenerateMaxGenerate(13001001, 5)")); // cannot evolve
    EXPECT_EQ(1, number(card, "GetCardGenerateMaxGenerate(12001001, 1)"));
    // The answer is the id of the training record whose starting generation matches, not a
    // generation: record 1 leads from 1 to 2.
    EXPECT_EQ("1", eval(card, "table.concat(GetCapsuleTrainForEvolution(13001001, 1), ',')"));
    EXPECT_EQ("", eval(card, "table.concat(GetCapsuleTrainForEvolution(13001001, 9), ',')"));
    EXPECT_EQ("0", eval(card, "#ComputeCardTalentProbableCategory(13001001, 1, true)")); // no talents: ends
}

TEST_F(CardFunctions, TrainingCostWithTheTrendLockWeighting)
{
    // Writes each resource as key1 x value. The weighting result n multiplies the item of group
    // 71, 2 of fund 8, while group 70 stays at 10 of fund 7.
    auto cost = [this](const std::string& args) {
        return eval(card, "(function() local out = {} for _, r in ipairs(GetCapsuleTrainConsume(" + args +
                              ")) do out[#out + 1] = r.key1 .. 'x' .. r.value end return table.concat(out, ' ') end)()");
    };
    EXPECT_EQ("7x10 8x6", cost("10, {}, 5, false"));            // n = 3
    // Trends are compared by their low 8 bits: 260 - 256 = 4. One kept weight gives n = 3 + 0 + 10
    // = 13, and 13 x 2 = 26.
    EXPECT_EQ("7x10 8x26", cost("10, {260}, 5, false"));        // 260 keeps trend 4: n = 13
    // The second 7 adds no further weight, and 265 reduces to 9. Three kept weights give n = 3 +
    // 30 = 33, so the cost is 66.
    EXPECT_EQ("7x10 8x66", cost("10, {4, 7, 7, 9 + 256}, 5, false")); // all three kept: n = 33
    EXPECT_EQ("7x10", cost("11, {}, 5, false"));                 // n = -5 adds nothing
    // A failed weighting empties the whole list, including the 10 of fund 7 that did not depend on
    // it. A negative n, as in record 11, drops just the trend part.
    EXPECT_EQ("", cost("12, {}, 5, false"));                     // the formula fails
    EXPECT_EQ("", cost("13, {}, 5, false"));                     // no record
    EXPECT_EQ("4,7,9", eval(card, "table.concat(GetCapsuleTrainChangeTrends(10), ',')"));

    // A trend list of 70,000 entries is read up to the list bound.
    EXPECT_EQ("", run(card, "local t = {} for i = 1, 70000 do t[i] = i end __big = GetCapsuleTrainConsume(10, t, 5, false)"));
    // Two resources are left, one from group 70 and one from group 71. The list was kept in a
    // global because a local would not outlive the chunk that made it.
    EXPECT_EQ("2", eval(card, "#__big"));
}

// Six calls are made and four reach the sender: a card that is not owned and two lists of
// different length are dropped without a Lua error. The scripts name cards by id, while the
// payloads carry their server ids.
TEST_F(CardFunctions, RequestsCarryTheirPayloads)
{
    own(0x05060708, 12001001, 3);
    own(9, 13001001, 1);
    sent().clear();
    EXPECT_EQ("", run(card, "ProcessCapsuleTrain(12001001, 10, {260, 7, 4})"));
    EXPECT_EQ("", run(card, "ProcessCapsuleTrain(12002002, 10, {1})")); // not owned
    EXPECT_EQ("", run(card, "ApplyForResetCapsule(13001001, 1)"));
    EXPECT_EQ("", run(card, "AbsorbeCapsule(13001001, 12001001)"));
    EXPECT_EQ("", run(card, "ApplyForFundToCapsuleExp(12001001, {3, 4}, {50, 60})"));
    EXPECT_EQ("", run(card, "ApplyForFundToCapsuleExp(12001001, {3, 4}, {50, 60, 70})")); // lengths differ
    // A fatal check, because the lines below index the four recorded messages.
    ASSERT_EQ((std::vector<uint16_t>{479, 233, 475, 236}), seams->net.ids());
    // The three trends shrink to two bytes: 260 becomes 4 in its low 8 bits, and the 4 at the end
    // then repeats it.
    EXPECT_EQ(Bytes(Wire().u32(0x05060708).u32(0).u32(10).u8(2).u8(4).u8(7)), sent()[0].payload);
    EXPECT_EQ(Bytes(Wire().u32(9).u32(0).u8(1)), sent()[1].payload);
    // The absorbed card comes first and the absorbing one second, in the same order as the script
    // arguments.
    EXPECT_EQ(Bytes(Wire().u32(9).u32(0).u32(0x05060708).u32(0)), sent()[2].payload);
    // The two script lists are interleaved: a count of 2, then fund 3 with 50 and fund 4 with 60.
    EXPECT_EQ(Bytes(Wire().u32(0x05060708).u32(0).u8(2).u16(3).u32(50).u16(4).u32(60)), sent()[3].payload);
}

// A card that is not owned cannot be put in a request, but the script still gets its reply: the
// event is raised locally in the card space with value 0.
TEST_F(CardFunctions, FundsToExperienceForACardNotOwned)
{
    EXPECT_EQ("", run(card, "ApplyForFundToCapsuleExp(12001001, {3}, {50})"));
    EXPECT_TRUE(sent().empty());
    const RaisedEvent* e = seams->sink.last(Ev::FundToCapsuleExp);
    ASSERT_NE(nullptr, e);
    EXPECT_EQ(Space::CARD, e->space);
    EXPECT_EQ(0, e->value);
}

// An answer holds a result code and no card, so it can only be matched to its request by order.
// Both requests are sent before the first answer arrives, which makes a display filled from the
// latest request show up as a wrong pair.
TEST_F(CardFunctions, SingleAbsorbsAnsweredInOrderFillTheDisplayInRequestOrder)
{
    // The cards have different levels and experience, so the text shows whose old values are
    // displayed. They belong to the absorbing card, the second argument: level 1 and 10 for
    // 12001001, level 2 and 20 for 13001001.
    own(1, 12001001, 3, 1, 10);
    own(2, 13001001, 1, 2, 20);
    own(3, 13001002, 1, 1, 0);
    EXPECT_EQ("", run(card, "AbsorbeCapsule(13001002, 12001001) AbsorbeCapsule(12001001, 13001001)"));
    std::vector<std::string> shown;
    // The display is read inside the event, at the moment a script would read it. It must be
    // filled before the event is raised, and the next answer replaces it.
    seams->sink.onEvent = [&](const RaisedEvent& ev) {
        if (ev.type == Ev::ManualAbsorbeCapsuleSucceed)
            shown.push_back(eval(card, "(function() local a = GetAbsorbedCapsule() return a.id .. '>' .. GetManualAbsorbeCapsule() .. "
                                       "'@' .. GetManualAbsorbeCapsuleOldLv() .. '/' .. GetManualAbsorbeCapsuleOldExp(false) end)()"));
    };
    ASSERT_TRUE(inject(477, Wire().u16(0)));
    ASSERT_TRUE(inject(477, Wire().u16(0)));
    EXPECT_EQ((std::vector<std::string>{"13001002>12001001@1/10", "12001001>13001001@2/20"}), shown);

    // A series lists the absorbed cards' appearances in absorb order.
    EXPECT_EQ("", run(card, "BeginAbsorbeCapsule(12001001) AbsorbeCapsule(13001001, 12001001) AbsorbeCapsule(13001002, 12001001) EndAbsorbeCapsule()"));
    // Both absorbed cards are base 13 at generation 1, so each looks like 13 x 1000 + 1 = 13001.
    // The levels in the next check tell the two apart and prove the order.
    EXPECT_EQ("13001,13001", eval(card, "table.concat(GetAbsorbedCapsuleList(), ',')"));
    EXPECT_EQ("2,1", eval(card, "table.concat(GetAbsorbedCapsuleLvList(), ',')"));
    EXPECT_EQ(1, seams->sink.count(Ev::MultipleAbsorbeCapsuleSucceed));
}

namespace {

// Base 14 carries talent set 21: key 1 pairs categories 1, 2, 3 with trend groups 31,
// 32, 33 (33 missing); key 2 has one pair (5 -> 31); key 3 pairs 1 -> 33, 2 -> 31; key 4
// pairs 4 -> 34 (no talent) and 6 -> 32 (talent 62 has no template).
void talentTables(CardTableFolder& tables)
{
    // Writes CapsuleInfo again with base 14 added. The rows of bases 12 and 13 repeat those of
    // SetUp, because tests using these tables still own such cards. The callers run this before
    // they own a card or query one.
    tables.table("CapsuleInfo.dat", {R"([12,[[0,0,4,1,5,6,2,0,3,0,8,30,0,0,0,"first"],[0,0,7,3,5,6,2,0,0,0,0,60,0,0,0,"third"]]])",
                                     R"([13,[[0,0,2,1,8,9,1,0,0,0,0,20,0,0,0,"thirteen"]]])",
                                     R"([14,[[9,0,1,1,0,0,1,21,0,0,0,10,0,0,0,"fourteen"]]])"});
    // The middle three digits of a card id choose the key: 14003001 uses key 3 of set 21. From
    // there a category leads to a trend group, the group to its trends, and a trend to a talent
    // template.
    tables.table("nakeTalentInfo.dat", {"[21,[[[[1,31],[2,32],[3,33]],1],[[[5,31]],2],[[[1,33],[2,31]],3],[[[4,34],[6,32]],4]]]"});
    tables.table("FacultyTrendGroupInfo.dat", {"[31,[[101,61,0],[102,0,0]]]", "[32,[[201,62,0]]]", "[34,[[401,0,0]]]"});
    tables.table("SkillGrowthTemplateInfo.dat", {"[61,0,0,0,[]]"});
}

// Makes an award that the scripts see as a resource of type 0, with the fund as key1 and the count
// as value.
Config::AwardItem fundAward(uint32_t fund, uint32_t count)
{
    Config::AwardItem a;
    a.key.kind = Config::AWARD_FUND;
    a.key.body.fund = fund;
    a.count = count;
    return a;
}

// Lists read back from Lua as text.
class CardTables : public CardFunctions {
protected:
    // table.concat needs a table, so a query answering nil fails the test instead of passing as an
    // empty list.
    static std::string listOf(QuiraSpace* s, const std::string& call) { return eval(s, "table.concat(" + call + ", ',')"); }
    // Each resource as type:key1:value;
    static std::string resources(QuiraSpace* s, const std::string& call)
    {
        return eval(s, "(function() local out = '' for _, r in ipairs(" + call +
                           ") do out = out .. r.type .. ':' .. r.key1 .. ':' .. r.value .. ';' end return out end)()");
    }
};

} // namespace

TEST_F(CardTables, TalentCategoriesAndTrendsFollowTheChainOfTables)
{
    talentTables(*tables);
    // For 14001001 without category 1, the first other pair is 2 with group 32, giving trend 201;
    // without category 2 it is 1 with group 31, giving 101 and 102. Its probable categories are
    // just 1: trend 201 names talent 62, which has no template, and group 33 does not exist.
    struct Case {
        const char* call;
        const char* expected;
    } const cases[] = {
        // the first pair whose category differs, and only that one
        {"GetCardGenerateTalentProbableTrend(14001001, 1, 1)", "201"},
        {"GetCardGenerateTalentProbableTrend(14001001, 1, 2)", "101,102"},
        {"GetCardGenerateTalentProbableTrend(14001001, 1, 9)", "101,102"},
        {"GetCardGenerateTalentProbableTrend(14002001, 1, 5)", ""},        // the one pair equals
        {"GetCardGenerateTalentProbableTrend(14002001, 1, 4)", "101,102"},
        {"GetCardGenerateTalentProbableTrend(14003001, 1, 2)", ""},        // its group is missing
        {"GetCardGenerateTalentProbableTrend(14003001, 1, 1)", "101,102"},
        {"GetCardGenerateTalentProbableTrend(14001001, 2, 1)", ""},        // no such generation
        {"GetCardGenerateTalentProbableTrend(14009001, 1, 1)", ""},        // no such talent key
        {"GetCardGenerateTalentProbableTrend(10000000, 1, 1)", ""},        // refused id
        // the pair of that category (low 8 bits)
        {"GetCardGenerateFacultyProbableTrends(14001001, 1, 2)", "201"},
        {"GetCardGenerateFacultyProbableTrends(14001001, 1, 258)", "201"},
        {"GetCardGenerateFacultyProbableTrends(14001001, 1, 3)", ""},
        {"GetCardGenerateFacultyProbableTrends(14001001, 1, 7)", ""},
        {"GetCardGenerateFacultyProbableTrends(14002001, 1, 5)", "101,102"},
        {"GetCardGenerateFacultyProbableTrends(10000000, 1, 5)", ""},
        // categories whose first trend names an existing talent template
        {"ComputeCardTalentProbableCategory(14001001, 1, false)", "1"},
        {"ComputeCardTalentProbableCategory(14003001, 1, false)", "2"},
        {"ComputeCardTalentProbableCategory(14004001, 1, false)", ""},
        {"ComputeCardTalentProbableCategory(14001001, 2, false)", ""},
        {"{GetTalentTrendByTrendCategoryID(101), GetTalentTrendByTrendCategoryID(201), GetTalentTrendByTrendCategoryID(999)}",
         "61,62,-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, listOf(card, c.call)) << c.call;
    // Missing groups, keys and generations are ordinary answers here and must not be reported as
    // script errors.
    EXPECT_TRUE(errors.empty());
}

TEST_F(CardTables, TrainingCostsOfACardAwardsAndResets)
{
    talentTables(*tables);
    // Replaces the table of SetUp. The list next to the end serves two lookups: its ids name cost
    // groups in ConsumeGroupInfo and award groups in AwardGroupInfo, so id 70 in record 10 costs
    // 10 of fund 7 and awards 40 of fund 3.
    tables->table("CapsuleFacultyTrainInfo.dat",
                  {"[10,[],[],[],[],[],[],[],[[[[4,5],[7,6],[9,8]],[71],3,0]],[],[70],[]]",
                   "[14,[],[],[],[],[],[],[],[],[],[72,98,70],[]]"});
    tables->records<Config::AwardGroupInfo>("AwardGroupInfo.dat",
                                            {{70, "a", {fundAward(3, 40)}}, {72, "b", {fundAward(4, 1), fundAward(5, 2)}}});
    Config::GlobalConfigInfo global;
    global.id = 1;
    global.capsuleResetGroup0 = 70;
    global.capsuleResetGroup1 = 99; // missing
    // Each rule holds a fund, its rate and its cost groups. Fund 3 has two rules, so its cost
    // joins groups 70 and 71 and skips the missing 99, while its rate is taken from one rule.
    global.fundExchange = {{3, 2, {70}}, {3, 5, {71, 99}}, {4, 1, {}}};
    tables->records<Config::GlobalConfigInfo>("GlobalConfigInfo.dat", {global});

    struct Case {
        const char* call;
        const char* expected;
    } const cases[] = {
        // n = 3 + 0 + 10 x the kept weights among the groups walked; card 14001001 has one
        // probable category, so only trend 4's group is weighed
        {"GetCapsuleTrainConsumeByCardID(10, {}, 5, false, 14001001, 1)", "0:7:10;0:8:6;"},
        {"GetCapsuleTrainConsumeByCardID(10, {4}, 5, false, 14001001, 1)", "0:7:10;0:8:26;"},
        {"GetCapsuleTrainConsumeByCardID(10, {7}, 5, false, 14001001, 1)", "0:7:10;0:8:6;"},
        {"GetCapsuleTrainConsume(10, {7}, 5, false)", "0:7:10;0:8:26;"}, // every group weighed
        {"GetCapsuleTrainConsumeByCardID(10, {4}, 5, false, 14004001, 1)", "0:7:10;0:8:6;"}, // no category
        {"GetCapsuleTrainConsumeByCardID(10, {4}, 5, false, 10000000, 1)", "0:7:10;0:8:6;"},
        {"GetCapsuleTrainConsumeByCardID(13, {}, 5, false, 14001001, 1)", ""},
        // award groups named by the record's group list, in its order; missing ones skipped
        {"GetCapsuleTrainAwards(14, 5)", "0:4:1;0:5:2;0:3:40;"},
        {"GetCapsuleTrainAwards(10, 0)", "0:3:40;"},
        {"GetCapsuleTrainAwards(10, 1)", ""}, // no craft among them
        {"GetCapsuleTrainAwards(13, 5)", ""},
        // the reset groups of the settings record
        {"GetCapsuleResetGeneralComsume(0, 5, false)", "0:7:10;"},
        {"GetCapsuleResetGeneralComsume(0, 5, true)", "0:7:10;"}, // nothing of fund 7 is held
        {"GetCapsuleResetGeneralComsume(1, 5, false)", ""},
        {"GetCapsuleResetGeneralComsume(2, 5, false)", ""},
        // every fund-to-experience rule of the kind, all items
        {"GetCardFundToCapsuleConsume(3, 5)", "0:7:10;0:8:2;"},
        {"GetCardFundToCapsuleConsume(4, 5)", ""},
        {"GetCardFundToCapsuleConsume(3, 1)", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, resources(card, c.call)) << c.call;

    // The last rule of the kind gives the rate.
    EXPECT_EQ(50, number(card, "GetCardFundToCapsuleExp(3, 10)"));
    // Fund 4 has a rate of 1 but no cost groups, so it converts 7 to 7 although its cost list
    // above is empty. A fund without a rule gives -1.
    EXPECT_EQ(7, number(card, "GetCardFundToCapsuleExp(4, 7)"));
    EXPECT_EQ(-1, number(card, "GetCardFundToCapsuleExp(9, 10)"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(CardTables, AbsorbSeriesListsTheEvolutionPointsOfEachCardGeneration)
{
    talentTables(*tables);
    own(1, 12001001, 3);
    own(2, 14001001, 1, 4);
    own(3, 13001001, 1, 2);
    // The series is opened for the absorbing card, takes the absorbed ones in order, and is
    // closed. The lists checked below follow that order.
    EXPECT_EQ("", run(card, "BeginAbsorbeCapsule(12001001) AbsorbeCapsule(14001001, 12001001) "
                            "AbsorbeCapsule(13001001, 12001001) EndAbsorbeCapsule()"));
    // 9 and 0 are the first fields of the base 14 and base 13 rows.
    EXPECT_EQ("9,0", listOf(card, "GetAbsorbedCapsuleEvolutionPointList()"));
    EXPECT_EQ("4,2", listOf(card, "GetAbsorbedCapsuleLvList()"));
    EXPECT_EQ(eval(card, "GetCardGrade(14001001) .. ',' .. GetCardGrade(13001001)"),
              listOf(card, "GetAbsorbedCapsuleGradeList()"));
    EXPECT_EQ(eval(card, "GetEvolutionPointFromCapsule(14001001) .. ',' .. GetEvolutionPointFromCapsule(13001001)"),
              listOf(card, "GetAbsorbedCapsuleEvolutionPointTypeList()"));

    // A single absorb: the display shows what the absorbed card gave when it was asked for.
    const double gives = number(card, "GetAbsorbeCapsuleExp(13001001)");
    EXPECT_EQ("", run(card, "AbsorbeCapsule(13001001, 14001001)"));
    // Three answers are needed because the two requests of the series are still waiting ahead of
    // this one. The third answer completes the single absorb and fills the display.
    ASSERT_TRUE(inject(477, Wire().u16(0)));
    ASSERT_TRUE(inject(477, Wire().u16(0)));
    ASSERT_TRUE(inject(477, Wire().u16(0)));
    // The expected value was read before the request, so the display must hold what was noted then
    // and not a figure worked out after the answers.
    EXPECT_EQ(gives, number(card, "GetManualAbsorbeCapsuleExp()"));
    EXPECT_EQ(14001001, number(card, "GetManualAbsorbeCapsule()"));
}

TEST_F(CardTables, CommonFileQueriesThatReadThePhaseAndRaceTables)
{
    // Race 5 belongs to base 12. Race 8 of base 13 is left out on purpose of the cases that expect
    // an empty picture name.
    tables->table("RaceInfo.dat", {R"([5,0,"race5.png","egg5.png","name5.png",[]])"});
    own(1, 12001001, 3, 1, 50);
    struct Case {
        const char* call;
        const char* expected;
    } const cases[] = {
        {"GetCardGenerateNormalAttack(12001001, 1)", "6"},
        {"GetCardGenerateNormalAttack(13001001, 1)", "9"},
        {"GetCardGenerateNormalAttack(12001001, 2)", "-1"}, // no generation-2 entry
        {"GetCardGenerateNormalAttack(10000000, 1)", "-1"},
        {"GetCardGenerationEggResource(12001001, 3)", "egg5.png"},
        {"GetCardGenerationEggResource(13001001, 1)", ""}, // race 8 has no record
        {"GetCardGenerationEggResource(12001001, 2)", ""},
        {"GetCardEggResource(12001001)", "egg5.png"},
        {"GetCardNameResource(12001001)", "name5.png"},
        {"GetCardNameResource(13001001)", ""}, // not owned, race 8 unknown
        {"CardFacultyCurExp(12001001, 1)", "50"},
        {"CardFacultyCurExp(12001001, 257)", "50"}, // the slot's low 8 bits
        {"CardFacultyCurExp(12001001, 5)", "-1"},
        {"CardFacultyCurExp(13001001, 1)", "-1"},
        {"GetCardTalentDescription(12001001)", ""},
        {"GetCardTalentNextLvDescription(12001001)", ""},
    };
    // tostring turns numbers and strings into text, so one table of cases can hold both.
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, eval(card, "tostring(" + std::string(c.call) + ")")) << c.call;
    EXPECT_TRUE(errors.empty());
}

TEST_F(CardTables, AppearanceRarityStarAndTalentLookups)
{
    talentTables(*tables);
    // Appearance 13004 supplies the model, the name through string 9005 and the attack type; 201
    // supplies the four pictures. A missing appearance gives -1 when asked through a card, as
    // 13005 does for generation 5, but 0 when its model is asked for directly.
    tables->table("UnitAppearanceInfo.dat", {R"([13004,3004,9005,2,0,0,0,"","","",""])",
                                             R"([201,3001,0,0,0,0,0,"i201.png","b201.png","s201.png","t201.png"])"});
    tables->table("StringTableInfo.dat", {R"([9005,["Sprite"]])"});
    tables->table("RareType.dat", {R"([4,0,"#ffcc00",[]])"});
    // Star 1 of base 13 uses appearance 201 and skill 62, star 2 uses 202 and 61. Skill 62 is
    // answered although it has no template, so these lookups return the id as the table has it,
    // unlike the probable categories, which require the template.
    tables->table("StarsUpgradeInfo.dat", {"[13,[[1,201,62,[0,0,0,0],[]],[2,202,61,[5,0,0,0],[]]]]"});
    struct Case {
        const char* call;
        const char* expected;
    } const cases[] = {
        // the model of the generation's appearance (13001001 at generation 4 looks like 13004)
        {"GetCardGenerateModelId(13001001, 4)", "3004"},
        {"GetCardGenerateModelId(13001001, 5)", "-1"},
        {"GetCardGenerateModelId(10000000, 4)", "-1"},
        {"GetModelIdFromUnitAppearance(13004)", "3004"},
        {"GetModelIdFromUnitAppearance(1)", "0"},
        {"GetNameFromUnitAppearance(13004)", "Sprite"},
        {"GetNameFromUnitAppearance(1)", ""},
        {"GetAttackTypeFromUnitAppearance(13004)", "2"},
        {"GetAttackTypeFromUnitAppearance(1)", "0"},
        {"GetRareColor(4)", "#ffcc00"},
        {"GetRareColor(5)", ""},
        // a star's skill and pictures
        {"GetCardStarSkillID(13001001, 1)", "62"},
        {"GetCardStarSkillID(13001001, 2)", "61"},
        {"GetCardStarSkillID(13001001, 3)", "-1"},
        {"GetCardStarSkillID(10000000, 1)", "-1"},
        {"GetIconByCardIDandStar(13001001, 1)", "i201.png"},
        {"GetbigStarBorderByCardIDandStar(13001001, 1)", "b201.png"},
        {"GetsmallStarBorderByCardIDandStar(13001001, 1)", "s201.png"},
        {"GetBattleBorderByCardIDandStar(13001001, 1)", "t201.png"},
        {"GetIconByCardIDandStar(13001001, 2)", ""}, // appearance 202 has no record
        // a talent's skill template through category and trend; a trend without a talent is none
        {"GetCardGenerateTalentIDEx(14001001, 1, 1, 101)", "61"},
        {"GetCardGenerateTalentIDEx(14001001, 1, 2, 201)", "62"},
        {"GetCardGenerateTalentIDEx(14001001, 1, 1, 102)", "-1"},
        {"GetCardGenerateTalentIDEx(14001001, 1, 3, 101)", "-1"},
        {"GetCardGenerateTalentIDEx(14001001, 2, 1, 101)", "-1"},
        {"GetCardGenerateTalentIDEx(10000000, 1, 1, 101)", "-1"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, eval(card, "tostring(" + std::string(c.call) + ")")) << c.call;
    EXPECT_TRUE(errors.empty());
}
