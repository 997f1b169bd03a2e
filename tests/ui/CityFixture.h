/*
 * Gives city tests a running city map built from small written tables and pictures, and records
 * the events it raises. SetUp installs the event sink and the node maker, writes the files and
 * tables and creates the city, in that order. A test then sets craft levels, looks up a craft's
 * building node, touches it at its world position and counts the recorded events. TearDown clears
 * the shared singletons and takes both hooks out again.
 */
#pragma once
// The city map over the real toolkit: building nodes made from the building
// tables and a tiny skeleton inside a real city view, the city events
// recorded, touches through the real dispatcher.
#include "UITables.h"

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ConnectionData.h"
#include "engine/Touch.h"
#include "modules/frame/GameEvents.h"
#include "modules/city/City_Set.h"
#include "modules/property/Property_Set.h"
#include "ui/city/CityNodeOps.h"
#include "ui/views/JXPVCityView.h"
#include "ui/widgets/CanDragLayer.h"

namespace citytest {

using namespace uitest;
using engine::Point;

struct Raised {
    uint16_t type;
    int32_t value;
};

class CitySink : public GameEvents::Sink {
public:
    // Only events for space 11 are kept; the payload is dropped.
    void raise(int space, uint16_t type, GameEvents::Payload, int32_t value) override
    {
        if (space == 11)
            events.push_back({type, value});
    }
    // Custom messages are kept whatever their space, with the message number as the value, so
    // count() covers both kinds.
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
        // Both hooks are in place before createCity() below, so that the city can already use them
        // while it is being built.
        GameEvents::setSink(&sink);
        setCityNodes(&nodes);
        for (const char* png : {"alpha", "tile00", "grass0", "lvge2", "hongge2", "bar", "barbg", "callout", "icon"})
            tmp.write(std::string("ui/") + png + ".png", pngHeader(40, 20));
        tmp.write("ui/btn.png", pngHeader(60, 30));
        tmp.write("ui/food.png", pngHeader(30, 30));
        tmp.write("ui/foodfull.png", pngHeader(32, 32));
        tmp.write("char/house/house.xml", kHouseSkeleton);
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
[10,"icon_food","food.png","",0]
[11,"icon_food_full","foodfull.png","",0]
[12,"lvge1","lvge2.png","",0]
[13,"hongge1","hongge2.png","",0]
)");
        table("roleModelInfo.dat", R"([50,"house","house","house","house__80",100,10,10,[],""])");
        // Crafts 5 and 6 are buildings 70 (footprint 2) through types 60 and 61.
        table("buildingInfo.dat", R"(
[70,0,2,"","",[[50,"grass0"],[50,"grass0"]],[],[12]]
[71,0,2,"","",[[50,"grass0"]],[],[]]
)");
        table("BuildingTypeInfo.dat", "[60,70]\n[61,71]");
        // The tables form a chain: craft 5 has type 60, which leads to building 70; craft 6 has
        // type 61, which leads to building 71.
        table("CraftInfo.dat", "[5,0,0,60,0,[],0]\n[6,0,0,61,0,[],0]");
        ui->createCity("city", "root", 960000, 640000);
        city = City_Set::getInstance();
        ASSERT_TRUE(city->isActive());
        ASSERT_NE(city->originNode(), nullptr);
    }
    void TearDown() override
    {
        // The city is cleared while its node maker and sink are still installed. After destroy()
        // the city pointer is stale; the next SetUp fetches a new one.
        city->City_Set_clearAll();
        Tarvik::Singleton<City_Set>::destroy();
        Tarvik::Singleton<Property_Set>::destroy();
        setCityNodes(nullptr);
        GameEvents::setSink(nullptr);
        ConnectionData::sharedConnectionData()->removeAll(true);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        UITablesTest::TearDown();
    }
    // Takes pairs of craft and level and hands them to Property_Set's own handler as one list.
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
    // Null when the craft has no building, no node yet, or a node of another type.
    CanDragLayer* node(int craft)
    {
        const BuildingInfo* b = city->building(craft);
        return b ? dynamic_cast<CanDragLayer*>(b->node) : nullptr;
    }
    // The world point of a cell's middle, for touches on a footprint-2 building.
    Point worldOf(CanDragLayer* n)
    {
        // The middle is taken in the node's own space and converted, because the dispatcher is
        // given world points.
        const engine::Size& s = n->getContentSize();
        return n->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    }
    // Every phase other than BEGAN and MOVED is sent as an ordinary end.
    void touch(int id, const Point& at, engine::TouchDispatcher::Phase phase)
    {
        if (phase == engine::TouchDispatcher::BEGAN)
            view()->touchBegin(id, at);
        else if (phase == engine::TouchDispatcher::MOVED)
            view()->touchMove(id, at);
        else
            view()->touchEnd(id, at);
    }

    // The sink and the node maker are members handed out by pointer, so TearDown must unset both
    // before the fixture goes away.
    CitySink sink;
    CityNodeOps nodes;
    City_Set* city = nullptr;
};

} // namespace citytest
