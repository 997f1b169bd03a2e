#pragma once
// The strategy pairs of the two ends of the gateway link, and their owners.
#include "framework/transform/GateWayMaskKey.h"
#include "framework/transform/MessageTransStrategy.h"
#include "framework/transform/MessageTransStrategyOwner.h"

namespace CodeTrans {
namespace GatewayVariableDictionaryStrategy {

// Client: sends over the client-to-gateway buffer, receives over the other.
class ClientSide_Sender : public MessageStrategy_DesMask_Encryptor {
public:
    ClientSide_Sender(const uint8_t* key, int length) : MessageStrategy_DesMask_Encryptor(key, length) {}
};

class ClientSide_Receiver : public MessageStrategy_VariableDictMask_Decryptor {
public:
    ClientSide_Receiver(const uint8_t* key, int length) : MessageStrategy_VariableDictMask_Decryptor(key, length) {}
    // The client registers no strategy-level commands, so every decoded
    // message goes on to the owner.
    bool parseMessageDecrypted(Tarvik::Message& message) override;
};

class ClientSide {
public:
    ClientSide(const uint8_t* c2g = GateWayMaskKey::m_c2g_mask_str, int c2gLength = GateWayMaskKey::m_c2g_mask_len,
               const uint8_t* g2c = GateWayMaskKey::m_g2c_mask_str, int g2cLength = GateWayMaskKey::m_g2c_mask_len)
        : m_sender(c2g, c2gLength), m_receiver(g2c, g2cLength) {}
    ClientSide_Sender m_sender;
    ClientSide_Receiver m_receiver;
};

// Gateway: receives over the client-to-gateway buffer, sends over the other.
class ServerSide_Sender : public MessageStrategy_VariableDictMask_Encryptor {
public:
    ServerSide_Sender(const uint8_t* key, int length) : MessageStrategy_VariableDictMask_Encryptor(key, length) {}
};

// Message id of the client's select-dictionary notify, handled by the gateway's
// strategy itself.
constexpr uint16_t SELECT_DICTIONARY_NTF_ID = 125;

class ServerSide_Receiver : public MessageStrategy_DesMask_Decryptor {
public:
    ServerSide_Receiver(const uint8_t* key, int length) : MessageStrategy_DesMask_Decryptor(key, length) {}
    bool parseMessageDecrypted(Tarvik::Message& message) override;
    const std::string& getSelectedDictionary() const { return m_selectedDictionary; }

private:
    bool onSelectDictionary(Tarvik::Message& message);
    bool m_parseLock = false;
    std::string m_selectedDictionary;
};

class ServerSide {
public:
    ServerSide(const uint8_t* c2g = GateWayMaskKey::m_c2g_mask_str, int c2gLength = GateWayMaskKey::m_c2g_mask_len,
               const uint8_t* g2c = GateWayMaskKey::m_g2c_mask_str, int g2cLength = GateWayMaskKey::m_g2c_mask_len)
        : m_sender(g2c, g2cLength), m_receiver(c2g, c2gLength) {}
    ServerSide_Sender m_sender;
    ServerSide_Receiver m_receiver;
};

} // namespace GatewayVariableDictionaryStrategy

// The client's owner: a ClientSide pair attached as encryptor and decryptor.
class GatewayMessageTransOwner : public MessageTransStrategyOwner {
public:
    GatewayMessageTransOwner();
    GatewayMessageTransOwner(const uint8_t* c2g, const uint8_t* g2c);
    ~GatewayMessageTransOwner() override;
    GatewayVariableDictionaryStrategy::ClientSide& strategy() { return m_strategy; }

private:
    GatewayVariableDictionaryStrategy::ClientSide m_strategy;
};

// The gateway's owner, for peers that play the gateway (the simulator, tests).
class GatewayServerTransOwner : public MessageTransStrategyOwner {
public:
    GatewayServerTransOwner();
    GatewayServerTransOwner(const uint8_t* c2g, const uint8_t* g2c);
    ~GatewayServerTransOwner() override;
    GatewayVariableDictionaryStrategy::ServerSide& strategy() { return m_strategy; }

private:
    GatewayVariableDictionaryStrategy::ServerSide m_strategy;
};

} // namespace CodeTrans
