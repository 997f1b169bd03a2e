// The client and server receivers of the gateway link, including the dictionary-select
// message the server side accepts.
#include "framework/transform/GatewayVariableDictionaryStrategy.h"

namespace CodeTrans {
namespace GatewayVariableDictionaryStrategy {

bool ClientSide_Receiver::parseMessageDecrypted(Tarvik::Message& message) {
    if (!m_owner) return false;
    return MessageStrategy_VariableDictMask_Decryptor::parseMessageDecrypted(message);
}

// Takes SELECT_DICTIONARY_NTF_ID (125) out of the stream: the handler's result is returned at once
// and the base class does not see that message. Other ids go on to the base class.
bool ServerSide_Receiver::parseMessageDecrypted(Tarvik::Message& message) {
    if (!m_owner) return false;
    // The lock is held while the handler runs, so a select message parsed from inside the handler
    // would take the base-class path instead of recursing.
    if (!m_parseLock && message.getID() == SELECT_DICTIONARY_NTF_ID) {
        m_parseLock = true;
        bool accepted;
        try {
            accepted = onSelectDictionary(message);
        } catch (...) {
            // Without this reset an exception would leave the lock set, and later select messages
            // would bypass the handler.
            m_parseLock = false;
            throw;
        }
        m_parseLock = false;
        return accepted;
    }
    return MessageStrategy_DesMask_Decryptor::parseMessageDecrypted(message);
}

bool ServerSide_Receiver::onSelectDictionary(Tarvik::Message& message) {
    // A String<32>: at most 32 characters and the terminator.
    char name[33] = {0};
    message.readString(name, sizeof name);
    // No dictionary stages are carried: the name is accepted and remembered.
    m_selectedDictionary = name;
    return true;
}

} // namespace GatewayVariableDictionaryStrategy

GatewayMessageTransOwner::GatewayMessageTransOwner() {
    // The attaching has to happen in the body, because the base class is constructed before
    // m_strategy exists.
    resetEncryptor(&m_strategy.m_sender);
    resetDecryptor(&m_strategy.m_receiver);
}

// No lengths are passed in, so the caller's buffers must hold at least C2G_LENGTH and G2C_LENGTH
// bytes.
GatewayMessageTransOwner::GatewayMessageTransOwner(const uint8_t* c2g, const uint8_t* g2c)
    : m_strategy(c2g, GateWayMaskKey::C2G_LENGTH, g2c, GateWayMaskKey::G2C_LENGTH) {
    resetEncryptor(&m_strategy.m_sender);
    resetDecryptor(&m_strategy.m_receiver);
}

GatewayMessageTransOwner::~GatewayMessageTransOwner() {
    // Detached first, since m_strategy is destroyed before the base class, which would otherwise
    // still refer to it.
    resetEncryptor(nullptr);
    resetDecryptor(nullptr);
}

GatewayServerTransOwner::GatewayServerTransOwner() {
    resetEncryptor(&m_strategy.m_sender);
    resetDecryptor(&m_strategy.m_receiver);
}

// Same argument order as the client's owner; ServerSide does the crossing by giving c2g to its
// receiver and g2c to its sender.
GatewayServerTransOwner::GatewayServerTransOwner(const uint8_t* c2g, const uint8_t* g2c)
    : m_strategy(c2g, GateWayMaskKey::C2G_LENGTH, g2c, GateWayMaskKey::G2C_LENGTH) {
    resetEncryptor(&m_strategy.m_sender);
    resetDecryptor(&m_strategy.m_receiver);
}

GatewayServerTransOwner::~GatewayServerTransOwner() {
    resetEncryptor(nullptr);
    resetDecryptor(nullptr);
}

} // namespace CodeTrans
