// The formation catalogue, deploy cells, military ranks and the formation
// screen's funds from real Lua spaces, over tables written by the table writer.
#include "support/ApiTest.h"
#include "support/TableRows.h"

#include <cstring>

#include "config/camps.h"
#include "config/cards/formations.h"
#include "config/models.h"
#include "modules/battle/Competition_Set.h"
#include "modules/frame/ProtoIds.h"
#include "modules/property/Property_Set.h"
#include "modules/support/ModuleFixture.h"
#include "modules/support/ModuleTables.h"

using namespace modtest;

namespace {

// Icon, action and honour are derived from the id, so a result tells which record answered: id 2
// gives "rank2", 42 and 1002.
Config::MilitaryRankInfo rankRow(uint32_t id, uint32_t rank, float attack, float hp)
{
    Config::MilitaryRankInfo r;
    r.id = id;
    r.rank = rank;
    r.icon.setString(("rank" + std::to_string(id)).c_str());
    r.action = 40 + id;
    r.attack = attack;
    r.hitPoints = hp;
    r.honour = 1000 + id;
    return r;
}

// Gives each test a UI space, recorded network traffic and two small tables: formation 10 with its
// details filled in, formation 4 with little more than an id.
class FormationFunctions : public ApiTest {
protected:
    void SetUp() override
    {
        ApiTest::SetUp();
        modules = std::make_unique<RecordingFixture>();
        ui = space(0, "ui");
        Config::FormationPositionInfo f;
        f.id = 10;
        f.cardLimit = 5;
        // Each entry is a cell, then x and y. Cell 2 appears twice and the cells are out of order,
        // so the tests can tell that the first match wins and that the list keeps the table's
        // order.
        f.lattice = {{2, 500, 600}, {1, 100, 200}, {3, 700, 800}, {2, 1, 1}};
        f.limitIcon.setString("limit10");
        f.damageGrade = 3;
        f.defenseGrade = 4;
        f.cureGrade = 5;
        f.effectIcons = {{ClientString("e1")}, {ClientString("e2")}};
        // Loaded after formation 10 despite its lower id, which lets the catalogue test see the
        // ids come back sorted.
        Config::FormationPositionInfo g;
        g.id = 4;
        loadRows<FormationPositionInfoReader>(std::vector<Config::FormationPositionInfo>{f, g});
        // Cells as (column, row): 1 at (0, 0), 2 at (1, 0), 3 at (1, 3).
        loadRows<FieldDeployIndexInfoReader>(std::vector<Config::FieldDeployIndexInfo>{{1, 0, 0}, {2, 1, 0}, {3, 1, 3}});
    }
    void TearDown() override
    {
        // The rank table is filled by one test only, but it is emptied here with the others so
        // that no rows are left for the next test.
        emptyTable<FormationPositionInfoReader>();
        emptyTable<FieldDeployIndexInfoReader>();
        emptyTable<MilitaryRankInfoReader>();
        modules.reset();
        ApiTest::TearDown();
    }
    std::unique_ptr<RecordingFixture> modules;
    QuiraSpace* ui = nullptr;
};

} // namespace

// In these cases a last argument of 1 makes the first two maps hand back their second number, 9 or
// 7; with 0 the result is another position. The coordinate lookup goes from column and row to a
// cell, then to that cell's lattice entry: (1, 3) is cell 3, whose x is 700. A failed lookup gives
// -1, while GetFormationLogicPos gives 0.
TEST_F(FormationFunctions, PositionMapsAndDeployCells)
{
    struct Case {
        const char* call;
        int want;
    } cases[] = {
        {"SelfFormationPosConversionCompetitionPos(0, 9, 0)", 1},
        {"SelfFormationPosConversionCompetitionPos(3, 9, 0)", 2},
        {"SelfFormationPosConversionCompetitionPos(3, 9, 1)", 9},
        {"FormationPosConversionCompetitionPos(2, 7, 1)", 7},
        {"FormationPosConversionCompetitionPos(2, 7, 0)", 4},
        {"conversionFactPosByFormationIndex(10, 2, 0, 0)", 500}, // column 2 folds onto 1
        {"conversionFactPosByFormationIndex(10, 3, 0, 1)", 200}, // column 3 onto 0
        {"conversionFactPosByFormationIndex(10, 1, 3, 0)", 700},
        {"conversionFactPosByFormationIndex(10, 0, 5, 0)", -1},
        {"conversionFactPosByFormationIndex(4, 1, 0, 0)", -1},   // no lattice entry for the cell
        {"conversionFactPosByFormationIndex(99, 1, 0, 0)", -1},
        {"GetFormationLogicPos(3, 0)", 2}, // column 1, row 3: mirrored and shifted
        {"GetFormationLogicPos(2, 0)", 1},
        {"GetFormationLogicPos(3, 1)", 3},
        {"GetFormationLogicPos(99, 0)", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(number(ui, c.call), c.want) << c.call;
}

// Layout kind, origin and steps; the two numbers the client does not read stay 0.
Config::battleResolution layout(uint32_t id, uint32_t kind, uint32_t x, uint32_t y, uint32_t dx, uint32_t dy)
{
    // The kind is the record's last field, although it is the second parameter here.
    return Config::battleResolution{id, 0, 0, x, y, dx, dy, kind};
}

// Results are in thousandths. A column adds its step to the origin and a row subtracts: for (2,
// 3), layout 0 gives x = 100 + 2 * 30 = 160 and y = 500 - 3 * 40 = 380, and layout 1 gives x = 10
// + 2 * 5 = 20 and y = 900 - 3 * 7 = 879.
TEST_F(FormationFunctions, GridPositionsOfTheTwoLayouts)
{
    // Battle layout 0 from (100, 500) by (30, 40); formation layout 1 from (10, 900) by (5, 7).
    // The reader indexes its layouts when it loads its own file.
    TableFolder folder;
    folder.write<Config::battleResolution>("battleResolution.dat",
                                           {layout(1, 0, 100, 500, 30, 40), layout(2, 1, 10, 900, 5, 7)});
    // The last argument picks the axis: 0 is x, and both 1 and 7 give y. Negative columns are
    // allowed, as 100 - 30 = 70 shows. In the case with the camp false, column 2 counts as 5, so x
    // is 100 + 5 * 30 = 250.
    struct Case {
        const char* call;
        double want;
    } cases[] = {
        {"FormationPosConversionFactPos(2, 3, 0)", 20000},   {"FormationPosConversionFactPos(2, 3, 1)", 879000},
        {"conversionFactPos(2, 3, 0)", 160000},              {"conversionFactPos(2, 3, 7)", 380000},
        {"conversionFactPos(0, 20, 1)", -300000},            {"conversionFactPos(-1, 0, 0)", 70000},
        {"conversionFactPosByCampAndSize(true, 1, 0, 0)", 130000}, // columns 0 and 1 stay
        {"conversionFactPosByCampAndSize(false, 2, 0, 0)", 250000}, // from 2 on, three columns further
        {"conversionFactPosByCampAndSize(true, 2, 2, 1)", 420000},
    };
    for (const auto& c : cases) EXPECT_EQ(number(ui, c.call), c.want) << c.call;
    // Cells far off the screen wrap like the table's 32-bit numbers instead of failing.
    for (const char* call : {"conversionFactPos(2147483647, -2147483648, 0)", "conversionFactPos(2147483647, -2147483648, 1)",
                             "conversionFactPosByCampAndSize(false, 2147483647, 2147483647, 0)"})
        EXPECT_EQ(run(ui, std::string("x = ") + call), "") << call;

    // No record for a layout: 0, never a coordinate read unset.
    folder.write<Config::battleResolution>("battleResolution.dat", {layout(1, 0, 100, 500, 30, 40)});
    // Only layout 0 is left in the rewritten file, and these two calls depend on layout 1.
    EXPECT_EQ(number(ui, "FormationPosConversionFactPos(2, 3, 0)"), 0);
    EXPECT_EQ(number(ui, "FormationPosConversionFactPos(2, 3, 1)"), 0);
    // With no rows at all, the functions that use layout 0 fall back to 0 too, for either camp and
    // either axis.
    folder.write<Config::battleResolution>("battleResolution.dat", {});
    for (const char* call : {"conversionFactPos(2, 3, 0)", "conversionFactPos(2, 3, 1)",
                             "conversionFactPosByCampAndSize(true, 2, 3, 0)", "conversionFactPosByCampAndSize(false, 2, 3, 1)"})
        EXPECT_EQ(number(ui, call), 0) << call;

    QuiraSpace* battle = space(2, "battle");
    // The two type names are joined: the battle space has conversionFactPos but not its formation
    // counterpart.
    EXPECT_EQ(eval(battle, "type(conversionFactPos) .. type(FormationPosConversionFactPos)"), "functionnil");
    EXPECT_NE(run(ui, "conversionFactPosByCampAndSize(1, 2, 3, 0)"), "") << "the camp is a boolean";
}

// An unknown id gives -1 for numbers, an empty list for lists and an empty string for texts, so
// scripts need no nil check. Ids are compared at full width: 65546 must not be taken for 10, nor
// 65539 for cell 3.
TEST_F(FormationFunctions, TheFormationCatalogue)
{
    struct Case {
        const char* call;
        int want;
    } cases[] = {
        {"GetFormationCureGrade(10)", 5},         {"GetFormationDefenseGrade(10)", 4},
        {"GetFormationDamageGrade(10)", 3},       {"GetFormationeLimitCardNumberByID(10)", 5},
        {"GetFormationeLatticeInfoByID(10, 2, 1)", 600}, // the first entry for the cell
        {"GetFormationeLatticeInfoByID(10, 3, 0)", 700},  {"GetFormationeLatticeInfoByID(10, 9, 0)", -1},
        {"GetFormationCureGrade(99)", -1},        {"GetFormationeLimitCardNumberByID(99)", -1},
        {"GetFormationCureGrade(-10)", -1},       {"GetFormationDamageGrade(65546)", -1}, // 65536 + 10
        {"conversionFactPosByFormationIndex(65546, 1, 0, 0)", -1}, {"GetFormationLogicPos(65539, 0)", 0},
        {"#GetFormationeLimitCardPositionByID(99)", 0}, {"#GetFormationEffectsIcon(99)", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(number(ui, c.call), c.want) << c.call;
    // The repeated cell 2 is kept; the list is neither sorted nor made unique.
    EXPECT_EQ(eval(ui, "table.concat(GetFormationeLimitCardPositionByID(10), ',')"), "2,1,3,2");
    EXPECT_EQ(eval(ui, "table.concat(GetAllFormationID(), ',')"), "4,10");
    EXPECT_EQ(eval(ui, "table.concat(GetFormationEffectsIcon(10), ',')"), "e1,e2");
    EXPECT_EQ(eval(ui, "GetFormationeLimitIcon(10) .. '|' .. GetFormationeLimitIcon(99)"), "limit10|");
    // Joining a nil would be a script error in Lua, so an empty result shows that each of the
    // three returned an empty string.
    EXPECT_EQ(eval(ui, "GetFormationNameByID(99) .. GetFormationIntroductionByID(99) .. GetFormationeEffectsByID(99)"),
              "");
}

// The argument is matched against the rank field, not the record id. Attack and hit points are
// floats handed to scripts as hundredths in a 32-bit integer.
TEST_F(FormationFunctions, MilitaryRanksByTheirRankValue)
{
    // Two records carry rank 3: the lower id answers.
    loadRows<MilitaryRankInfoReader>(std::vector<Config::MilitaryRankInfo>{
        rankRow(2, 3, 12.345f, 0.75f), rankRow(5, 3, 1, 1), rankRow(1, 8, -0.5f, -0.5f), rankRow(9, 9, 3e10f, -3e10f)});
    EXPECT_EQ(number(ui, "GetMilitaryRankHP(3)"), 75);
    // 12.345 * 100 is about 1234.5, and the fraction is dropped.
    EXPECT_EQ(number(ui, "GetMilitaryRankAttack(3)"), 1234);
    EXPECT_EQ(number(ui, "GetMilitaryRankHP(8)"), -50);
    // 3e10 * 100 is far beyond the 32-bit range, so the result stops at the largest value, and for
    // the negative hit points at the smallest.
    EXPECT_EQ(number(ui, "GetMilitaryRankAttack(9)"), 2147483647); // saturates, no undefined conversion
    EXPECT_EQ(number(ui, "GetMilitaryRankHP(9)"), -2147483648.0);
    // 1000 + 2 shows that record 2 answered and not record 5, which would give 1005.
    EXPECT_EQ(number(ui, "GetMilitaryRankHonor(3)"), 1002);
    EXPECT_EQ(number(ui, "GetMilitaryRankAction(3)"), 42);
    // Rank 3 gives the icon of record 2, while rank 2 matches no record and gives an empty string.
    EXPECT_EQ(eval(ui, "GetMilitaryRankIcon(3) .. '|' .. GetMilitaryRankIcon(2)"), "rank2|");
    for (const char* f : {"GetMilitaryRankHonor", "GetMilitaryRankHP", "GetMilitaryRankAttack", "GetMilitaryRankAction"})
        EXPECT_EQ(number(ui, std::string(f) + "(2)"), -1) << f; // 2 is an id, not a rank
    EXPECT_EQ(eval(ui, "GetMilitaryRankName(2)"), "");
}

TEST_F(FormationFunctions, HeldFundsOfARangeAndThePurposeFormation)
{
    Property_Set* property = Property_Set::getInstance();
    // Each entry starts with a fund id and its amount. Fund 1000 is listed before fund 7, yet the
    // later results come in id order.
    property->Property_Set_ZC_PlayerFund_Ntf({{1000, 0, 0}, {7, 10, 0}});
    // Despite its name, the function returns the amounts held, not the ids.
    EXPECT_EQ(eval(ui, "table.concat(GetFormationFundID(0, 65536), ',')"), "10"); // a fund held at 0 is left out
    // Names only fund 1000; fund 7 keeps its 10, so a notice updates the funds it lists and leaves
    // the others.
    property->Property_Set_ZC_PlayerFund_Ntf({{1000, 500, 0}});
    // The lower bound is included and the upper one is not: 7 to 1000 finds fund 7 but not fund
    // 1000, while 8 to 1001 finds only fund 1000. An empty or reversed range gives an empty list.
    struct Case {
        const char* range;
        const char* amounts;
    } cases[] = {{"0, 65536", "10,500"}, {"5, 5", ""},     {"8, 1001", "500"},   {"7, 1000", "10"},
                 {"-2147483648, 2147483647", "10,500"}, {"1001, 7", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(eval(ui, std::string("table.concat(GetFormationFundID(") + c.range + "), ',')"), c.amounts) << c.range;

    EXPECT_EQ(number(ui, "#GetHomePageCardPos()"), 0);
    // Drops earlier traffic so that the id list below holds just this call's message.
    modules->net.sent.clear();
    ASSERT_EQ(run(ui, "SetUseFormation(2, 70000)"), "");
    ASSERT_EQ(modules->net.ids(), (std::vector<uint16_t>{Proto::CZ_PLAYERCHANGEFUNDVALUE_NTF}));
    // The first number travels as 16 bits and the second as 32. 70000 does not fit in 16 bits, so
    // a narrower field would show up here.
    EXPECT_EQ(modules->net.sent[0].payload, Bytes(Wire().u16(2).u32(70000)));
}

// The ids are compared with the battle module's own getters, not with fixed numbers. The type
// checks then show the split: the ids are missing from the UI space, and GetFormationLogicPos is
// missing from the battle space.
TEST_F(FormationFunctions, TheBattleFormationIdsAreTheBattleSpaces)
{
    QuiraSpace* battle = space(2, "battle");
    Competition_Set* fight = Competition_Set::getInstance();
    EXPECT_EQ(number(battle, "GetSelfFormationID()"), fight->Competition_Set_getSelfFormationID());
    EXPECT_EQ(number(battle, "GetTargetFormationID()"), fight->Competition_Set_getTargetFormationID());
    EXPECT_EQ(eval(ui, "type(GetSelfFormationID)"), "nil");
    EXPECT_EQ(eval(ui, "type(GetFormationLogicPos)"), "function");
    EXPECT_EQ(eval(battle, "type(GetFormationLogicPos)"), "nil");
}
