/*
 * Checks the building table with its card index, and the unit and deploy templates. The index
 * leads from a card to a building and is built when the table loads, so the tests query it after a
 * first load and again after a reload. Tables written from records cover the lookups, and tables
 * laid out byte by byte pin the field order and widths.
 */
#include "ConfigTestSupport.h"
#include "config/buildings.h"
#include "config/templates.h"

using namespace configtest;

namespace {

class Buildings : public ConfigFixture {};

Config::buildingInfo building(uint32_t id, std::vector<uint32_t> cards, std::vector<uint32_t> types = {})
{
    // Levels stay empty unless the test fills them in afterwards.
    Config::buildingInfo b;
    b.id = id;
    b.footprint = 2;
    b.cards = std::move(cards);
    b.types = std::move(types);
    return b;
}

} // namespace

TEST_F(Buildings, CardIndexKeepsTheLargestIdAndFollowsReloads)
{
    auto* reader = Tarvik::Module<BuildingInfoReader>::m_instance;
    Config::buildingInfo seven = building(7, {11, 12}, {3});
    seven.levels = {{40, ClientString("a")}, {41, ClientString("b")}};
    writeTable<Config::buildingInfo>("buildingInfo.dat", {seven, building(3, {11}), building(5, {})});
    ASSERT_EQ(0, reader->initial());
    // Buildings 7 and 3 both list card 11 and the larger id answers; card 12 belongs to 7 alone.
    EXPECT_EQ(7u, reader->getCardToBuildingInfo(11)->id);
    EXPECT_EQ(7u, reader->getCardToBuildingInfo(12)->id);
    EXPECT_FALSE(reader->getCardToBuildingInfo(0));
    auto b7 = reader->getItem(7);
    // Levels count from 1: level(2) is the second entry with model 41, while 0 and 3 lie outside
    // the two entries and give nothing.
    EXPECT_EQ(41u, b7->level(2)->model);
    EXPECT_FALSE(b7->level(0));
    EXPECT_FALSE(b7->level(3));
    EXPECT_TRUE(b7->hasType(3));
    EXPECT_FALSE(b7->hasType(4));
    EXPECT_FALSE(reader->getItem(5)->level(1)); // no levels: every level question gives nothing

    // Only building 3 is left in the new table, so card 11 must now lead to 3 and card 12 to
    // nothing. An index entry kept from the first load would still answer 7.
    writeTable<Config::buildingInfo>("buildingInfo.dat", {building(3, {11})});
    ASSERT_EQ(0, ReaderManager::instance().reloadOneDat("buildingInfo.dat"));
    EXPECT_EQ(3u, reader->getCardToBuildingInfo(11)->id);
    EXPECT_FALSE(reader->getCardToBuildingInfo(12));
    EXPECT_EQ(7u, b7->id); // a pointer taken before the reload stays usable
}

// The cards and types lists are separate u8-counted lists.
TEST_F(Buildings, BuildingBytesDecodeFieldByField)
{
    // One record: id 9, description 300, footprint 3 and two strings, then one level {55, pic},
    // two cards and one type.
    writeDat("buildingInfo.dat", Bytes()
                                     .u32(1)
                                     .u32(9).u32(300).u16(3).str("x").str("")
                                     .u8(1).u32(55).str("pic")
                                     .u8(2).u32(21).u32(22)
                                     .u8(1).u32(8));
    auto* reader = Tarvik::Module<BuildingInfoReader>::m_instance;
    reader->initial();
    auto b = reader->getItem(9);
    ASSERT_TRUE(b);
    EXPECT_EQ(300u, b->description);
    EXPECT_EQ(3, b->footprint);
    EXPECT_EQ("pic", b->levels.at(0).picture.str());
    EXPECT_EQ((std::vector<uint32_t>{21, 22}), b->cards);
    EXPECT_EQ((std::vector<uint32_t>{8}), b->types);
    EXPECT_EQ(9u, reader->getCardToBuildingInfo(22)->id);
}

TEST_F(Buildings, TemplateRecordsHaveTheirByteWidths)
{
    // A unit template is 12 bytes; a deploy unit 9 (u32, u8, u32).
    writeDat("UnitTemplateInfo.dat", Bytes().u32(2).u32(4).u32(1001).u32(7).u32(5).u32(1002).u32(9));
    // Deploy template 1 has the units {4, 0, 3} and {99, 1, 8}, template 2 has none. The units are
    // packed without padding, so one wrong width would shift everything after it.
    writeDat("DeployTemplateInfo.dat",
             Bytes().u32(2).u32(1).u8(2).u32(4).u8(0).u32(3).u32(99).u8(1).u32(8).u32(2).u8(0));
    auto* units = Tarvik::Module<UnitTemplateInfoReader>::m_instance;
    auto* deploys = Tarvik::Module<DeployTemplateInfoReader>::m_instance;
    units->initial();
    deploys->initial();
    EXPECT_EQ(2u, units->size());
    EXPECT_EQ(1002u, units->getItem(5)->appearance);
    EXPECT_EQ(9u, units->getItem(5)->level);
    auto d = deploys->getItem(1);
    ASSERT_TRUE(d);
    ASSERT_EQ(2u, d->units.size());
    EXPECT_EQ(4u, d->units[0].unitTemplate);
    EXPECT_EQ(3u, d->units[0].position);
    // Unit template 99 is not in the unit table above, yet the record loads and the error log
    // stays empty.
    EXPECT_EQ(99u, d->units[1].unitTemplate);
    EXPECT_EQ(1, d->units[1].titleMark);
    EXPECT_EQ(8u, d->units[1].position);
    EXPECT_TRUE(deploys->getItem(2)->units.empty());
    EXPECT_TRUE(errorLog().empty()) << errorLog();
}
