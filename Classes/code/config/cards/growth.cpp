// Trait growth by category and the skill growth templates indexed by skill and level.
#include "config/cards/growth.h"

const Config::FacultyGrowthPair* CapsuleTraitInfoReader::findGrowthForCategory(
    const std::shared_ptr<const Config::CapsuleTraitInfo>& rec, uint8_t category) const
{
    // A null record is accepted, so a failed lookup can be passed straight in.
    if (!rec) return nullptr;
    for (const auto& pair : rec->growths)
        if (pair.category == category) return &pair;
    return nullptr;
}

int SkillGrowthTemplateInfoReader::initial()
{
    DataReaderEx::initial();
    // Ascending ids: a skill carried by several templates keeps the highest.
    for (const Config::SkillGrowthTemplateInfo& rec : records()) {
        // Plain assignment overwrites: a skill in templates 3 and 9 ends up at 9, where emplace
        // would have kept 3.
        for (const auto& level : rec.levels)
            for (const auto& s : level.skills) m_skillTemplates[int(s.skill)] = int(rec.id);
    }
    return 0;
}

int SkillGrowthTemplateInfoReader::getSkillGrowthTemplateFromSkillId(int skill)
{
    auto it = m_skillTemplates.find(skill);
    return it == m_skillTemplates.end() ? 0 : it->second;
}

bool SkillGrowthTemplateInfoReader::firstSkillOfLevel(int skillTemplate, int index, Config::CarryingSkillDesc& out)
{
    // The sign is tested before the cast, which would turn a negative template into a large
    // valid-looking id.
    auto rec = skillTemplate >= 0 ? getItem(uint32_t(skillTemplate)) : nullptr;
    if (!rec || index < 0 || size_t(index) >= rec->levels.size()) return false;
    const std::vector<Config::CarryingSkillDesc>& pairs = rec->levels[size_t(index)].skills;
    // A level may exist without skills; `out` is written only after this last test, so failures
    // leave it unchanged.
    if (pairs.empty()) return false;
    out = pairs.front();
    return true;
}
