/*
 * Checks the card growth, calculation, classification and formation tables, with weight on what is
 * easy to get wrong in them: fixed arrays without a count, signed keys, repeated keys and records
 * cut short. Most tables are given as positional JSON rows and go through the table writer before
 * their reader loads them; a few are raw bytes, where the exact size or the damage matters. Lookup
 * indexes are rebuilt by each load, so loading a second table under the same name replaces the
 * first.
 */
#include "CardTablesSupport.h"
#include "config/cards/calculation.h"
#include "config/cards/classification.h"
#include "config/cards/formations.h"
#include "config/cards/growth.h"

using namespace configtest;

namespace {
class CardGrowth : public CardTables {};

// Joins n copies with commas, to fill the fixed arrays in a JSON row: three copies of x give
// x,x,x, and n = 0 gives an empty string.
std::string repeat(const std::string& item, int n)
{
    std::string s;
    for (int i = 0; i < n; ++i) s += (i ? "," : "") + item;
    return s;
}
} // namespace

TEST_F(CardGrowth, GrowthPairsAndTheSkillIndex)
{
    table("CapsuleTraitInfo.dat", {"[12001001,1,3,[[2,82,5],[1,81,50],[1,83,60]]]"});
    auto& traits = *Tarvik::Module<CapsuleTraitInfoReader>::m_instance;
    auto rec = traits.getItem(12001001);
    // Each pair is category, rule, reward. Category 1 has two pairs, rules 81 and 83, placed after
    // one of category 2; the first match in list order answers.
    const Config::FacultyGrowthPair* pair = traits.findGrowthForCategory(rec, Config::GrowthCategoryLevel);
    ASSERT_TRUE(pair);
    EXPECT_EQ(81u, pair->growthRule);
    EXPECT_EQ(50u, pair->baseReward);
    EXPECT_EQ(nullptr, traits.findGrowthForCategory(rec, 9));
    // A null record gives a null pair, so the result of a failed getItem can be passed straight
    // on.
    EXPECT_EQ(nullptr, traits.findGrowthForCategory(nullptr, 1));

    // Skill 500 is carried by templates 10 and 20, the higher one answers.
    table("SkillGrowthTemplateInfo.dat",
          {"[20,1,0,0,[[[]],[[[500,2]]]]]", "[10,1,0,0,[[[[500,1],[501,1]]]]]", "[30,1,0,0,[]]"});
    // Row 20 comes before row 10, so letting the last row win would answer 10 for skill 500.
    // Template 20 carries the skill in its second inner list, behind an empty one, so the index
    // has to go through all inner lists.
    auto& templates = *Tarvik::Module<SkillGrowthTemplateInfoReader>::m_instance;
    EXPECT_EQ(20, templates.getSkillGrowthTemplateFromSkillId(500));
    EXPECT_EQ(10, templates.getSkillGrowthTemplateFromSkillId(501));
    EXPECT_EQ(0, templates.getSkillGrowthTemplateFromSkillId(999));
    // Loading a table without rows must empty the index too; 500 then gives 0, the answer for an
    // unknown skill.
    table("SkillGrowthTemplateInfo.dat", {});
    EXPECT_EQ(0, templates.getSkillGrowthTemplateFromSkillId(500));
}

TEST_F(CardGrowth, SeventeenRulesWithoutACount)
{
    // 4 bytes of id and 17 rules of 13 bytes: 225 bytes a record.
    std::string one = encode("AttributeGrowthTemplateInfo.dat", {("[51,[" + repeat("[1,0,10000,7]", 17) + "]]").c_str()});
    // The four bytes in front are the table's record count. A count before the rules would make
    // the record longer than 225.
    EXPECT_EQ(4u + 225u, one.size());
    writeDat("AttributeGrowthTemplateInfo.dat", one);
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("AttributeGrowthTemplateInfo.dat"));
    auto rec = Tarvik::Module<AttributeGrowthTemplateInfoReader>::m_instance->getItem(51);
    ASSERT_TRUE(rec);
    // Index 16 is the last of the 17 rules, so a reader that drifted along the way would miss the
    // 7 here.
    EXPECT_EQ(7u, rec->rules[16].base);

    // The growth tag keeps its category, both id lists and the limit.
    table("CapsuleGrowthTagInfo.dat", {"[12001001,[[1,[[[51,2]],[4],[5,6],[1,2],300]],[2,[[],[],[],[],0]]]]"});
    auto tag = Tarvik::Module<CapsuleGrowthTagInfoReader>::m_instance->getItem(12001001);
    ASSERT_TRUE(tag);
    ASSERT_EQ(2u, tag->categories.size());
    EXPECT_EQ(300u, tag->categories[0].limit.limit);
    EXPECT_EQ((std::vector<uint32_t>{5, 6}), tag->categories[0].limit.secondIds);
    EXPECT_EQ((std::vector<uint16_t>{1, 2}), tag->categories[0].limit.roleProperties);
}

TEST_F(CardGrowth, FunctionRulesDecodeTheirBytes)
{
    // A function without parameters takes three bytes; 0xFFFF reads as -1.
    writeDat("FeatureCalculateInfo.dat", Bytes().u32(2).u32(7).u16(5).u8(0).u32(8).u16(0xFFFF).u8(1).u8(3).u32(9));
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("FeatureCalculateInfo.dat"));
    auto& features = *Tarvik::Module<FeatureCalculateInfoReader>::m_instance;
    ASSERT_EQ(2u, features.size());
    EXPECT_EQ(5, features.getItem(7)->function.id);
    EXPECT_TRUE(features.getItem(7)->function.params.empty());
    EXPECT_EQ(-1, features.getItem(8)->function.id);
    EXPECT_EQ(9u, features.getItem(8)->function.params[0].value);

    // Signed keys: -1 comes first and the id 4294967295 finds it.
    const std::string rules = repeat("[-1,[]]", 17);
    table("AttributeGrowthRuleInfo.dat", {("[0,[" + rules + "]]").c_str(), ("[-1,[" + rules + "]]").c_str()});
    auto& growth = *Tarvik::Module<AttributeGrowthRuleInfoReader>::m_instance;
    // Records are ordered by the signed key. Compared as unsigned numbers, -1 would come after 0.
    EXPECT_EQ(-1, growth.records().begin()->id);
    // 4294967295 and -1 are the same 32 bits, so the unsigned id leads to the signed key.
    ASSERT_TRUE(growth.getItem(4294967295u));
    EXPECT_EQ(-1, growth.getItem(4294967295u)->id);

    // A record cut inside its 17 functions fails at its index; the ones before stay.
    const auto* codec = Config::findTableCodec("AttributeConvertRuleInfo.dat");
    std::string two = encode("AttributeConvertRuleInfo.dat", {("[1,[" + rules + "]]").c_str(),
                                                              ("[2,[" + repeat("[3,[[1,2]]]", 17) + "]]").c_str()});
    // A function of record 2 takes 2 bytes of id, 1 of count and 5 for its parameter, 8 in all. Of
    // its 17 * 8 = 136 bytes 116 remain: 14 whole functions and half of the next.
    two.resize(two.size() - 20); // two and a half functions short
    std::vector<char> raw(two.begin(), two.end());
    std::vector<Config::Codec::Json> out;
    std::string error;
    EXPECT_FALSE(Config::Codec::dumpTable(*codec, raw, false, out, error));
    EXPECT_EQ(1u, out.size());
    EXPECT_EQ("\"AttributeConvertRuleInfo.dat\"(1/2):Read Data > Valid Size !", error);
    // The same damaged bytes now go through the reader, which must keep and drop the same records
    // as the dump did.
    writeDat("AttributeConvertRuleInfo.dat", two);
    ReaderManager::instance().reloadOneDat("AttributeConvertRuleInfo.dat");
    auto& convert = *Tarvik::Module<AttributeConvertRuleInfoReader>::m_instance;
    EXPECT_TRUE(convert.getItem(1));
    EXPECT_FALSE(convert.getItem(2));
}

TEST_F(CardGrowth, ClassificationKeysSignedFirstRecordKept)
{
    table("RareType.dat", {R"([5,1,"gold",[[1,"a"],[1,"b"]]])", R"([-3,2,"",[]])", R"([0,3,"grey",[]])",
                           R"([5,9,"late",[]])"});
    auto& rare = *Tarvik::Module<RareTypeInfoReader>::m_instance;
    std::vector<int32_t> ids;
    for (const auto& r : rare.records()) ids.push_back(r.id);
    // Four rows give three records in signed order, whatever their order in the table.
    EXPECT_EQ((std::vector<int32_t>{-3, 0, 5}), ids);
    EXPECT_EQ("gold", rare.getItem(5)->colour.str()); // the second 5 is dropped
    // The cast makes 4294967293 out of -3, and the lookup has to turn it back.
    EXPECT_STREQ("", rare.getItem(uint32_t(-3))->colour.c_str());

    table("RaceInfo.dat", {R"([-1,7,"race","","plate",[[2,"bg"]]])"});
    auto race = Tarvik::Module<RaceInfoReader>::m_instance->getItem(4294967295u);
    ASSERT_TRUE(race);
    EXPECT_EQ("", race->eggResource.str());
    EXPECT_EQ("bg", race->backgrounds[0].background.str());

    table("FormationPositionInfo.dat", {R"([9,1,2,3,5,[[1,0,0]],"icon",1,2,3,[["fx"]]])", R"([2,1,2,3,0,[],"",0,0,0,[]])"});
    auto& positions = *Tarvik::Module<FormationPositionInfoReader>::m_instance;
    std::vector<uint32_t> formations;
    for (const auto& r : positions.records()) formations.push_back(r.id);
    // Written as 9, 2 and read back in ascending order of id.
    EXPECT_EQ((std::vector<uint32_t>{2, 9}), formations);
    EXPECT_TRUE(positions.getItem(2)->lattice.empty());
    EXPECT_EQ("fx", positions.getItem(9)->effectIcons[0].icon.str());
}
