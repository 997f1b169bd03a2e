// Querying and updating client custom data, and routing each arriving blob to the city,
// tutorial or production module by its type.
#include "modules/customs/ClientCustoms_Set.h"

#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"
#include "modules/frame/GameEvents.h"
#include "modules/frame/ProtoIds.h"
#include "modules/frame/Request.h"
#include "modules/frame/ResultCodes.h"
#include "modules/login/Login_Set.h"
#include "modules/city/City_Set.h"
#include "modules/tutorial/Novice_Set.h"
#include "modules/produce/Produce_Set.h"

// The lambda captures the locals by reference, so the message must be filled before this method
// returns. The three values go in a fixed order: the constant 1, the player ID cast to uint32_t,
// then the type byte.
void ClientCustoms_Set::ClientCustoms_Set_CA_QueryClientCustomData_Req(uint8_t type)
{
    uint8_t one = 1;
    uint32_t player = uint32_t(Login_Set::getInstance()->Login_Set_getPlayerID());
    ModuleRequest::build(Proto::CA_QUERYCLIENTCUSTOMDATA_REQ, [&](Tarvik::Message& m) { m << one << player << type; });
}

// Uses the same leading values as the query, with the blob appended last and its contents passed
// through uninspected.
void ClientCustoms_Set::ClientCustoms_Set_CA_UpdateClientCustomData_Req(uint8_t type, const Tarvik::TinyBinary& blob)
{
    uint8_t one = 1;
    uint32_t player = uint32_t(Login_Set::getInstance()->Login_Set_getPlayerID());
    ModuleRequest::build(Proto::CA_UPDATECLIENTCUSTOMDATA_REQ,
                         [&](Tarvik::Message& m) { m << one << player << type << blob; });
}

void ClientCustoms_Set::ClientCustoms_Set_AC_QueryClientCustomData_Ack(uint16_t code, uint8_t type,
                                                                       const Tarvik::TinyBinary& blob)
{
    // A failed query is dropped here without an event, so the receiving modules keep what they
    // had.
    if (code != Proto::ERROR_OK)
        return;
    // Type 1 reaches the city and 2 the tutorial, while a value such as 4 falls to the default and
    // is ignored.
    switch (type) {
    case CITY_CELLS:
        City_Set::getInstance()->City_Set_updateAllCraftPos(blob);
        break;
    case TUTORIAL:
        Novice_Set::getInstance()->Novice_Set_updateNovice(blob);
        break;
    case BLACK_MARKET:
        // The goods are stored before the event is raised, so a listener that reads them at once
        // finds the new ones.
        Produce_Set::getInstance()->Produce_Set_SetBlackMarketGoods(blob);
        GameEvents::raise(Space::PAYMENT, Ev::BlackMarketGoods);
        break;
    default:
        break;
    }
}

// The answer carries a code but no type, so listeners learn whether an update succeeded, not which
// blob it concerned.
void ClientCustoms_Set::ClientCustoms_Set_AC_UpdateClientCustomData_Ack(uint16_t code)
{
    GameEvents::raiseBool(Space::CUSTOM_DATA, Ev::UpdateClientCustomDataResult, code == Proto::ERROR_OK);
}

namespace {

bool onQueryAck(Tarvik::Session*, Tarvik::Message& message)
{
    uint16_t code = 0;
    uint8_t type = 0;
    Tarvik::TinyBinary blob;
    // Extraction must follow this order, since the stream yields values by position.
    message >> code >> type >> blob;
    ClientCustoms_Set::getInstance()->ClientCustoms_Set_AC_QueryClientCustomData_Ack(code, type, blob);
    return true;
}

bool onUpdateAck(Tarvik::Session*, Tarvik::Message& message)
{
    uint16_t code = 0;
    message >> code;
    ClientCustoms_Set::getInstance()->ClientCustoms_Set_AC_UpdateClientCustomData_Ack(code);
    return true;
}

const Tarvik::SessionCommand<NetMessage> s_commands[] = {
    {Proto::AC_UPDATECLIENTCUSTOMDATA_ACK, &onUpdateAck},
    {Proto::AC_QUERYCLIENTCUSTOMDATA_ACK, &onQueryAck},
};

} // namespace
