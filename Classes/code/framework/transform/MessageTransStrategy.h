#pragma once
// Ordered stage lists that transform a message, and the gateway's strategies:
// DES then XOR on sending, XOR then DES on receiving, each stage with its own
// key-stream position over the direction's key buffer.
#include <vector>

#include "framework/net/Message.h"
#include "framework/transform/MaskDes.h"
#include "framework/transform/MaskKey.h"
#include "framework/transform/MaskKeySourced.h"

namespace CodeTrans {

class MessageTransStrategyOwner;

// What both directions share: the stage list and the one owner they report to.
template <class Stage>
class MessageTransStrategyLink {
public:
    virtual ~MessageTransStrategyLink() = default;
    virtual void open() {}
    virtual void routine() {}
    virtual void close() {}

    // A strategy serves one owner at a time.
    bool attachOwner(MessageTransStrategyOwner* owner)
    {
        if (m_owner) return false;
        m_owner = owner;
        return true;
    }
    bool detachOwner(MessageTransStrategyOwner* owner)
    {
        if (m_owner != owner) return false;
        m_owner = nullptr;
        return true;
    }
    MessageTransStrategyOwner* getOwner() const { return m_owner; }
    const std::vector<Stage*>& getStages() const { return m_stages; }

protected:
    std::vector<Stage*> m_stages;
    MessageTransStrategyOwner* m_owner = nullptr;
};

class MessageTransStrategyEncryptor : public MessageTransStrategyLink<MessageTransImplementEncryptor> {
public:
    // Hands the encoded message to the owner.
    virtual bool sendMessageEncrypted(Tarvik::Message& message);
};

class MessageTransStrategyDecryptor : public MessageTransStrategyLink<MessageTransImplementDecryptor> {
public:
    // Hands the decoded message to the owner.
    virtual bool parseMessageDecrypted(Tarvik::Message& message);
};

// Sender of the client: [MaskDes, MaskKey].
class MessageStrategy_DesMask_Encryptor : public MessageTransStrategyEncryptor {
public:
    MessageStrategy_DesMask_Encryptor(const uint8_t* key, int length);
    void open() override;
    const MaskKeySourced& desKey() const { return m_desKey; }
    const MaskKeySourced& maskKey() const { return m_maskKey; }

private:
    MaskKeySourced m_desKey;
    MaskKeySourced m_maskKey;
    MaskDesMessageStrategyEncryptor m_des;
    MaskKeyMessageStrategyEncryptor m_mask;
};

// Receiver of the client: [MaskKey, MaskDes]. The dictionary stage that may
// replace MaskDes is never installed on this side.
class MessageStrategy_VariableDictMask_Decryptor : public MessageTransStrategyDecryptor {
public:
    MessageStrategy_VariableDictMask_Decryptor(const uint8_t* key, int length);
    void open() override;
    void close() override;
    const MaskKeySourced& desKey() const { return m_desKey; }
    const MaskKeySourced& maskKey() const { return m_maskKey; }

private:
    void resetPositions();
    MaskKeySourced m_desKey;
    MaskKeySourced m_maskKey;
    MaskKeyMessageStrategyDecryptor m_mask;
    MaskDesMessageStrategyDecryptor m_des;
};

// Receiver of the gateway (client-to-gateway buffer): [MaskKey, MaskDes].
class MessageStrategy_DesMask_Decryptor : public MessageTransStrategyDecryptor {
public:
    MessageStrategy_DesMask_Decryptor(const uint8_t* key, int length);
    void open() override;
    const MaskKeySourced& desKey() const { return m_desKey; }
    const MaskKeySourced& maskKey() const { return m_maskKey; }

private:
    MaskKeySourced m_desKey;
    MaskKeySourced m_maskKey;
    MaskKeyMessageStrategyDecryptor m_mask;
    MaskDesMessageStrategyDecryptor m_des;
};

// Sender of the gateway (gateway-to-client buffer): [MaskDes, MaskKey]; the
// dictionary stage is not carried here, so MaskDes is always used.
class MessageStrategy_VariableDictMask_Encryptor : public MessageTransStrategyEncryptor {
public:
    MessageStrategy_VariableDictMask_Encryptor(const uint8_t* key, int length);
    void open() override;
    void close() override {}
    const MaskKeySourced& desKey() const { return m_desKey; }
    const MaskKeySourced& maskKey() const { return m_maskKey; }
    // The key streams themselves, for a test peer that writes frames by hand.
    MaskKeySourced& desKeyStream() { return m_desKey; }
    MaskKeySourced& maskKeyStream() { return m_maskKey; }

private:
    MaskKeySourced m_desKey;
    MaskKeySourced m_maskKey;
    MaskDesMessageStrategyEncryptor m_des;
    MaskKeyMessageStrategyEncryptor m_mask;
};

} // namespace CodeTrans
