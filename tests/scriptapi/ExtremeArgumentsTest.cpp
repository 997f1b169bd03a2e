// Script functions that add, subtract or multiply their arguments, called with
// the ends of the int range: the 32-bit results wrap as the scripts' ints do, a
// lookup of a wrapped id finds nothing, and nothing overflows (sanitizer build).
#include "support/ApiTest.h"

#include "modules/support/ModuleFixture.h"

using namespace modtest;

namespace {

class ExtremeArguments : public ApiTest {};

TEST_F(ExtremeArguments, WrapOrFindNothing)
{
    RecordingFixture modules;
    QuiraSpace* ui = space(0, "ui");
    struct Case {
        const char* call;
        const char* expected;
    } cases[] = {
        {"FormationPosConversionCompetitionPos(2147483647, 0, 0)", "-2147483647"},
        {"FormationPosConversionCompetitionPos(-2147483648, 0, 0)", "-2147483646"},
        {"SelfFormationPosConversionCompetitionPos(-2147483648, 0, 0)", "2147483647"},
        {"SelfFormationPosConversionCompetitionPos(-2147483647, 0, 0)", "-2147483648"},
        {"GetGradeFromPhase(-2147483648)", "-2147483641"},
        {"GetGradeFromPhase(2147483647)", "6"},
        // 2147 * 1000 + 2147483647 past 2^31: the low 32 bits, and no record of that id.
        {"GetCardGenerationUnitAppearance(2147483647, 2147483647)", "-2145336649"},
        {"GetCardGenerateModelId(2147483647, 2147483647)", "-1"},
        {"GetCardGenerationName(2147483647, 2147483647)", ""},
        {"GetCardGenerationUnitAppearance(2147483647, -2147483648)", "-2145336648"},
        {"LoadFundRankingList(0, -2147483648, 1)", "nil"},
        {"GetRankingFundInRankings(0, -2147483648)", "0"},
        {"#GetFundRankingListPlayerListOrderd(0, -2147483648)", "0"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, eval(ui, c.call)) << c.call;
    EXPECT_TRUE(errors.empty()) << errors.front();
}

} // namespace
