/*
 * Keeps a competition effect event's binary arguments for later reading, then raises the event for
 * both effect spaces in one group call.
 */
#include "modules/others/SmallModules.h"

#include "config/texts.h"
#include "framework/service/Module.h"
#include "modules/frame/GameEvents.h"

void Competition_Set::Competition_Set_processCompetitionEffectCustomEvent(
    int id, const std::vector<Tarvik::TinyBinary>& args, const std::map<std::string, Tarvik::TinyBinary>& params)
{
    m_effectCustomArgs = args;
    GameEvents::raiseCustomInGroup({Space::EFFECT_A, Space::EFFECT_B}, Ev::CompetitionEffectCustomMessage, id, params,
                                   "EvCompetitionEffectCustomMessageMsg");
}
