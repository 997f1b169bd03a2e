// Card attributes through a real formula space: the growth templates and
// convert rules, growth-tag and building bonuses, the action cost, names and
// pictures, and the forced-log lines of the missing rules.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "config/economy.h"
#include "modules/frame/ModuleScriptSide.h"
#include "modules/cards/Unit_Set.h"
#include "support/CardTables.h"
#include "support/ModuleFixture.h"
#include "support/ScriptSpaces.h"

using namespace modtest;

namespace {

// f(level) = rule id × level; a conversion adds its rule id; rarity 9 has no
// conversion rule; otherwise the rule is rarity × 100 + phase.
const char* kFormulas = R"(
function main() end
function __attribute_functions_execute(id, level, params) return id * level end
function __valueconvert_functions_execute(id, value, params) return value + id end
function get_shuxingbianhuan(rarity, phase)
  if rarity == 9 then error("no rule") end
  return rarity * 100 + phase
end
)";


// Keeps forced log lines in call order, so a test compares the whole list and catches an extra
// line as well as a missing one.
struct RecordingScriptSide : ModuleScriptSide {
    std::vector<std::string> lines;
    int encryptDataToInt(const Tarvik::TinyBinary&) override { return 0; }
    void forceLog(const std::string& line) override { lines.push_back(line); }
};

// 17 entries with the first one given.
std::string seventeen(const std::string& first, const std::string& rest)
{
    // One entry plus sixteen copies gives indexes 0 to 16, which makes 17 the first index past the
    // end.
    std::string out = "[" + first;
    for (int i = 1; i < 17; ++i) out += "," + rest;
    return out + "]";
}

// Template 40: entry 0 {rule 50, ratio 5000, base 100}; rule 50: f = 3 × level;
// convert rule 201 (rarity 2, phase 1) adds 201. Card 12001001 (rarity 2) and
// 13001001 (rarity 9, no conversion) take a bonus from property 2001 (4).
class CardAttributes : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The module gets the address of a fixture member, so TearDown has to replace it with null
        // before side is destroyed.
        ModuleScript::setScriptSide(&side);
        tables.table("CapsuleInfo.dat", {R"([12,[[0,0,2,1,5,6,2,0,0,0,0,30,70,0,40,""]]])",
                                         R"([13,[[0,0,9,1,5,6,2,0,0,0,0,30,70,0,40,""]]])"});
        // Only entry 0 points at a rule that exists. Entries 1 to 16 name rule 51, which no table
        // holds, so index 1 exercises the missing-rule path.
        const std::string tmpl = "[40," + seventeen("[50,0,5000,100]", "[51,0,10000,0]") + "]";
        const std::string rule = "[50," + seventeen("[3,[]]", "[-1,[]]") + "]";
        const std::string convert = "[201," + seventeen("[201,[]]", "[-1,[]]") + "]";
        tables.table("AttributeGrowthTemplateInfo.dat", {tmpl.c_str()});
        tables.table("AttributeGrowthRuleInfo.dat", {rule.c_str()});
        tables.table("AttributeConvertRuleInfo.dat", {convert.c_str()});
        // The pair {40, 999} joins template 40 with an absent convert rule, so the bonus gets no
        // conversion: with property 2001 at 4 it is 100 + 3 × 4 × 5000 / 10,000 = 106.
        tables.table("CapsuleGrowthTagInfo.dat", {"[12001001,[[1,[[[40,999]],[],[],[2001],0]],[2,[[],[],[],[2001],0]]]]",
                                                  "[13001001,[[1,[[[40,999]],[],[],[2001],0]]]]"});
        tables.records<Config::RolePropertyInfo>("RolePropertyInfo.dat", {{2001, 4}});
        f.net.sent.clear();
    }
    void TearDown() override { ModuleScript::setScriptSide(nullptr); }
    Unit_Set& cards() { return *Unit_Set::getInstance(); }

    RecordingScriptSide side;
    CardTableFolder tables;
    RecordingFixture f;
    FormulaSpace formulas {kFormulas};
};

} // namespace

TEST_F(CardAttributes, OneAttributeFromTheRules)
{
    // 100 + 3 × 10 × 5000 / 10,000 = 115; a missing convert rule leaves it.
    EXPECT_EQ(115, Unit_Set::Unit_Set_computeAttributeFromRule(40, 999, 0, 10));
    // The conversion comes after ratio and base, adding 201 to the finished 115; the resulting 316
    // is the value without bonus that later tests build on.
    EXPECT_EQ(115 + 201, Unit_Set::Unit_Set_computeAttributeFromRule(40, 201, 0, 10));
    for (int index : {17, -1, 1000})
        EXPECT_EQ(0, Unit_Set::Unit_Set_computeAttributeFromRule(40, 201, index, 10)) << index;
    EXPECT_EQ(0, Unit_Set::Unit_Set_computeAttributeFromRule(41, 201, 0, 10)); // no template
    EXPECT_EQ(0, Unit_Set::Unit_Set_computeAttributeFromRule(40, 999, 1, 10)); // its rule 51 is missing
}

TEST_F(CardAttributes, DescribedCardsWithTheirGrowthTagBonus)
{
    // 316 + the tag with rule pairs at s = 4: 100 + 12 × 5000 / 10,000 = 106.
    EXPECT_EQ(316 + 106, cards().Unit_Set_getCardGenerateLvAttribute(12001001, 1, 0, 10));
    Proto::CapsuleQueryDesc desc;
    desc.cardId = 12001001;
    desc.phase = 1;
    // Each entry is kind, id, level. The first kind 1 entry supplies level 10 and so 316; level 99
    // would give 100 + 148 + 201 = 449, so the later duplicate is ignored.
    desc.faculties = {{5, 0, 1}, {1, 0, 10}, {1, 0, 99}};
    EXPECT_EQ(316, cards().Unit_Set_getCardQueryStatusLvAttribute(desc, 0, false));
    desc.faculties = {{5, 0, 1}};
    // With no kind 1 entry there is no level, and the answer is -1 even when the bonus is asked
    // for, not the bonus alone.
    EXPECT_EQ(-1, cards().Unit_Set_getCardQueryStatusLvAttribute(desc, 0, true));
    EXPECT_EQ(-1, cards().Unit_Set_getCardGenerateLvAttribute(12001001, 2, 0, 10)); // no such phase
    EXPECT_EQ(-1, cards().Unit_Set_getCardGenerateLvAttribute(10000000, 1, 0, 10));
    EXPECT_TRUE(side.lines.empty());

    // Without its conversion rule the card still takes its bonus, on 0.
    EXPECT_EQ(106, cards().Unit_Set_getCardGenerateLvAttribute(13001001, 1, 0, 10));
    EXPECT_EQ((std::vector<std::string>{"computeGet_shuxingbianhuan not find for card 13001001"}), side.lines);
    side.lines.clear();
    // Emptying a table that was already read must take effect at once: the bonus falls away, the
    // converted value stays and one line is logged.
    tables.table("CapsuleGrowthTagInfo.dat", {});
    EXPECT_EQ(316, cards().Unit_Set_getCardGenerateLvAttribute(12001001, 1, 0, 10));
    EXPECT_EQ((std::vector<std::string>{"CapsuleGrowthTagInfo not find for card 12001001"}), side.lines);
}

TEST_F(CardAttributes, OwnedCardsAtTheirLevelAndTheAbsorbTarget)
{
    EXPECT_EQ(-1, cards().Unit_Set_getCardLvAttribute(12001001, 0, 10));
    EXPECT_EQ(-1, cards().Unit_Set_getCardAttribute(12001001, 0));
    ASSERT_TRUE(inject(431, Wire().u8(1).u32(1).u32(0).u32(12001001).u8(1).u8(1).u8(1).u16(0).u16(10).u32(0)));
    EXPECT_EQ(422, cards().Unit_Set_getCardAttribute(12001001, 0));
    // The given level replaces the owned level 10. Level 0 removes only the growth part, leaving
    // base, conversion and bonus, in sum 407.
    EXPECT_EQ(100 + 201 + 106, cards().Unit_Set_getCardLvAttribute(12001001, 0, 0));
    ASSERT_TRUE(inject(474, Wire().u32(12001001).u8(1)));
    // Integer division makes the growth part 15,000 / 10,000 = 1, so the result is 408.
    EXPECT_EQ(100 + 1 * 3 * 5000 / 10000 + 201 + 106, cards().Unit_Set_getAbsorbeCapsuleOldAttribute(0)); // old level 0 reads as 1
}

TEST_F(CardAttributes, BuildingLevelBonusClampsItsLevel)
{
    Config::CraftInfo craft;
    craft.id = 9;
    craft.levels.resize(3);
    craft.levels[1].effects = {{2001, 4, 0}, {7, 50, 0}};
    // Effects on one property add up: 14 + 6 = 20, and 3 × 20 = 60 enters the formula. Property 7
    // of level 1 is left out, since the growth tag lists only 2001.
    craft.levels[2].effects = {{2001, 14, 0}, {2001, 6, 0}};
    tables.records<Config::CraftInfo>("CraftInfo.dat", {craft});
    // Level 50 is held to the last level, 2, and gives 130. Levels 0 and -4 give 0 instead of
    // being raised to 1, and craft 8 has no record.
    struct Case {
        int craft, level, expected;
    } cases[] = {{9, 1, 106}, {9, 2, 100 + 60 * 5000 / 10000}, {9, 50, 130}, {9, 0, 0}, {9, -4, 0}, {8, 1, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, cards().Unit_Set_getCraftLvEffectedAttribute(c.craft, c.level, 12001001, 0, 0)) << c.level;
    EXPECT_EQ(0, cards().Unit_Set_getCraftLvEffectedAttribute(9, 1, 14001001, 0, 0)); // no growth tags
}

TEST_F(CardAttributes, ActionCostAndTheFormationsSum)
{
    // Kind 1 is not the action; feature 81 is missing; feature 80 at level 10 gives 30.
    tables.table("UnitTraitGrowthRuleInfo.dat", {"[70,[[1,80,10000,0],[2,81,10000,0],[2,80,5000,10]]]"});
    // Feature 80 is worth 3 × level; the last trait entry then takes half of it and adds 10.
    tables.table("FeatureCalculateInfo.dat", {"[80,[3,[]]]"});
    EXPECT_EQ(-1, cards().Unit_Set_getCardAction(12001001));
    // The first card has two kind 1 entries, levels 2 and 10. The last one counts, 10 + 30 × 5000
    // / 10,000 = 25, where level 2 would give 13. A described card does the reverse and takes the
    // first.
    ASSERT_TRUE(inject(431, Wire().u8(2).u32(1).u32(0).u32(12001001).u8(1).u8(2).u8(1).u16(0).u16(2).u32(0).u8(1).u16(0).u16(
                                  10).u32(0)
                            .u32(2).u32(0).u32(13001001).u8(1).u8(0)));
    EXPECT_EQ(25, cards().Unit_Set_getCardAction(12001001)); // the last level faculty
    EXPECT_EQ(10, cards().Unit_Set_getCardAction(13001001)); // level 0

    tables.table("FormationTypeInfo.dat", {"[5,[[3,[],[[1,[2]],[2,[2]]]]]]"});
    cards().Unit_Set_beginFormation(5, 1);
    cards().Unit_Set_addFormationCard(1, 12001001);
    cards().Unit_Set_addFormationCard(2, 13001001);
    EXPECT_EQ(35, cards().Unit_Set_getFormationActionCost());
    tables.table("UnitTraitGrowthRuleInfo.dat", {});
    EXPECT_EQ(-1, cards().Unit_Set_getCardAction(12001001));
}

TEST_F(CardAttributes, NamesRaritiesAndBackgrounds)
{
    // Deploy tag 2: the appearance of 12001001 at phase 1 is 712; grade 6 at phase 1.
    tables.table("UnitAppearanceInfo.dat", {R"([712,0,9001,0,0,0,0,"","","",""])"});
    tables.table("StringTableInfo.dat", {R"([9001,["Ember Drake"]])", R"([9002,["Rare"]])"});
    // Grade 6 is listed twice and the last picture wins, unlike the rarity pictures below, where
    // the first of two entries for 1 is returned.
    tables.table("RaceInfo.dat", {R"([5,0,"","","",[[6,"first.png"],[7,"other.png"],[6,"last.png"]]])"});
    tables.table("RareType.dat", {R"([2,9002,"",[[1,"r1.png"],[3,"r3.png"],[1,"later.png"]]])"});
    EXPECT_STREQ("", cards().Unit_Set_getCardName(12001001));
    EXPECT_STREQ("", cards().Unit_Set_getCardBackground(12001001)); // not owned: grade 8
    ASSERT_TRUE(inject(431, Wire().u8(1).u32(1).u32(0).u32(12001001).u8(1).u8(0)));
    EXPECT_STREQ("Ember Drake", cards().Unit_Set_getCardName(12001001));
    EXPECT_STREQ("last.png", cards().Unit_Set_getCardBackground(12001001));
    EXPECT_STREQ("r1.png", cards().Unit_Set_getRareResource(2, 1));
    // A missing rarity picture or name is a null pointer, while a missing card name or background
    // is an empty string, so callers have to check the two differently.
    EXPECT_EQ(nullptr, cards().Unit_Set_getRareResource(2, 2));
    EXPECT_EQ(nullptr, cards().Unit_Set_getRareResource(4, 1));
    EXPECT_STREQ("Rare", cards().Unit_Set_getRareName(2));
    EXPECT_EQ(nullptr, cards().Unit_Set_getRareName(3));
}
