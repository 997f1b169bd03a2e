#pragma once
// A session's send or receive buffer: one allocation per connection, with room
// in front so that the first received frame can be viewed in place, and a
// locked region that hands bytes to the socket or the unpacker without copies.
#include <cstdint>

namespace Tarvik {

// Bytes reserved in front of every session buffer.
constexpr uint32_t SESSION_BUFF_FRONT_ROOM = 24;
// Smallest capacity a session buffer is created with.
constexpr uint32_t SESSION_BUFF_MIN_CAPACITY = 16384;

class DataBuffer {
public:
    enum LockState : uint8_t { UNLOCKED = 0, WRITE_LOCKED = 1, READ_LOCKED = 2 };

    DataBuffer() = default;
    ~DataBuffer();
    DataBuffer(const DataBuffer&) = delete;
    DataBuffer& operator=(const DataBuffer&) = delete;

    // Allocates capacity max(size, 16384) plus the front room and one zero byte.
    bool createBuffer(uint32_t size);
    void freeBuffer();
    bool exists() const { return m_storage != nullptr; }

    // Room for n more bytes behind the pending data, or null when refused.
    uint8_t* lockWrite(uint32_t n);
    void commitWrite(uint32_t k);
    // The first n pending bytes, or null when refused.
    uint8_t* lockRead(uint32_t n);
    void commitRead(uint32_t k);
    void unlock() { m_lock = UNLOCKED; m_lockedLength = 0; }

    // Drops every pending byte (unlocking first).
    void clear();
    // Moves the pending bytes into new storage of the given capacity.
    bool resize(uint32_t newCapacity);

    bool isLocked() const { return m_lock != UNLOCKED; }
    uint32_t capacity() const { return m_capacity; }
    uint32_t pending() const { return m_pending; }
    uint32_t freeRoom() const { return m_capacity - m_pending; }
    // Start of the pending bytes.
    uint8_t* data() const { return m_storage ? m_storage + SESSION_BUFF_FRONT_ROOM + m_readOffset : nullptr; }

private:
    uint8_t* m_storage = nullptr;   // front room + capacity + 1
    uint32_t m_capacity = 0;
    uint32_t m_readOffset = 0;
    uint32_t m_pending = 0;
    LockState m_lock = UNLOCKED;
    uint32_t m_lockedLength = 0;
};

// Size rule of one session buffer.
struct BufferRule {
    uint32_t initialSize;
    bool growable;
    uint32_t maximumSize;
};

} // namespace Tarvik
