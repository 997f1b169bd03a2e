#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "framework/container/BinaryHeap.h"

namespace Orvane {

// A binary heap whose elements keep a stable handle: the handle always names the slot
// that currently holds its element, so an element can be erased or re-sorted in place.
// Handles come from blocks kept for the heap's life and are reused through a free list,
// so no operation allocates once the heap and its handles have grown.
template <class T, class Compare = std::less<T>>
class BinaryHeapWithIterator {
public:
    static constexpr uint32_t kNoIndex = 0xFFFFFFFFu;

    struct Handle {
        uint32_t index = kNoIndex; // kNoIndex once its element left the heap
        Handle* nextFree = nullptr;
    };
    typedef Handle* Iterator;

    explicit BinaryHeapWithIterator(uint32_t capacity = 1, uint32_t maxCapacity = 0xFFFFFFFFu,
                                    Compare compare = Compare())
        : m_heap(capacity, maxCapacity, ItemCompare{compare})
    {
        m_heap.setMoveCallback(&BinaryHeapWithIterator::follow);
    }

    uint32_t size() const { return m_heap.size(); }
    bool empty() const { return m_heap.empty(); }
    uint32_t capacity() const { return m_heap.capacity(); }
    const T& top() const { return m_heap.top().value; }
    Iterator topIterator() const { return m_heap.top().handle; }
    const T& at(uint32_t index) const { return m_heap.at(index).value; }
    Iterator iteratorAt(uint32_t index) const { return m_heap.at(index).handle; }
    const T& get(Iterator it) const { return m_heap.at(it->index).value; }

    // The element's handle, or null when the heap is full at its maximum.
    Iterator insert(const T& value)
    {
        Handle* handle = takeHandle();
        if (!m_heap.insert(Item{value, handle})) {
            giveBack(handle);
            return nullptr;
        }
        return handle;
    }

    bool erase(Iterator it) { return it != nullptr && _index_erase(it->index); }
    bool pop() { return _index_erase(0); }

    bool _index_erase(uint32_t index)
    {
        if (index >= m_heap.size())
            return false;
        Handle* handle = m_heap.at(index).handle;
        m_heap._index_erase(index);
        giveBack(handle);
        return true;
    }

    // Re-sorts an element whose key the caller changed in place.
    void update(Iterator it) { m_heap.sift(it->index); }
    T& mutableValue(Iterator it) { return m_heap.at(it->index).value; }

    void setStock(uint32_t capacity) { m_heap.setStock(capacity); }

private:
    static constexpr uint32_t kHandlesPerBlock = 256;

    struct Item {
        T value{};
        Handle* handle = nullptr;
    };
    struct ItemCompare {
        Compare compare;
        bool operator()(const Item& a, const Item& b) const { return compare(a.value, b.value); }
    };

    static void follow(Item& item, uint32_t index) { item.handle->index = index; }

    Handle* takeHandle()
    {
        if (m_free == nullptr) {
            m_blocks.emplace_back(new Handle[kHandlesPerBlock]);
            Handle* block = m_blocks.back().get();
            for (uint32_t i = 0; i < kHandlesPerBlock; ++i) {
                block[i].nextFree = m_free;
                m_free = &block[i];
            }
        }
        Handle* handle = m_free;
        m_free = handle->nextFree;
        handle->nextFree = nullptr;
        return handle;
    }
    void giveBack(Handle* handle)
    {
        handle->index = kNoIndex;
        handle->nextFree = m_free;
        m_free = handle;
    }

    BinaryHeap<Item, ItemCompare, true> m_heap;
    std::vector<std::unique_ptr<Handle[]>> m_blocks;
    Handle* m_free = nullptr;
};

} // namespace Orvane
