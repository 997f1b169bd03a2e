/*
 * Requests the player's cards and formations and tracks whether the card load has ended.
 * m_cardsLoaded turns false with the request and true with its answer. The formation types come
 * from a provider that has to be set before Unit_Set_loadAllCapsuleFormation can send anything.
 */
#include "modules/others/Unit_Set.h"

#include "framework/log/Log.h"
#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"

namespace {
std::function<std::vector<uint32_t>()> g_formationTypes;
}

void Unit_Set::setFormationTypes(std::function<std::vector<uint32_t>()> provider)
{
    g_formationTypes = std::move(provider);
}

void Unit_Set::Unit_Set_loadPlayerCapsule_Req()
{
    // Cleared before sending, so a repeated load does not look complete because of the earlier
    // one.
    m_cardsLoaded = false;
    ModuleRequest::sendEmpty(Proto::CZ_LOADPLAYERCAPSULE_REQ);
}

void Unit_Set::Unit_Set_ZC_LoadPlayerCapsule_Ack()
{
    Tarvik::Log::instance().logdebug_f("LoadPlayerCapsule over");
    m_cardsLoaded = true;
}

void Unit_Set::Unit_Set_loadCapsuleFormation_Req(uint32_t type)
{
    ModuleRequest::build(Proto::CZ_LOADCAPSULEFORMATION_REQ, [&](Tarvik::Message& m) { m << type; });
}

void Unit_Set::Unit_Set_loadAllCapsuleFormation()
{
    // Calling an empty std::function throws, so without a provider the method leaves quietly.
    if (!g_formationTypes)
        return;
    // Types 1, 2 and 3 from the provider make three separate requests, sent in that order.
    for (uint32_t type : g_formationTypes())
        Unit_Set_loadCapsuleFormation_Req(type);
}

void Unit_Set::Unit_Set_processCardCustomEvent(int number, const std::vector<Tarvik::TinyBinary>& args,
                                               const std::map<std::string, Tarvik::TinyBinary>& params)
{
    m_customArgs = args;
    GameEvents::raiseCustom(Space::CARD, Ev::CardCustomEventId, number, params);
}

namespace {

bool onLoadPlayerCapsule(Tarvik::Session*, Tarvik::Message&)
{
    Unit_Set::getInstance()->Unit_Set_ZC_LoadPlayerCapsule_Ack();
    return true;
}

const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {Proto::ZC_LOADPLAYERCAPSULE_ACK, &onLoadPlayerCapsule},
};

} // namespace
