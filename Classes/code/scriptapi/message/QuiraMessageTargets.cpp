// Handing a cross-space message to the UI manager or to the card, city, login, raid or
// battle module.
#include "scriptapi/message/QuiraMessageTargets.h"

#include "modules/login/Login_Set.h"
#include "modules/city/City_Set.h"
#include "modules/engage/Engage_Set.h"
#include "modules/battle/Competition_Set.h"
#include "modules/cards/Unit_Set.h"
#include "ui/UIManager.h"

// Passes its arguments on by reference and stores nothing. A caller that needs them later, as the
// delayed tasks do, has to hold its own copies.
void quiraSendToUI(int eventId, const std::vector<Tarvik::TinyBinary>& values, const QuiraParamMap& params)
{
    UIManager::getInstance()->processCustomEvent(eventId, values, params);
}

// The signature must stay equal to QuiraMessageTarget, because the address of this function is
// used as a template argument for the delayed send.
void quiraSendToCard(int eventId, const std::vector<Tarvik::TinyBinary>& values, const QuiraParamMap& params)
{
    Unit_Set::getInstance()->Unit_Set_processCardCustomEvent(eventId, values, params);
}

void quiraSendToCity(int eventId, const std::vector<Tarvik::TinyBinary>& values, const QuiraParamMap& params)
{
    City_Set::getInstance()->City_Set_processCityCustomEvent(eventId, values, params);
}

void quiraSendToLogin(int eventId, const std::vector<Tarvik::TinyBinary>& values, const QuiraParamMap& params)
{
    Login_Set::getInstance()->Login_Set_processLoginCustomEvent(eventId, values, params);
}

// Scramble challenge messages are handled by Engage_Set, so a handler for such an event has to be
// looked for there.
void quiraSendToScrambleChallenge(int eventId, const std::vector<Tarvik::TinyBinary>& values,
                                  const QuiraParamMap& params)
{
    Engage_Set::getInstance()->Engage_Set_processCustomEvent(eventId, values, params);
}

// Uses the handler for competition effects in Competition_Set, whose name says more than the plain
// custom event handlers of the other modules.
void quiraSendToCompetitionEffect(int eventId, const std::vector<Tarvik::TinyBinary>& values,
                                  const QuiraParamMap& params)
{
    Competition_Set::getInstance()->Competition_Set_processCompetitionEffectCustomEvent(eventId, values, params);
}
