// Handing a request message, or an empty one of an id, to the gateway session.
#include "modules/frame/Request.h"

#include "framework/net/NetMessage.h"

namespace ModuleRequest {

void send(const Tarvik::Message& message)
{
    NetMessage* net = Tarvik::Module<NetMessage>::m_instance;
    if (net == nullptr)
        return;
    net->sendMessage(message);
}

void sendEmpty(uint16_t id)
{
    Tarvik::Message message;
    message.ID(id);
    message.updateSize();
    send(message);
}

} // namespace ModuleRequest
