// The production module's server reports and its demand, cost and
// building questions.
#include "config/economy.h"
#include "config/groups.h"
#include "framework/util/WideMath.h"
#include "modules/frame/PlayerStateEpoch.h"
#include "modules/frame/GameEvents.h"
#include "modules/login/Login_Set.h"
#include "modules/produce/ProduceRules.h"
#include "modules/produce/Produce_Set.h"
#include "modules/quest/Quest_Set.h"
#include "modules/cards/Unit_Set.h"
#include "modules/property/Property_Set.h"

using ProduceRules::contains;

// Sorts a line's crafts into one of two reports. A rule that levels crafts up adds each of them
// with the seconds left and the total; only a rule without level-ups adds the crafts the line
// demands to the progress list. An unknown rule adds nothing.
void Produce_Set::collectLineCrafts(const Proto::ProduceLineStatus& line, int left, int total, Changes& changes) const
{
    auto rule = ProduceRules::find(line.pair.rule);
    if (!rule) return;
    std::vector<int> levelUps = ProduceRules::levelUpCrafts(*rule);
    for (int craft : levelUps) changes.levelUps.push_back({craft, left, total});
    if (levelUps.empty())
        for (int craft : ProduceRules::lineCraftDemands(*rule, line.pair.key)) changes.crafts.push_back(craft);
}

// Walks from the rule's occupy types to their line types and signals an update of the property
// that limits each one. Missing table entries are skipped, and a property shared by two line types
// is signalled twice.
void Produce_Set::announceCapacities(uint32_t ruleId) const
{
    auto rule = ProduceRules::find(ruleId);
    if (!rule) return;
    for (uint32_t occupy : rule->occupyTypes)
        if (auto type = ProduceRules::occupyType(occupy))
            for (uint16_t lineTypeId : type->lineTypes)
                if (auto lineType = ProduceRules::lineType(lineTypeId))
                    Property_Set::getInstance()->Property_Set_rolePropertyUpdate(lineType->limitProperty);
}

// Runs once per server message, after m_lines has its new content, so the automatic creation at
// the end works on the current lines. It also runs with empty lists, which then replace the city's
// previous report.
void Produce_Set::reportToCity(const Changes& changes)
{
    City_Set* city = City_Set::getInstance();
    city->City_Set_produceLineUpdated(changes.levelUps);
    city->City_Set_produceLineProcessUpdated(changes.crafts);
    city->City_Set_updateProduceLineCallout();
    Produce_Set_processAutoCreateProduceLineUpdate();
}

// Stores each reported line and tells the city about it. A line whose pair is already held is
// erased and appended again, so it is not doubled but moves to the end of m_lines.
void Produce_Set::Produce_Set_ZC_produceLineUpdated(const std::vector<Proto::ProduceLineStatus>& lines)
{
    Changes changes;
    // Read once, so the lines of one message are measured against the same moment.
    int now = Login_Set::getInstance()->Login_Set_getCurTime();
    for (const auto& s : lines) {
        for (auto it = m_lines.begin(); it != m_lines.end(); ++it)
            if (it->pair == s.pair) {
                m_lines.erase(it);
                // erase invalidates the iterator, so the loop has to end here.
                break;
            }
        m_lines.push_back(s);
        PlayerStateEpoch::changed();
        // A line with an unknown rule is still stored and still raises its event; only the craft
        // and capacity reports are left out.
        if (auto rule = ProduceRules::find(s.pair.rule)) {
            // Server times and speed-ups are u32: computed wide, brought back as ints.
            int64_t total = int64_t(rule->duration) - int64_t(s.accelerated);
            // With duration 600, accelerated 100 and a start 50 seconds ago, total is 500 and left
            // is 450. At 520 seconds after the start left is -20, and the sign is kept.
            int64_t left = total - (int64_t(now) - int64_t(s.startTime));
            collectLineCrafts(s, Tarvik::clampToInt(left), Tarvik::clampToInt(total), changes);
            announceCapacities(s.pair.rule);
        }
        // Set before the raise, so a listener can already read which rule changed.
        m_lastChangedRule = int(s.pair.rule);
        GameEvents::raise(Space::CITY, Ev::ProduceLineStatusChanged);
    }
    reportToCity(changes);
}

// Takes the given lines out of m_lines and reports their crafts as ended. If a completion notice
// came before, the removal also raises the completed event.
void Produce_Set::Produce_Set_ZC_produceLineRemoved(const std::vector<Proto::ProduceRulePair>& pairs)
{
    // Closes the collecting that the completion notice opened, whether or not a line is found
    // below.
    Quest_Set::getInstance()->setCollecting(false);
    Changes changes;
    for (const auto& p : pairs) {
        for (auto it = m_lines.begin(); it != m_lines.end(); ++it) {
            if (!(it->pair == p)) continue;
            // Copied first, because the erase destroys the stored line that collectLineCrafts
            // still needs.
            Proto::ProduceLineStatus line = *it;
            m_lines.erase(it);
            PlayerStateEpoch::changed();
            if (ProduceRules::find(p.rule)) {
                // A total of 0 sets an ended line apart from a running one that has just reached 0
                // seconds left, such as 0 of 500.
                collectLineCrafts(line, 0, 0, changes);
                announceCapacities(p.rule);
            }
            break;
        }
        // Set even when the pair was not among the stored lines.
        m_lastChangedRule = int(p.rule);
    }
    // The first removed rule stands for the completion: with rules 7 and 9 the loop leaves 9, and
    // this puts 7 back before the event. An empty list keeps the flag for a later removal.
    if (m_completionNotified && !pairs.empty()) {
        m_lastChangedRule = int(pairs.front().rule);
        GameEvents::raise(Space::CITY, Ev::ProduceLineCompleted);
        m_completionNotified = false;
    }
    reportToCity(changes);
}

// First half of a completion: turns on award collecting and sets the flag that the next non-empty
// removal turns into the ProduceLineCompleted event.
void Produce_Set::Produce_Set_ZC_produceLineComplete_Ntf()
{
    Quest_Set* quests = Quest_Set::getInstance();
    quests->setCollecting(true);
    quests->Quest_Set_clearCollectedIncomings();
    m_completionNotified = true;
}

void Produce_Set::Produce_Set_ZC_CompleteProduceProcess_Ack(uint16_t code, const Proto::ProduceRulePair& pair)
{
    // A refused completion leaves its pair pending.
    if (code == 0) m_pendingCompletions.erase(pair);
}

// ---- checks ----

namespace {

// Fails below the minimum, or above the maximum unless it is ignored;
// compared unsigned.
bool rangeFails(uint32_t v, uint32_t min, uint32_t max, bool ignoreMaximum, DemandNotSatisfactionReason& reason)
{
    // Both bounds are inclusive. With minimum 2 and maximum 5, a value of 1 fails with bound 2, 5
    // passes, and 6 fails with bound 5 unless the maximum is ignored.
    if (v < min) {
        reason.flag = DemandNotSatisfactionReason::BELOW_MINIMUM;
        reason.bound = int(min);
        return true;
    }
    if (!ignoreMaximum && v > max) {
        reason.flag = DemandNotSatisfactionReason::ABOVE_MAXIMUM;
        reason.bound = int(max);
        return true;
    }
    return false;
}

// True means the demand is not met. The slots change meaning with the kind: id and range for
// properties and crafts, card, phase and a required mark for cards, quest, achievement and range
// for achievements. kind and id are filled in before the check, so reason counts only when the
// result is true.
bool demandFails(const Config::DemandItem& d, bool ignoreMaximum, DemandNotSatisfactionReason& reason)
{
    reason = DemandNotSatisfactionReason();
    reason.kind = int(d.kind);
    reason.id = int(d.slot1);
    Property_Set* property = Property_Set::getInstance();
    switch (d.kind) {
    case Config::DEMAND_PROPERTY:
        return rangeFails(uint32_t(property->Property_Set_getRoleProperty(int(d.slot1))), d.slot2, d.slot3,
                          ignoreMaximum, reason);
    case Config::DEMAND_CRAFT:
        return rangeFails(uint32_t(property->Property_Set_getCraftLv(int(d.slot1))), d.slot2, d.slot3, ignoreMaximum,
                          reason);
    case Config::DEMAND_CARD: {
        bool owned = Unit_Set::getInstance()->Unit_Set_bHasCard(int(d.slot1), int(d.slot2));
        bool required = d.slot3 != 0;
        // A nonzero slot3 demands the card and zero demands its absence, so only a mismatch fails.
        if (owned == required) return false;
        reason.extra = int(d.slot2);
        reason.flag = required ? DemandNotSatisfactionReason::CARD_MISSING : DemandNotSatisfactionReason::CARD_OWNED;
        return true;
    }
    case Config::DEMAND_ACHIEVEMENT: {
        int v = Quest_Set::getInstance()->Quest_Set_getQuestAchievementValue(d.slot1, d.slot2);
        reason.extra = int(d.slot2);
        // Tested before the unsigned cast, which would turn -1 into 4294967295 and let it pass the
        // minimum.
        if (v < 0) {
            reason.flag = DemandNotSatisfactionReason::BELOW_MINIMUM;
            reason.bound = int(d.slot3);
            return true;
        }
        return rangeFails(uint32_t(v), d.slot3, d.slot4, ignoreMaximum, reason);
    }
    // A kind not listed above counts as met.
    default: return false;
    }
}

} // namespace

// Every demand in every group of the rule has to hold; the first failure fills reason and ends the
// search. A missing rule, table or group counts as met, and reason is untouched when the result is
// true.
bool Produce_Set::Produce_Set_getProduceDemandIsSatisfaction(int ruleId, bool ignoreMaximum,
                                                             DemandNotSatisfactionReason& reason) const
{
    auto rule = ProduceRules::find(uint32_t(ruleId));
    DemandGroupInfoReader* demands = Tarvik::Module<DemandGroupInfoReader>::m_instance;
    if (!rule || !demands) return true;
    for (uint32_t groupId : rule->demandGroups)
        if (auto group = demands->getItem(groupId))
            for (const auto& d : group->items) {
                // demandFails writes to its reason even for a demand that is met, so a local one
                // keeps the caller's unchanged until a real failure.
                DemandNotSatisfactionReason r;
                if (demandFails(d, ignoreMaximum, r)) {
                    reason = r;
                    return false;
                }
            }
    return true;
}

// Checks the player's funds against the rule's costs and stops at the first one that falls short,
// with the needed amount in reason.bound. As with the demands, a missing rule or table counts as
// met.
bool Produce_Set::Produce_Set_getProduceConsumeIsSatisfaction(int ruleId, DemandNotSatisfactionReason& reason) const
{
    auto rule = ProduceRules::find(uint32_t(ruleId));
    ConsumeGroupInfoReader* costs = Tarvik::Module<ConsumeGroupInfoReader>::m_instance;
    if (!rule || !costs) return true;
    for (uint32_t groupId : rule->consumeGroups)
        if (auto group = costs->getItem(groupId))
            for (const auto& c : group->items) {
                // Costs of other kinds are passed over and cannot make the answer false.
                if (c.key.kind != Config::CONSUME_FUND) continue;
                if (Property_Set::getInstance()->Property_Set_getRoleFund(int(c.key.key)) >= c.amount) continue;
                reason = DemandNotSatisfactionReason();
                reason.kind = 0;
                reason.id = int(c.key.key);
                reason.bound = c.amount;
                reason.flag = DemandNotSatisfactionReason::BELOW_MINIMUM;
                return false;
            }
    return true;
}

// ---- rules running for a building ----

bool Produce_Set::countsForCraft(const Proto::ProduceLineStatus& line, int craftId) const
{
    auto rule = ProduceRules::find(line.pair.rule);
    if (!rule) return false;
    // The rule's own demands are tried first; only if they do not name the craft are those of the
    // occupy type in the line's key looked at.
    if (contains(ProduceRules::craftDemands(rule->demandGroups), craftId)) return true;
    auto type = ProduceRules::occupyType(line.pair.key);
    return type && contains(ProduceRules::craftDemands(type->demandGroups), craftId);
}

// Lists the rules now running for a craft, leaving out those that level that craft up. The ids
// follow the order of m_lines, and two lines with the same rule give its id twice.
std::vector<int> Produce_Set::Produce_Set_getUpdateProduceRuleFromCraft(int craftId) const
{
    std::vector<int> ids;
    for (const auto& line : m_lines) {
        if (!countsForCraft(line, craftId)) continue;
        // countsForCraft has already turned away lines with an unknown rule, so the result is used
        // below without a check.
        auto rule = ProduceRules::find(line.pair.rule);
        if (!contains(ProduceRules::levelUpCrafts(*rule), craftId)) ids.push_back(int(rule->id));
    }
    return ids;
}

// Picks lines as Produce_Set_getUpdateProduceRuleFromCraft does, then keeps only rules that award
// a fund of the given type. Without the fund table the list is empty.
std::vector<int> Produce_Set::Produce_Set_getUpdateProduceRuleFromFundType(int craftId, int fundType) const
{
    std::vector<int> ids;
    FundTypeInfoReader* funds = Tarvik::Module<FundTypeInfoReader>::m_instance;
    if (!funds) return ids;
    for (const auto& line : m_lines) {
        if (!countsForCraft(line, craftId)) continue;
        auto rule = ProduceRules::find(line.pair.rule);
        if (contains(ProduceRules::levelUpCrafts(*rule), craftId)) continue;
        for (int fund : ProduceRules::awardedFunds(*rule)) {
            auto f = funds->getItem(uint32_t(fund));
            if (f && f->type == uint32_t(fundType)) {
                ids.push_back(int(rule->id));
                // One match is enough: a rule awarding two funds of this type would otherwise be
                // listed twice for a single line.
                break;
            }
        }
    }
    return ids;
}
