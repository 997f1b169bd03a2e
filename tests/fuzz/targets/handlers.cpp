// Messages of handled ids, framed and encoded as the gateway sends them, so that
// every handler's body is reached: the input is records of a selector byte (the
// handled id, in id order, modulo their count), a length byte and up to that
// many payload bytes (255: all that is left).
#include <algorithm>
#include <vector>

#include "FuzzTarget.h"
#include "GatewayFuzz.h"
#include "GatewayTables.h"
#include "framework/net/CommandFactory.h"
#include "framework/net/NetMessage.h"

namespace {

std::vector<uint16_t> handledIds()
{
    Tarvik::CommandFactory table;
    table.registerCommands(typeid(NetMessage));
    std::vector<uint16_t> ids;
    for (uint32_t id = 0; id <= 0xFFFF; ++id)
        if (table.getCommand(uint16_t(id)) != &Tarvik::CommandFactory::onDummyMessage)
            ids.push_back(uint16_t(id));
    return ids;
}

} // namespace

KELM_FUZZ_TARGET(handlers, data, size)
{
    static const std::vector<uint16_t> ids = handledIds();
    kelmfuzz::gatewayTables();
    if (ids.empty())
        return 0;
    std::vector<std::pair<uint16_t, kelmfuzz::Bytes>> messages;
    size_t at = 0;
    while (at < size && messages.size() < 64) {
        uint16_t id = ids[data[at++] % ids.size()];
        size_t length = at < size ? data[at++] : 0;
        length = length == 255 ? size - at : std::min(length, size - at);
        messages.emplace_back(id, kelmfuzz::Bytes(data + at, data + at + std::min<size_t>(length, 16000)));
        at += length;
    }
    kelmfuzz::Bytes frames = kelmfuzz::encodeGatewayFrames(messages);
    kelmfuzz::runGatewaySession(frames.data(), frames.size());
    return 0;
}
