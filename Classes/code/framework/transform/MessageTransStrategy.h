#pragma once
// Ordered stage lists that transform a message, and the gateway's strategies:
// DES then XOR on sending, XOR then DES on receiving, each stage with its own
// key-stream position over the direction's key buffer.
#include <vector>

#include "framework/net/Message.h"
#include "framework/transform/CompressDict.h"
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

// Receiver of the client: [MaskKey, MaskDes]; with a dictionary installed the
// dictionary stage takes MaskDes's place (the client itself never installs one).
// open() and close() reset both positions and drop the dictionary.
class MessageStrategy_VariableDictMask_Decryptor : public MessageTransStrategyDecryptor {
public:
    MessageStrategy_VariableDictMask_Decryptor(const uint8_t* key, int length);
    void open() override;
    void close() override;
    void installDictionary(const TransDictionary& dictionary);
    void dropDictionary();
    bool hasDictionary() const { return m_dict.impl().getDictionary() != nullptr; }
    const MaskKeySourced& desKey() const { return m_desKey; }
    const MaskKeySourced& maskKey() const { return m_maskKey; }

private:
    void resetPositions();
    MaskKeySourced m_desKey;
    MaskKeySourced m_maskKey;
    MaskKeyMessageStrategyDecryptor m_mask;
    MaskDesMessageStrategyDecryptor m_des;
    CompressDictMessageStrategyDecryptor m_dict;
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

// Sender of the gateway (gateway-to-client buffer): [MaskDes, MaskKey]; with a
// dictionary installed the dictionary stage takes MaskDes's place. open() resets
// both positions and drops the dictionary; close() drops it.
class MessageStrategy_VariableDictMask_Encryptor : public MessageTransStrategyEncryptor {
public:
    MessageStrategy_VariableDictMask_Encryptor(const uint8_t* key, int length);
    void open() override;
    void close() override { dropDictionary(); }
    void installDictionary(const TransDictionary& dictionary);
    void dropDictionary();
    bool hasDictionary() const { return m_dict.impl().getDictionary() != nullptr; }
    CompressDictMessageStrategyEncryptor& dictionaryStage() { return m_dict; }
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
    CompressDictMessageStrategyEncryptor m_dict;
};

// [CompressDict (only with a dictionary), MaskKey].
class MessageStrategy_DictMask_Encryptor : public MessageTransStrategyEncryptor {
public:
    MessageStrategy_DictMask_Encryptor(const uint8_t* key, int length);
    void open() override { m_maskKey.reset(0); }
    void installDictionary(const TransDictionary& dictionary);
    void dropDictionary();
    CompressDictMessageStrategyEncryptor& dictionaryStage() { return m_dict; }

private:
    MaskKeySourced m_maskKey;
    CompressDictMessageStrategyEncryptor m_dict;
    MaskKeyMessageStrategyEncryptor m_mask;
};

// [MaskKey, CompressDict (only with a dictionary)].
class MessageStrategy_DictMask_Decryptor : public MessageTransStrategyDecryptor {
public:
    MessageStrategy_DictMask_Decryptor(const uint8_t* key, int length);
    void open() override { m_maskKey.reset(0); }
    void installDictionary(const TransDictionary& dictionary);
    void dropDictionary();

private:
    MaskKeySourced m_maskKey;
    MaskKeyMessageStrategyDecryptor m_mask;
    CompressDictMessageStrategyDecryptor m_dict;
};

} // namespace CodeTrans
