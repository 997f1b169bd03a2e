// The production rule reader's indexes by craft, level and award, and the rule lookups
// over them.
#include "config/production.h"

#include "config/ConfigHost.h"
#include "config/groups.h"

namespace {

// Null while no reader of that type is registered, so each caller tests the result before use.
template <class R> R* registered()
{
    return Tarvik::Module<R>::m_instance;
}

// Returns a copy, so the caller's list stays intact when the index is cleared later; an unknown
// key gives an empty list.
template <class K> std::vector<ProduceRuleInfoReader::Pointer> listOf(const std::map<int32_t, K>& index, int32_t key)
{
    auto it = index.find(key);
    return it == index.end() ? K() : it->second;
}

} // namespace

// Loading the rules leaves the award indexes unbuilt; initData fills them, since that walk also
// needs the award tables and groups.
int ProduceRuleInfoReader::initial()
{
    DataReaderEx::initial();
    m_built = false;
    return 0;
}

// The demand maps are not cleared here: indexDemands clears them itself when the table epoch
// differs from the one it stored.
void ProduceRuleInfoReader::clearIndexes()
{
    m_craftUpgrade.clear();
    m_fundAward.clear();
    m_cardAward.clear();
    m_built = false;
    Config::tableChanged();
}

// Call it once the award and demand readers are loaded. The flag is set before the walk, so a call
// that found no award readers also counts as built until initial or clearIndexes drops the flag.
// The fund and card lists are appended to, so filling them again without clearing would double
// their entries.
void ProduceRuleInfoReader::initData()
{
    if (m_built) return;
    m_built = true;
    Config::tableChanged();
    // Ascending ids: of several rules for one (craft, level), the largest wins.
    for (const auto& rule : records()) indexAwards(records().share(rule));
}

// The minimum level of the rule's last craft demand for the craft; 0 without one.
int ProduceRuleInfoReader::craftDemandLevel(const Config::ProduceRuleInfo& rule, uint32_t craft) const
{
    int level = 0;
    DemandGroupInfoReader* demands = registered<DemandGroupInfoReader>();
    if (!demands) return level;
    for (uint32_t groupId : rule.demandGroups) {
        auto group = demands->getItem(groupId);
        if (!group) continue;
        // Later matches overwrite earlier ones: minimums 2 and then 5 for the craft give 5.
        for (const auto& d : group->items)
            if (d.kind == Config::DEMAND_CRAFT && d.slot1 == craft) level = int(d.slot2);
    }
    return level;
}

// Goes from the rule's award tables to their award groups and files the rule under each award.
// Repeated group ids are kept, so a rule that gives one fund twice stands twice in that fund's
// list.
void ProduceRuleInfoReader::indexAwards(const Pointer& rule)
{
    AwardTableInfoReader* tables = registered<AwardTableInfoReader>();
    AwardGroupInfoReader* groups = registered<AwardGroupInfoReader>();
    if (!rule || !tables || !groups) return;
    for (uint32_t tableId : rule->awardTables) {
        for (int groupId : tables->getAwardGroup(int(tableId))) {
            auto group = groups->getItem(uint32_t(groupId));
            if (!group) continue;
            for (const auto& award : group->items) {
                const auto& key = award.key;
                switch (key.kind) {
                case Config::AWARD_CRAFT:
                    // The level in the key is the one the rule demands of the craft it awards. A
                    // rule giving craft 7 that demands craft 7 at minimum 2 is stored under {7,
                    // 2}; without such a demand it is stored under {7, 0}.
                    m_craftUpgrade[{int32_t(key.body.craft), craftDemandLevel(*rule, key.body.craft)}] = rule;
                    break;
                case Config::AWARD_FUND: m_fundAward[int32_t(key.body.fund)].push_back(rule); break;
                case Config::AWARD_CAPSULE: {
                    // Cards are filed by the appearance number the host service returns for id and
                    // phase, so getAwardCard must be asked with that number, not with the capsule
                    // id.
                    int appearance = Config::services().cardGenerationUnitAppearance(int(key.body.capsule.id),
                                                                                      int(key.body.capsule.phase));
                    m_cardAward[appearance].push_back(rule);
                    break;
                }
                default: break;
                }
            }
        }
    }
}

ProduceRuleInfoReader::Pointer ProduceRuleInfoReader::getCraftProduceRule(int craft, int level) const
{
    auto it = m_craftUpgrade.find({craft, level});
    return it == m_craftUpgrade.end() ? Pointer() : it->second;
}

// Level 0 finds the rule that awards the craft without demanding a level of it, so the list holds
// one id at most.
std::vector<int> ProduceRuleInfoReader::getinitProduceLine(int craft) const
{
    std::vector<int> ids;
    if (Pointer rule = getCraftProduceRule(craft, 0)) ids.push_back(int(rule->id));
    return ids;
}

std::vector<ProduceRuleInfoReader::Pointer> ProduceRuleInfoReader::getAwardFund(int fund) const
{
    return listOf(m_fundAward, fund);
}

std::vector<ProduceRuleInfoReader::Pointer> ProduceRuleInfoReader::getAwardCard(int appearance) const
{
    return listOf(m_cardAward, appearance);
}

// Rebuilds both demand maps on the first query after the table epoch has moved; until then queries
// reuse them.
void ProduceRuleInfoReader::indexDemands() const
{
    if (m_demandsEpoch == Config::tableEpoch()) return;
    m_craftDemands.clear();
    m_achievementDemands.clear();
    if (DemandGroupInfoReader* demands = registered<DemandGroupInfoReader>())
        for (const auto& rule : records())
            for (uint32_t groupId : rule.demandGroups)
                if (const Config::DemandGroupInfo* group = demands->records().find(groupId))
                    for (const auto& d : group->items) {
                        // A craft reference carries the demand's minimum and maximum, an
                        // achievement reference just the minimum: min 1, max 5 becomes {rule id,
                        // 1, 0}.
                        if (d.kind == Config::DEMAND_CRAFT)
                            m_craftDemands[d.slot1].push_back({rule.id, d.slot2, d.slot3});
                        else if (d.kind == Config::DEMAND_ACHIEVEMENT)
                            m_achievementDemands[d.questKey()].push_back({rule.id, d.slot3, 0});
                    }
    m_demandsEpoch = Config::tableEpoch();
}

// The reference points into the index, so don't hold it across a table change: the next demand
// query may rebuild the map. An unknown craft yields a shared empty list.
const std::vector<ProduceRuleInfoReader::DemandRef>& ProduceRuleInfoReader::craftDemands(uint32_t craft) const
{
    static const std::vector<DemandRef> none;
    indexDemands();
    auto it = m_craftDemands.find(craft);
    return it == m_craftDemands.end() ? none : it->second;
}

const std::vector<ProduceRuleInfoReader::DemandRef>&
ProduceRuleInfoReader::achievementDemands(const Config::QuestAchievementKey& key) const
{
    static const std::vector<DemandRef> none;
    indexDemands();
    auto it = m_achievementDemands.find(key);
    return it == m_achievementDemands.end() ? none : it->second;
}
