/*
 * Answers the tables' card appearance request by forwarding to the card rules.
 */
#include "modules/cards/ModuleTableServices.h"

#include "modules/cards/CardRules.h"

int ModuleTableServices::cardGenerationUnitAppearance(int card, int phase)
{
    return r_GetCardGenerationUnitAppearance(card, phase);
}
