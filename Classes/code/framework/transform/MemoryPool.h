#pragma once
// A pool of objects in blocks: a first block of `initial` objects, then blocks of
// `step` objects up to a ceiling of blocks. Taking and giving back allocate nothing.
#include <cstddef>
#include <cstdlib>
#include <new>
#include <vector>

namespace CodeTrans {

// Blocks come zero-filled from the system.
template <class T>
struct MemoryBlockZeroize {
    static void* allocate(size_t bytes) { return std::calloc(1, bytes); }
    static void release(void* block) { std::free(block); }
};

template <class T, class Block>
class MemoryPool {
public:
    MemoryPool(size_t initial, size_t step, size_t maxBlocks) : m_initial(initial), m_step(step), m_maxBlocks(maxBlocks) {}
    ~MemoryPool() { release(); }
    MemoryPool(const MemoryPool&) = delete;
    MemoryPool& operator=(const MemoryPool&) = delete;

    // A new object, or null when every block is in use and the ceiling is reached.
    T* alloc() {
        if (m_free.empty() && !grow()) return nullptr;
        void* slot = m_free.back();
        m_free.pop_back();
        ++m_inUse;
        return new (slot) T();
    }
    void free(T* object) {
        if (object == nullptr) return;
        object->~T();
        m_free.push_back(object);
        --m_inUse;
    }
    // Frees every block; only when no object is in use.
    bool release() {
        if (m_inUse != 0) return false;
        for (void* block : m_blocks) Block::release(block);
        m_blocks.clear();
        m_free.clear();
        return true;
    }

    size_t blockCount() const { return m_blocks.size(); }
    size_t inUse() const { return m_inUse; }
    size_t freeCount() const { return m_free.size(); }

private:
    bool grow() {
        if (m_blocks.size() >= m_maxBlocks) return false;
        size_t count = m_blocks.empty() ? m_initial : m_step;
        if (count == 0) return false;
        void* block = Block::allocate(sizeof(T) * count);
        if (block == nullptr) return false;
        m_blocks.push_back(block);
        m_free.reserve(m_free.size() + count);
        for (size_t i = count; i > 0; --i) m_free.push_back(static_cast<T*>(block) + (i - 1));
        return true;
    }

    size_t m_initial;
    size_t m_step;
    size_t m_maxBlocks;
    std::vector<void*> m_blocks;
    std::vector<void*> m_free;
    size_t m_inUse = 0;
};

} // namespace CodeTrans
