#pragma once
// Raids, camps and force battles. On the login road: the camp id.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"

class Engage_Set : public Tarvik::Singleton<Engage_Set> {
public:
    virtual unsigned int getForceRank() const { return m_forceRank; }
    virtual void setForceRank(unsigned int rank) { m_forceRank = rank; }

    void init()
    {
        m_campId = 0;
        m_forceRank = 0;
    }
    void update(float) {}

    void Engage_Set_setCampID(int camp) { m_campId = camp; }
    // 146: the camp the server keeps for the player (no event).
    void Engage_Set_MC_GetPlayerCampReply_Ack(uint32_t camp) { m_campId = int(camp); }
    int Engage_Set_getCampID() const { return m_campId; }
    // Scramble raids are not built yet: the replay of a battle is not asked for.
    void Engage_Set_QueryCombatReplay_Req(const char*) {}
    void Engage_Set_processCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                       const std::map<std::string, Tarvik::TinyBinary>& params);
    const std::vector<Tarvik::TinyBinary>& getCustomEventArgs() const { return m_customArgs; }

private:
    int m_campId = 0;
    unsigned int m_forceRank = 0;
    std::vector<Tarvik::TinyBinary> m_customArgs;
};
