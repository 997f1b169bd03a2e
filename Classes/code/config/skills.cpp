// Picking the level entry of a skill's leveled parameters.
#include "config/skills.h"

const Config::CompetitionBinaryContentLeveled*
Config::pickLevel(const std::vector<CompetitionBinaryContentLeveled>& levels, uint32_t level)
{
    if (levels.empty()) return nullptr;
    for (size_t j = 0; j + 1 < levels.size(); ++j)
        if (levels[j].level >= level && levels[j + 1].level < level) return &levels[j];
    return &levels.back();
}
