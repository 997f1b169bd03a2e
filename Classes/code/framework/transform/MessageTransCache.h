#pragma once
// Encoding one broadcast message once for many sessions: stages that name a cache
// validator keep their output in a tree of cached nodes under the message, so each
// further session only runs the stages after the last cached one.
#include <cstdint>
#include <vector>

#include "framework/net/Message.h"
#include "framework/transform/MemoryPool.h"

namespace CodeTrans {

// Names one cacheable stage configuration (for example one dictionary). Its id is
// reused after it is destroyed, its serial never, so a recreated validator misses.
class MessageTransCompleteValidator {
public:
    static constexpr uint16_t NONE = 0xFFFF;

    MessageTransCompleteValidator() = default;
    ~MessageTransCompleteValidator();
    MessageTransCompleteValidator(const MessageTransCompleteValidator&) = delete;
    MessageTransCompleteValidator& operator=(const MessageTransCompleteValidator&) = delete;

    // Takes a free id and the next serial; false (the id stays NONE) when all 256 are taken.
    bool create();
    uint16_t getId() const { return m_id; }
    uint32_t getSerial() const { return m_serial; }

private:
    uint16_t m_id = NONE;
    uint32_t m_serial = 0;
};

class MessageTransCompleteValidatorBank {
public:
    static constexpr int SLOTS = 256;
    static MessageTransCompleteValidatorBank& instance();

    bool take(MessageTransCompleteValidator* validator, uint16_t& id, uint32_t& serial);
    void giveBack(uint16_t id);
    const MessageTransCompleteValidator* get(uint16_t id) const;

private:
    const MessageTransCompleteValidator* m_slots[SLOTS] = {};
    std::vector<uint16_t> m_free;
    uint16_t m_nextUnused = 0;
    uint32_t m_serial = 0;
};

class MessageTransCacheNode;

// Cached sub-results by validator id.
class MessageTransCacheNodeList {
public:
    MessageTransCacheNodeList() = default;
    ~MessageTransCacheNodeList() { releaseSubCaches(); }
    MessageTransCacheNodeList(const MessageTransCacheNodeList&) = delete;
    MessageTransCacheNodeList& operator=(const MessageTransCacheNodeList&) = delete;

    // The node cached under the validator (its id and serial must match), else null.
    MessageTransCacheNode* getSubCache(const MessageTransCompleteValidator& validator) const;
    // A fresh node under the validator, replacing a stale one; null when the validator
    // is none or the node pool is at its ceiling.
    MessageTransCacheNode* createSubCache(const MessageTransCompleteValidator& validator);
    void releaseSubCache(const MessageTransCompleteValidator& validator);
    // Returns every node, recursively, to the pool.
    void releaseSubCaches();

private:
    MessageTransCacheNode* m_nodes[MessageTransCompleteValidatorBank::SLOTS] = {};
};

class MessageTransCacheNode {
public:
    uint16_t validatorId = MessageTransCompleteValidator::NONE;
    uint32_t validatorSerial = 0;
    Tarvik::Message message; // the output of this node's stage
    MessageTransCacheNodeList subCaches;
};

typedef MemoryPool<MessageTransCacheNode, MemoryBlockZeroize<MessageTransCacheNode>> MessageTransCacheNodePool;
// The process-wide node pool: 10 nodes, then blocks of 10, at most 20 blocks.
MessageTransCacheNodePool& messageTransCacheNodePool();

// One message to broadcast and the cached results of its stages.
class MessageTransCompleteCache {
public:
    explicit MessageTransCompleteCache(const Tarvik::Message& message) : m_message(message) {}
    const Tarvik::Message& getMessage() const { return m_message; }
    MessageTransCacheNodeList& subCaches() { return m_subCaches; }

private:
    Tarvik::Message m_message;
    MessageTransCacheNodeList m_subCaches;
};

} // namespace CodeTrans
