/*
 * Sends query and update requests for custom data and takes in their answers, keeping no blob of
 * its own: each goes straight to the module that owns it.
 */
#pragma once
// Opaque per-player blobs the server keeps for the client, routed by type.
#include <cstdint>

#include "framework/service/Singleton.h"
#include "framework/stream/TinyBinary.h"

class ClientCustoms_Set : public Tarvik::Singleton<ClientCustoms_Set> {
public:
    // These values travel as the type byte, so renumbering them would misroute stored blobs.
    enum Type : uint8_t { CITY_CELLS = 1, TUTORIAL = 2, BLACK_MARKET = 3 };

    void init() {}
    void update(float) {}

    void ClientCustoms_Set_CA_QueryClientCustomData_Req(uint8_t type);
    void ClientCustoms_Set_QueryAllClientCustomData() { ClientCustoms_Set_CA_QueryClientCustomData_Req(TUTORIAL); }
    void ClientCustoms_Set_CA_UpdateClientCustomData_Req(uint8_t type, const Tarvik::TinyBinary& blob);

    void ClientCustoms_Set_AC_QueryClientCustomData_Ack(uint16_t code, uint8_t type, const Tarvik::TinyBinary& blob);
    void ClientCustoms_Set_AC_UpdateClientCustomData_Ack(uint16_t code);
};
