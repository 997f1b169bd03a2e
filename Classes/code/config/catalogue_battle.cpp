// The catalogue group of the battle readers, compiled apart from the other groups.
#include "config/catalogue_group.h"

#include "config/bones.h"
#include "config/competition.h"
#include "config/models.h"
#include "config/raids.h"
#include "config/templates.h"

namespace Config {

// Battles: hit events, competition models, armature names, the battle grid,
// role models, raids and unit templates.
std::vector<CatalogueEntry> battleReaders()
{
    return {
        KELM_CATALOGUE_READER(HitEventInfoReader, HitEventInfo),
        KELM_CATALOGUE_READER(CompetitionModelReader, CompetitionModel),
        KELM_CATALOGUE_READER(charActionReader, charAction),
        KELM_CATALOGUE_READER(boneInfoReader, boneInfo),
        KELM_CATALOGUE_READER(RoleModelInfoReader, roleModelInfo),
        KELM_CATALOGUE_READER(battleResolutionReader, battleResolution),
        KELM_CATALOGUE_READER(RankingScrambleInfoReader, RankingScrambleInfo),
        KELM_CATALOGUE_READER(CombatEngageRuleInfoReader, CombatEngageRuleInfo),
        KELM_CATALOGUE_READER(UnitTemplateInfoReader, UnitTemplateInfo),
        KELM_CATALOGUE_READER(DeployTemplateInfoReader, DeployTemplateInfo),
    };
}

} // namespace Config
