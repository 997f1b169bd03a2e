// The session buffer's one allocation, its locked write and read regions, and growing it.
#include "framework/net/DataBuffer.h"

#include <sys/mman.h>

#include <cstring>

namespace Tarvik {

namespace {

// The storage is mapped, not taken from the heap: the kernel hands out zero
// pages as they are first touched, so a buffer made at its full size costs
// only the bytes that traffic has reached. (From the heap, a calloc of a
// size that has been freed before is served zeroed by memset, touching it all.)
uint8_t* mapStorage(uint32_t capacity)
{
    void* p = ::mmap(nullptr, size_t(capacity) + SESSION_BUFF_FRONT_ROOM + 1, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    return p == MAP_FAILED ? nullptr : static_cast<uint8_t*>(p);
}

void unmapStorage(uint8_t* storage, uint32_t capacity)
{
    if (storage != nullptr) ::munmap(storage, size_t(capacity) + SESSION_BUFF_FRONT_ROOM + 1);
}

} // namespace

DataBuffer::~DataBuffer() { freeBuffer(); }

bool DataBuffer::createBuffer(uint32_t size) {
    freeBuffer();
    uint32_t cap = size < SESSION_BUFF_MIN_CAPACITY ? SESSION_BUFF_MIN_CAPACITY : size;
    m_storage = mapStorage(cap);
    if (!m_storage) return false;
    m_capacity = cap;
    return true;
}

void DataBuffer::freeBuffer() {
    unmapStorage(m_storage, m_capacity);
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
    uint8_t* fresh = mapStorage(newCapacity);
    if (!fresh) return false;
    if (m_storage && m_pending) std::memcpy(fresh + SESSION_BUFF_FRONT_ROOM, data(), m_pending);
    unmapStorage(m_storage, m_capacity);
    m_storage = fresh;
    m_capacity = newCapacity;
    m_readOffset = 0;
    return true;
}

} // namespace Tarvik
