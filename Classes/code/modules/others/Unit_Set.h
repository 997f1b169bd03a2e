#pragma once
// Cards and formations.
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"

class Unit_Set : public Tarvik::Singleton<Unit_Set> {
public:
    void init() {}
    void update(float) {}

    // Also marks the card list as not complete until 426 arrives.
    void Unit_Set_loadPlayerCapsule_Req();
    // Whether a card of that type is owned with exactly that phase. The card
    // store is not kept yet: no card is owned.
    bool Unit_Set_bHasCard(int card, int phase) const
    {
        (void)card;
        (void)phase;
        return false;
    }
    // The card store is not built yet: no card evolves.
    void Unit_Set_tryEvolutionCapsule(int) {}
    void Unit_Set_ZC_LoadPlayerCapsule_Ack();
    bool getCardsLoaded() const { return m_cardsLoaded; }
    void Unit_Set_loadCapsuleFormation_Req(uint32_t type);
    // 444 once per formation type, in key order.
    void Unit_Set_loadAllCapsuleFormation();
    // The formation type ids in key order (the FormationTypeInfo table).
    static void setFormationTypes(std::function<std::vector<uint32_t>()> provider);

    void Unit_Set_processCardCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                         const std::map<std::string, Tarvik::TinyBinary>& params);
    const std::vector<Tarvik::TinyBinary>& getCustomEventArgs() const { return m_customArgs; }

private:
    std::vector<Tarvik::TinyBinary> m_customArgs;
    bool m_cardsLoaded = false;
};
