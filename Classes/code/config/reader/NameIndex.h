#pragma once
#include <map>
#include <memory>
#include <string>

// A map from a record's name to the record, rebuilt from a walk of the
// records in ascending key order, so of repeated names the highest key wins.
// Names are compared bytewise (case-sensitive).
template <class T> class NameIndex {
public:
    using Pointer = std::shared_ptr<const T>;

    template <class Records> void rebuildNameIndex(const Records& records)
    {
        m_byName.clear();
        for (const auto& rec : records) m_byName[rec->name.str()] = rec;
    }
    void clearNameIndex() { m_byName.clear(); }

    Pointer getItemFromName(const char* name) const
    {
        if (!name) return Pointer();
        auto it = m_byName.find(name);
        return it == m_byName.end() ? Pointer() : it->second;
    }

private:
    std::map<std::string, Pointer> m_byName;
};
