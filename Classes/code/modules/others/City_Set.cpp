/*
 * Keeps a custom event's binary arguments for getCustomEventArgs, then raises the event in the
 * city space with its named parameters.
 */
#include "modules/others/City_Set.h"

#include "modules/frame/GameEvents.h"

void City_Set::City_Set_processCityCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                               const std::map<std::string, Tarvik::TinyBinary>& params)
{
    m_customArgs = args;
    GameEvents::raiseCustom(Space::CITY, Ev::CityCustomEventId, number, params);
}
