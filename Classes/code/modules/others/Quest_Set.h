#pragma once
// Achievements and chapters.
#include "framework/service/Singleton.h"

class Quest_Set : public Tarvik::Singleton<Quest_Set> {
public:
    void init() {}
    void update(float) {}
    void Quest_Set_CZ_LoadAchievementStatus_Req();
};
