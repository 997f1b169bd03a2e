// The city map over the real toolkit: building nodes made from the building
// tables and a tiny skeleton, placed by the ring search, dragged and tapped
// through the touch dispatcher, with their level-up bars.
#include "UITables.h"

#include <random>

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ConnectionData.h"
#include "engine/Touch.h"
#include "modules/frame/GameEvents.h"
#include "modules/others/City_Set.h"
#include "modules/property/Property_Set.h"
#include "ui/city/CityNodeOps.h"
#include "ui/views/JXPVCityView.h"
#include "ui/widgets/CanDragLayer.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXLabelTTF.h"
#include "ui/widgets/JXProgressBar.h"

using namespace uitest;
using engine::Point;

namespace {

const char* kSkeleton = R"(<skeleton>
 <TextureAtlas><SubTexture name="body" pX="20" pY="20" width="40" height="40"/></TextureAtlas>
 <armatures><armature name="house"><b name="body" bi="body" x="0" y="0" z="0"/></armature></armatures>
 <animations><animation name="house">
  <mov name="idle" dr="10" to="2" drTW="10" lp="1"><b name="body"><f x="0" dr="10"/></b></mov>
  <mov name="working" dr="10" to="2" drTW="10" lp="1"><b name="body"><f x="2" dr="10"/></b></mov>
 </animation></animations>
</skeleton>)";

struct Raised {
    uint16_t type;
    int32_t value;
};

class CitySink : public GameEvents::Sink {
public:
    void raise(int space, uint16_t type, GameEvents::Payload, int32_t value) override
    {
        if (space == 11)
            events.push_back({type, value});
    }
    void raiseCustom(int, uint16_t type, int32_t number, const GameEvents::ParamMap&) override
    {
        events.push_back({type, number});
    }
    int count(uint16_t type) const
    {
        int n = 0;
        for (const auto& e : events)
            n += e.type == type;
        return n;
    }
    std::vector<Raised> events;
};

class CityMap : public UITablesTest {
protected:
    void SetUp() override
    {
        UITablesTest::SetUp();
        ConnectionData::sharedConnectionData()->removeAll(true);
        GameEvents::setSink(&sink);
        setCityNodes(&nodes);
        for (const char* png : {"alpha", "tile00", "grass0", "lvge2", "hongge2", "bar", "barbg", "callout", "icon"})
            tmp.write(std::string("ui/") + png + ".png", pngHeader(40, 20));
        tmp.write("ui/btn.png", pngHeader(60, 30));
        tmp.write("char/house/house.xml", kSkeleton);
        tmp.write("char/house/house__80.plist", kBodyAtlas);
        tmp.write("char/house/house__80.pn_", pngHeader(64, 64));
        table("UIStyle.dat", R"(
[1,"alpha","alpha.png","",0]
[2,"tile00","tile00.png","",0]
[3,"grass0","grass0.png","",0]
[4,"zui_20","btn.png","",0]
[5,"zui_21","btn.png","",0]
[6,"lvge2","lvge2.png","",0]
[7,"hongge2","hongge2.png","",0]
[8,"toolbar_02","bar.png","",0]
[9,"toolbar_03","barbg.png","",0]
)");
        table("roleModelInfo.dat", R"([50,"house","house","house","house__80",100,10,10,[],""])");
        // Crafts 5 and 6 are buildings 70 (footprint 2) through types 60 and 61.
        table("buildingInfo.dat", R"(
[70,0,2,"","",[[50,"grass0"],[50,"grass0"]],[],[12]]
[71,0,2,"","",[[50,"grass0"]],[],[]]
)");
        table("BuildingTypeInfo.dat", "[60,70]\n[61,71]");
        table("CraftInfo.dat", "[5,0,0,60,0,[],0]\n[6,0,0,61,0,[],0]");
        ui->createCity("city", "root", 960000, 640000);
        city = City_Set::getInstance();
        ASSERT_TRUE(city->isActive());
        ASSERT_NE(city->originNode(), nullptr);
    }
    void TearDown() override
    {
        city->City_Set_clearAll();
        Tarvik::Singleton<City_Set>::destroy();
        Tarvik::Singleton<Property_Set>::destroy();
        setCityNodes(nullptr);
        GameEvents::setSink(nullptr);
        ConnectionData::sharedConnectionData()->removeAll(true);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        UITablesTest::TearDown();
    }
    void craftLevels(std::vector<std::pair<int, int>> levels)
    {
        std::vector<Proto::RoleCraftStatus> list;
        for (auto& l : levels) {
            Proto::RoleCraftStatus s;
            s.craftId = (uint16_t)l.first;
            s.level = (int16_t)l.second;
            list.push_back(s);
        }
        Property_Set::getInstance()->Property_Set_ZC_PlayerCraftStatus_Ntf(list);
    }
    CanDragLayer* node(int craft)
    {
        const BuildingInfo* b = city->building(craft);
        return b ? dynamic_cast<CanDragLayer*>(b->node) : nullptr;
    }
    // The world point of a cell's middle, for touches on a footprint-2 building.
    Point worldOf(CanDragLayer* n)
    {
        const engine::Size& s = n->getContentSize();
        return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    }
    void touch(int id, const Point& at, engine::TouchDispatcher::Phase phase)
    {
        if (phase == engine::TouchDispatcher::BEGAN)
            view()->touchBegin(id, at);
        else if (phase == engine::TouchDispatcher::MOVED)
            view()->touchMove(id, at);
        else
            view()->touchEnd(id, at);
    }

    CitySink sink;
    CityNodeOps nodes;
    City_Set* city = nullptr;
};

} // namespace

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

    // A level-up that ends at level 0 removes the building.
    craftLevels({{5, 0}});
    city->City_Set_produceLineUpdated({{5, 10, 10}});
    city->City_Set_produceLineUpdated({{5, 0, 0}});
    EXPECT_FALSE(city->building(5));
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
}
