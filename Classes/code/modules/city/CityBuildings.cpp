// Buildings appearing on the city map: placing a bought one, confirming or
// levelling up through the production rules, and the buildings of crafts the
// production module reports.
#include "config/buildings.h"
#include "config/economy.h"
#include "config/production.h"
#include "modules/frame/GameEvents.h"
#include "modules/city/City_Set.h"
#include "modules/tutorial/Novice_Set.h"
#include "modules/produce/Produce_Set.h"
#include "modules/property/Property_Set.h"

namespace {

// Turns crafts into buildings on the city grid. A bought building starts as a pending record near
// the middle of the view, held in m_creatingCraft, and ordinary selection stays blocked until its
// production request goes out or it is dropped. Crafts reported by production skip that stage and
// get a committed cell at once. Both ways take picture and footprint from the config tables and
// store into m_buildings, which the drag, callout and save code reads.
enum : uint16_t { EvFundNotEnough = 1105 };

using Tarvik::reader;

} // namespace

// Follows craft, building type, building and level row in turn; a break anywhere returns false and
// leaves look untouched. A building id that is negative as a signed number counts as none.
bool City_Set::lookOf(int craftId, int level, CraftLook& look) const
{
    auto* crafts = reader<CraftInfoReader>();
    auto* types = reader<BuildingTypeInfoReader>();
    auto* buildings = reader<BuildingInfoReader>();
    if (!crafts || !types || !buildings)
        return false;
    auto craft = crafts->getItem(craftId);
    auto type = craft ? types->getItem(craft->buildingType) : nullptr;
    if (!type || (int32_t)type->building < 0)
        return false;
    auto rec = buildings->getItem(type->building);
    const Config::bulidingLvInfo* lv = rec ? rec->level(level) : nullptr;
    if (!lv)
        return false;
    look.buildingId = (int)rec->id;
    look.n = rec->footprint;
    look.modelId = (int)lv->model;
    look.sprite = lv->picture.str();
    return true;
}

void City_Set::City_Set_createNewBuilding(int craftId)
{
    m_lastNewBuilding = craftId;
    // An earlier purchase still waiting is thrown away first. m_creatingCraft must be -1 before
    // the City_Set_setUnSelect below, which returns at once while a creation is pending.
    if (m_creatingCraft != -1) {
        const int pending = m_creatingCraft;
        m_creatingCraft = -1;
        if (m_selected == pending)
            m_selected = -1;
        removeBuilding(pending);
    }
    City_Set_setUnSelect();
    if (record(craftId) || !nodesReady())
        return;
    CraftLook look;
    if (!lookOf(craftId, 1, look))
        return;
    CityNodes& nodes = *cityNodes();
    // One cell step moves x by m_w and y by m_h, so an n by n footprint is a diamond 2 * n * m_w
    // wide and 2 * n * m_h high.
    const float w = 2 * look.n * m_w, h = 2 * look.n * m_h;
    engine::Node* node = nodes.createBuilding(w, h, look.n, look.modelId, look.sprite.c_str());
    if (!node)
        return;
    nodes.setAnswerPriority(node, 0);
    nodes.setBuildCraftId(node, craftId);
    nodes.addChild(m_origin, node, 300);

    BuildingInfo b;
    b.craftId = craftId;
    b.buildingId = look.buildingId;
    b.n = look.n;
    b.node = node;
    b.dragI = b.dragJ = 0;
    // The record must be in the map before City_Set_notifyNodeMove2, which finds it by its node.
    m_buildings[craftId] = b;
    m_selected = m_creatingCraft = craftId;
    nodes.showDir(node, true);

    // Half the node size comes off so that the building's middle lands on the view's centre. The
    // screen is centred last because that reads the drag cell the move has chosen.
    const CityPoint centre = nodes.viewCentreInContent(m_view);
    const CityPoint origin = nodes.position(m_origin);
    const CityPoint size = nodes.contentSize(node);
    City_Set_notifyNodeMove2(node, CityPoint{centre.x - origin.x - size.x / 2, centre.y - origin.y - size.y / 2},
                             look.n);
    City_Set_setBuildingScreenCenter(craftId);
}

void City_Set::City_Set_levelUpCurBuilding()
{
    const BuildingInfo* b = building(m_selected);
    if (m_selected > 0 && b)
        City_Set_createBuilding(m_selected, b->level);
}

void City_Set::City_Set_createBuilding(int craftId, int level)
{
    auto* rules = reader<ProduceRuleInfoReader>();
    auto rule = craftId > 0 && rules ? rules->getCraftProduceRule(craftId, level) : nullptr;
    if (!rule)
        return;
    Produce_Set* produce = Produce_Set::getInstance();
    DemandNotSatisfactionReason reason;
    if (produce->Produce_Set_getProduceConsumeIsSatisfaction((int)rule->id, reason)) {
        produce->Produce_Set_CZ_createProduceProcess_Req((int)rule->id);
        // Cleared before unselecting, or City_Set_setUnSelect would return early and not commit
        // the drag cell.
        m_creatingCraft = -1;
        City_Set_setUnSelect();
        return;
    }
    if (reason.kind == 0 && reason.flag == DemandNotSatisfactionReason::BELOW_MINIMUM) {
        // A bound of 500 with 320 held leaves a shortage of 180. The fields are filled before the
        // event so that a listener can read them.
        m_shortFund = reason.id;
        m_shortAmount = reason.bound - Property_Set::getInstance()->Property_Set_getRoleFund(reason.id);
        m_shortRule = (int)rule->id;
        if (m_shortAmount > 0)
            GameEvents::raise(Space::CITY, EvFundNotEnough);
    }
    // Level 0 is a first construction, so a refusal also calls off the pending building; a refused
    // upgrade leaves its building alone.
    if (level == 0)
        City_Set_cancelCurCreateBuilding();
}

void City_Set::City_Set_updateCraftBuilding(const std::vector<int>& craftIds)
{
    if (!m_active || !nodesReady())
        return;
    CityNodes& nodes = *cityNodes();
    for (int craftId : craftIds) {
        Novice_Set::getInstance()->Novice_Set_NotifyCraftBuildingupdate(craftId);
        CraftLook look;
        if (!lookOf(craftId, 1, look))
            continue;
        uint32_t left = 0, total = 0;
        const bool lvUping = Produce_Set::getInstance()->Produce_Set_getCraftIsLvUping(craftId, left, total);
        int level = Property_Set::getInstance()->Property_Set_getCraftLv(craftId);
        // Level 0 without a running line has nothing to show; with one, the first construction is
        // under way and is drawn as level 1.
        if (level == 0) {
            if (!lvUping)
                continue;
            level = 1;
        }
        if (!lookOf(craftId, level, look))
            return;
        engine::Node* node = nodes.createBuilding(2 * look.n * m_w, 2 * look.n * m_h, look.n, look.modelId,
                                                  look.sprite.c_str());
        if (!node)
            return;
        BuildingInfo b;
        b.craftId = craftId;
        b.buildingId = look.buildingId;
        b.n = look.n;
        b.node = node;
        b.level = level;
        int i, j;
        if (City_Set_getEmptyPos(craftId, look.n, i, j))
            City_Set_needUpdatePosData();
        b.i = b.dragI = i;
        b.j = b.dragJ = j;
        nodes.setAnswerPriority(node, i + j);
        nodes.setPosition(node, pointOf(i, j, nodes.boundingWidth(node)));
        nodes.setBuildCraftId(node, craftId);
        nodes.setSelected(node, false);
        // Cell (10, 12) gets priority 22 and z 278, so buildings with a smaller i + j are drawn in
        // front.
        nodes.addChild(m_origin, node, 300 - i - j);
        BuildingInfo& placed = m_buildings[craftId] = b;
        City_Set_updateBuildingInfoFund(placed, -1);
        City_Set_updateBuildingInfoCallout(placed, true);
        if (lvUping)
            addLevelUpBar(placed, (int)left, (int)total);
        City_Set_updateCraftBuildingCalloutState(craftId);
    }
    // Storages share one amount, so their states are worked out after the new buildings are in the
    // map.
    City_Set_updategoldFundDepotCallout();
    City_Set_updateEnergyFundDepotCallout();
}
