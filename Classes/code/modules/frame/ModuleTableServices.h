#pragma once
#include "modules/property/PlayerServices.h"

// The tables' services the game modules answer: the property module's player
// checks, the card appearance, the raid's reputation rob, and the formula
// space's entries beneath them.
class ModuleTableServices : public PlayerServices {
public:
    int cardGenerationUnitAppearance(int card, int phase) override;
    // The raid module's reputation preview of the current target.
    void robReputation(uint32_t phase, int& amount, int& second) override;
    bool skillServerParamContent(int skill, int param, int level, Config::CompetitionBinaryContent& out) override;
};
