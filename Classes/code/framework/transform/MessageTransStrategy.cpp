#include "framework/transform/MessageTransStrategy.h"

#include "framework/transform/MessageTransStrategyOwner.h"

namespace CodeTrans {

bool MessageTransStrategyEncryptor::sendMessageEncrypted(Tarvik::Message& message) {
    return m_owner ? m_owner->sendMessageEncrypted(message) : false;
}

bool MessageTransStrategyDecryptor::parseMessageDecrypted(Tarvik::Message& message) {
    return m_owner ? m_owner->parseMessageDecrypted(message) : false;
}

MessageStrategy_DesMask_Encryptor::MessageStrategy_DesMask_Encryptor(const uint8_t* key, int length)
    : m_desKey(key, length), m_maskKey(key, length), m_des(&m_desKey), m_mask(&m_maskKey) {
    m_stages = {&m_des, &m_mask};
}

void MessageStrategy_DesMask_Encryptor::open() {
    m_desKey.reset(0);
    m_maskKey.reset(0);
}

MessageStrategy_VariableDictMask_Decryptor::MessageStrategy_VariableDictMask_Decryptor(const uint8_t* key, int length)
    : m_desKey(key, length), m_maskKey(key, length), m_mask(&m_maskKey), m_des(&m_desKey) {
    m_stages = {&m_mask, &m_des};
}

void MessageStrategy_VariableDictMask_Decryptor::resetPositions() {
    m_desKey.reset(0);
    m_maskKey.reset(0);
}

void MessageStrategy_VariableDictMask_Decryptor::open() { resetPositions(); }
void MessageStrategy_VariableDictMask_Decryptor::close() { resetPositions(); }

MessageStrategy_DesMask_Decryptor::MessageStrategy_DesMask_Decryptor(const uint8_t* key, int length)
    : m_desKey(key, length), m_maskKey(key, length), m_mask(&m_maskKey), m_des(&m_desKey) {
    m_stages = {&m_mask, &m_des};
}

void MessageStrategy_DesMask_Decryptor::open() {
    m_desKey.reset(0);
    m_maskKey.reset(0);
}

MessageStrategy_VariableDictMask_Encryptor::MessageStrategy_VariableDictMask_Encryptor(const uint8_t* key, int length)
    : m_desKey(key, length), m_maskKey(key, length), m_des(&m_desKey), m_mask(&m_maskKey) {
    m_stages = {&m_des, &m_mask};
}

void MessageStrategy_VariableDictMask_Encryptor::open() {
    m_desKey.reset(0);
    m_maskKey.reset(0);
}

} // namespace CodeTrans
