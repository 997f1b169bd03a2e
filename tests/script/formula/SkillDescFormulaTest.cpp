/*
 * Tests how a skill description value becomes text when it needs a Lua expression or a
 * modification. The fixture loads two small tables, parameters 1 and 2 with a modification for 2
 * alone, and installs the services that connect the config code to the formula space. Each test
 * registers its own evaluate__value function under id 13 and compares the resulting strings.
 */
#include "ScriptTestSupport.h"

#include "config/codec/WriteArchive.h"
#include "config/skilldesc.h"
#include "script/controller/CLuaController.h"
#include "script/formula/FormulaServices.h"

namespace {

// The formula space's contract: the chunk runs and its value is returned.
const char* const Evaluate = R"(
function main() end
function evaluate__value(chunk)
    local f = assert(loadstring(chunk))
    return f()
end
)";

// Writes the value with the binary's own operator, so a string or number is stored in the form the
// reader expects.
template <class T> Tarvik::TinyBinary tiny(const T& v)
{
    Tarvik::TinyBinary b;
    b << v;
    return b;
}

class SkillDescFormula : public ScriptTest {
protected:
    void SetUp() override
    {
        ScriptTest::SetUp();
        CLuaController::reset();
        Config::setServices(&services);
        load<BinaryParamConfigInfoReader>(std::vector<Config::BinaryParamConfigInfo>{{1, 3}, {2, 7}});
        load<SkillDescParamModifyReadr>(std::vector<Config::SkillDescParamModify>{{2, ClientString("return paramValue * 3")}});
    }
    void TearDown() override
    {
        // The services are a member of this fixture, so the global pointer to them must be cleared
        // before they are destroyed.
        Config::setServices(nullptr);
        // The table modules outlive the test, and their records would otherwise be seen by later
        // ones.
        Tarvik::Module<BinaryParamConfigInfoReader>::m_instance->clearData();
        Tarvik::Module<SkillDescParamModifyReadr>::m_instance->clearData();
        CLuaController::reset();
        ScriptTest::TearDown();
    }
    template <class R, class T> void load(const std::vector<T>& records)
    {
        Tarvik::Module<R>::create();
        std::string bytes = Config::Codec::writeTable(records);
        ASSERT_TRUE(Tarvik::Module<R>::m_instance->load(bytes.data(), bytes.size(), R::FileName));
    }
    // The level is fixed at 4, so "return level * 10" gives "40".
    std::string value(int param, const Tarvik::TinyBinary& v, bool expression)
    {
        return Tarvik::Module<BinaryParamConfigInfoReader>::m_instance->computeBinaryParamValue(param, 4, v, expression);
    }
    void registerFormulaSpace(const char* script)
    {
        QuiraSpace* s = space(script, 7, "ComputeValue");
        ASSERT_NE(nullptr, s);
        CLuaController::Register(s, 13, "ComputeValue", "");
    }

    FormulaServices services;
};

} // namespace

TEST_F(SkillDescFormula, ExpressionsAndModificationsRunInTheFormulaSpace)
{
    // No formula space: an expression counts as 0 and nothing is reworked.
    EXPECT_EQ("0", value(1, tiny(std::string("return level * 10")), true));
    EXPECT_EQ("5", value(2, tiny(5u), false));

    registerFormulaSpace(Evaluate);
    EXPECT_EQ("40", value(1, tiny(std::string("return level * 10")), true));
    // The fraction is cut off towards zero, so -2.7 becomes -2 and not -3.
    EXPECT_EQ("-2", value(1, tiny(std::string("return -2.7")), true));
    EXPECT_EQ("15", value(2, tiny(5u), false)); // the modification: 5 * 3
    EXPECT_EQ("??", value(1, tiny(std::string("return 'text'")), true)); // not a number
    EXPECT_EQ("??", value(1, tiny(std::string("error('boom')")), true));
}

TEST_F(SkillDescFormula, ATextModificationIsShownAsItIs)
{
    // This evaluator answers by looking for the word paramValue in the chunk. "many" therefore
    // shows that the modification's text was what ran, and that a result which is not a number is
    // kept as text here.
    registerFormulaSpace(R"(
function main() end
function evaluate__value(chunk)
    if string.find(chunk, "paramValue") then return "many" end
    return 1
end
)");
    EXPECT_EQ("many", value(2, tiny(5u), false));
    EXPECT_EQ("1", value(1, tiny(std::string("x")), true)); // no modification for parameter 1
}
