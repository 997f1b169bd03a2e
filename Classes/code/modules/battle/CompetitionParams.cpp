// The skill and status parameters the battle scripts read: by parameter id,
// by level for skills, inherited from parent records, with the current model
// implement's substitutions.
#include <algorithm>
#include <string>
#include <vector>

#include "config/cards/growth.h"
#include "config/skills.h"
#include "modules/battle/BattleRecords.h"
#include "config/texts.h"
#include "modules/battle/Competition_Set.h"
#include "script/api/CommonLog.h"

namespace {

void trace(const std::string& text) { r_CommonLog(nullptr, text.c_str()); }

// Walks a record and its parents (skills or statuses); stops at a negative
// parent, a parent that is the record itself, a missing record, or a record
// seen before (a longer cycle). visit answers true to stop.
template <class R, class Parent, class Visit> bool walkParents(int id, Parent parentOf, Visit visit)
{
    // Ids already visited, in order. A linear search is enough as long as parent chains are short.
    std::vector<int> seen;
    // With parents 5 to 7 and 7 back to 5, the walk visits 5 and 7, finds 5 in seen and ends with
    // false.
    while (id >= 0 && std::find(seen.begin(), seen.end(), id) == seen.end()) {
        typename R::Pointer rec = battleRecord<R>(id);
        if (!rec) return false;
        // The record is visited before its parent is looked up, so a child's own entry hides the
        // one it would inherit.
        if (visit(*rec)) return true;
        seen.push_back(id);
        int parent = parentOf(*rec);
        // A record that names itself as parent is a root. The seen check would also end the walk,
        // one round later.
        if (parent == id) return false;
        id = parent;
    }
    return false;
}

int skillParent(const Config::SkillInfo& s) { return s.baseSkill; }
int statusParent(const Config::StatusInfo& s) { return s.baseStatus; }

// The picked level's first content of the first entry of that id that has
// one; plainOnly asks for a content of kind 0.
const Config::CompetitionBinaryContent* leveledContent(const std::vector<Config::CompetitionLeveledParam>& params,
                                                       uint32_t param, uint32_t level, bool plainOnly)
{
    // An entry that has no level picked, no contents or an unwanted kind does not end the search,
    // so a later entry with the same id can still answer. If the first entry for id 12 starts with
    // a content of kind 1 and the second with one of kind 0, plainOnly returns the second and
    // otherwise the first is returned.
    for (const auto& entry : params) {
        if (entry.id != param) continue;
        const auto* picked = Config::pickLevel(entry.levels, level);
        if (!picked || picked->contents.empty()) continue;
        const auto& first = picked->contents.front();
        // The pointer leads into params, so it is good only while the record that owns them is
        // held; callers copy what they need.
        if (!plainOnly || first.kind == Config::CompetitionBinaryContent::PLAIN) return &first;
    }
    return nullptr;
}

// Statuses have no levels, and the content's kind is not looked at. Empty entries are passed over
// as in leveledContent.
const Config::CompetitionBinaryContent* statusContent(const Config::StatusInfo& s, uint32_t param)
{
    for (const auto& entry : s.params)
        if (entry.id == param && !entry.contents.empty()) return &entry.contents.front();
    return nullptr;
}

std::string num(int v) { return std::to_string(v); }

} // namespace

// Gives back param itself unless the current implement record exists and belongs to the current
// model.
uint32_t Competition_Set::substitutedParam(uint32_t param) const
{
    auto implement = battleRecord<CompetitionModelImplementInfoReader>(m_modelImplement);
    // The sign is tested before the cast, because a model of -1 would otherwise be compared as
    // 4294967295.
    if (!implement || m_model < 0 || implement->model != uint32_t(m_model)) return param;
    uint32_t out = param;
    // Links are matched against the asked param, not against out, so they do not chain: with 5 to
    // 9 and 9 to 3, asking for 5 gives 9. There is no break, so of two links for the same param
    // the last one wins.
    for (const auto& link : implement->links)
        if (link.param == param) out = link.substitute;
    return out;
}

Tarvik::TinyBinary Competition_Set::Competition_Set_getCompetitionSkillModelParam(int skill, int param)
{
    Tarvik::TinyBinary answer;
    // Substituted once, before the walk, so the skill and all its parents are searched for the
    // same id.
    const uint32_t wanted = substitutedParam(uint32_t(param));
    bool found = walkParents<SkillInfoReader>(skill, skillParent, [&](const Config::SkillInfo& s) {
        // The level is the one stored when the action began, also for parent skills and for a
        // skill other than the current one.
        const auto* c = leveledContent(s.params, wanted, m_skillLevel, true);
        // The value is copied out here because the record pointer is released when the walk moves
        // on.
        if (c) answer = c->value;
        return c != nullptr;
    });
    if (!found) trace("skill id = " + num(m_skill) + ",  has not Param Id = " + num(param));
    return answer;
}

// Unlike the skill lookup, this applies no implement substitution and no level. A param found
// nowhere in the chain is traced and gives a default TinyBinary.
Tarvik::TinyBinary Competition_Set::Competition_Set_getStatusModelParam(int status, int param)
{
    Tarvik::TinyBinary answer;
    bool found = walkParents<StatusInfoReader>(status, statusParent, [&](const Config::StatusInfo& s) {
        const auto* c = statusContent(s, uint32_t(param));
        if (c) answer = c->value;
        return c != nullptr;
    });
    if (!found) trace("Status id = " + num(status) + ",  has not Param Id = " + num(param));
    return answer;
}

Tarvik::TinyBinary Competition_Set::Competition_Set_getCompetitionStatusModelParam(int param)
{
    return Competition_Set_getStatusModelParam(m_status, param);
}

Tarvik::TinyBinary Competition_Set::Competition_Set_getCompetitionModelParam(int param)
{
    // The model kind set by the playback step decides which id is meant, so this must be called
    // while that state holds, as in a handler of a template action.
    if (m_modelKind == MODEL_STATUS) return Competition_Set_getStatusModelParam(m_status, param);
    if (m_modelKind == MODEL_SKILL) return Competition_Set_getCompetitionSkillModelParam(m_skill, param);
    trace("not skill and status  ,Param Id = " + num(param));
    return Tarvik::TinyBinary();
}

// Looks only for an entry with the id, without asking for a level or a plain content, so true does
// not promise that the getter finds a value.
bool Competition_Set::Competition_Set_getSkillIsHasParam(int skill, int param)
{
    const uint32_t wanted = substitutedParam(uint32_t(param));
    return walkParents<SkillInfoReader>(skill, skillParent, [&](const Config::SkillInfo& s) {
        return std::any_of(s.params.begin(), s.params.end(), [&](const auto& e) { return e.id == wanted; });
    });
}

bool Competition_Set::Competition_Set_getStatusModelIsHasParam(int status, int param)
{
    return walkParents<StatusInfoReader>(status, statusParent, [&](const Config::StatusInfo& s) {
        // The same test as in the getter, so true here means the getter finds a content.
        return statusContent(s, uint32_t(param)) != nullptr;
    });
}

bool Competition_Set::Competition_Set_getCompetitionModelIsHasParam(int param)
{
    if (m_modelKind == MODEL_SKILL) return Competition_Set_getSkillIsHasParam(m_skill, param);
    if (m_modelKind == MODEL_STATUS) return Competition_Set_getStatusModelIsHasParam(m_status, param);
    return false;
}

bool Competition_Set::Competition_Set_getCompetitionModelIsTalentOrSkill(int value)
{
    // With no current skill the id is -1, battleRecord gives null and the answer is false.
    auto skill = battleRecord<SkillInfoReader>(m_skill);
    return skill && std::find(skill->models.begin(), skill->models.end(), uint32_t(value)) != skill->models.end();
}

// Server parameters are read from the skill's own record only: no parents and no substitution, and
// the level comes from the caller.
Tarvik::TinyBinary Competition_Set::Competition_Set_getCompetitionSkillServerParam(int skill, int param, int level)
{
    if (skill < 0) {
        trace("not has skill and status, has not Param Id = " + num(param));
        return Tarvik::TinyBinary();
    }
    auto server = battleRecord<SkillServerInfoReader>(skill);
    // The skill must exist in both tables; a server record alone gives no value.
    if (battleRecord<SkillInfoReader>(skill) && server) {
        if (const auto* c = leveledContent(server->params, uint32_t(param), uint32_t(level), true)) return c->value;
    }
    trace("skill id = " + num(skill) + ",  has not server Param Id = " + num(param));
    return Tarvik::TinyBinary();
}

// Hands out the whole content, whatever its kind, where the function above accepts only plain
// ones. On false, out is left untouched and nothing is traced.
bool Competition_Set::Competition_Set_getCompetitionSkillServerParamBinaryContent(int skill, int param, int level,
                                                                                 Config::CompetitionBinaryContent& out)
{
    auto server = battleRecord<SkillServerInfoReader>(skill);
    if (!server || !battleRecord<SkillInfoReader>(skill)) return false;
    const auto* c = leveledContent(server->params, uint32_t(param), uint32_t(level), false);
    if (!c) return false;
    out = *c;
    return true;
}

// The text is kept in m_skillName so that the returned pointer outlives the call; the next call
// changes that string, so callers must copy the name to keep it. A missing table, record or text
// gives an empty string, not null.
const char* Competition_Set::Competition_Set_getCompetitionCurSkillName()
{
    m_skillName.clear();
    SkillGrowthTemplateInfoReader* templates = Tarvik::Module<SkillGrowthTemplateInfoReader>::m_instance;
    if (templates) {
        // The skill id leads to a growth template id, that record to a text id, and the text table
        // to the name.
        auto growth = templates->getItem(uint32_t(templates->getSkillGrowthTemplateFromSkillId(m_skill)));
        StringTableInfoReader* strings = Tarvik::Module<StringTableInfoReader>::m_instance;
        const char* name = growth && strings ? strings->GetStringInfo(int(growth->name)) : nullptr;
        if (name) m_skillName = name;
    }
    return m_skillName.c_str();
}
