#pragma once
#include <algorithm>
#include <cstddef>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "config/reader/TextBuffer.h"

namespace Tarvik {

// Type of a record's key: its first field, always named `id`.
template <class T> using RecordKey = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<T&>().id)>>;

// The records of one load: one contiguous block in ascending key order, at
// most one record per key, beside the buffer their texts point into. The block
// is shared, so a pointer handed out by share() keeps the whole load alive past
// a later reload, at the cost of one allocation per table instead of one per
// record.
template <class T> class RecordTable {
public:
    using Key = RecordKey<T>;
    using Pointer = std::shared_ptr<const T>;
    using value_type = T;
    using const_iterator = const T*;
    using iterator = const T*;

    RecordTable() = default;

    // Takes records in file order: sorts them by key and keeps the first
    // record of every key. `texts` holds the texts the records point into.
    explicit RecordTable(std::vector<T>&& records, TextBuffer&& texts = TextBuffer())
    {
        orderByKey(records);
        if (!records.empty()) m_block = std::make_shared<const Block>(std::move(records), std::move(texts));
    }

    const T* begin() const { return m_block ? m_block->records.data() : nullptr; }
    const T* end() const { return m_block ? m_block->records.data() + m_block->records.size() : nullptr; }
    size_t size() const { return m_block ? m_block->records.size() : 0; }
    bool empty() const { return size() == 0; }
    const T& operator[](size_t i) const { return m_block->records[i]; }
    const T& front() const { return m_block->records.front(); }
    const T& back() const { return m_block->records.back(); }

    // The record with this key, or null; a binary search.
    const T* find(const Key& key) const
    {
        const T* it = std::lower_bound(begin(), end(), key, [](const T& r, const Key& k) { return r.id < k; });
        return it != end() && !(key < it->id) ? it : nullptr;
    }

    // A shared pointer to a record of this table (null for null).
    Pointer share(const T* rec) const { return rec ? Pointer(m_block, rec) : Pointer(); }
    Pointer share(const T& rec) const { return Pointer(m_block, &rec); }

    // These records followed by the later ones whose keys are not here yet.
    // The copies of these records hold their own texts.
    RecordTable mergedWith(std::vector<T>&& later, TextBuffer&& laterTexts = TextBuffer()) const
    {
        if (empty()) return RecordTable(std::move(later), std::move(laterTexts));
        std::vector<T> all(begin(), end());
        all.insert(all.end(), std::make_move_iterator(later.begin()), std::make_move_iterator(later.end()));
        return RecordTable(std::move(all), std::move(laterTexts));
    }

private:
    static bool keyLess(const T& a, const T& b) { return a.id < b.id; }

    static void orderByKey(std::vector<T>& records)
    {
        // Tables are written in key order almost always; check before sorting.
        auto strictlyAscending = [](const T& a, const T& b) { return !(a.id < b.id); };
        if (std::adjacent_find(records.begin(), records.end(), strictlyAscending) == records.end()) return;
        std::stable_sort(records.begin(), records.end(), keyLess);
        auto sameKey = [](const T& a, const T& b) { return !(a.id < b.id) && !(b.id < a.id); };
        records.erase(std::unique(records.begin(), records.end(), sameKey), records.end());
    }

    // The texts outlive the records that point into them.
    struct Block {
        Block(std::vector<T>&& r, TextBuffer&& t) : texts(std::move(t)), records(std::move(r)) {}
        TextBuffer texts;
        std::vector<T> records;
    };

    std::shared_ptr<const Block> m_block;
};

} // namespace Tarvik
