// Resource records and absorbed cards as scripts take them apart, and the three item
// conversions as scripts see them in the production-line lists.
#include "EconomyFixture.h"

#include <cmath>
#include <random>

#include "config/campaign.h"
#include "config/cards/growth.h"
#include "modules/frame/GameEvents.h"
#include "modules/cards/Unit_Set.h"
#include "scriptapi/binding/QuiraArgs.h"

using namespace econtest;

namespace {

// Fills only the key field that the kind selects. The count comes before the second key in the
// arguments but after it in a record: award(2, 12001001, 2, 3) is phase 3 with count 2 and reads
// back as {4,12001001,3,2}. Fund and craft ids are cut to 16 bits and the phase to 8, and kinds
// without a second key ignore that argument.
Config::AwardItem award(uint8_t kind, uint32_t id, uint32_t count, uint32_t second = 0)
{
    Config::AwardItem a;
    a.key.kind = kind;
    switch (kind) {
    case Config::AWARD_FUND: a.key.body.fund = uint16_t(id); break;
    case Config::AWARD_CRAFT: a.key.body.craft = uint16_t(id); break;
    case Config::AWARD_CAPSULE: a.key.body.capsule.id = id; a.key.body.capsule.phase = uint8_t(second); break;
    case Config::AWARD_QUEST: a.key.body.quest = {id, second}; break;
    case Config::AWARD_COOLDOWN: a.key.body.cooldown = id; break;
    case Config::AWARD_CUSTOM: a.key.body.custom.id = id; break;
    case Config::AWARD_KIND6: a.key.body.value = id; break;
    default: a.key.body.pair = {id, second}; break;
    }
    a.count = count;
    return a;
}

// One item of a list and the filters that let its record through.
struct Cell {
    // A filter passes the record whose type has the same number, and 5 passes each record listed
    // in the test below. A fund record of type 0 therefore carries {0, 5}.
    std::vector<int> filters;
    std::string record;
};

// Joins the matching records in list order, so the cells must stand in the order of the config
// rows. A filter that no cell names gives an empty string, the same answer the list functions are
// expected to give.
std::string expected(const std::vector<Cell>& cells, int filter)
{
    std::string out;
    for (const Cell& c : cells)
        for (int f : c.filters)
            if (f == filter)
                out += c.record;
    return out;
}

// Rule 1 lists every demand, cost and award kind once; rule 2 names quest 8's level.
class ResourceFunctions : public EconomyTest {
protected:
    // The base fixture is set up first because the writes below use it. Property 12 is set to 6
    // here and is read back by the owned-value test.
    void SetUp() override
    {
        EconomyTest::SetUp();
        write<Config::FundTypeInfo>("FundTypeInfo.dat", {modtest::fundType(3, 0, 304)});
        write<Config::RolePropertyInfo>("RolePropertyInfo.dat", {{304, 1000}, {12, 6}});
        // The items of kinds 4 and 9 are here to show that they yield no record under any filter;
        // the expected demand cells leave both out.
        write<Config::DemandGroupInfo>(
            "DemandGroupInfo.dat",
            {{1, "all", {demand(0, 12, 3, 9), demand(1, 5, 2, 8), demand(2, 12001001, 4, 1), demand(3, 8, 2, 5, 9),
                         demand(4, 1, 2, 3), demand(5, 7, 50, 99), demand(6, 1000, 2000), demand(9, 1)}}});
        // The second cost becomes {6,4,0,0}: a cooldown cost keeps its id but not its count of 77.
        // The third cost, of kind 2, yields no record.
        write<Config::ConsumeGroupInfo>("ConsumeGroupInfo.dat",
                                        {{1, "all", {cost(0, 2, 300), cost(1, 4, 77), cost(2, 0, 5)}}});
        // The last three awards, kinds 5, 6 and 7, have no expected cell and so must drop out of
        // the list under every filter tried.
        write<Config::AwardGroupInfo>(
            "AwardGroupInfo.dat",
            {{1, "all", {award(0, 7, 20), award(1, 5, 1), award(2, 12001001, 2, 3), award(3, 8, 4, 2), award(4, 6, 60),
                         award(5, 1, 1), award(6, 1, 1), award(7, 1, 1, 1)}}});
        // Awards are reached in steps: the rule names table 1, the table names pool 1, and the
        // pool names award group 1. If one of these ids did not match, the award list would come
        // back empty.
        write<Config::AwardPoolInfo>("AwardPoolInfo.dat", {{1, 0, {{{{1, 1}}}}}});
        write<Config::AwardTableInfo>("AwardTableInfo.dat", {{1, "all", {{1, 1}}}});
        write<Config::ProduceRuleInfo>("ProduceRuleInfo.dat", {rule(1, {}, 10, {1}, {1}, {1})});
        // Gives quest key 8, 1 a chapter level of 300, which the chapter-level getter has to find
        // from key1 and key2 of a record.
        Config::ChapterLevelInfo level;
        level.id = 300;
        level.questKey = {8, 1};
        write<Config::ChapterLevelInfo>("ChapterLevelInfo.dat", {level});
        Config::CapsuleTraitInfo trait;
        trait.id = 12001001;
        // Category 2 stands here twice, with 70 before 90, so that a lookup taking the last or the
        // largest entry would be noticed.
        trait.growths = {{1, 5, 40}, {2, 6, 70}, {2, 7, 90}};
        write<Config::CapsuleTraitInfo>("CapsuleTraitInfo.dat", {trait});
    }
};

} // namespace

// Each list is asked for with each filter and compared as one string, so a missing, additional or
// reordered record fails as well as a wrong field. The final false argument asks for the whole
// list, not just what is unmet.
TEST_F(ResourceFunctions, EveryItemKindUnderEveryFilter)
{
    const std::vector<Cell> demands = {{{3, 5}, "{3,12,0,3}"},       {{1, 5}, "{1,5,0,2}"},
                                       {{4, 5}, "{4,12001001,4,1}"}, {{2, 5}, "{2,8,2,5}"},
                                       {{0, 5}, "{0,7,0,50}"},       {{5, 7}, "{7,1000,0,2000}"}};
    const std::vector<Cell> costs = {{{0, 5}, "{0,2,0,300}"}, {{5, 6}, "{6,4,0,0}"}};
    const std::vector<Cell> awards = {{{0, 5}, "{0,7,0,20}"},       {{1, 5}, "{1,5,0,1}"}, {{4, 5}, "{4,12001001,3,2}"},
                                      {{2, 5}, "{2,8,2,4}"},        {{5, 6}, "{6,6,0,60}"}};
    // The range runs one step past both ends: -1 and 8 match no cell, so an unknown filter must
    // give an empty list and not fall back to everything.
    for (int filter = -1; filter <= 8; ++filter) {
        const std::string f = std::to_string(filter);
        EXPECT_EQ(expected(demands, filter), records(ui, "GetProduceLineDemand(1, " + f + ", false)")) << filter;
        EXPECT_EQ(expected(costs, filter), records(ui, "GetProduceLineConsume(1, " + f + ", false)")) << filter;
        EXPECT_EQ(expected(awards, filter), records(ui, "GetProduceLineAward(1, " + f + ")")) << filter;
    }
}

// Each record goes through all nine getters. A getter whose type does not match must answer 0 even
// when key1 holds a usable number, while the type and value getters answer for every type.
TEST_F(ResourceFunctions, FieldGettersAnswerOnlyForTheirType)
{
    // type, key1, key2, value -> fund, craft, property, capsule, cooldown, start, over, value
    const struct {
        const char* record;
        // Nine columns in the order given above. For type 7 the start is key1 and the end is the
        // value, so 1000 and 2000 fill columns seven and eight and 2000 comes again as the value.
        const char* fields;
    } cases[] = {
        {"{type=0, key1=5, key2=1, value=100}", "0|5|0|0|0|0|0|0|100"},
        {"{type=1, key1=5, key2=1, value=3}", "1|0|5|0|0|0|0|0|3"},
        {"{type=3, key1=12, key2=0, value=9}", "3|0|0|12|0|0|0|0|9"},
        {"{type=4, key1=12001001, key2=4, value=1}", "4|0|0|0|12001001|0|0|0|1"},
        {"{type=6, key1=7, key2=0, value=0}", "6|0|0|0|0|7|0|0|0"},
        {"{type=7, key1=1000, key2=0, value=2000}", "7|0|0|0|0|0|1000|2000|2000"},
        {"{type=9, key1=1, key2=1, value=1}", "9|0|0|0|0|0|0|0|1"},
    };
    for (const auto& c : cases) {
        const std::string r = c.record;
        EXPECT_EQ(c.fields, eval(ui, "table.concat({GetTypeFromResourceStruct(" + r + "), GetFundFromResourceStruct(" + r +
                                         "), GetCraftFromResourceStruct(" + r + "), GetPropertyFromResourceStruct(" + r +
                                         "), GetCapsuleFromResourceStruct(" + r + "), GetCooldownFromResourceStruct(" +
                                         r + "), GetStartTimeFromResourceStruct(" + r +
                                         "), GetOverTimeFromResourceStruct(" + r + "), GetValueFromResourceStruct(" + r +
                                         ")}, '|')"))
            << r;
    }
    // The chapter level through the quest index: -1 for another quest or type.
    EXPECT_EQ(300, number(ui, "GetChapterLevelFromResourceStruct({type=2, key1=8, key2=1, value=0})"));
    EXPECT_EQ(-1, number(ui, "GetChapterLevelFromResourceStruct({type=2, key1=9, key2=1, value=0})"));
    // The keys are those of level 300, so the type alone causes the -1.
    EXPECT_EQ(-1, number(ui, "GetChapterLevelFromResourceStruct({type=3, key1=8, key2=1, value=0})"));
}

// The answer comes from what the player holds now and not from the value field: the fund record
// says 100, yet the results are 0 and then 250.
TEST_F(ResourceFunctions, OwnedValueByType)
{
    // The second script argument is the type the caller expects. It must equal the record's own
    // type, or the answer is 0 whatever is held.
    auto owned = [&](const std::string& r, int expectedType) {
        return number(ui, "GetOwnedValueAccordingResourceStruct(" + r + ", " + std::to_string(expectedType) + ")");
    };
    const std::string fundRecord = "{type=0, key1=3, key2=0, value=100}";
    EXPECT_EQ(0, owned(fundRecord, 0));
    fund(3, 250);
    EXPECT_EQ(250, owned(fundRecord, 0));
    EXPECT_EQ(0, owned(fundRecord, 1)); // types differ
    craftLevel(5, 2);
    EXPECT_EQ(2, owned("{type=1, key1=5, key2=0, value=0}", 1));
    // Sets the progress of quest key 8, 2 to 17. Both keys must match the record's key1 and key2
    // for the 17 to be found.
    ASSERT_TRUE(inject(434, Wire().u8(1).u32(8).u32(2).u32(17)));
    EXPECT_EQ(17, owned("{type=2, key1=8, key2=2, value=0}", 2));
    EXPECT_EQ(6, owned("{type=3, key1=12, key2=0, value=0}", 3));
    const std::string card = "{type=4, key1=12001001, key2=0, value=0}";
    // Without a card the answer is 0. After the notice below it is 1, although the record's key2
    // is 0 and the notice says phase 3, so the cards are counted without regard to key2.
    EXPECT_EQ(0, owned(card, 4));
    ASSERT_TRUE(inject(Proto::ZC_CAPSULEUPDATED_NTF, Wire().u8(1).u32(1).u32(0).u32(12001001).u8(3).u8(0)));
    EXPECT_EQ(1, owned(card, 4));
    // A cooldown that is not running answers -1, which scripts can tell from the 0 of a mismatched
    // or unsupported type. Once it runs, the remaining 40 is returned.
    EXPECT_EQ(-1, owned("{type=6, key1=5, key2=0, value=0}", 6));
    cooldown(5, 40);
    EXPECT_EQ(40, owned("{type=6, key1=5, key2=0, value=0}", 6));
    // Types 5 and 7 have no owned amount: the answer is 0 although the record's type and the
    // expected type agree.
    EXPECT_EQ(0, owned("{type=5, key1=3, key2=0, value=0}", 5));
    EXPECT_EQ(0, owned("{type=7, key1=3, key2=0, value=0}", 7));
}

TEST_F(ResourceFunctions, AbsorbedCards)
{
    const std::string c = "{id=12001001, generate=2}";
    EXPECT_EQ("12001001|2|-1", eval(ui, "GetAbsorbeCapsuleId(" + c + ")..'|'..GetAbsorbeCapsuleGenerate(" + c +
                                            ")..'|'..GetAbsorbedCapsuleEvolutionFundType(" + c + ")"));
    // The first growth pair of the category (low 8 bits); -1 without one or without a trait.
    EXPECT_EQ("40|70|70|-1|-1", eval(ui, "GetAbsorbedCapsuleEarnBaseExp(" + c + ", 1)..'|'..GetAbsorbedCapsuleEarnBaseExp(" +
                                             c + ", 2)..'|'..GetAbsorbedCapsuleEarnBaseExp(" + c +
                                             ", 258)..'|'..GetAbsorbedCapsuleEarnBaseExp(" + c +
                                             ", 3)..'|'..GetAbsorbedCapsuleEarnBaseExp({id=5, generate=0}, 1)"));
    // Two different misses: id 123 is too small for a card id and gives -1, while 12001001 is in
    // the card range but has no row and gives 0. The random test below uses the same split at
    // 10000000.
    EXPECT_EQ(-1, number(ui, "GetAbsorbedCapsuleEvolutionPoint({id=123, generate=0})"));
    EXPECT_EQ(0, number(ui, "GetAbsorbedCapsuleEvolutionPoint(" + c + ")")); // no card row
    // Emptied first so that the check at the end sees only events raised by
    // ProcessAbsorbedCapsule.
    seams->sink.events.clear();
    ASSERT_EQ("", run(ui, "ProcessAbsorbedCapsule(" + c + ")"));
    // The call stores the record in the unit module, so the id and the generation are read back
    // from there.
    auto kept = Unit_Set::getInstance()->Unit_Set_getAbsorbedCapsule();
    EXPECT_EQ(12001001, kept.id);
    EXPECT_EQ(2, kept.generate);
    EXPECT_TRUE(seams->sink.events.empty()); // no automatic-absorb event
}

// Random record tables: a field that is missing or not a number raises the argument
// error naming the function; every other table comes back field for field.
TEST_F(ResourceFunctions, RandomRecordTablesFromLua)
{
    // A fixed seed gives the same 300 tables on every run, so a failure can be repeated.
    std::mt19937 rng(119);
    // These are Lua expressions, not values. '7' counts as a number because lua_isnumber accepts
    // numeric strings, while nil, 'x', true and {} do not. The rest press on the conversion to
    // int: fractions, NaN, infinity and numbers just outside the 32-bit range.
    const char* values[] = {"nil", "'7'", "'x'", "true", "{}", "0", "-1", "1e300", "-1e300", "0/0", "math.huge",
                            "2147483647", "2147483648", "-2147483649", "3.75", "-3.75", "4294967295"};
    const size_t n = sizeof(values) / sizeof(values[0]);
    auto pick = [&] { return std::string(values[rng() % n]); };
    lua_State* L = ui->getLuaState();
    for (int i = 0; i < 300; ++i) {
        // All four are drawn even when the table needs only two, so each round takes the same
        // number of values from the generator.
        const std::string a = pick(), b = pick(), c = pick(), d = pick();
        const bool record = (i % 2) == 0;
        const std::string table = record ? "{type=" + a + ", key1=" + b + ", key2=" + c + ", value=" + d + "}"
                                         : "{id=" + a + ", generate=" + b + "}";
        // Kept in a global so that the C++ checks and the script call read the very same table.
        ASSERT_EQ("", run(ui, "__t = " + table));
        const char* fields[] = {"type", "key1", "key2", "value"};
        const char* capsuleFields[] = {"id", "generate"};
        bool valid = true;
        std::vector<int> ints;
        // Works out the expected result through the Lua API, apart from the getters under test.
        // One bad field makes the whole table invalid, even if the getter called does not use that
        // field.
        for (int k = 0; k < (record ? 4 : 2); ++k) {
            lua_getglobal(L, "__t");
            lua_getfield(L, -1, record ? fields[k] : capsuleFields[k]);
            valid = valid && lua_isnumber(L, -1);
            // Uses the shared conversion because a plain cast of 1e300 or NaN to int is undefined
            // in C++. The number is pushed for bad fields too, which keeps the indexes in step
            // with the field names.
            ints.push_back(quiraNumberToInt(lua_tonumber(L, -1)));
            // Removes the field and the table, so the Lua stack does not grow over the rounds.
            lua_pop(L, 2);
        }
        // The expected type 9 is not among the random values, so the third result must be 0 for
        // every valid record.
        const std::string call = record ? "table.concat({GetTypeFromResourceStruct(__t), GetValueFromResourceStruct(__t), "
                                          "GetOwnedValueAccordingResourceStruct(__t, 9), GetFundFromResourceStruct(__t)}, ',')"
                                        : "table.concat({GetAbsorbeCapsuleId(__t), GetAbsorbeCapsuleGenerate(__t), "
                                          "GetAbsorbedCapsuleEvolutionPoint(__t)}, ',')";
        std::string got = eval(ui, call);
        if (!valid) {
            // Lua evaluates a table constructor from left to right, so the first getter raises the
            // error and its name is the one reported.
            const std::string head = record ? "ERR:[GetTypeFromResourceStruct] " : "ERR:[GetAbsorbeCapsuleId] ";
            EXPECT_EQ(head, got.substr(0, head.size())) << table << " -> " << got;
            continue;
        }
        // The fund getter returns key1 only for type 0. The evolution point compares the id as
        // unsigned: -1 becomes 4294967295, which is above 10000000 and gives 0, while id 3 gives
        // -1.
        std::string want;
        if (record)
            want = std::to_string(ints[0]) + "," + std::to_string(ints[3]) + ",0," + std::to_string(ints[0] == 0 ? ints[1] : 0);
        else
            want = std::to_string(ints[0]) + "," + std::to_string(ints[1]) + "," +
                   std::to_string(uint32_t(ints[0]) > 10000000u ? 0 : -1);
        EXPECT_EQ(want, got) << table;
    }
    // A plain number in place of the table raises the same kind of error. The expected prefix is
    // exactly 32 characters long.
    EXPECT_EQ("ERR:[GetTypeFromResourceStruct] ", eval(ui, "GetTypeFromResourceStruct(5)").substr(0, 32));
}
