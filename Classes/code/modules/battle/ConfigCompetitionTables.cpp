// The battle tables answered from the skill, status and model-implement readers.
#include "modules/battle/ConfigCompetitionTables.h"

#include "config/skills.h"
#include "modules/battle/BattleRecords.h"

// Replaces the whole of out with the skill record's implement list; with no record it returns
// false and leaves out as it was, so test the result before reading it.
bool ConfigCompetitionTables::skillModelImplements(int skill, std::vector<uint32_t>& out)
{
    auto rec = battleRecord<SkillInfoReader>(skill);
    if (!rec) return false;
    out = rec->implements;
    return true;
}

bool ConfigCompetitionTables::statusModelImplements(int status, std::vector<uint32_t>& out)
{
    auto rec = battleRecord<StatusInfoReader>(status);
    if (!rec) return false;
    out = rec->implements;
    return true;
}

bool ConfigCompetitionTables::implementModel(int implement, int& model)
{
    // model keeps its old value when no record is found.
    auto rec = battleRecord<CompetitionModelImplementInfoReader>(implement);
    if (!rec) return false;
    model = int(rec->model);
    return true;
}
