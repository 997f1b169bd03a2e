#pragma once
#include <cstdint>

#include "framework/service/Module.h"

namespace Tarvik {

class Session;
class Message;

// The client's protocol version.
constexpr uint32_t PROTOCOL_VERSION = 5555;

// Holds the protocol version (0 until the init module sets it) and answers
// the protocol-version notify. Stop hook only.
class ProtocolVersion : public Module<ProtocolVersion> {
public:
    uint32_t getVersion() const { return m_version; }
    void setVersion(uint32_t version) { m_version = version; }

    // Handler of 0xFFFC for every session class: accepted and ignored.
    static bool onProtocolVersionNtf(Session* session, Message& message);

private:
    uint32_t m_version = 0;
};

} // namespace Tarvik
