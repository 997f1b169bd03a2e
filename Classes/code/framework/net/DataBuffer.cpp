// The session buffer's one allocation, its locked write and read regions, and growing it.
#include "framework/net/DataBuffer.h"

#include <cstdlib>
#include <cstring>

namespace Tarvik {

DataBuffer::~DataBuffer() { freeBuffer(); }

bool DataBuffer::createBuffer(uint32_t size) {
    freeBuffer();
    uint32_t cap = size < SESSION_BUFF_MIN_CAPACITY ? SESSION_BUFF_MIN_CAPACITY : size;
    m_storage = static_cast<uint8_t*>(std::calloc(size_t(cap) + SESSION_BUFF_FRONT_ROOM + 1, 1));
    if (!m_storage) return false;
    m_capacity = cap;
    return true;
}

void DataBuffer::freeBuffer() {
    std::free(m_storage);
    m_storage = nullptr;
    m_capacity = 0;
    m_readOffset = 0;
    m_pending = 0;
    unlock();
}

uint8_t* DataBuffer::lockWrite(uint32_t n) {
    if (!m_storage || isLocked() || uint64_t(m_pending) + n > m_capacity) return nullptr;
    if (uint64_t(m_readOffset) + m_pending + n > m_capacity) {
        std::memmove(m_storage + SESSION_BUFF_FRONT_ROOM, data(), m_pending);
        m_readOffset = 0;
    }
    m_lock = WRITE_LOCKED;
    m_lockedLength = n;
    return data() + m_pending;
}

void DataBuffer::commitWrite(uint32_t k) {
    if (m_lock != WRITE_LOCKED) return;
    if (k > m_lockedLength) k = m_lockedLength;
    m_pending += k;
    unlock();
}

uint8_t* DataBuffer::lockRead(uint32_t n) {
    if (!m_storage || isLocked() || n > m_pending) return nullptr;
    m_lock = READ_LOCKED;
    m_lockedLength = n;
    return data();
}

void DataBuffer::commitRead(uint32_t k) {
    if (m_lock != READ_LOCKED) return;
    if (k > m_lockedLength) k = m_lockedLength;
    m_pending -= k;
    m_readOffset = m_pending ? m_readOffset + k : 0;
    unlock();
}

void DataBuffer::clear() {
    unlock();
    m_pending = 0;
    m_readOffset = 0;
}

bool DataBuffer::resize(uint32_t newCapacity) {
    if (isLocked() || newCapacity < m_pending) return false;
    auto* fresh = static_cast<uint8_t*>(std::calloc(size_t(newCapacity) + SESSION_BUFF_FRONT_ROOM + 1, 1));
    if (!fresh) return false;
    if (m_storage && m_pending) std::memcpy(fresh + SESSION_BUFF_FRONT_ROOM, data(), m_pending);
    std::free(m_storage);
    m_storage = fresh;
    m_capacity = newCapacity;
    m_readOffset = 0;
    return true;
}

} // namespace Tarvik
