// The table services the modules answer: card appearance, the raid's reputation rob and
// the battle's skill server parameters.
#include "modules/frame/ModuleTableServices.h"

#include "modules/battle/Competition_Set.h"
#include "modules/cards/CardRules.h"
#include "modules/engage/Engage_Set.h"

int ModuleTableServices::cardGenerationUnitAppearance(int card, int phase)
{
    return r_GetCardGenerationUnitAppearance(card, phase);
}

void ModuleTableServices::robReputation(uint32_t phase, int& amount, int& second)
{
    Engage_Set::getInstance()->Engage_Set_canRobReputation(phase, amount, second);
}

bool ModuleTableServices::skillServerParamContent(int skill, int param, int level, Config::CompetitionBinaryContent& out)
{
    return Competition_Set::getInstance()->Competition_Set_getCompetitionSkillServerParamBinaryContent(skill, param, level,
                                                                                                      out);
}
