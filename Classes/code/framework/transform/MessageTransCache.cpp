// The cache validators and the pooled cache nodes that keep a broadcast message's stage
// outputs.
#include "framework/transform/MessageTransCache.h"

namespace CodeTrans {

MessageTransCompleteValidatorBank& MessageTransCompleteValidatorBank::instance() {
    static MessageTransCompleteValidatorBank bank;
    return bank;
}

// Reuses returned ids first, the latest one first, and only then takes unused ones; it fails once
// all SLOTS ids are out.
bool MessageTransCompleteValidatorBank::take(MessageTransCompleteValidator* validator, uint16_t& id,
                                             uint32_t& serial) {
    if (!m_free.empty()) {
        id = m_free.back();
        m_free.pop_back();
    } else if (m_nextUnused < SLOTS) {
        id = m_nextUnused++;
    } else {
        return false;
    }
    // Incremented before use, so the first serial is 1 and 0 is left to validators that were not
    // created.
    serial = ++m_serial;
    m_slots[id] = validator;
    return true;
}

void MessageTransCompleteValidatorBank::giveBack(uint16_t id) {
    // The null check makes a second return of the same id do nothing; otherwise the id would enter
    // m_free twice and be given to two validators.
    if (id >= SLOTS || m_slots[id] == nullptr) return;
    m_slots[id] = nullptr;
    m_free.push_back(id);
}

const MessageTransCompleteValidator* MessageTransCompleteValidatorBank::get(uint16_t id) const {
    return id < SLOTS ? m_slots[id] : nullptr;
}

bool MessageTransCompleteValidator::create() {
    // A repeated call keeps the id and serial, so nodes already cached under them still match.
    if (m_id != NONE) return true;
    return MessageTransCompleteValidatorBank::instance().take(this, m_id, m_serial);
}

MessageTransCompleteValidator::~MessageTransCompleteValidator() {
    if (m_id != NONE) MessageTransCompleteValidatorBank::instance().giveBack(m_id);
}

MessageTransCacheNodePool& messageTransCacheNodePool() {
    // The ceiling is 10 + 19 * 10 = 200 nodes, shared by every message being cached.
    static MessageTransCacheNodePool pool(10, 10, 20);
    return pool;
}

MessageTransCacheNode* MessageTransCacheNodeList::getSubCache(const MessageTransCompleteValidator& validator) const {
    uint16_t id = validator.getId();
    // NONE is 0xFFFF, so a validator without an id is turned away here before it can index the
    // array.
    if (id >= MessageTransCompleteValidatorBank::SLOTS) return nullptr;
    MessageTransCacheNode* node = m_nodes[id];
    // Ids are reused, so the serial decides: a node stored under id 3 with serial 5 is not
    // returned to a later validator holding id 3 with serial 9.
    return (node != nullptr && node->validatorSerial == validator.getSerial()) ? node : nullptr;
}

MessageTransCacheNode* MessageTransCacheNodeList::createSubCache(const MessageTransCompleteValidator& validator) {
    uint16_t id = validator.getId();
    if (id >= MessageTransCompleteValidatorBank::SLOTS) return nullptr;
    // Released before allocating, so that the stale node's place in the pool can serve the new one
    // even at the ceiling. If alloc still fails, the slot stays null.
    releaseSubCache(validator);
    MessageTransCacheNode* node = messageTransCacheNodePool().alloc();
    if (node == nullptr) return nullptr;
    node->validatorId = id;
    node->validatorSerial = validator.getSerial();
    m_nodes[id] = node;
    return node;
}

void MessageTransCacheNodeList::releaseSubCache(const MessageTransCompleteValidator& validator) {
    uint16_t id = validator.getId();
    if (id >= MessageTransCompleteValidatorBank::SLOTS || m_nodes[id] == nullptr) return;
    // The subtree goes back to the pool before its parent is destroyed.
    m_nodes[id]->subCaches.releaseSubCaches();
    messageTransCacheNodePool().free(m_nodes[id]);
    m_nodes[id] = nullptr;
}

void MessageTransCacheNodeList::releaseSubCaches() {
    // Iterates by reference so that the null assignment clears the array slot itself, which makes
    // a second call harmless.
    for (MessageTransCacheNode*& node : m_nodes) {
        if (node == nullptr) continue;
        node->subCaches.releaseSubCaches();
        messageTransCacheNodePool().free(node);
        node = nullptr;
    }
}

} // namespace CodeTrans
