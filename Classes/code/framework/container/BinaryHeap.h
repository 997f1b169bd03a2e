#pragma once
#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

namespace Orvane {

// A growable binary heap over one array: the element the comparison puts "before" all
// others sits at index 0, the children of slot i are 2i+1 and 2i+2. With kMoveCallback,
// every placement of an element into a slot is reported, so that outside handles can
// follow their element.
template <class T, class Compare = std::less<T>, bool kMoveCallback = false>
class BinaryHeap {
public:
    typedef void (*MoveCallback)(T& element, uint32_t index);

    // A capacity of 0 is taken as 1; the maximum is raised to the capacity.
    explicit BinaryHeap(uint32_t capacity = 1, uint32_t maxCapacity = 0xFFFFFFFFu, Compare compare = Compare())
        : m_capacity(capacity == 0 ? 1 : capacity),
          m_maxCapacity(maxCapacity < m_capacity ? m_capacity : maxCapacity),
          m_compare(compare)
    {
        m_slots.resize(m_capacity);
    }

    void setMoveCallback(MoveCallback callback) { m_moveCallback = callback; }

    uint32_t size() const { return m_count; }
    bool empty() const { return m_count == 0; }
    uint32_t capacity() const { return m_capacity; }
    uint32_t maxCapacity() const { return m_maxCapacity; }
    const T& top() const { return m_slots[0]; }
    const T& at(uint32_t index) const { return m_slots[index]; }
    T& at(uint32_t index) { return m_slots[index]; }

    // False when full at the maximum capacity; else grows (twice, capped) as needed.
    bool insert(const T& element)
    {
        if (m_count == m_capacity) {
            if (m_capacity >= m_maxCapacity)
                return false;
            uint64_t grown = uint64_t(m_capacity) * 2;
            setStock(grown > m_maxCapacity ? m_maxCapacity : uint32_t(grown));
        }
        uint32_t index = m_count++;
        m_slots[index] = element;
        sift(index);
        return true;
    }

    // Removes the element at the index, refilling the hole from the last slot.
    bool _index_erase(uint32_t index)
    {
        if (index >= m_count)
            return false;
        --m_count;
        if (index != m_count) {
            m_slots[index] = std::move(m_slots[m_count]);
            sift(index);
        }
        m_slots[m_count] = T();
        return true;
    }

    bool pop() { return _index_erase(0); }

    // Moves the elements into an array of the given capacity, never below the count.
    void setStock(uint32_t capacity)
    {
        if (capacity < m_count)
            capacity = m_count;
        if (capacity == 0)
            capacity = 1;
        std::vector<T> slots(capacity);
        for (uint32_t i = 0; i < m_count; ++i) {
            slots[i] = std::move(m_slots[i]);
            moved(slots[i], i);
        }
        m_slots.swap(slots);
        m_capacity = capacity;
        if (m_maxCapacity < m_capacity)
            m_maxCapacity = m_capacity;
    }

    // Restores the order around one slot: up while the element comes before its
    // parent, otherwise down; gives the number of moves. The element travels as a hole,
    // so each element on the way is placed (and reported) once.
    uint32_t sift(uint32_t index)
    {
        uint32_t moves = 0;
        T moving = std::move(m_slots[index]);
        while (index > 0) {
            uint32_t parent = (index - 1) / 2;
            if (!m_compare(moving, m_slots[parent]))
                break;
            place(index, std::move(m_slots[parent]));
            index = parent;
            ++moves;
        }
        if (moves == 0) {
            for (;;) {
                uint32_t left = index * 2 + 1;
                if (left >= m_count)
                    break;
                uint32_t right = left + 1;
                uint32_t child = (right < m_count && m_compare(m_slots[right], m_slots[left])) ? right : left;
                if (!m_compare(m_slots[child], moving))
                    break;
                place(index, std::move(m_slots[child]));
                index = child;
                ++moves;
            }
        }
        place(index, std::move(moving));
        return moves;
    }

private:
    void moved(T& element, uint32_t index)
    {
        if (kMoveCallback && m_moveCallback != nullptr)
            m_moveCallback(element, index);
    }
    template <class U>
    void place(uint32_t index, U&& element)
    {
        m_slots[index] = std::forward<U>(element);
        moved(m_slots[index], index);
    }

    std::vector<T> m_slots;
    uint32_t m_count = 0;
    uint32_t m_capacity;
    uint32_t m_maxCapacity;
    Compare m_compare;
    MoveCallback m_moveCallback = nullptr;
};

} // namespace Orvane
