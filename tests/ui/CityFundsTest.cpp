// What the city's buildings show of funds, and gathering: fund icons, the
// storage fill states, tap and script gathers with their conversion requests
// on a real gateway link, the 30 s refresh of a building found full; and the
// touches and bad input the building nodes take.
#include "CityFixture.h"

#include <cstring>
#include <random>

#include "framework/net/support/GatewayLink.h"
#include "modules/frame/ProtoIds.h"
#include "modules/tutorial/Hint_Set.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXLabelTTF.h"

using namespace citytest;

namespace {

// Fund 7 (food) is charged by property 305 and converted into fund 1 (gold)
// by rule 1; fund 9 (wood) is charged by 309 and converted by rule 2 but has
// no icon names. Crafts 8, 9 and 10 are one-cell buildings charging food,
// wood and nothing; crafts 11, 12 and 13 are gold storages.
class CityFunds : public CityMap {
protected:
    void SetUp() override
    {
        CityMap::SetUp();
        table("buildingInfo.dat", R"(
[72,0,1,"","",[[50,"grass0"]],[],[]]
[73,0,1,"","",[[50,"grass0"],[50,"grass0"],[50,"grass0"]],[],[13]]
)");
        table("BuildingTypeInfo.dat", "[62,72]\n[63,73]");
        table("CraftInfo.dat", R"(
[8,0,0,62,0,[[0,[]],[0,[[305,1,0]]]],0]
[9,0,0,62,0,[[0,[]],[0,[[309,1,0]]]],0]
[10,0,0,62,0,[[0,[]],[0,[[999,1,0]]]],0]
[11,0,0,63,0,[[0,[]],[0,[]],[0,[[901,200,0]]],[0,[[901,300,0]]]],0]
[12,0,0,63,0,[[0,[]],[0,[]],[0,[[901,200,0]]],[0,[[901,300,0]]]],0]
[13,0,0,63,0,[[0,[]],[0,[]],[0,[[901,200,0]]],[0,[[901,300,0]]]],0]
)");
        table("FundTypeInfo.dat", R"(
[1,21,0,901,0,1,1,"gold",[],0,0]
[7,22,0,907,0,1,2,"green",[[1,"icon_food"],[2,"icon_food_full"]],0,0]
[9,23,0,909,0,1,3,"",[],0,0]
)");
        table("FundChargingInfo.dat", "[7,305]\n[9,309]");
        table("FundConvertInfo.dat", "[1,7,1,1,310,0,0]\n[2,9,1,1,310,0,0]");
        table("RolePropertyInfo.dat", "[901,1000]\n[907,500]\n[909,500]\n[2001,50]");
        table("UIColor.dat", R"([1,"green",10,200,30,128])");
        table("StringTableInfo.dat", R"([21,["Gold"]]
[30,["#$1 is full"]])");
        table("ClientHintInfo.dat", R"([1,"Error_002",30,[1]])");
    }
    void TearDown() override
    {
        Tarvik::Singleton<Hint_Set>::destroy();
        CityMap::TearDown();
    }
    void funds(std::vector<std::pair<int, int>> values)
    {
        std::vector<Proto::RoleFundStatus> list;
        for (auto& v : values)
            list.push_back({(uint16_t)v.first, v.second, 0});
        Property_Set::getInstance()->Property_Set_ZC_PlayerFund_Ntf(list);
    }
    // A building placed from the craft's level and the current funds.
    const BuildingInfo* place(int craft, int level)
    {
        craftLevels({{craft, level}});
        city->City_Set_updateCraftBuilding({craft});
        return city->building(craft);
    }
    void tap(CanDragLayer* n)
    {
        const Point at = worldOf(n);
        touch(1, at, engine::TouchDispatcher::BEGAN);
        touch(1, at, engine::TouchDispatcher::ENDED);
    }
    // The labels a gather left on a node.
    static std::vector<JXLabelTTF*> labelsOf(engine::Node* n)
    {
        std::vector<JXLabelTTF*> out;
        for (engine::Node* c : n->getChildren())
            if (auto* l = dynamic_cast<JXLabelTTF*>(c))
                out.push_back(l);
        return out;
    }
};

// A real gateway session for the requests the gathers send.
class CityGather : public CityFunds {
protected:
    void SetUp() override
    {
        CityFunds::SetUp();
        saved = Tarvik::Module<NetMessage>::m_instance;
        ASSERT_TRUE(link.connect());
        Tarvik::Module<NetMessage>::m_instance = &link.net;
    }
    void TearDown() override
    {
        Tarvik::Module<NetMessage>::m_instance = saved;
        CityFunds::TearDown();
    }
    // The conversion requests the gateway got before the fund load request
    // sent last, as (rule, count, bound, flag).
    std::vector<std::vector<uint32_t>> conversionsUntilMarker()
    {
        Property_Set::getInstance()->Property_Set_CZ_loadPlayerFund_Req();
        auto marked = [&] {
            for (const auto& r : link.sim.received())
                if (r.id == Proto::CZ_LOADPLAYERFUND_REQ)
                    return true;
            return false;
        };
        EXPECT_TRUE(link.pumpUntil(marked));
        std::vector<std::vector<uint32_t>> out;
        for (const auto& r : link.sim.received()) {
            if (r.id == Proto::CZ_LOADPLAYERFUND_REQ)
                break;
            if (r.id != Proto::CZ_CONVERTFUNDBYRULE_REQ || r.payload.size() != 13)
                continue;
            auto u32 = [&](size_t at) {
                uint32_t v;
                std::memcpy(&v, r.payload.data() + at, 4);
                return v;
            };
            out.push_back({u32(0), u32(4), u32(8), r.payload[12]});
        }
        link.sim.clearReceived();
        return out;
    }
    nettest::GatewayLink link;
    NetMessage* saved = nullptr;
};

} // namespace

TEST_F(CityFunds, AChargingEffectWithAConversionRuleGivesTheIcon)
{
    funds({{7, 300}, {9, 300}, {1, 100}});
    struct Case {
        int craft;
        bool found;
        int source, target;
        bool icon;
    } cases[] = {
        {8, true, 7, 1, true},    // food: converted, and named for kind 1
        {9, true, 9, 1, false},   // wood: converted, but no icon name of that kind
        {10, false, -1, -1, false}, // no charging effect
    };
    for (const Case& c : cases) {
        int source = -1, target = -1;
        EXPECT_EQ(c.found, city->City_Set_getCraftFund(c.craft, 1, source, target)) << c.craft;
        EXPECT_EQ(c.source, source) << c.craft;
        EXPECT_EQ(c.target, target) << c.craft;
        const BuildingInfo* b = place(c.craft, 1);
        ASSERT_TRUE(b) << c.craft;
        EXPECT_EQ(c.icon, b->gatherIcon != nullptr) << c.craft;
        EXPECT_EQ(c.icon ? 7 : -1, b->sourceFund) << c.craft;
    }
    int source = -1, target = -1;
    EXPECT_FALSE(city->City_Set_getCraftFund(8, 0, source, target)); // a row without effects
    EXPECT_FALSE(city->City_Set_getCraftFund(8, 2, source, target)); // past the rows
    EXPECT_FALSE(city->City_Set_getCraftFund(99, 1, source, target));

    const BuildingInfo* food = city->building(8);
    EXPECT_EQ(1, food->convertRule);
    EXPECT_FALSE(food->fundFull);
    EXPECT_TRUE(food->gatherIcon->isVisible()); // 300 of 500 is above a tenth
    funds({{7, 40}});
    EXPECT_FALSE(food->gatherIcon->isVisible()); // 40 of 500 is not
    funds({{1, 1000}});                          // the gold is at its bound: the full icon
    EXPECT_TRUE(food->fundFull);
}

// Three gold storages of levels 3, 2 and 2 (capacities 300, 200 and 200)
// share out the gold above the 50 the role starts with.
TEST_F(CityFunds, StorageFillStatesShareTheGoldOut)
{
    funds({{1, 50 + 500}});
    craftLevels({{11, 3}, {12, 2}, {13, 2}});
    city->City_Set_updateCraftBuilding({11, 12, 13});
    ASSERT_TRUE(node(11) && node(12) && node(13));
    struct Case {
        int above;
        int top, low; // the level-3 and the level-2 state
    } cases[] = {
        {500, CanDragLayer::HALF, CanDragLayer::FULL}, // share 166: 0.55 and 0.83
        {1000, CanDragLayer::FULL, CanDragLayer::FULL}, // 1000 >= 3 x 300: the top fills first, 700 >= 2 x 200
        {400, CanDragLayer::HALF, CanDragLayer::HALF},  // share 133: 0.44 and 0.67
        {100, CanDragLayer::EMPTY, CanDragLayer::EMPTY},
        {0, CanDragLayer::EMPTY, CanDragLayer::EMPTY},
    };
    for (const Case& c : cases) {
        if (c.above != 500)
            funds({{1, 50 + c.above}});
        step();
        EXPECT_EQ(c.top, node(11)->getWorkingStateShown()) << c.above;
        EXPECT_EQ(c.low, node(12)->getWorkingStateShown()) << c.above;
        EXPECT_EQ(c.low, node(13)->getWorkingStateShown()) << c.above;
    }
}

TEST_F(CityGather, ATapOnABuildingThatIsNotFullGathersIt)
{
    funds({{7, 300}, {1, 100}});
    const BuildingInfo* b = place(8, 1);
    ASSERT_TRUE(b && b->gatherIcon);
    engine::Node* icon = b->gatherIcon;
    step();
    city->update(0);

    tap(node(8));
    EXPECT_EQ(1, sink.count(1099));
    EXPECT_EQ(0, sink.count(1097)); // gathered, not selected
    EXPECT_EQ(-1, city->selectedCraft());
    EXPECT_EQ(8, city->lastCraft());
    EXPECT_FALSE(icon->isVisible());
    std::vector<JXLabelTTF*> labels = labelsOf(b->node);
    ASSERT_EQ(1u, labels.size());
    EXPECT_EQ("300", labels[0]->getString()); // all 300 food fit under the gold bound
    EXPECT_EQ(10, labels[0]->getColor().r);
    EXPECT_EQ(128, labels[0]->getOpacity());
    EXPECT_FLOAT_EQ(icon->getPositionY() + 40, labels[0]->getPositionY());

    // The script gather asks for the same rule up to the target's bound.
    city->City_Set_quiraGatherCraftFund(8);
    EXPECT_EQ((std::vector<std::vector<uint32_t>>{{1, 1, 500, 0}, {1, 1, 1000, 0}}), conversionsUntilMarker());
    EXPECT_EQ(1, sink.count(1099));

    city->update(1.4f);
    EXPECT_EQ(1u, labelsOf(b->node).size());
    city->update(0.2f); // the label's 1.5 s are up
    EXPECT_TRUE(labelsOf(b->node).empty());
}

TEST_F(CityGather, ATapOnAFullBuildingHintsAndRefreshesItIn30Seconds)
{
    funds({{7, 300}, {1, 1000}});
    const BuildingInfo* b = place(8, 1);
    ASSERT_TRUE(b && b->gatherIcon);
    EXPECT_TRUE(b->fundFull);
    step();
    city->update(0);

    tap(node(8));
    EXPECT_EQ("Gold is full", Hint_Set::getInstance()->getHintText());
    EXPECT_EQ(0, sink.count(1099));
    EXPECT_TRUE(labelsOf(b->node).empty());
    EXPECT_TRUE(city->City_Set_getIsNeedUpdateBuildingState(8));
    city->City_Set_quiraGatherCraftFund(8); // full for the script too
    EXPECT_TRUE(conversionsUntilMarker().empty());

    // Spent gold does not reach a building waiting for its refresh ...
    funds({{1, 200}});
    EXPECT_TRUE(b->fundFull);
    city->update(29.9f);
    EXPECT_TRUE(city->City_Set_getIsNeedUpdateBuildingState(8));
    EXPECT_TRUE(b->fundFull);
    // ... until its 30 s run out.
    city->update(0.2f);
    EXPECT_FALSE(city->City_Set_getIsNeedUpdateBuildingState(8));
    EXPECT_FALSE(b->fundFull);
    ASSERT_TRUE(b->gatherIcon);
    EXPECT_TRUE(b->gatherIcon->isVisible());
}

// On an unselected building a press released within 10 points is a tap.
TEST_F(CityFunds, TapDistanceOnABuilding)
{
    const BuildingInfo* b = place(10, 1);
    ASSERT_TRUE(b);
    step();
    city->update(0);
    const Point at = worldOf(node(10));
    const struct {
        float distance;
        bool tap;
    } cases[] = {{0, true}, {10.0f, true}, {10.5f, false}, {40, false}};
    for (const auto& c : cases) {
        sink.events.clear();
        touch(1, at, engine::TouchDispatcher::BEGAN);
        touch(1, at + Point(c.distance, 0), engine::TouchDispatcher::MOVED);
        touch(1, at + Point(c.distance, 0), engine::TouchDispatcher::ENDED);
        EXPECT_EQ(c.tap ? 1 : 0, sink.count(1097)) << c.distance;
        EXPECT_EQ(c.tap ? 10 : -1, city->selectedCraft()) << c.distance;
        city->City_Set_setUnSelect();
        city->update(0);
    }
}

TEST_F(CityFunds, AnUnselectedBuildingDoesNotMoveAndTheDragReachesTheView)
{
    // A view smaller than the map, so that the map can scroll.
    ui->createCity("city", "root", 480000, 320000);
    const BuildingInfo* b = place(10, 1);
    ASSERT_TRUE(b);
    step();
    city->update(0);
    auto* cityView = dynamic_cast<JXPVCityView*>(ui->getNode("city"));
    ASSERT_NE(cityView, nullptr);
    // The map of this test is small: the building is brought into the view.
    engine::Node* origin = city->originNode();
    engine::Node* content = origin->getParent();
    origin->setPosition(origin->getPosition() + content->convertToNodeSpace(Point(240, 160)) -
                        content->convertToNodeSpace(worldOf(node(10))));
    const Point before = node(10)->getPosition();
    const Point scrolled = cityView->getContainer()->getPosition();
    const int cellI = b->i, cellJ = b->j;
    const Point at = worldOf(node(10));
    touch(1, at, engine::TouchDispatcher::BEGAN);
    touch(1, at + Point(60, 40), engine::TouchDispatcher::MOVED);
    touch(1, at + Point(60, 40), engine::TouchDispatcher::ENDED);
    EXPECT_EQ(before.x, node(10)->getPosition().x);
    EXPECT_EQ(before.y, node(10)->getPosition().y);
    EXPECT_EQ(cellI, b->dragI);
    EXPECT_EQ(cellJ, b->dragJ);
    EXPECT_EQ(0, sink.count(1098));
    EXPECT_EQ(0, sink.count(1097));
    EXPECT_NE(scrolled.x, cityView->getContainer()->getPosition().x); // the view scrolled instead
}

// Random presses, drags and releases over placed, selected and placing
// buildings leave the map consistent.
TEST_F(CityFunds, RandomTouchesOnBuildingNodes)
{
    funds({{7, 300}, {1, 100}});
    craftLevels({{8, 1}, {10, 1}, {11, 3}});
    city->City_Set_updateCraftBuilding({8, 10, 11});
    city->City_Set_selectBuildingByCraftID(10, true);
    city->City_Set_createNewBuilding(9);
    step();
    city->update(0);
    std::vector<Point> targets;
    for (int craft : {8, 9, 10, 11})
        if (CanDragLayer* n = node(craft))
            targets.push_back(worldOf(n));
    ASSERT_FALSE(targets.empty());
    std::mt19937 rng(117);
    auto near = [&] {
        const Point& t = targets[rng() % targets.size()];
        return t + Point((float)((int)(rng() % 201) - 100), (float)((int)(rng() % 201) - 100));
    };
    for (int round = 0; round < 400; ++round) {
        const int id = (int)(rng() % 3);
        switch (rng() % 6) {
        case 0: view()->touchBegin(id, near()); break;
        case 1:
        case 2: view()->touchMove(id, near()); break;
        case 3: view()->touchEnd(id, near()); break;
        case 4: view()->touchCancel(id, near()); break;
        default:
            city->update(1.0f / 30);
            step();
            break;
        }
        const int selected = city->selectedCraft();
        ASSERT_TRUE(selected == -1 || city->building(selected)) << round;
        ASSERT_TRUE(city->creatingCraft() == -1 || city->building(city->creatingCraft())) << round;
        for (const auto& kv : city->buildings())
            ASSERT_EQ(city->originNode(), kv.second.node->getParent()) << round;
    }
    for (int id = 0; id < 3; ++id)
        view()->touchEnd(id, targets[0]);
}

// No tutorial guides the placement, so its cancel button ends it.
TEST_F(CityFunds, TheCancelButtonOfAPlacementEndsIt)
{
    city->City_Set_createNewBuilding(10);
    CanDragLayer* n = node(10);
    ASSERT_NE(n, nullptr);
    step();
    JXButton* cancel = n->cancelButton();
    ASSERT_NE(cancel, nullptr);
    const engine::Size& s = cancel->getContentSize();
    const Point at = cancel->convertToWorldSpace(Point(s.width / 2, s.height / 2));
    touch(1, at, engine::TouchDispatcher::BEGAN);
    touch(1, at, engine::TouchDispatcher::ENDED);
    EXPECT_EQ(10, city->creatingCraft()); // removed on the next frame
    city->update(0);
    EXPECT_FALSE(city->building(10));
    EXPECT_EQ(-1, city->creatingCraft());
}
