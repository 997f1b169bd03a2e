#pragma once
#include "modules/property/PlayerServices.h"

// The tables' services the game modules answer: the property module's player
// checks, the card appearance, and the formula space's entries beneath them.
class ModuleTableServices : public PlayerServices {
public:
    int cardGenerationUnitAppearance(int card, int phase) override;
};
