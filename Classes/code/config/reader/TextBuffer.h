#pragma once
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <memory_resource>
#include <vector>

namespace Tarvik {

// The texts and text lists of one table load, placed back to back into a few
// chunks that never move, so a record's texts point into them instead of
// holding heap blocks of their own. It lives with the load's records and goes
// with them; nothing placed in it is freed alone.
class TextBuffer {
public:
    // Room for n bytes, valid while the buffer lives.
    char* allocate(size_t n) { return static_cast<char*>(arena().allocate(n, 1)); }
    // For the lists decoded with the load (std::pmr containers).
    std::pmr::memory_resource* resource() { return &arena(); }

private:
    class Arena : public std::pmr::memory_resource {
    private:
        void* do_allocate(size_t bytes, size_t alignment) override
        {
            // Alignments are powers of two.
            size_t pad = -reinterpret_cast<uintptr_t>(m_next) & (alignment - 1);
            if (bytes + pad > m_left) {
                addChunk(bytes + alignment);
                pad = -reinterpret_cast<uintptr_t>(m_next) & (alignment - 1);
            }
            char* at = m_next + pad;
            m_next = at + bytes;
            m_left -= bytes + pad;
            return at;
        }
        void do_deallocate(void*, size_t, size_t) override {}
        bool do_is_equal(const std::pmr::memory_resource& other) const noexcept override { return this == &other; }

        // Each chunk as large as all before it, from 4 KiB to 64 KiB: a small
        // table wastes little, and the chunks stay below the size the heap
        // maps from the system one by one, so a reload reuses the memory the
        // last load freed instead of faulting in fresh pages.
        void addChunk(size_t n)
        {
            size_t size = std::max(n, std::min<size_t>(std::max<size_t>(m_total, 4096), 64u << 10));
            m_chunks.emplace_back(new char[size]);
            m_next = m_chunks.back().get();
            m_left = size;
            m_total += size;
        }

        std::vector<std::unique_ptr<char[]>> m_chunks;
        char* m_next = nullptr;
        size_t m_left = 0;
        size_t m_total = 0;
    };

    // On the heap, so the lists keep their resource when the buffer moves
    // into its table; made on first use, so a table without texts needs none.
    Arena& arena()
    {
        if (!m_arena) m_arena.reset(new Arena);
        return *m_arena;
    }

    std::unique_ptr<Arena> m_arena;
};

} // namespace Tarvik
