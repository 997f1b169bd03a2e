#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "config/reader/RecordTable.h"
#include "config/reader/TableEpoch.h"

namespace Tarvik {

// The keyed, immutable record set of one table with a one-entry lookup cache.
//
// records() is a contiguous run of `const T&` in ascending key order:
//     for (const auto& rec : records()) use(rec.id);          // not rec->id
//     Pointer p = records().share(rec);                        // a shared pointer to one record
// getItem() hands out shared pointers that outlive a later reload.
template <class T> class DataReader {
public:
    using Record = T;
    using Key = RecordKey<T>;
    using Pointer = std::shared_ptr<const T>;
    using Records = RecordTable<T>;

    DataReader() = default;
    DataReader(const DataReader&) = delete;
    DataReader& operator=(const DataReader&) = delete;

    bool load(const std::string& path);
    bool load(const char* bytes, size_t size, const std::string& name);

    void clearData()
    {
        m_records = Records();
        Config::tableChanged();
        m_cacheValid = false;
        m_cachedId = 0;
        m_cached.reset();
    }

    // The id is converted to the key's type: the low byte of a one-byte key,
    // the same 32 bits of a signed key.
    Pointer getItem(const uint32_t& id, bool useCache = true)
    {
        if (useCache && m_cacheValid && m_cached && m_cachedId == id) return m_cached;
        const T* rec = m_records.find(static_cast<Key>(id));
        if (!rec) return Pointer();
        m_cacheValid = true;
        m_cachedId = id;
        m_cached = m_records.share(*rec);
        return m_cached;
    }

    // Walked in ascending key order by the tables' own queries.
    const Records& records() const { return m_records; }
    size_t size() const { return m_records.size(); }

protected:
    void invalidateCache() { m_cacheValid = false; }

private:
    // Records of one load (their texts in `texts`) join the set; a key
    // already there keeps its record.
    void adopt(std::vector<T>&& decoded, TextBuffer&& texts);

    Records m_records;
    bool m_cacheValid = false;
    uint32_t m_cachedId = 0;
    Pointer m_cached;
};

} // namespace Tarvik

#include "config/reader/DataReaderLoad.h"
