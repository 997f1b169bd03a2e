#pragma once
#include <algorithm>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "config/ClientString.h"
#include "config/reader/RecordTable.h"

// An index from a record's name to the record over the records of one load,
// so of repeated names the highest key wins. Names are compared bytewise
// (case-sensitive). The index keeps the load it was built from, so it stays
// usable when a later load of the table fails and the index is kept.
template <class T> class NameIndex {
public:
    using Pointer = std::shared_ptr<const T>;

    void rebuildNameIndex(const Tarvik::RecordTable<T>& records)
    {
        m_table = records;
        m_byName.clear();
        m_byName.reserve(records.size());
        for (const T& rec : records) m_byName.push_back(&rec);
        // Stable, so equal names stay in ascending key order and the last wins.
        std::stable_sort(m_byName.begin(), m_byName.end(),
                         [](const T* a, const T* b) { return nameOf(*a) < nameOf(*b); });
    }
    void clearNameIndex()
    {
        m_byName.clear();
        m_table = Tarvik::RecordTable<T>();
    }

    Pointer getItemFromName(const char* name) const
    {
        if (!name) return Pointer();
        std::string_view key(name);
        auto after = std::upper_bound(m_byName.begin(), m_byName.end(), key,
                                      [](std::string_view k, const T* r) { return k < nameOf(*r); });
        if (after == m_byName.begin() || nameOf(**(after - 1)) != key) return Pointer();
        return m_table.share(*(after - 1));
    }

private:
    template <class N> static std::string_view nameView(const N& name)
    {
        if constexpr (std::is_same_v<N, ClientString>)
            return name.view(); // a borrowed text stays where the load put it
        else
            return name.str();
    }
    static std::string_view nameOf(const T& rec) { return nameView(rec.name); }

    Tarvik::RecordTable<T> m_table;
    std::vector<const T*> m_byName;
};
