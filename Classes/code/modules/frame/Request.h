#pragma once
// Sending a request: the message goes to the gateway session, which queues it
// for the next frame. No request reports failure to its caller.
#include <cstdint>

#include "framework/net/Message.h"

namespace ModuleRequest {

void send(const Tarvik::Message& message);
// A request without a body: the 4-byte header alone.
void sendEmpty(uint16_t id);

} // namespace ModuleRequest

#include <exception>

#include "framework/log/Log.h"
#include "framework/stream/Exceptions.h"

namespace ModuleRequest {

// Builds a request with fill(message) and sends it; a field the stream
// refuses (a text or list over its bound) sends nothing and is logged.
template <typename F>
void build(uint16_t id, F fill)
{
    Tarvik::Message message;
    message.ID(id);
    try {
        fill(message);
    } catch (const Tarvik::OutOfBoundException& e) {
        Tarvik::Log::instance().logerror_f("request %u not sent: %s", unsigned(id), e.what());
        return;
    }
    message.updateSize();
    send(message);
}

} // namespace ModuleRequest
