#pragma once
#include "modules/battle/CompetitionTables.h"

// Battle playback's tables over the skill, status and model-implement
// readers; installed by the program's start-up wiring.
class ConfigCompetitionTables : public CompetitionTables {
public:
    bool skillModelImplements(int skill, std::vector<uint32_t>& out) override;
    bool statusModelImplements(int status, std::vector<uint32_t>& out) override;
    bool implementModel(int implement, int& model) override;
};
