#include "modules/others/Engage_Set.h"

#include "modules/frame/GameEvents.h"

void Engage_Set::Engage_Set_processCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                               const std::map<std::string, Tarvik::TinyBinary>& params)
{
    m_customArgs = args;
    GameEvents::raiseCustom(Space::SCRAMBLE, Ev::ScrambleChallengeCustomEventId, number, params);
}
