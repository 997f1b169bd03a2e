// What the buildings show of production and funds: level-up bars, the
// cooldown callout, fund icons, storage fill states; gathering; and the
// level-up state the scripts ask for.
#include <algorithm>
#include <string>

#include "config/buildings.h"
#include "config/economy.h"
#include "config/groups.h"
#include "config/production.h"
#include "config/texts.h"
#include "modules/frame/FormatLeftTime.h"
#include "modules/frame/GameEvents.h"
#include "modules/city/City_Set.h"
#include "modules/tutorial/Hint_Set.h"
#include "modules/produce/Produce_Set.h"
#include "modules/property/Property_Set.h"

namespace {

// Shows production and fund state on the building nodes and turns taps into fund conversions.
// Production updates start, replace or end the level-up bars, and fund updates refresh gather
// icons and then the storages, which divide one amount among themselves. Gathering hides the icon
// and sends a conversion request, or gives a hint and puts the building on a waiting list when the
// target is full. The nodes created here are kept in the records of m_buildings, so a record must
// be looked up again after any call that may remove buildings.
enum : uint16_t {
    EvGatheredBuildings = 1099,
    EvCurSelectBuildingFundUpdate = 1100,
    EvSelectedBuildingProduceRuleUpdate = 1101,
    EvSelectedBuildingBeginLvup = 1102,
    EvSelectedBuildingLvupEnd = 1103,
    EvCancelCreateBuilding = 1104,
};

const float g_gatherPos = 1.0f;
const int CooldownOfType8 = 1;

using Tarvik::reader;

Property_Set& property() { return *Property_Set::getInstance(); }

// Turns a length in pixels into node units: 70 pixels at a content scale of 2 become 35. Without
// nodes the value passes through unchanged.
float pixels(float v)
{
    CityNodes* nodes = cityNodes();
    return nodes ? v / nodes->contentScale() : v;
}

} // namespace

// ---------------------------------------------------------------- level-up bars

void City_Set::addLevelUpBar(BuildingInfo& b, int left, int total)
{
    CityNodes* nodes = cityNodes();
    if (!nodes || !b.node)
        return;
    // A due line (left at or below 0) shows a full bar; a total of 0 starts full.
    const float seconds = left > 0 ? (float)left : 0.0f;
    // With 30 of 120 seconds left the bar starts at 75 percent. More time left than the total
    // would give a negative start, which the max below raises to 0.
    const float from = total > 0 && left > 0 ? 100 - (float)left / total * 100 : 100.0f;
    engine::Node* bar = nodes->addLevelUpBar(b.node, std::max(0.0f, from), seconds, b.craftId);
    if (!bar)
        return;
    const CityPoint size = nodes->contentSize(b.node);
    nodes->setPosition(bar, CityPoint{size.x / 2, size.y * 0.9f + 2});
    // The label may be missing; the bar then runs without a time text, because
    // City_Set_notifyProgressBarUpdate checks for it.
    engine::Node* label = nodes->addLabel(bar, " ", 24);
    if (label) {
        const CityPoint barSize = nodes->contentSize(bar);
        nodes->setPosition(label, CityPoint{barSize.x / 2, barSize.y + 6});
    }
    b.hasBar = true;
    b.bar = bar;
    b.barLabel = label;
    b.totalSeconds = (float)total;
}

void City_Set::removeLevelUpBar(BuildingInfo& b)
{
    // The label is a child of the bar and goes with it, so both pointers are cleared together and
    // nothing can write to a removed node.
    if (b.bar && cityNodes())
        cityNodes()->remove(b.bar);
    b.hasBar = false;
    b.bar = nullptr;
    b.barLabel = nullptr;
}

void City_Set::City_Set_produceLineUpdated(const std::vector<BulidingLvupUpdated>& levelUps)
{
    m_lastLevelUps = levelUps;
    if (!m_active)
        return;
    for (const BulidingLvupUpdated& u : levelUps) {
        BuildingInfo* b = record(u.craftId);
        if (!b) {
            City_Set_updateCraftBuilding({u.craftId});
            continue;
        }
        // Remembered before the bar is taken away: a report of 0 seconds means an ended line only
        // for a building that was showing one.
        const bool hadBar = b->hasBar;
        if (hadBar)
            removeLevelUpBar(*b);
        // A negative value still counts as running and shows a full bar. Each such report replaces
        // the old bar, so bars do not pile up.
        if (u.secondsLeft != 0) {
            addLevelUpBar(*b, u.secondsLeft, u.totalSeconds);
            if (u.craftId == m_selected)
                GameEvents::raise(Space::CITY, EvSelectedBuildingBeginLvup);
        } else if (hadBar) {
            // The line has ended but the craft still has no level, so a first construction was
            // called off: selection, record and saved cell all go. With a level, the upgrade
            // counts as finished.
            if (property().Property_Set_getCraftLv(u.craftId) == 0) {
                if (m_selected == u.craftId)
                    m_selected = -1;
                if (m_creatingCraft == u.craftId)
                    m_creatingCraft = -1;
                removeBuilding(u.craftId);
                // Without this, building the craft again would reuse the old cell instead of
                // searching for a free one.
                m_savedPos.erase(u.craftId);
                GameEvents::raise(Space::CITY, EvCancelCreateBuilding);
            } else {
                b->level = property().Property_Set_getCraftLv(u.craftId);
                if (cityNodes() && b->node)
                    cityNodes()->setBuildCraftId(b->node, b->craftId); // refreshes the level label
                if (u.craftId == m_selected)
                    GameEvents::raise(Space::CITY, EvSelectedBuildingLvupEnd);
            }
        }
    }
}

void City_Set::City_Set_produceLineProcessUpdated(const std::vector<int>& crafts)
{
    m_lastProcessCrafts = crafts;
    if (!m_active)
        return;
    for (int craftId : crafts)
        if (craftId == m_selected)
            GameEvents::raise(Space::CITY, EvSelectedBuildingProduceRuleUpdate);
}

void City_Set::City_Set_notifyProgressBarUpdate(int craftId, float done)
{
    BuildingInfo* b = record(craftId);
    if (!b || !b->hasBar || !b->barLabel || !cityNodes())
        return;
    // done is the finished fraction: 0.25 of a 120 second line leaves 90 seconds to show.
    cityNodes()->setLabelText(b->barLabel, formatLeftTime((int)((1 - done) * b->totalSeconds), 2, nullptr));
}

// ---------------------------------------------------------------- working states and the cooldown callout

void City_Set::City_Set_updateCraftBuildingCalloutState(int craftId)
{
    BuildingInfo* b = record(craftId);
    if (!b || !cityNodes())
        return;
    if (City_Set_isBuildingHasType(b->buildingId, 8) && b->node) {
        const bool working = property().Property_Set_getCoolDownLeftTime(CooldownOfType8) > 0;
        cityNodes()->setWorkingState(b->node, working ? CITY_WORKING : CITY_IDLE);
    }
    // Buildings of type 12 share the running lines, so one change means handing them out afresh to
    // all of them.
    if (City_Set_isBuildingHasType(b->buildingId, 12))
        City_Set_updateProduceLineCallout();
}

void City_Set::City_Set_updateProduceLineCallout()
{
    if (!m_active || !cityNodes())
        return;
    // Running lines are handed out one per building in map order: with two lines and three such
    // buildings, the first two work and the third is idle.
    int running = Produce_Set::getInstance()->Produce_Set_getCurProduceLineNum(1);
    for (auto& kv : m_buildings) {
        BuildingInfo& b = kv.second;
        if (!b.node || !City_Set_isBuildingHasType(b.buildingId, 12))
            continue;
        cityNodes()->setWorkingState(b.node, running > 0 ? CITY_WORKING : CITY_IDLE);
        if (running > 0)
            --running;
    }
}

void City_Set::placeOverNode(BuildingInfo& b, engine::Node* callout, float yOffset)
{
    // Callers must have checked that nodes are installed. A node 100 high with a callout 40 high
    // and an offset of -6 puts the callout at y = 100 + 20 - 6 = 114.
    CityNodes& nodes = *cityNodes();
    const CityPoint size = nodes.contentSize(b.node);
    const CityPoint own = nodes.contentSize(callout);
    nodes.setPosition(callout, CityPoint{size.x / 2, size.y * g_gatherPos + own.y / 2 + yOffset});
}

void City_Set::City_Set_updateBuildingInfoCallout(BuildingInfo& b, bool show)
{
    // Keeps the cooldown text of type 8 buildings current and runs from the frame update. show
    // only decides whether a running cooldown makes the callout visible: false refreshes the text
    // and leaves visibility as it is, while a finished cooldown hides the callout either way.
    if (!m_active || !cityNodes() || !b.node || !City_Set_isBuildingHasType(b.buildingId, 8))
        return;
    CityNodes& nodes = *cityNodes();
    // Created on first need and then kept in the record; if the sprite cannot be made, the next
    // call tries again.
    if (!b.callout) {
        b.callout = nodes.addSprite(b.node, "callout_01");
        if (!b.callout)
            return;
        placeOverNode(b, b.callout, -6);
        b.calloutLabel = nodes.addLabel(b.callout, " ", 40);
        if (b.calloutLabel)
            nodes.setPosition(b.calloutLabel, CityPoint{nodes.contentSize(b.callout).x / 2, pixels(70)});
    }
    const int left = property().Property_Set_getCoolDownLeftTime(CooldownOfType8);
    if (left < 1) {
        nodes.setVisible(b.callout, false);
        return;
    }
    if (b.calloutLabel)
        nodes.setLabelText(b.calloutLabel, formatLeftTime(left, 2, nullptr));
    if (show)
        nodes.setVisible(b.callout, true);
}

// ---------------------------------------------------------------- funds

bool City_Set::City_Set_getCraftFund(int craftId, int levelRow, int& sourceFund, int& targetFund) const
{
    auto* crafts = reader<CraftInfoReader>();
    auto* charging = reader<FundChargingInfoReader>();
    auto* converts = reader<FundConvertInfoReader>();
    auto craft = crafts ? crafts->getItem(craftId) : nullptr;
    if (!craft || !charging || !converts || levelRow < 0 || (size_t)levelRow >= craft->levels.size())
        return false;
    // The first effect that charges a fund with a usable conversion rule decides; later ones are
    // not looked at. Both outputs stay untouched when the result is false. levelRow is used
    // directly as an index into the craft's levels.
    for (const auto& effect : craft->levels[(size_t)levelRow].effects) {
        const int fund = charging->getFundChargingInfoFund(effect.property);
        if (fund < 0)
            continue;
        const int rule = converts->getFundConvertRuleId(fund);
        auto rec = rule >= 0 ? converts->getItem((uint32_t)rule) : nullptr;
        if (!rec)
            continue;
        sourceFund = (int)rec->sourceFund;
        targetFund = (int)rec->targetFund;
        return true;
    }
    return false;
}

void City_Set::City_Set_updateBuildingInfoFund(BuildingInfo& b, int fund)
{
    if (!m_active || !cityNodes() || !b.node)
        return;
    CityNodes& nodes = *cityNodes();
    auto* fundTypes = reader<FundTypeInfoReader>();
    if (!fundTypes)
        return;
    // Picks the icon by the fund converted into, not the one stored: 900 of 1000 gives kind 1, and
    // 1000 of 1000 gives kind 2.
    auto kindOf = [&](int target) {
        return property().Property_Set_getRoleFund(target) < property().Property_Set_getFundBoundValue(target) ? 1 : 2;
    };
    // A negative sourceFund marks a record whose icon is not set up yet, and the fund argument
    // does not matter then. It is filled in only after the sprite exists, so a failed attempt is
    // repeated on a later call.
    if (b.sourceFund < 0) {
        int source = -1, target = -1;
        if (!City_Set_getCraftFund(b.craftId, b.level, source, target))
            return;
        const int kind = kindOf(target);
        b.fundFull = kind == 2;
        engine::Node* icon = nodes.addSprite(b.node, fundTypes->getFundResource(source, kind).c_str());
        if (!icon)
            return;
        placeOverNode(b, icon, -6);
        b.gatherIcon = icon;
        b.sourceFund = source;
        b.convertRule = reader<FundConvertInfoReader>()->getFundConvertRuleId(source);
        b.targetFund = target;
    } else if (fund == -1 || fund == b.sourceFund || fund == b.targetFund) {
        const int kind = kindOf(b.targetFund);
        if ((kind == 2) != b.fundFull) {
            b.fundFull = kind == 2;
            if (engine::Node* icon = nodes.addSprite(b.node, fundTypes->getFundResource(b.sourceFund, kind).c_str())) {
                const bool visible = b.gatherIcon ? nodes.isVisible(b.gatherIcon) : true;
                // The old icon goes only once its replacement exists, so a missing style does not
                // leave the building without one.
                if (b.gatherIcon)
                    nodes.remove(b.gatherIcon);
                b.gatherIcon = icon;
                placeOverNode(b, icon, -6);
                nodes.setVisible(icon, visible);
            }
        }
    }
    if (!b.gatherIcon)
        return;
    const int amount = property().Property_Set_getRoleFund(b.sourceFund);
    const int bound = property().Property_Set_getFundBoundValue(b.sourceFund);
    nodes.setWorkingState(b.node, amount != bound ? CITY_WORKING : CITY_IDLE);
    // The icon appears above a tenth of the bound: 25 of 200 shows it, 15 of 200 does not. A bound
    // of 0 or less avoids the division and shows it for any positive amount.
    nodes.setVisible(b.gatherIcon, bound > 0 ? (double)amount / bound > 0.1 : amount > 0);
}

void City_Set::City_Set_updateFund(const std::vector<int>& funds, bool force)
{
    if (!m_active)
        return;
    bool gold = false, energy = false;
    for (int f : funds) {
        for (auto& kv : m_buildings) {
            BuildingInfo& b = kv.second;
            if (!b.gatherIcon)
                continue;
            if (kv.first == m_selected && b.sourceFund == f)
                GameEvents::raise(Space::CITY, EvCurSelectBuildingFundUpdate);
            // Buildings on the waiting list keep their icon unless the refresh is forced. The
            // selection event above is raised for them all the same.
            if (force || !City_Set_getIsNeedUpdateBuildingState(kv.first))
                City_Set_updateBuildingInfoFund(b, f);
        }
        gold = gold || f == 1;
        energy = energy || f == 2;
    }
    if (gold)
        City_Set_updategoldFundDepotCallout();
    if (energy)
        City_Set_updateEnergyFundDepotCallout();
}

void City_Set::City_Set_addNeedUpdateBuildingState(int craftId)
{
    // Holds off ordinary icon refreshes of this craft for 30 seconds, after which update() forces
    // one. A second call during the wait neither adds an entry nor extends the time.
    if (!City_Set_getIsNeedUpdateBuildingState(craftId))
        m_stateRefresh.push_back(UpdateBuildingStateInfo{craftId, 30.0f});
}

bool City_Set::City_Set_getIsNeedUpdateBuildingState(int craftId) const
{
    for (const auto& e : m_stateRefresh)
        if (e.craftId == craftId)
            return true;
    return false;
}

void City_Set::updateDepotCallout(int fund, int propertyId, int type)
{
    auto* props = reader<RolePropertyInfoReader>();
    auto base = props ? props->getItem((uint32_t)propertyId) : nullptr;
    if (!base || !cityNodes())
        return;
    // Only what is held above the role's base value counts as lying in the storages.
    int a = property().Property_Set_getRoleFund(fund) - (int)base->baseValue;
    struct DepotInfo {
        int craftId, level, capacity;
        engine::Node* node;
    };
    std::vector<DepotInfo> depots;
    for (const auto& kv : m_buildings) {
        const BuildingInfo& b = kv.second;
        if (b.node && City_Set_isBuildingHasType(b.buildingId, type))
            depots.push_back(DepotInfo{kv.first, b.level,
                                       property().Property_Set_getCraftBuildingToStorkFundValue(kv.first, fund, false),
                                       b.node});
    }
    CityNodes& nodes = *cityNodes();
    // Works down from the highest level. Each pass either fills and erases at least one storage or
    // sets the rest and breaks, so the loop ends.
    while (!depots.empty()) {
        int top = depots.front().level, c = depots.front().capacity;
        for (const DepotInfo& d : depots)
            if (d.level >= top) {
                top = d.level;
                c = d.capacity;
            }
        const int left = (int)depots.size();
        // Asks whether an even split would fill a top level storage. With 700 to spread over
        // capacities 300 (level 2) and 100 (level 1), 700 >= 2 * 300 marks the first full and
        // leaves 400 for the other. The product is 64-bit so that it cannot overflow an int.
        if ((long long)a >= (long long)left * c) {
            for (auto it = depots.begin(); it != depots.end();) {
                if (it->level == top) {
                    nodes.setWorkingState(it->node, CITY_FULL);
                    a -= it->capacity;
                    it = depots.erase(it);
                } else {
                    ++it;
                }
            }
            continue;
        }
        // 400 over two storages of 500 gives 200 each, a ratio of 0.4, shown as half. An amount
        // below the base value makes the share negative, and storages with a capacity then show as
        // empty.
        const int share = a / left;
        for (const DepotInfo& d : depots) {
            // A storage of capacity 0 holds nothing more: it counts as full.
            const double r = d.capacity > 0 ? (double)share / d.capacity : 1.0;
            nodes.setWorkingState(d.node, r < 0.3 ? CITY_EMPTY : r < 0.7 ? CITY_HALF : CITY_FULL);
        }
        break;
    }
}

// ---------------------------------------------------------------- gathering

void City_Set::gatherFullHint(BuildingInfo& b)
{
    // Puts the building on the waiting list first, so that the hidden icon does not come back with
    // the next fund update. The hint names the target fund, or nothing when the config lacks it.
    City_Set_addNeedUpdateBuildingState(b.craftId);
    auto* converts = reader<FundConvertInfoReader>();
    auto* fundTypes = reader<FundTypeInfoReader>();
    auto* strings = reader<StringTableInfoReader>();
    auto rule = converts ? converts->getFundConvertItemFromSourceFund(b.sourceFund) : nullptr;
    auto target = rule && fundTypes ? fundTypes->getItem(rule->targetFund) : nullptr;
    const char* name = target && strings ? strings->GetStringInfo((int)target->name) : nullptr;
    Hint_Set::getInstance()->processErrorhint("Error_002", std::vector<std::string>{name ? name : ""});
}

void City_Set::City_Set_gatherCraftFund(int craftId)
{
    BuildingInfo* b = record(craftId);
    if (!b)
        return;
    // Claims the touch until the next update(), so that City_Set_notifyCityTouch does not treat
    // the same tap as one on empty ground.
    m_touchConsumed = true;
    CityNodes* nodes = cityNodes();
    if (!nodes || !b->gatherIcon || !nodes->isVisible(b->gatherIcon)) {
        // With nothing to gather the tap selects instead. It must be forced, because the claim
        // just made would otherwise make the selection return.
        City_Set_selectBuildingByCraftID(craftId, true);
        return;
    }
    const CityPoint p = nodes->position(b->gatherIcon);
    City_Set_setUnSelect();
    // Unselecting can remove a building that has no committed cell, perhaps this one, so the
    // earlier pointer is not used again.
    b = record(craftId);
    if (!b || !b->gatherIcon)
        return;
    nodes->setVisible(b->gatherIcon, false);
    int gained = 0;
    const bool full = property().Property_Set_isFundFull(b->sourceFund, gained);
    const CityPoint above{p.x, p.y + pixels(40)};
    if (!full) {
        if (engine::Node* label = nodes->addLabel(b->node, std::to_string(gained).c_str(), 30)) {
            auto* fundTypes = reader<FundTypeInfoReader>();
            auto fundType = fundTypes ? fundTypes->getItem((uint32_t)b->sourceFund) : nullptr;
            if (fundType)
                nodes->tintLabel(label, fundType->colour.c_str());
            nodes->setPosition(label, above);
            nodes->floatAway(label);
            addTimedNode(label, 1.5f);
        }
        m_lastCraft = craftId;
        GameEvents::raise(Space::CITY, EvGatheredBuildings);
        // Looked up once more in case a listener of the event has removed the building.
        b = record(craftId);
        if (!b)
            return;
        property().Property_Set_CZ_convertFundByRule_Req(b->convertRule, 1,
                                                         property().Property_Set_getFundBoundValue(b->sourceFund),
                                                         false);
    } else {
        gatherFullHint(*b);
    }
    if (engine::Node* coins = nodes->addListFrame(b->node, b->targetFund == 1 ? "jinbi" : "nengliangkuai")) {
        nodes->setPosition(coins, above);
        addTimedNode(coins, 1.2f);
    }
}

void City_Set::City_Set_quiraGatherCraftFund(int craftId)
{
    // Gathers without a tap: selection, icon and touch claim stay as they are, and a full target
    // gives only the hint.
    BuildingInfo* b = record(craftId);
    // A building that stores no fund has no conversion rule to ask for.
    if (!b || b->convertRule < 0)
        return;
    int gained = 0;
    if (property().Property_Set_isFundFull(b->sourceFund, gained)) {
        gatherFullHint(*b);
        return;
    }
    property().Property_Set_CZ_convertFundByRule_Req(b->convertRule, 1,
                                                     property().Property_Set_getFundBoundValue(b->targetFund), false);
}

// ---------------------------------------------------------------- level-up state

namespace {

// Returns 0 without a building or rule, 4 when the rule already has a line, 1 for an unmet demand,
// 2 for a fund too low and 3 when the upgrade can start. The order matters: a building that lacks
// both a demand and funds reports 1.
int lvupStateOf(int craftId, int level, bool hasBuilding)
{
    auto* rules = Tarvik::Module<ProduceRuleInfoReader>::m_instance;
    auto rule = hasBuilding && rules ? rules->getCraftProduceRule(craftId, level) : nullptr;
    if (!rule)
        return 0;
    if (Produce_Set::getInstance()->Produce_Set_getIsHasProduceLine((int)rule->id))
        return 4;
    Property_Set& p = property();
    std::vector<Config::DemandItem> demands;
    if (auto* groups = Tarvik::Module<DemandGroupInfoReader>::m_instance)
        groups->getDemandItemVec(rule->demandGroups, demands);
    // Only role properties and craft levels are compared here; a demand of another kind does not
    // change the result.
    for (const auto& d : demands) {
        if (d.kind == Config::DEMAND_PROPERTY && p.Property_Set_getRoleProperty((int)d.slot1) < (int)d.slot2)
            return 1;
        if (d.kind == Config::DEMAND_CRAFT && p.Property_Set_getCraftLv((int)d.slot1) < (int)d.slot2)
            return 1;
    }
    std::vector<Config::ConsumeItem> costs;
    if (auto* groups = Tarvik::Module<ConsumeGroupInfoReader>::m_instance)
        groups->getConsumeItemVec(rule->consumeGroups, costs);
    for (const auto& c : costs)
        if (c.key.kind == Config::CONSUME_FUND && p.Property_Set_getRoleFund((int)c.key.key) < c.amount)
            return 2;
    return 3;
}

} // namespace

int City_Set::City_Set_getBuildingLvupState(int craftId) const
{
    // Uses the level held by the property module, which is 0 during a first construction, whereas
    // the record is already drawn as level 1. City_Set_getCurBuildingLvupState uses the record's
    // level.
    return lvupStateOf(craftId, property().Property_Set_getCraftLv(craftId), building(craftId) != nullptr);
}

int City_Set::City_Set_getCurBuildingLvupState() const
{
    const BuildingInfo* b = building(m_selected);
    if (m_selected <= 0 || !b)
        return 0;
    return lvupStateOf(m_selected, b->level, true);
}
