/*
 * Loads small fund, conversion, charging, craft and building type tables and checks what the
 * registered readers answer about them. A test writes its tables into the fixture's temporary
 * folder, runs initial() on the readers involved and then queries them. Many records are written
 * out of id order and share a lookup value, so the expected answers pin down which record wins.
 * The craft tests also rewrite a table and reload it through ReaderManager, which shows that
 * indexes built from two tables follow a change in either.
 */
#include "ConfigTestSupport.h"
#include "config/economy.h"

using namespace configtest;

namespace {

// The reader pointers can be member initialisers because the ConfigFixture constructor runs first
// and has already created the readers.
class Economy : public ConfigFixture {
protected:
    FundTypeInfoReader* funds = Tarvik::Module<FundTypeInfoReader>::m_instance;
    FundConvertInfoReader* converts = Tarvik::Module<FundConvertInfoReader>::m_instance;
    FundChargingInfoReader* charging = Tarvik::Module<FundChargingInfoReader>::m_instance;
    CraftInfoReader* crafts = Tarvik::Module<CraftInfoReader>::m_instance;
    BuildingTypeInfoReader* types = Tarvik::Module<BuildingTypeInfoReader>::m_instance;
};

Config::FundTypeInfo fund(uint32_t id, uint32_t bound, uint32_t type, uint32_t capsule = 0,
                          std::vector<Config::FundResourcesInfo> resources = {})
{
    Config::FundTypeInfo f;
    f.id = id;
    f.boundProperty = bound;
    f.type = type;
    f.capsule = capsule;
    f.resources = std::move(resources);
    return f;
}

// With capsule left at 0 the craft cannot be found by capsule.
Config::CraftInfo craft(uint32_t id, uint32_t buildingType, uint32_t capsule = 0)
{
    Config::CraftInfo c;
    c.id = id;
    c.buildingType = buildingType;
    c.capsule = capsule;
    return c;
}

} // namespace

TEST_F(Economy, FundQueriesAnswerTheFirstInIdOrder)
{
    // Funds 8 and 3 share bound 40, type 2 and capsule 77, with 8 written first, so an answer of 3
    // shows that id order decides.
    writeTable<Config::FundTypeInfo>(
        "FundTypeInfo.dat",
        {fund(8, 40, 2, 77, {{1, ClientString("full8")}}),
         fund(3, 40, 2, 77, {{2, ClientString("gather_full")}, {1, ClientString("gather")}, {1, ClientString("late")}}),
         fund(5, 41, 1)});
    ASSERT_EQ(0, funds->initial());
    EXPECT_EQ(3, funds->getFundFromBound(40));
    EXPECT_EQ(-1, funds->getFundFromBound(42));
    // The second argument narrows the match to one fund id: 8 has bound 40, while 5 has 41. A null
    // pointer accepts any fund with that bound.
    uint16_t eight = 8, five = 5;
    EXPECT_TRUE(funds->isLimit(40, &eight));
    EXPECT_FALSE(funds->isLimit(40, &five));
    EXPECT_TRUE(funds->isLimit(40, nullptr));
    EXPECT_FALSE(funds->isLimit(39, nullptr));
    EXPECT_EQ((std::vector<int>{3, 8}), funds->getAllFundByType(2));
    EXPECT_TRUE(funds->getAllFundByType(9).empty());

    // The two lookups modules make without a script state.
    EXPECT_EQ("gather", funds->getFundResource(3, 1));
    // Fund 3 lists key 1 twice, and "gather" wins over "late" because it comes first in the
    // record.
    EXPECT_EQ("gather_full", funds->getFundResource(3, 2));
    EXPECT_EQ("", funds->getFundResource(3, 7));
    EXPECT_EQ("", funds->getFundResource(4, 1));
    EXPECT_EQ(3, funds->getEvolutionPointFromCapsule(77));
    EXPECT_EQ(-1, funds->getEvolutionPointFromCapsule(78));
    // Fund 5 has capsule 0 by default, so a plain comparison would return 5 here.
    EXPECT_EQ(-1, funds->getEvolutionPointFromCapsule(0)); // capsule 0 is "no card"

    // Queries read the registered reader whatever object they are called on.
    FundTypeInfoReader& registered = *funds;
    EXPECT_EQ(3, registered.getFundFromBound(40));
}

TEST_F(Economy, ConversionAndChargingRules)
{
    // Rules 7 and 4 both start from 1000, so the lookup by source alone gives 4, the lower id.
    // Asking for 1000 with 2 gives rule 7, since both values must match.
    writeTable<Config::FundConvertInfo>("FundConvertInfo.dat",
                                        {{7, 1000, 2, 1, 60, 0, 0}, {4, 1000, 3, 1, 60, 0, 0}, {9, 5, 2, 1, 60, 0, 0}});
    writeTable<Config::FundChargingInfo>("FundChargingInfo.dat", {{12, 300}, {6, 300}, {2, 301}});
    converts->initial();
    charging->initial();
    EXPECT_EQ(4, converts->getFundConvertRuleId(1000));
    EXPECT_EQ(-1, converts->getFundConvertRuleId(2));
    EXPECT_EQ(7u, converts->getFundConvertItemFromFund(1000, 2)->id);
    EXPECT_FALSE(converts->getFundConvertItemFromFund(5, 3));
    EXPECT_EQ(4u, converts->getFundConvertItemFromSourceFund(1000)->id);
    EXPECT_FALSE(converts->getFundConvertItemFromSourceFund(6));
    EXPECT_TRUE(charging->isSpeed(300));
    EXPECT_FALSE(charging->isSpeed(302));
    EXPECT_EQ(6, charging->getFundChargingInfoFund(300));
    EXPECT_EQ(-1, charging->getFundChargingInfoFund(302));
}

TEST_F(Economy, CraftIndexesFollowTheirTables)
{
    // Types 1 and 3 both lead to building 50, so its list joins crafts 20 and 30 of type 1 with
    // craft 12 of type 3, sorted by craft id.
    writeTable<Config::BuildingTypeInfo>("BuildingTypeInfo.dat", {{1, 50}, {2, 60}, {3, 50}});
    writeTable<Config::CraftInfo>("CraftInfo.dat",
                                  {craft(30, 1, 5), craft(12, 3, 5), craft(14, 9, 6), craft(16, 2, 0), craft(20, 1)});
    types->initial();
    crafts->initial();
    // Crafts 30 and 12 share capsule 5 and the answer is not the lower id, unlike the fund
    // lookups. Craft 30 is both first in the file and highest in id, so this data does not tell
    // which of the two decides.
    EXPECT_EQ(30, crafts->getCraftIdFromCapsule(5));
    EXPECT_EQ(14, crafts->getCraftIdFromCapsule(6));
    EXPECT_EQ(-1, crafts->getCraftIdFromCapsule(0));
    // Craft 14's building type is missing: never listed.
    EXPECT_EQ((std::vector<int>{12, 20, 30}), crafts->getCraftIdFromBuildingId(50));
    EXPECT_EQ((std::vector<int>{16}), crafts->getCraftIdFromBuildingId(60));
    EXPECT_TRUE(crafts->getCraftIdFromBuildingId(70).empty());

    // Capsule 5 must now lead to 12, and capsule 6 to nothing, so entries of the previous load may
    // not survive.
    writeTable<Config::CraftInfo>("CraftInfo.dat", {craft(12, 3, 5)});
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("CraftInfo.dat"));
    EXPECT_EQ(12, crafts->getCraftIdFromCapsule(5));
    EXPECT_EQ(-1, crafts->getCraftIdFromCapsule(6));
}

TEST_F(Economy, BuildingIndexFollowsAReloadOfEitherTable)
{
    writeTable<Config::BuildingTypeInfo>("BuildingTypeInfo.dat", {{1, 50}, {2, 60}});
    // Written out of key order with a repeated key: the first record of key 12 is kept.
    writeTable<Config::CraftInfo>("CraftInfo.dat", {craft(30, 1), craft(12, 1), craft(12, 2), craft(16, 2)});
    types->initial();
    crafts->initial();
    // Had the second record of key 12 been kept, craft 12 would be listed under building 60
    // instead.
    EXPECT_EQ((std::vector<int>{12, 30}), crafts->getCraftIdFromBuildingId(50));
    EXPECT_EQ((std::vector<int>{16}), crafts->getCraftIdFromBuildingId(60));

    // Only the building types change: type 2 now leads to building 50, type 1 is gone.
    writeTable<Config::BuildingTypeInfo>("BuildingTypeInfo.dat", {{2, 50}});
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("BuildingTypeInfo.dat"));
    // The craft table was not reloaded, yet craft 16 moves to building 50 and crafts 12 and 30
    // drop out with type 1.
    EXPECT_EQ((std::vector<int>{16}), crafts->getCraftIdFromBuildingId(50));
    EXPECT_TRUE(crafts->getCraftIdFromBuildingId(60).empty());

    // An emptied craft table leaves no stale list.
    writeTable<Config::CraftInfo>("CraftInfo.dat", {});
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("CraftInfo.dat"));
    EXPECT_TRUE(crafts->getCraftIdFromBuildingId(50).empty());
}
