#pragma once
// Modules whose login-road share is their place in the init and update lists.
#include <map>
#include <string>
#include <vector>

#include "framework/stream/TinyBinary.h"

#include "framework/service/Singleton.h"

class Competition_Set : public Tarvik::Singleton<Competition_Set> {
public:
    void init() { m_preparing = false; }
    // True while a battle is being prepared; production lines wait meanwhile.
    bool getIsPreparingBattle() const { return m_preparing; }
    void setIsPreparingBattle(bool preparing) { m_preparing = preparing; }
    void update(float) {}
    // Battle playback is not built yet: no preparation end is pending.
    bool Competition_Set_getPreparationEndPending() const { return false; }
    void Competition_Set_setSelfGroup(int) {}
    // Raised into the two battle-effect spaces, 3 then 18.
    void Competition_Set_processCompetitionEffectCustomEvent(int id, const std::vector<Tarvik::TinyBinary>& args,
                                                             const std::map<std::string, Tarvik::TinyBinary>& params);
    const std::vector<Tarvik::TinyBinary>& getEffectCustomArgs() const { return m_effectCustomArgs; }

private:
    std::vector<Tarvik::TinyBinary> m_effectCustomArgs;
    bool m_preparing = false;
};

class Ranking_Set : public Tarvik::Singleton<Ranking_Set> {
public:
    void init() {}
};

// Chat_Set has its own source (Chat_Set.h).
