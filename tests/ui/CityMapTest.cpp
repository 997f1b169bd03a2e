// The city map: buildings placed by the ring search, dragged and tapped
// through the touch dispatcher, with their level-up bars.
#include "CityFixture.h"

#include <cstring>
#include <random>

#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXLabelTTF.h"
#include "ui/widgets/JXProgressBar.h"

using namespace citytest;

TEST_F(CityMap, CraftsWithoutSavedCellsTakeTheRingAroundTheCentre)
{
    EXPECT_FLOAT_EQ(42.0f, city->cellHalfWidth());
    EXPECT_FLOAT_EQ(31.5f, city->cellHalfHeight());
    craftLevels({{5, 1}, {6, 1}});
    city->City_Set_updateCraftBuilding({5, 6});
    const BuildingInfo* five = city->building(5);
    const BuildingInfo* six = city->building(6);
    ASSERT_TRUE(five && six);
    EXPECT_EQ(19, five->i); // ring 1, first column, lowest j; never (20, 20)
    EXPECT_EQ(19, five->j);
    EXPECT_EQ(19, six->i); // the same column, past the first footprint
    EXPECT_EQ(21, six->j);
    CanDragLayer* n = node(5);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(CanDragLayer::UNSELECTED, n->getBuildingState());
    EXPECT_EQ(300 - 38, n->getZOrder());
    EXPECT_FLOAT_EQ(42.0f * 0 - 84, n->getPosition().x);
    EXPECT_FLOAT_EQ(31.5f * 38, n->getPosition().y);
    ASSERT_NE(n->armature(), nullptr);
    EXPECT_FLOAT_EQ(0.8f, CanDragLayer::textureScale("char/house/house__80.pn_"));
    EXPECT_EQ(4u, n->grassTiles().size());

    // Saved two seconds after the first change, in craft id order.
    city->update(1.9f);
    EXPECT_TRUE(city->savedPositions().empty());
    city->update(0.2f);
    ASSERT_EQ(2u, city->savedPositions().size());
    EXPECT_FLOAT_EQ(19.0f, city->savedPositions().at(5).i);
    EXPECT_FLOAT_EQ(21.0f, city->savedPositions().at(6).j);
}

TEST_F(CityMap, PutDownTestAndSavedCells)
{
    EXPECT_TRUE(city->City_Set_getIsCanPutDown(3, 37, 0));
    EXPECT_FALSE(city->City_Set_getIsCanPutDown(3, 38, 0));
    EXPECT_FALSE(city->City_Set_getIsCanPutDown(1, -1, 4));

    // A type-1 blob: craft 6 at (3, 4), then a 16-byte element that stops the read.
    auto element = [](int32_t craft, float i, float j, int extra) {
        char bytes[16] = {};
        std::memcpy(bytes, &craft, 4);
        std::memcpy(bytes + 4, &i, 4);
        std::memcpy(bytes + 8, &j, 4);
        Tarvik::TinyBinary t;
        t.setData((uint16_t)(12 + extra), bytes);
        return t;
    };
    Tarvik::TinyBinary blob;
    blob << std::vector<Tarvik::TinyBinary>{element(6, 3, 4, 0), element(7, 1, 1, 4), element(8, 2, 2, 0)};
    city->City_Set_updateAllCraftPos(blob);
    ASSERT_EQ(1u, city->savedPositions().size());
    int i = 0, j = 0;
    EXPECT_FALSE(city->City_Set_getEmptyPos(6, 2, i, j));
    EXPECT_EQ(3, i);
    EXPECT_EQ(4, j);
    craftLevels({{6, 1}});
    city->City_Set_updateCraftBuilding({6});
    ASSERT_TRUE(city->building(6));
    EXPECT_EQ(3, city->building(6)->i);

    // An element of any other size than 12 stops the read there; the cells
    // read before it stay.
    city->City_Set_clearAll();
    for (uint16_t size : {0, 4, 8, 11, 13, 16, 24}) {
        Tarvik::Singleton<City_Set>::destroy();
        City_Set* fresh = City_Set::getInstance();
        std::string bytes(size, '\0');
        Tarvik::TinyBinary odd;
        odd.setData(size, bytes.data());
        Tarvik::TinyBinary list;
        list << std::vector<Tarvik::TinyBinary>{element(1, 5, 6, 0), odd, element(2, 7, 8, 0)};
        fresh->City_Set_updateAllCraftPos(list);
        ASSERT_EQ(1u, fresh->savedPositions().size()) << size;
        EXPECT_FLOAT_EQ(6.0f, fresh->savedPositions().at(1).j) << size;
    }
    Tarvik::Singleton<City_Set>::destroy();
    ui->createCity("city", "root", 960000, 640000);
    city = City_Set::getInstance();

    // Random blobs only ever give the swallowed exception.
    std::mt19937 rng(28);
    for (int round = 0; round < 300; ++round) {
        std::vector<Tarvik::TinyBinary> list;
        for (int k = (int)(rng() % 6); k > 0; --k) {
            std::string bytes(rng() % 20, '\0');
            for (char& c : bytes)
                c = (char)rng();
            Tarvik::TinyBinary t;
            t.setData((uint16_t)bytes.size(), bytes.data());
            list.push_back(t);
        }
        Tarvik::TinyBinary b;
        b << list;
        std::string raw = b.bytes();
        raw.resize(rng() % (raw.size() + 1));
        Tarvik::TinyBinary cut;
        cut.setData((uint16_t)raw.size(), raw.data());
        city->City_Set_updateAllCraftPos(rng() % 2 ? b : cut);
    }
}

TEST_F(CityMap, TapSelectsAndTogglesDragMovesCellByCell)
{
    craftLevels({{5, 1}});
    city->City_Set_updateCraftBuilding({5});
    CanDragLayer* n = node(5);
    ASSERT_NE(n, nullptr);
    step();
    city->update(0);

    const Point at = worldOf(n);
    touch(1, at, engine::TouchDispatcher::BEGAN);
    touch(1, at, engine::TouchDispatcher::ENDED);
    EXPECT_EQ(1, sink.count(1097));
    EXPECT_EQ(5, city->selectedCraft());
    EXPECT_EQ(CanDragLayer::SELECTED, n->getBuildingState());
    city->update(0); // the touch priority queued by the selection

    // Less than a cell: no 1098; then across cells: one per change.
    touch(2, at, engine::TouchDispatcher::BEGAN);
    touch(2, at + Point(0, 5), engine::TouchDispatcher::MOVED);
    EXPECT_EQ(0, sink.count(1098));
    touch(2, at + Point(0, 70), engine::TouchDispatcher::MOVED); // one cell up on both axes
    EXPECT_EQ(1, sink.count(1098));
    EXPECT_FALSE(n->isTapCandidate());
    touch(2, at + Point(0, 70), engine::TouchDispatcher::ENDED);
    EXPECT_EQ(5, city->selectedCraft()); // a drag is not a tap
    const BuildingInfo* b = city->building(5);
    EXPECT_TRUE(b->canBuild);
    EXPECT_EQ(20, b->dragI);
    EXPECT_EQ(20, b->dragJ);

    // Deselecting commits the drag cell.
    city->City_Set_selectBuildingByCraftID(5, false);
    EXPECT_EQ(-1, city->selectedCraft());
    EXPECT_EQ(b->dragI, b->i);
    EXPECT_EQ(2, sink.count(1097));
    EXPECT_EQ(false, sink.events.back().value != 0);
}

TEST_F(CityMap, TouchOutsideTheDiamondIsNotClaimed)
{
    craftLevels({{5, 1}});
    city->City_Set_updateCraftBuilding({5});
    CanDragLayer* n = node(5);
    ASSERT_NE(n, nullptr);
    step();
    city->update(0);
    const Point corner = n->convertToWorldSpace(Point(2, 2));
    touch(1, corner, engine::TouchDispatcher::BEGAN);
    touch(1, corner, engine::TouchDispatcher::ENDED);
    EXPECT_EQ(0, sink.count(1097));
}

TEST_F(CityMap, LevelUpBarsFromTheProductionReports)
{
    craftLevels({{5, 1}});
    city->City_Set_updateCraftBuilding({5});
    city->City_Set_produceLineUpdated({{5, 30, 60}});
    const BuildingInfo* b = city->building(5);
    ASSERT_TRUE(b && b->hasBar);
    auto* bar = dynamic_cast<JXProgressBar*>(b->bar);
    ASSERT_NE(bar, nullptr);
    step(1.0f / 30);
    EXPECT_NEAR(0.5f, bar->getValue(), 0.01f);

    // A due line: full bar, empty countdown, the building stays after 0.
    city->City_Set_produceLineUpdated({{5, -40, 90}});
    bar = dynamic_cast<JXProgressBar*>(city->building(5)->bar);
    ASSERT_NE(bar, nullptr);
    step(1.0f / 30);
    EXPECT_FLOAT_EQ(1.0f, bar->getValue());
    EXPECT_EQ("", dynamic_cast<JXLabelTTF*>(city->building(5)->barLabel)->getString());
    city->City_Set_produceLineUpdated({{5, 0, 0}});
    ASSERT_TRUE(city->building(5));
    EXPECT_FALSE(city->building(5)->hasBar);
    EXPECT_EQ(0, sink.count(1104));

    // A level-up that ends at level 0 removes the building and its saved cell.
    city->update(2.1f);
    ASSERT_EQ(1u, city->savedPositions().count(5));
    craftLevels({{5, 0}});
    city->City_Set_produceLineUpdated({{5, 10, 10}});
    city->City_Set_produceLineUpdated({{5, 0, 0}});
    EXPECT_FALSE(city->building(5));
    EXPECT_EQ(0u, city->savedPositions().count(5));
    EXPECT_EQ(1, sink.count(1104));
}

TEST_F(CityMap, PlacingANewBuildingAndCancelling)
{
    city->City_Set_createNewBuilding(6);
    ASSERT_TRUE(city->building(6));
    EXPECT_EQ(6, city->creatingCraft());
    CanDragLayer* n = node(6);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(CanDragLayer::PLACING, n->getBuildingState());
    // The screen centre lies off this small test map: dragged onto cell (10, 10) it turns legal.
    const CityPoint cell = city->pointOf(10, 10, n->boundingBox().size.width);
    city->City_Set_notifyNodeMove(n, cell);
    EXPECT_TRUE(city->building(6)->canBuild);
    EXPECT_EQ(10, city->building(6)->dragI);
    EXPECT_EQ(280, n->getZOrder());
    ASSERT_NE(n->confirmButton(), nullptr);
    EXPECT_TRUE(n->confirmButton()->isEnabled());

    // Far to the lower left: a negative cell shows red at z 300.
    city->City_Set_notifyNodeMove(n, CityPoint{-2000, -2000});
    EXPECT_FALSE(city->building(6)->canBuild);
    EXPECT_EQ(300, n->getZOrder());
    EXPECT_FALSE(n->confirmButton()->isEnabled());
    city->City_Set_notifyCityTouch(false); // the background does not end the placement
    EXPECT_EQ(6, city->creatingCraft());

    city->City_Set_cancelCurCreateBuilding();
    city->update(0);
    EXPECT_FALSE(city->building(6));
    EXPECT_EQ(-1, city->creatingCraft());
    EXPECT_EQ(-1, city->selectedCraft());
}

TEST_F(CityMap, MissingRecordsDoNothing)
{
    city->City_Set_createNewBuilding(99);
    city->City_Set_updateCraftBuilding({99});
    city->City_Set_selectBuildingByCraftID(99, true);
    city->City_Set_gatherCraftFund(99);
    city->City_Set_produceLineUpdated({{99, 0, 0}});
    city->City_Set_notifyProgressBarUpdate(99, 0.5f);
    EXPECT_TRUE(city->buildings().empty());
    EXPECT_TRUE(sink.events.empty());

    // Crafts whose records break off one step further each: no building type,
    // no building, a building without levels, a level without its role model.
    table("BuildingTypeInfo.dat", "[60,70]\n[64,79]\n[65,74]\n[66,75]");
    table("buildingInfo.dat", R"(
[70,0,2,"","",[[50,"grass0"]],[],[]]
[74,0,1,"","",[],[],[]]
[75,0,1,"","",[[59,"grass0"]],[],[]]
)");
    table("CraftInfo.dat", "[5,0,0,60,0,[],0]\n[20,0,0,69,0,[],0]\n[21,0,0,64,0,[],0]\n[22,0,0,65,0,[],0]\n"
                           "[23,0,0,66,0,[],0]");
    craftLevels({{5, 1}, {20, 1}, {21, 1}, {22, 1}, {23, 1}});
    sink.events.clear(); // the craft level changes
    for (int craft : {20, 21, 22, 23}) {
        city->City_Set_createNewBuilding(craft);
        city->City_Set_updateCraftBuilding({craft});
        city->City_Set_selectBuildingByCraftID(craft, true);
        city->City_Set_levelUpCurBuilding();
        city->City_Set_createBuilding(craft, 0);
        city->City_Set_quiraGatherCraftFund(craft);
        city->City_Set_setBuildingScreenCenter(craft);
        EXPECT_EQ(0, city->City_Set_getBuildingLvupState(craft)) << craft;
        EXPECT_EQ("", city->City_Set_getCraftName(craft)) << craft;
        EXPECT_TRUE(city->buildings().empty()) << craft;
    }
    EXPECT_EQ(-1, city->creatingCraft());
    EXPECT_TRUE(sink.events.empty());
    city->City_Set_notifyNodeMove(nullptr, CityPoint{1, 1});
    city->City_Set_selectBuilding(nullptr);

    // A craft without its records is skipped; a level without its model ends the update.
    city->City_Set_updateCraftBuilding({20, 22, 5});
    EXPECT_TRUE(city->building(5));
    city->City_Set_produceLineUpdated({{5, 0, 0}});
    city->City_Set_clearAll();
    Tarvik::Singleton<City_Set>::destroy();
    ui->createCity("city", "root", 960000, 640000);
    city = City_Set::getInstance();
    city->City_Set_updateCraftBuilding({23, 5});
    EXPECT_FALSE(city->building(5));
}
