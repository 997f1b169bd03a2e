// Production lines: their times and counts, creating, cancelling and speeding up lines,
// and the frame update; reports, shop and handlers are apart.
#include "modules/produce/Produce_Set.h"

#include <climits>

#include "config/ResourceData.h"
#include "config/economy.h"
#include "config/groups.h"
#include "config/texts.h"
#include "framework/util/WideMath.h"
#include "modules/frame/PlayerStateEpoch.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/login/Login_Set.h"
#include "modules/tutorial/Hint_Set.h"
#include "modules/produce/ProduceRules.h"
#include "modules/battle/Competition_Set.h"
#include "modules/property/Property_Set.h"
#include "script/formula/FormulaBridge.h"

using ProduceRules::contains;

namespace {

int now()
{
    return Login_Set::getInstance()->Login_Set_getCurTime();
}

void sendPair(uint16_t id, const Proto::ProduceRulePair& pair)
{
    ModuleRequest::build(id, [&](Tarvik::Message& m) { m << pair; });
}

} // namespace

void Produce_Set::init()
{
    if (ProduceRuleInfoReader* rules = Tarvik::Module<ProduceRuleInfoReader>::m_instance) rules->initData();
    m_lines.clear();
    PlayerStateEpoch::changed();
    m_autoCreate.clear();
    // update() takes a pair in this set as already reported, so one left over from before would
    // keep a new line with the same pair from being completed.
    m_pendingCompletions.clear();
    m_completionNotified = false;
    m_lastChangedRule = -1;
    m_lastCommodity = 0;
}

// ---- lines and times ----

const Proto::ProduceLineStatus* Produce_Set::firstLineOf(int ruleId) const
{
    // Several lines can run the same rule under different keys; the first in list order is taken.
    // The pointer leads into m_lines and holds only until that vector changes.
    for (const auto& line : m_lines)
        if (line.pair.rule == uint32_t(ruleId)) return &line;
    return nullptr;
}

const Proto::ProduceLineStatus* Produce_Set::firstLineOf(int ruleId, int key) const
{
    for (const auto& line : m_lines)
        if (line.pair.rule == uint32_t(ruleId) && line.pair.key == uint32_t(key)) return &line;
    return nullptr;
}

int Produce_Set::totalTime(const Proto::ProduceLineStatus& line) const
{
    auto rule = ProduceRules::find(line.pair.rule);
    // Acceleration shortens the total itself: a duration of 600 with 200 accelerated gives 400.
    // The sum is done in 64 bits and clamped, so large values don't wrap.
    return rule ? Tarvik::clampToInt(int64_t(rule->duration) - int64_t(line.accelerated)) : 0;
}

int Produce_Set::leftTime(const Proto::ProduceLineStatus& line) const
{
    auto rule = ProduceRules::find(line.pair.rule);
    if (!rule) return 0;
    int64_t elapsed = int64_t(now()) - int64_t(line.startTime);
    // The result is not cut at zero. With duration 600, start 1000 and 200 accelerated, 150 is
    // left at time 1250 and -100 at time 1500, so callers that need an unsigned value must clamp
    // it themselves.
    return Tarvik::clampToInt(int64_t(rule->duration) - elapsed - int64_t(line.accelerated));
}

bool Produce_Set::Produce_Set_hasProduceLine(int ruleId) const
{
    return firstLineOf(ruleId) != nullptr;
}

int Produce_Set::Produce_Set_getProduceRuleTotalTime(int ruleId) const
{
    const auto* line = firstLineOf(ruleId);
    return line ? totalTime(*line) : 0;
}

int Produce_Set::Produce_Set_getProduceRuleLeftTime(int ruleId) const
{
    const auto* line = firstLineOf(ruleId);
    // A rule without a line also gives 0, so 0 alone doesn't tell a finished line from a missing
    // one; Produce_Set_hasProduceLine does.
    return line ? leftTime(*line) : 0;
}

int Produce_Set::Produce_Set_getProduceRuleTotalTimeByCraft(int ruleId, int craftId) const
{
    // The craft is turned into an occupy type id, which is the line's key. If no occupy type of
    // the rule demands the craft, the key is 0 and only a line with key 0 could match.
    const auto* line = firstLineOf(ruleId, Produce_Set_getProduceRuleAndCraftOccupyType(ruleId, craftId));
    return line ? totalTime(*line) : 0;
}

int Produce_Set::Produce_Set_getProduceRuleLeftTimeByCraft(int ruleId, int craftId) const
{
    const auto* line = firstLineOf(ruleId, Produce_Set_getProduceRuleAndCraftOccupyType(ruleId, craftId));
    return line ? leftTime(*line) : 0;
}

bool Produce_Set::Produce_Set_getCraftIsLvUping(int craftId, uint32_t& left, uint32_t& total) const
{
    for (const auto& line : m_lines) {
        auto rule = ProduceRules::find(line.pair.rule);
        // A line counts for the craft when its rule awards that craft; the first such line in the
        // list supplies the times.
        if (!rule || !contains(ProduceRules::levelUpCrafts(*rule), craftId)) continue;
        // A due line would wrap to a huge unsigned value; it reports 0.
        int l = leftTime(line), t = totalTime(line);
        left = l > 0 ? uint32_t(l) : 0;
        total = t > 0 ? uint32_t(t) : 0;
        return true;
    }
    // On this path left and total keep whatever the caller had in them.
    return false;
}

int Produce_Set::Produce_Set_getProduceRuleAndCraftOccupyType(int ruleId, int craftId) const
{
    auto rule = ProduceRules::find(uint32_t(ruleId));
    DemandGroupInfoReader* demands = Tarvik::Module<DemandGroupInfoReader>::m_instance;
    if (!rule || !demands) return 0;
    // Occupy types are tried in rule order and the first with a demand group naming the craft
    // wins. For occupy types {3, 5} where only 5 demands craft 12, craft 12 gives 5; 0 means none
    // does.
    for (uint32_t occupy : rule->occupyTypes) {
        auto type = ProduceRules::occupyType(occupy);
        if (!type) continue;
        for (uint32_t group : type->demandGroups)
            if (demands->demandGroupIsHasCraftDemand(int(group), craftId)) return int(occupy);
    }
    return 0;
}

// ---- line counts ----

int Produce_Set::Produce_Set_getProduceLineUsingCount(uint16_t lineType) const
{
    if (!ProduceRules::lineType(lineType)) return 0;
    int used = 0;
    for (const auto& line : m_lines) {
        auto rule = ProduceRules::find(line.pair.rule);
        if (!rule) continue;
        for (uint32_t occupy : rule->occupyTypes) {
            // A line takes up only the occupy type it was started with, its key. For a rule with
            // occupy types {3, 5} that both use line type 1, a line with key 3 adds 1 here but 2
            // in Produce_Set_getCurProduceLineNum.
            if (occupy != line.pair.key) continue;
            if (auto type = ProduceRules::occupyType(occupy))
                for (uint16_t t : type->lineTypes) used += t == lineType;
        }
    }
    return used;
}

int Produce_Set::Produce_Set_getCurProduceLineNum(int lineType) const
{
    int used = 0;
    for (const auto& line : m_lines) {
        auto rule = ProduceRules::find(line.pair.rule);
        if (!rule) continue;
        // The key is not compared, so a line is counted under each occupy type its rule lists, not
        // just the one it runs in.
        for (uint32_t occupy : rule->occupyTypes)
            if (auto type = ProduceRules::occupyType(occupy))
                for (uint16_t t : type->lineTypes) used += int(t) == lineType;
    }
    return used;
}

// With everyType, true when every line type of the occupy type has room (or
// the occupy type is missing); without, when any one has (the auto-create test).
bool Produce_Set::lineTypesHaveRoom(uint32_t occupyType, bool everyType) const
{
    auto type = ProduceRules::occupyType(occupyType);
    if (!type) return everyType;
    bool any = false;
    for (uint16_t lineTypeId : type->lineTypes) {
        auto lineType = ProduceRules::lineType(lineTypeId);
        // A line type without a record neither gives nor denies room.
        if (!lineType) continue;
        int used = Produce_Set_getProduceLineUsingCount(lineTypeId);
        // Capacity is a property of the role, named by the line type. With capacity 2 and 2 lines
        // in use there is no room, since the test below is strict.
        int capacity = Property_Set::getInstance()->Property_Set_getRoleProperty(lineType->limitProperty);
        if (used < capacity) any = true;
        else if (everyType) return false;
    }
    // Reached with everyType only if no known line type was full, so an occupy type without line
    // types has room in that mode and none in the other.
    return everyType || any;
}

// ---- create ----

void Produce_Set::Produce_Set_CZ_createProduceProcess_Req(int ruleId)
{
    auto rule = ProduceRules::find(uint32_t(ruleId));
    // A rule without occupy types has none to run in: nothing is sent.
    if (!rule || rule->occupyTypes.empty()) return;
    // The first occupy type is the default; the two-argument overload makes the checks and sends.
    Produce_Set_CZ_createProduceProcess_Req(ruleId, int(rule->occupyTypes.front()));
}

// True when an unmet demand of the groups stops the request; the first unmet
// craft level is shown as "Error_003".
bool Produce_Set::demandsBlock(const std::vector<uint32_t>& groups) const
{
    DemandGroupInfoReader* demands = Tarvik::Module<DemandGroupInfoReader>::m_instance;
    // Without the demand table nothing can be tested, and the request is not held back.
    if (!demands) return false;
    for (uint32_t group : groups) {
        std::vector<ResourceData> unmet;
        demands->getDemandGroupResourceData(int(group), RESOURCE_ALL, true, unmet);
        if (unmet.empty()) continue;
        CraftInfoReader* crafts = Tarvik::Module<CraftInfoReader>::m_instance;
        StringTableInfoReader* texts = Tarvik::Module<StringTableInfoReader>::m_instance;
        for (const ResourceData& r : unmet) {
            if (r.type != RESOURCE_CRAFT) continue;
            auto craft = crafts ? crafts->getItem(uint32_t(r.key1)) : nullptr;
            const char* name = craft && texts ? texts->GetStringInfo(int(craft->name)) : "";
            // A craft that can't be named is passed over, and the next unmet craft in the group is
            // tried for the hint.
            if (!craft || !name || !*name) continue;
            Hint_Set::getInstance()->processErrorhint("Error_003",
                                                      std::vector<std::string>{name, std::to_string(r.value)});
            break;
        }
        // Any unmet item stops the request, whatever its type, so a group lacking only something
        // other than a craft blocks without showing a hint.
        return true;
    }
    return false;
}

void Produce_Set::refuseForLackOfLines(int ruleId, int occupyType)
{
    // Recorded before the early returns below, so the refused rule can be read even when no event
    // is raised.
    m_notEnoughRule = ruleId;
    const Proto::ProduceLineStatus* shortest = nullptr;
    int best = 999999999;
    for (const auto& line : m_lines) {
        if (line.pair.key != uint32_t(occupyType)) continue;
        int left = leftTime(line);
        // The strict comparison keeps the earlier line on a tie. Left times of 300, 120 and 120
        // pick the second line; an overdue line with a negative time beats them all.
        if (left < best) {
            best = left;
            shortest = &line;
        }
    }
    if (!shortest || shortest->pair.rule == 0) return;
    auto rule = ProduceRules::find(shortest->pair.rule);
    if (!rule) return;
    int craft = 0;
    // The last craft in award order is kept: {4, 9} gives 9.
    for (int c : ProduceRules::levelUpCrafts(*rule)) craft = c;
    if (craft <= 0) return;
    // Set before the event is raised, so that its handlers can already read the craft through the
    // getter.
    m_wantFinishCraft = craft;
    GameEvents::raise(Space::CITY, Ev::ProduceLineNotEnough);
}

void Produce_Set::Produce_Set_CZ_createProduceProcess_Req(int ruleId, int occupyType)
{
    if (auto rule = ProduceRules::find(uint32_t(ruleId))) {
        // Demands are tested before room, first those of the rule and then those of the occupy
        // type. An unmet demand therefore returns without touching the not-enough-lines state.
        if (demandsBlock(rule->demandGroups)) return;
        if (auto type = ProduceRules::occupyType(uint32_t(occupyType)))
            if (demandsBlock(type->demandGroups)) return;
    }
    // Every known line type of the occupy type must have room here, a stricter test than the one
    // the auto-create queue uses.
    if (!lineTypesHaveRoom(uint32_t(occupyType), true)) {
        refuseForLackOfLines(ruleId, occupyType);
        return;
    }
    sendPair(Proto::CZ_CREATEPRODUCEPROCESS_REQ, {uint32_t(ruleId), uint32_t(occupyType)});
}

void Produce_Set::Produce_Set_processAutoCreateProduceLineUpdate()
{
    for (auto it = m_autoCreate.begin(); it != m_autoCreate.end(); ++it) {
        auto rule = ProduceRules::find(uint32_t(*it));
        if (!rule || rule->occupyTypes.empty()) continue;
        uint32_t occupy = rule->occupyTypes.front();
        // A rule that can't start yet stays queued, and the ones behind it still get their turn.
        if (!ProduceRules::occupyType(occupy) || !lineTypesHaveRoom(occupy, false)) continue;
        // The id is copied because erase invalidates the iterator. The return after the request
        // keeps the loop from using it again, so one call takes at most one rule off the queue.
        int ruleId = *it;
        m_autoCreate.erase(it);
        Produce_Set_CZ_createProduceProcess_Req(ruleId, int(occupy));
        return;
    }
}

// ---- cancel, speed up, complete ----

void Produce_Set::Produce_Set_CZ_loadProduceLine_Req()
{
    ModuleRequest::sendEmpty(Proto::CZ_LOADPRODUCELINE_REQ);
}

void Produce_Set::cancel(const Proto::ProduceRulePair& pair)
{
    sendPair(Proto::CZ_CANCELPRODUCEPROCESS_REQ, pair);
}

void Produce_Set::Produce_Set_removeProduceRule(int ruleId)
{
    // The loop runs over a copy, so it stays valid even if m_lines changes while requests go out.
    // Only requests are sent here; the lines themselves are not removed.
    for (const auto& line : std::vector<Proto::ProduceLineStatus>(m_lines))
        if (line.pair.rule == uint32_t(ruleId)) cancel(line.pair);
}

void Produce_Set::Produce_Set_removeProduceRuleByCraft(int ruleId, int craftId)
{
    uint32_t key = uint32_t(Produce_Set_getProduceRuleAndCraftOccupyType(ruleId, craftId));
    for (const auto& line : std::vector<Proto::ProduceLineStatus>(m_lines))
        if (line.pair.rule == uint32_t(ruleId) && line.pair.key == key) cancel(line.pair);
}

namespace {
ProduceRules::Rule levelUpRuleOf(int craftId)
{
    ProduceRuleInfoReader* rules = Tarvik::Module<ProduceRuleInfoReader>::m_instance;
    // The rule is looked up by the craft's present level, so it is the one that leads to the next
    // level, or the construction rule at level 0.
    return rules ? rules->getCraftProduceRule(craftId, Property_Set::getInstance()->Property_Set_getCraftLv(craftId))
                 : nullptr;
}
} // namespace

void Produce_Set::Produce_Set_CancelBuildingLvup(int craftId)
{
    auto rule = levelUpRuleOf(craftId);
    if (!rule) return;
    // Only the first line of the rule is cancelled, while Produce_Set_removeProduceRule cancels
    // each line that has it.
    if (const auto* line = firstLineOf(int(rule->id))) cancel(line->pair);
}

void Produce_Set::Produce_Set_CZ_AccelerateProduceProcess_Req(int ruleId, int key, int value)
{
    ModuleRequest::build(Proto::CZ_ACCELERATEPRODUCEPROCESS_REQ, [&](Tarvik::Message& m) {
        // The order of the fields is the message layout: the rule and key pair first, then the
        // value.
        m << Proto::ProduceRulePair{uint32_t(ruleId), uint32_t(key)} << uint32_t(value);
    });
}

void Produce_Set::Produce_Set_accelerateProduceRule(int ruleId)
{
    // The value is derived once, from the left time of the rule's first line, and goes out with
    // the request for each line of the rule.
    int value = timeAccelerateRuleValue(Produce_Set_getProduceRuleLeftTime(ruleId));
    for (const auto& line : std::vector<Proto::ProduceLineStatus>(m_lines))
        if (line.pair.rule == uint32_t(ruleId)) Produce_Set_CZ_AccelerateProduceProcess_Req(ruleId, int(line.pair.key), value);
}

void Produce_Set::Produce_Set_accelerateBuildingLvup(int craftId)
{
    if (auto rule = levelUpRuleOf(craftId)) Produce_Set_accelerateProduceRule(int(rule->id));
}

void Produce_Set::Produce_Set_accelerateCraftProduceLine(int ruleId, int craftId)
{
    uint32_t key = uint32_t(Produce_Set_getProduceRuleAndCraftOccupyType(ruleId, craftId));
    // The left time is read from the line with this same rule and key, so the value fits the line
    // picked out below.
    int value = timeAccelerateRuleValue(Produce_Set_getProduceRuleLeftTimeByCraft(ruleId, craftId));
    for (const auto& line : std::vector<Proto::ProduceLineStatus>(m_lines))
        if (line.pair.rule == uint32_t(ruleId) && line.pair.key == key)
            Produce_Set_CZ_AccelerateProduceProcess_Req(ruleId, int(key), value);
}

void Produce_Set::update(float)
{
    // Due lines are only put off: they stay in the list and are reported on the first update after
    // the preparation ends.
    if (Competition_Set::getInstance()->getIsPreparingBattle()) return;
    int t = now();
    for (const auto& line : m_lines) {
        auto rule = ProduceRules::find(line.pair.rule);
        // A rule with duration 0 is not completed by the clock.
        if (!rule || rule->duration == 0) continue;
        // Start 1000, duration 600 and 200 accelerated make the line due at 1400; at 1399 it is
        // still skipped. The start is widened first so that the sum is done in 64 bits.
        if (int64_t(t) < int64_t(line.startTime) + rule->duration - line.accelerated) continue;
        // The insert fails for a pair already in the set, so a due line is reported once rather
        // than on each frame while it waits for the server.
        if (!m_pendingCompletions.insert(line.pair).second) continue;
        sendPair(Proto::CZ_COMPLETEPRODUCEPROCESS_REQ, line.pair);
    }
}
