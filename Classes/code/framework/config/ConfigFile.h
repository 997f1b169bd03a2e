#pragma once
#include <list>
#include <string>
#include <unordered_map>

// An editable "key = value" text file that keeps its entries in file order, refuses
// empty and duplicate keys and writes itself back in the same order.
class ConfigFile {
public:
    struct Item {
        std::string key;
        std::string value;
    };

    ConfigFile() = default;
    ~ConfigFile() { clear(); }
    ConfigFile(const ConfigFile&) = delete;
    ConfigFile& operator=(const ConfigFile&) = delete;

    // Only into an empty object. Entries read before a failing line stay.
    bool load(const std::string& path);
    bool save(const std::string& path) const;

    bool getValue(const std::string& key, std::string& value) const;
    // Changes an existing entry only.
    bool setValue(const std::string& key, const std::string& value);
    // Appends a new entry; false for an empty or an existing key.
    bool add(const std::string& key, const std::string& value);
    bool del(const std::string& key);
    bool isExist(const std::string& key) const;

    // Walk in insertion order through the object's cursor; null at the end.
    const Item* getFirstKeyValuePair() const;
    const Item* getNextKeyValuePair() const;

    void clear();
    size_t size() const { return m_order.size(); }

private:
    typedef std::list<Item> ItemList;

    ItemList m_order;
    std::unordered_map<std::string, ItemList::iterator> m_index;
    mutable ItemList::const_iterator m_cursor = m_order.end();
    mutable bool m_cursorHeld = false; // the cursor already stands on the next entry
};
