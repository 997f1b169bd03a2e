#pragma once
// Runs a message through its strategy's stages and hands the result to one of
// its two exits. No heap allocation per message: the two work messages live on
// the stack of the transform call.
#include "framework/net/Message.h"
#include "framework/transform/MessageTransCache.h"
#include "framework/transform/MessageTransStrategy.h"

namespace CodeTrans {

// Output room of one stage: the work message's packet after its length word.
constexpr int STAGE_OUTPUT_CAPACITY = 16382;

class MessageTransStrategyOwner {
public:
    virtual ~MessageTransStrategyOwner();

    virtual void onMsgEncoded(Tarvik::Message& /*message*/) {}
    virtual void onMsgDecoded(Tarvik::Message& /*message*/) {}
    virtual bool sendMessageEncrypted(Tarvik::Message& message) = 0;
    virtual bool parseMessageDecrypted(Tarvik::Message& message) = 0;

    // Encode and send; a failing stage throws OutOfBoundException.
    bool doSendMessage(const Tarvik::Message& message);
    // The same for one broadcast message: stages that name a cache validator encode
    // once per message and validator; only the stages after them run per owner.
    bool doSendMessage(MessageTransCompleteCache& cache);
    // Decode and dispatch; a failing stage throws OutOfBoundException.
    bool doParseMessage(const Tarvik::Message& message);

    void open();
    void close();
    void routine();

    bool resetEncryptor(MessageTransStrategyEncryptor* strategy);
    bool resetDecryptor(MessageTransStrategyDecryptor* strategy);
    MessageTransStrategyEncryptor* getEncryptor() const { return m_encryptor; }
    MessageTransStrategyDecryptor* getDecryptor() const { return m_decryptor; }

protected:
    MessageTransStrategyEncryptor* m_encryptor = nullptr;
    MessageTransStrategyDecryptor* m_decryptor = nullptr;
    uint8_t m_opened = 0;
};

} // namespace CodeTrans
