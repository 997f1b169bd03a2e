// Composite capsule ids split and joined, the capsule reader's phase and evolution
// lookups, and the skill and talent choices by naked id.
#include "config/cards/capsules.h"

#include <algorithm>
#include <set>

namespace {
// CompositeBase has to stay CompositePart squared (1000 × 1000), or the ids joined below no longer
// split back into the same three parts.
constexpr uint32_t CompositeBase = 1000000;
constexpr uint32_t CompositePart = 1000;

// Packs the parts as decimal digits: 12, 3 and 45 give (12 × 1000 + 3) × 1000 + 45 = 12003045.
// Both keys must stay below 1000, since a middle of 1000 would carry into the base id. The 32-bit
// result holds base ids up to 4293 with any keys.
uint32_t joinCapsuleId(uint32_t nake, uint32_t middle, uint32_t low)
{
    return (nake * CompositePart + middle) * CompositePart + low;
}
} // namespace

// --- CapsuleInfoReader ---

int CapsuleInfoReader::initial()
{
    // The base step comes first because the walk below needs the loaded records.
    DataReaderEx::initial();
    // Base ids ascend in the walk, so each group's list comes out ascending.
    for (const Config::CapsuleInfo& rec : records()) {
        // One set per capsule, so phases in groups 5, 5 and 7 list it once under 5 and once under
        // 7. A phase with no evolution points is skipped before the insert and so cannot block a
        // later phase of the same group.
        std::set<uint16_t> joined;
        for (const auto& entry : rec.phases)
            if (entry.evolutionPoint != 0 && joined.insert(entry.evolutionGroup).second)
                m_evolutionGroups[entry.evolutionGroup].push_back(rec.id);
    }
    return 0;
}

bool CapsuleInfoReader::parseToNakeId(uint32_t id, uint8_t, uint32_t& nake, uint32_t& middle, uint32_t& low)
{
    // Exactly 1000000 is refused as well, although it would divide into 1, 0 and 0.
    if (id <= CompositeBase) return false;
    // Reverses joinCapsuleId: 12003045 gives 12, then 12003 % 1000 = 3, then 45.
    nake = id / CompositeBase;
    middle = (id / CompositePart) % CompositePart;
    low = id % CompositePart;
    return true;
}

int CapsuleInfoReader::getCapsuleEvolutionPoint(int nake, int phase)
{
    // The range is tested before the cast to uint8_t, where 256 would turn into phase 0 and match
    // the wrong entry.
    if (phase < 0 || phase > 255) return 0;
    const Config::nakeCapsulePhaseInfo* entry = getNakePhaseInfo(uint32_t(nake), uint8_t(phase));
    // 0 stands both for a missing entry and for one that joins no evolution group.
    return entry ? int(entry->evolutionPoint) : 0;
}

const Config::nakeCapsulePhaseInfo* CapsuleInfoReader::getNakePhaseInfo(uint32_t nake, uint8_t phase)
{
    const Config::nakeCapsulePhaseInfo* entry = nullptr;
    // Answering true on the first call ends the walk, so the earliest entry in file order wins
    // when a phase occurs twice.
    forEachPhase(int(nake), phase, [&](const Config::nakeCapsulePhaseInfo& e) {
        entry = &e;
        return true;
    });
    return entry;
}

// Builds the product of the two sets: 2 talents and 3 skills append 6 ids, with the skill changing
// fastest. Duplicates are left in for the caller to handle.
bool CapsuleInfoReader::phaseToPossible(uint32_t nake, uint8_t, const Config::nakeCapsulePhaseInfo& entry,
                                        std::vector<uint32_t>& out)
{
    nakeTalentInfoReader* talents = Tarvik::Module<nakeTalentInfoReader>::m_instance;
    nakeSkillInfoReader* skills = Tarvik::Module<nakeSkillInfoReader>::m_instance;
    auto talentSet = talents ? talents->getItem(entry.talentSet, true) : nullptr;
    auto skillSet = skills ? skills->getItem(entry.skillSet, true) : nullptr;
    // Tested before anything is appended, so a false result leaves `out` as it was. A set that
    // exists but is empty still gives true, with no ids added.
    if (!talentSet || !skillSet) return false;
    for (const auto& talent : talentSet->items)
        for (const auto& skill : skillSet->items) out.push_back(joinCapsuleId(nake, talent.talentKey, skill.skillKey));
    return true;
}

bool CapsuleInfoReader::nakeToPossible(uint32_t nake, uint8_t phase, std::vector<uint32_t>& out)
{
    // Only the first entry of the phase is expanded, whereas findSkill goes on to later entries of
    // the same phase.
    const Config::nakeCapsulePhaseInfo* entry = getNakePhaseInfo(nake, phase);
    return entry && phaseToPossible(nake, phase, *entry, out);
}

bool CapsuleInfoReader::listCapsuleForEvolution(uint16_t group, std::vector<uint32_t>& out)
{
    auto it = m_evolutionGroups.find(group);
    if (it == m_evolutionGroups.end()) return false;
    // Ids are gathered apart from `out`, so duplicates are judged within this call and whatever
    // the caller already had there plays no part.
    std::vector<uint32_t> scratch;
    for (uint32_t nake : it->second) {
        auto rec = getItem(nake, true);
        if (!rec) continue;
        // All phases of a member capsule contribute, even those that did not put it in this group.
        // The result is ignored, so a phase with a missing set just adds no ids.
        for (const auto& entry : rec->phases) phaseToPossible(nake, entry.phase, entry, scratch);
    }
    // A composite id carries no phase, so two phases sharing a talent and skill key yield the same
    // number. The set only tests membership; `out` keeps the order of first appearance.
    std::set<uint32_t> seen;
    for (uint32_t id : scratch)
        if (seen.insert(id).second) out.push_back(id);
    return true;
}

// --- nakeSkillInfoReader ---

const Config::nakeSkillInfoItem* nakeSkillInfoReader::findSkill(int nake, int phase, int skillKey)
{
    // The lookup goes through the registered reader, not through `this`.
    nakeSkillInfoReader* skills = Tarvik::Module<nakeSkillInfoReader>::m_instance;
    if (!skills) return nullptr;
    const Config::nakeSkillInfoItem* found = nullptr;
    CapsuleInfoReader::forEachPhase(nake, phase, [&](const Config::nakeCapsulePhaseInfo& entry) {
        auto set = skills->getItem(entry.skillSet, true);
        // Answering false here, or on an absent key below, moves on to the next entry of the same
        // phase instead of ending the search.
        if (!set) return false;
        auto it = std::find_if(set->items.begin(), set->items.end(),
                               [&](const Config::nakeSkillInfoItem& s) { return s.skillKey == uint32_t(skillKey); });
        if (it == set->items.end()) return false;
        found = &*it;
        return true;
    });
    return found;
}

int nakeSkillInfoReader::getGrade(int nake, int phase, int skillKey)
{
    const Config::nakeSkillInfoItem* s = findSkill(nake, phase, skillKey);
    // A stored grade can be 0, so absence needs a value of its own.
    return s ? int(s->grade) : -1;
}

int nakeSkillInfoReader::getSkillGrowthTemplateId(int nake, int phase, int skillKey)
{
    const Config::nakeSkillInfoItem* s = findSkill(nake, phase, skillKey);
    return s ? int(s->skillGrowthTemplate) : -1;
}

// --- nakeTalentInfoReader ---

const Config::nakeTalentInfoItem* nakeTalentInfoReader::getSkillCategoryConfig(int nake, int phase, int talentKey) const
{
    nakeTalentInfoReader* talents = Tarvik::Module<nakeTalentInfoReader>::m_instance;
    if (!talents) return nullptr;
    const Config::nakeTalentInfoItem* found = nullptr;
    CapsuleInfoReader::forEachPhase(nake, phase, [&](const Config::nakeCapsulePhaseInfo& entry) {
        auto set = talents->getItem(entry.talentSet, true);
        if (!set) return false;
        auto it = std::find_if(set->items.begin(), set->items.end(),
                               [&](const Config::nakeTalentInfoItem& t) { return t.talentKey == uint32_t(talentKey); });
        if (it == set->items.end()) return false;
        found = &*it;
        return true;
    });
    return found;
}

// Second link: picks the item's first entry of the category, which names a trend group.
const Config::nakeTalentCategoryItem* nakeTalentInfoReader::getSkillTrendCategoryConfig(
    const Config::nakeTalentInfoItem& item, uint8_t category) const
{
    for (const auto& c : item.categories)
        if (c.category == category) return &c;
    return nullptr;
}

// Third link: follows the trend group id into FacultyTrendGroupReader's table, so that table must
// be loaded as well.
const Config::nakeTalentTrendItem* nakeTalentInfoReader::getSkillGrowthTemplateConfig(
    const Config::nakeTalentCategoryItem& entry, uint16_t trend) const
{
    FacultyTrendGroupReader* groups = Tarvik::Module<FacultyTrendGroupReader>::m_instance;
    auto group = groups ? groups->getItem(entry.trendGroup, true) : nullptr;
    if (!group) return nullptr;
    for (const auto& t : group->trends)
        if (t.trend == trend) return &t;
    return nullptr;
}

const Config::nakeTalentTrendItem* nakeTalentInfoReader::findTrend(int nake, int phase, uint8_t category,
                                                                  uint16_t trend, int talentKey) const
{
    const Config::nakeTalentInfoItem* item = getSkillCategoryConfig(nake, phase, talentKey);
    const Config::nakeTalentCategoryItem* entry = item ? getSkillTrendCategoryConfig(*item, category) : nullptr;
    const Config::nakeTalentTrendItem* t = entry ? getSkillGrowthTemplateConfig(*entry, trend) : nullptr;
    // A talent id of 0 counts as not found, so getGrade answers -1 for it even if the trend
    // carries a grade.
    return t && t->talentId != 0 ? t : nullptr;
}

int nakeTalentInfoReader::getGrade(int nake, int phase, uint8_t category, uint16_t trend, int talentKey)
{
    const Config::nakeTalentTrendItem* t = findTrend(nake, phase, category, trend, talentKey);
    return t ? int(t->grade) : -1;
}

int nakeTalentInfoReader::getSkillGrowthTemplateId(int nake, int phase, uint8_t category, uint16_t trend,
                                                   int talentKey)
{
    const Config::nakeTalentTrendItem* t = findTrend(nake, phase, category, trend, talentKey);
    return t ? int(t->talentId) : -1;
}

// --- FacultyTrendGroupReader ---

int FacultyTrendGroupReader::initial()
{
    DataReaderEx::initial();
    for (const auto& rec : records())
        for (const auto& t : rec.trends) m_trendTalents.emplace(int(t.trend), int(t.talentId));
    return 0;
}

int FacultyTrendGroupReader::getTalentID(int trend)
{
    auto it = m_trendTalents.find(trend);
    return it == m_trendTalents.end() ? -1 : it->second;
}
