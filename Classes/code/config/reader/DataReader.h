#pragma once
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <type_traits>

namespace Tarvik {

// Type of a record's key: its first field, always named `id`.
template <class T> using RecordKey = std::remove_cv_t<std::remove_reference_t<decltype(std::declval<T&>().id)>>;

// The keyed, immutable record set of one table with a one-entry lookup cache.
template <class T> class DataReader {
public:
    using Record = T;
    using Key = RecordKey<T>;
    using Pointer = std::shared_ptr<const T>;

    // Orders records by key with the key's own type and signedness; also
    // compares against a bare key so lookups need no probe record.
    struct CmpID {
        using is_transparent = void;
        bool operator()(const Pointer& a, const Pointer& b) const { return a->id < b->id; }
        bool operator()(const Pointer& a, const Key& k) const { return a->id < k; }
        bool operator()(const Key& k, const Pointer& b) const { return k < b->id; }
    };
    using RecordSet = std::set<Pointer, CmpID>;

    DataReader() = default;
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;

    bool load(const std::string& path);
    bool load(const char* bytes, size_t size, const std::string& name);

    void clearData()
    {
        m_records.clear();
        m_cacheValid = false;
        m_cachedId = 0;
        m_cached.reset();
    }

    // The id is converted to the key's type: the low byte of a one-byte key,
    // the same 32 bits of a signed key.
    Pointer getItem(const uint32_t& id, bool useCache = true)
    {
        if (useCache && m_cacheValid && m_cached && m_cachedId == id) return m_cached;
        auto it = m_records.find(static_cast<Key>(id));
        if (it == m_records.end()) return Pointer();
        m_cacheValid = true;
        m_cachedId = id;
        m_cached = *it;
        return m_cached;
    }

    // Walked in ascending key order by the tables' own queries.
    const RecordSet& records() const { return m_records; }
    size_t size() const { return m_records.size(); }

protected:
    void invalidateCache() { m_cacheValid = false; }

    RecordSet m_records;
    bool m_cacheValid = false;
    uint32_t m_cachedId = 0;
    Pointer m_cached;
};

} // namespace Tarvik

#include "config/reader/DataReaderLoad.h"
