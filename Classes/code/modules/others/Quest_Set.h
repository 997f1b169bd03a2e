#pragma once
// Achievements and chapters.
#include <cstdint>
#include <map>
#include <utility>

#include "framework/service/Singleton.h"

class Quest_Set : public Tarvik::Singleton<Quest_Set> {
public:
    void init()
    {
        m_collecting = false;
        m_achievements.clear();
    }
    void update(float) {}
    void Quest_Set_CZ_LoadAchievementStatus_Req();

    // Whether awards reported next are collected as battle incomings.
    bool getCollecting() const { return m_collecting; }
    void setCollecting(bool collecting) { m_collecting = collecting; }
    // The collected incomings are not kept yet: nothing to empty.
    void Quest_Set_clearCollectedIncomings() {}
    // The stored achievement value, 0 when absent.
    int Quest_Set_getQuestAchievementValue(uint32_t quest, uint32_t achievement) const
    {
        auto it = m_achievements.find({quest, achievement});
        return it == m_achievements.end() ? 0 : it->second;
    }
    void setQuestAchievementValue(uint32_t quest, uint32_t achievement, int value)
    {
        m_achievements[{quest, achievement}] = value;
    }

private:
    bool m_collecting = false;
    std::map<std::pair<uint32_t, uint32_t>, int> m_achievements;
};
