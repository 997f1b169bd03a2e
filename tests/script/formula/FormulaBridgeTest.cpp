/*
 * Tests the C++ functions that pass game formulas to a Lua formula space and turn the results back
 * into integers. The fixture starts without a formula space, and loadFormulas registers one under
 * id 13 from the fixture script. The tests cover the answers with that space, the values left in
 * the outputs when it is absent, and rules that were written to table bytes and read back first.
 * Expected numbers depend on formula.lua and must change along with it.
 */
#include "ScriptTestSupport.h"

#include "script/controller/CLuaController.h"
#include "config/cards/calculation.h"
#include "config/codec/WriteArchive.h"
#include "config/reader/DataReader.h"
#include "script/formula/FormulaBridge.h"

namespace {

class FormulaTest : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        CLuaController::reset();
    }
    void TearDown() override
    {
        CLuaController::reset();
        ScriptTest::TearDown();
    }
    // Creates the space directly and registers it, so no script tree has to be initialised. The
    // space type is 7, while 13 is the id under which the controller finds it.
    QuiraSpace* loadFormulas()
    {
        std::string path = std::string(KELM_SOURCE_DIR) + "/tests/script/fixtures/formula.lua";
        QuiraSpace* s = bank()->createSpace("ComputeValue", path.c_str(), 7, nullptr, false);
        CLuaController::Register(s, 13, "ComputeValue", "");
        return s;
    }
};

} // namespace

TEST_F(FormulaTest, BridgesAnswerFromTheFormulaSpace)
{
    QuiraSpace* s = loadFormulas();
    ASSERT_NE(s, nullptr);
    // The height of the Lua stack is compared again at the end, since a call that leaves a value
    // behind would make the stack grow with every formula.
    const int top = lua_gettop(s->getLuaState());
    // The value -9 is none of the expected results, so an output that was not written is noticed.
    int a = -9, b = -9;

    EXPECT_TRUE(computeFundExchange(1, 0, 0, 0, 55, a, b));
    EXPECT_EQ(a, 13); // 12.01 rounds up
    EXPECT_EQ(b, 55); // no second result: keeps the fifth input
    EXPECT_TRUE(computeFundExchange(2, 3, 4, 5, 6, a, b));
    EXPECT_EQ(a, 20);
    // This is not a ceiling, which would give -2. Cutting off the fraction and adding one fits
    // both cases: 12.01 gives 13 and -2.5 gives -1.
    EXPECT_EQ(b, -1); // -2.5 -> -1

    EXPECT_FALSE(computeScoreContend(1, 0, 0, 0, 0, 0, false, 0, a, b)); // a single result
    EXPECT_TRUE(computeScoreContend(2, 1, 7, 0, 0, 0, true, 0, a, b));
    EXPECT_EQ(a, 3);
    EXPECT_EQ(b, 7);
    // 3000000000 does not fit a signed 32-bit number and wraps: 3000000000 - 4294967296 =
    // -1294967296.
    EXPECT_TRUE(computeScoreContend(2, 0, 0, 0, 3000000000u, 4, false, 0, a, b));
    EXPECT_EQ(a, -1294967296); // unsigned inputs reach Lua as signed 32-bit numbers
    EXPECT_EQ(b, 4);

    EXPECT_TRUE(computeTimeAccelerate(1, 90, 77, a, b));
    EXPECT_EQ(a, 2);
    EXPECT_EQ(b, 77);
    EXPECT_EQ(100000, timeAccelerateRuleValue(90)); // one result: the second keeps its default

    int n = -1;
    EXPECT_TRUE(computeWeightLockRatio(5, 1, {3, 4}, {1}, n));
    EXPECT_EQ(n, 129);
    EXPECT_FALSE(computeWeightLockRatio(0, 1, {3}, {}, n));
    EXPECT_EQ(n, 0);
    EXPECT_TRUE(computeWeightLockRatio(3000000000u, 0, {}, {}, n)); // this one stays unsigned
    EXPECT_EQ(n, 1);

    Config::ValueConvertFunction convert;
    EXPECT_EQ(convertValueFromRule(convert, 10), 10); // id -1: no rule
    convert.id = 2;
    convert.params = {{1, 3}};
    // 10 × 3 + 2, where the 3 is the value stored under key 1.
    EXPECT_EQ(convertValueFromRule(convert, 10), 32);
    convert.id = 99;
    // A rule id the script does not know returns the input unchanged, as having no rule does, but
    // it also logs an error.
    EXPECT_EQ(convertValueFromRule(convert, 10), 10);
    EXPECT_TRUE(hasError("error running function '__valueconvert_functions_execute'"));

    Config::UnitAttributeFunction growth;
    EXPECT_EQ(computeAtrributeFromRule(growth, 4), 0);
    growth.id = 1;
    growth.params = {{1, 5}, {2, 2}};
    // Level 4 times the 2 under key 2, plus the 5 under key 1, is 13. With the later 3 for key 2
    // it becomes 4 × 3 + 5 = 17.
    EXPECT_EQ(computeAtrributeFromRule(growth, 4), 13);
    growth.params.push_back({2, 3}); // a later equal key overwrites
    EXPECT_EQ(computeAtrributeFromRule(growth, 4), 17);

    // These functions share one signature, so a table of function pointers runs them through the
    // same checks.
    struct Single {
        bool (*fn)(int, int&);
        int in;
        int out;
    } singles[] = {{&computeTunshi_qiangdu, 3, 4}, {&computeGet_Skillbound, 2, -2}};
    for (const Single& c : singles) {
        int out = 0;
        EXPECT_TRUE(c.fn(c.in, out));
        EXPECT_EQ(out, c.out);
    }
    EXPECT_TRUE(computeGet_yangchengtexing(5, 1, n));
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(computeGet_shuxingbianhuan(2, 3, n));
    EXPECT_EQ(n, 6);
    EXPECT_EQ(lua_gettop(s->getLuaState()), top);
}

// Without a formula space the functions differ in what they leave in their outputs, and callers
// can see the difference. Fund exchange and time acceleration write 0 and hand their last input
// back as the second value. Score contend and the weight lock ratio write 0.
TEST_F(FormulaTest, FailureValuesWithoutAFormulaSpace)
{
    int a = -9, b = -9, n = -9;
    EXPECT_FALSE(computeFundExchange(1, 2, 3, 4, 5, a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 5);
    EXPECT_FALSE(computeTimeAccelerate(1, 2, 3, a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 3);
    EXPECT_EQ(100000, timeAccelerateRuleValue(2));
    EXPECT_FALSE(computeScoreContend(1, 2, 3, 4, 5, 6, true, 8, a, b));
    EXPECT_EQ(a, 0);
    EXPECT_EQ(b, 0);
    EXPECT_FALSE(computeWeightLockRatio(1, 2, {}, {}, n));
    EXPECT_EQ(n, 0);
    Config::ValueConvertFunction convert;
    convert.id = 4;
    EXPECT_EQ(convertValueFromRule(convert, 10), 10);
    Config::UnitAttributeFunction growth;
    growth.id = 4;
    EXPECT_EQ(computeAtrributeFromRule(growth, 10), 0);
    n = -9;
    EXPECT_FALSE(computeTunshi_qiangdu(1, n));
    EXPECT_FALSE(computeGet_yangchengtexing(1, 2, n));
    EXPECT_FALSE(computeGet_shuxingbianhuan(1, 2, n));
    EXPECT_FALSE(computeGet_Skillbound(1, n));
    // The four calls above do not touch their output on failure, so it still holds the -9 set
    // before them.
    EXPECT_EQ(n, -9);

    // The native ones always answer.
    struct Rank {
        int in, out;
    } ranks[] = {{6, 1}, {7, 6}, {0, 7}, {100, 6}};
    for (const Rank& r : ranks) {
        EXPECT_TRUE(computeGet_capsule_rank(r.in, n));
        EXPECT_EQ(n, r.out) << r.in;
    }
    EXPECT_TRUE(computeGet_waiguan_id(3, 2, 9, 9, n));
    EXPECT_EQ(n, 3002);
}

// Rules decoded from table bytes of our writer evaluate like hand-built ones.
TEST_F(FormulaTest, RulesFromTheTablesEvaluate)
{
    ASSERT_NE(loadFormulas(), nullptr);
    Config::AttributeGrowthRuleInfo growth;
    // The id -1 is stored as an unsigned key, so the lookup below asks for 4294967295.
    growth.id = -1;
    // Every slot gets its own index as the added value, so reading the wrong slot would change the
    // result.
    for (size_t i = 0; i < growth.functions.size(); ++i) growth.functions[i] = {1, {{1, uint32_t(i)}, {2, 3}}};
    Config::AttributeConvertRuleInfo convert;
    convert.id = 4;
    convert.functions[16] = {2, {{1, 2}}};
    std::string growthBytes = Config::Codec::writeTable(std::vector<Config::AttributeGrowthRuleInfo>{growth});
    std::string convertBytes = Config::Codec::writeTable(std::vector<Config::AttributeConvertRuleInfo>{convert});

    Tarvik::DataReader<Config::AttributeGrowthRuleInfo> growthTable;
    Tarvik::DataReader<Config::AttributeConvertRuleInfo> convertTable;
    ASSERT_TRUE(growthTable.load(growthBytes.data(), growthBytes.size(), "AttributeGrowthRuleInfo.dat"));
    ASSERT_TRUE(convertTable.load(convertBytes.data(), convertBytes.size(), "AttributeConvertRuleInfo.dat"));
    auto g = growthTable.getItem(4294967295u);
    auto c = convertTable.getItem(4);
    ASSERT_TRUE(g && c);
    // The 34 from this growth rule is then the input of the convert rule, as the two steps follow
    // each other.
    EXPECT_EQ(34, computeAtrributeFromRule(g->functions[4], 10)); // 10 × 3 + 4
    EXPECT_EQ(70, convertValueFromRule(c->functions[16], 34));    // 34 × 2 + 2
    EXPECT_EQ(34, convertValueFromRule(c->functions[0], 34));     // no function: unchanged
}
