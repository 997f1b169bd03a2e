// The catalogue group of the skill and status readers, compiled apart from the other groups.
#include "config/catalogue_group.h"

#include "config/skilldesc.h"
#include "config/skills.h"

namespace Config {

// Skills and statuses: their records, server parameters, battle-model
// implements and descriptions.
std::vector<CatalogueEntry> skillReaders()
{
    return {
        KELM_CATALOGUE_READER(SkillDescParamModifyReadr, SkillDescParamModify),
        KELM_CATALOGUE_READER(SkillInfoReader, SkillInfo),
        KELM_CATALOGUE_READER(BinaryParamConfigInfoReader, BinaryParamConfigInfo),
        KELM_CATALOGUE_READER(SkillServerInfoReader, SkillServerInfo),
        KELM_CATALOGUE_READER(CompetitionModelImplementInfoReader, CompetitionModelImplementInfo),
        KELM_CATALOGUE_READER(StatusInfoReader, StatusInfo),
        KELM_CATALOGUE_READER(SkillDescReader, SkillDesc),
    };
}

} // namespace Config
