// The stage-list encryptor and decryptor, and the gateway's DES and XOR strategies with
// their key positions.
#include "framework/transform/MessageTransStrategy.h"

#include "framework/transform/MessageTransStrategyOwner.h"

namespace CodeTrans {

// The message goes to the owner; with no owner attached the result is false.
bool MessageTransStrategyEncryptor::sendMessageEncrypted(Tarvik::Message& message) {
    return m_owner ? m_owner->sendMessageEncrypted(message) : false;
}

bool MessageTransStrategyDecryptor::parseMessageDecrypted(Tarvik::Message& message) {
    return m_owner ? m_owner->parseMessageDecrypted(message) : false;
}

// Both key sources read the same buffer but keep separate positions, because the stages use it up
// at different rates. A 10-byte body takes 16 bytes for the DES stage, whose output of 1 + 16 = 17
// bytes then takes 17 for the XOR stage.
MessageStrategy_DesMask_Encryptor::MessageStrategy_DesMask_Encryptor(const uint8_t* key, int length)
    : m_desKey(key, length), m_maskKey(key, length), m_des(&m_desKey), m_mask(&m_maskKey) {
    m_stages = {&m_des, &m_mask};
}

// Both streams restart at 0, so the peer's decryptor has to restart at the same point or later
// frames will not decode.
void MessageStrategy_DesMask_Encryptor::open() {
    m_desKey.reset(0);
    m_maskKey.reset(0);
}

MessageStrategy_VariableDictMask_Decryptor::MessageStrategy_VariableDictMask_Decryptor(const uint8_t* key, int length)
    : m_desKey(key, length), m_maskKey(key, length), m_mask(&m_maskKey), m_des(&m_desKey) {
    // Stages run in list order, so this is the encryptor's order reversed: the XOR comes off
    // before DES is undone.
    m_stages = {&m_mask, &m_des};
}

void MessageStrategy_VariableDictMask_Decryptor::resetPositions() {
    m_desKey.reset(0);
    m_maskKey.reset(0);
}

void MessageStrategy_VariableDictMask_Decryptor::open() {
    resetPositions();
    dropDictionary();
}

void MessageStrategy_VariableDictMask_Decryptor::close() {
    resetPositions();
    dropDictionary();
}

// A dictionary replaces the DES stage rather than adding to it, while the XOR stage stays first.
// Neither key position is reset here, so the XOR stream runs on across the switch and DES later
// resumes where it stopped.
void MessageStrategy_VariableDictMask_Decryptor::installDictionary(const TransDictionary& dictionary) {
    m_dict.impl().setDictionary(dictionary.entry);
    if (dictionary.entry) m_stages = {&m_mask, &m_dict};
    else m_stages = {&m_mask, &m_des};
}

// Relies on a default-constructed TransDictionary having no entry, which selects the branch that
// restores the DES stage.
void MessageStrategy_VariableDictMask_Decryptor::dropDictionary() { installDictionary(TransDictionary()); }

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

// Returns to the starting state, with both positions at 0 and DES instead of a dictionary,
// matching what the decryptor's open() does.
void MessageStrategy_VariableDictMask_Encryptor::open() {
    m_desKey.reset(0);
    m_maskKey.reset(0);
    dropDictionary();
}

// The encoding side tests and uses the dictionary's tree, the decoding side its entry. Both ends
// must switch between the same two messages, since the stage lists have to mirror each other.
void MessageStrategy_VariableDictMask_Encryptor::installDictionary(const TransDictionary& dictionary) {
    m_dict.impl().setDictionary(dictionary.tree);
    if (dictionary.tree) m_stages = {&m_dict, &m_mask};
    else m_stages = {&m_des, &m_mask};
}

void MessageStrategy_VariableDictMask_Encryptor::dropDictionary() { installDictionary(TransDictionary()); }

MessageStrategy_DictMask_Encryptor::MessageStrategy_DictMask_Encryptor(const uint8_t* key, int length)
    : m_maskKey(key, length), m_mask(&m_maskKey) {
    m_stages = {&m_mask};
}

// There is no DES stage to fall back on here: without a tree the list shrinks to the XOR stage
// alone.
void MessageStrategy_DictMask_Encryptor::installDictionary(const TransDictionary& dictionary) {
    m_dict.impl().setDictionary(dictionary.tree);
    if (dictionary.tree) m_stages = {&m_dict, &m_mask};
    else m_stages = {&m_mask};
}

void MessageStrategy_DictMask_Encryptor::dropDictionary() { installDictionary(TransDictionary()); }

MessageStrategy_DictMask_Decryptor::MessageStrategy_DictMask_Decryptor(const uint8_t* key, int length)
    : m_maskKey(key, length), m_mask(&m_maskKey) {
    m_stages = {&m_mask};
}

// Mirrors the encryptor: the XOR is removed first, then the dictionary stage decodes, if there is
// an entry.
void MessageStrategy_DictMask_Decryptor::installDictionary(const TransDictionary& dictionary) {
    m_dict.impl().setDictionary(dictionary.entry);
    if (dictionary.entry) m_stages = {&m_mask, &m_dict};
    else m_stages = {&m_mask};
}

void MessageStrategy_DictMask_Decryptor::dropDictionary() { installDictionary(TransDictionary()); }

} // namespace CodeTrans
