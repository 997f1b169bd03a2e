#pragma once
// What the card script functions share: the card module, the card-id split that
// refuses everything up to 10,000,000 (negatives too) and the space masks of the card files.
#include <string>

#include "framework/service/Module.h"
#include "modules/cards/Unit_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"

namespace cardapi {

inline Unit_Set* cards()
{
    return Unit_Set::getInstance();
}

inline bool split(int card, Unit_Set::CapsuleIdParts& id)
{
    return card > 0 && Unit_Set::Unit_Set_parseCapsuleId(uint32_t(card), id);
}

// A card id as the module's key; negatives become 0, which no card has.
inline uint32_t key(int card)
{
    return card > 0 ? uint32_t(card) : 0;
}

// One function-static text per caller, overwritten by its next call.
inline const char* keep(std::string& slot, const char* text)
{
    slot = text ? text : "";
    return slot.c_str();
}

constexpr QuiraSpaceMask kCardSpaces = qsType(0) | qsType(5) | qsType(8);
constexpr QuiraSpaceMask kCardRequests = qsType(0) | qsType(5);
constexpr QuiraSpaceMask kBattleSpaces = qsType(2) | qsType(3);

} // namespace cardapi

// `int l_Name(lua_State*)` over an implementation of another name, for the
// functions whose r_ name a native card rule already holds.
#define QUIRA_API_AS(Name, Fn)                                                                                    \
    int l_##Name(lua_State* L) { return quira::callStub<&Fn>(L, #Name); }

// The appearance of a card at a generation as scripts get it: -1 for a card id of 0 or
// below (the card file's GetCardGenerationUnitAppearance).
int lua_GetCardGenerationUnitAppearance(lua_State* L, const int& card, const int& generation);
