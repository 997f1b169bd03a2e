// Loading, editing and saving the ordered "key = value" file, with its walk over the
// entries that survives a deletion.
#include "framework/config/ConfigFile.h"

#include <cstdio>
#include <fstream>

#include "framework/log/Log.h"
#include "framework/text/StringHelper.h"

// Entries live in a list in file order, and a hash map leads from each key to its list position,
// so lookups, edits and deletions go straight to the entry while saving and walking follow the
// list. Both the map and the walk's cursor can hold list iterators because adding or erasing other
// entries leaves them valid. load() feeds parsed lines through add(), and a walk starts with
// getFirstKeyValuePair() before getNextKeyValuePair() yields anything.
bool ConfigFile::load(const std::string& path)
{
    // A failed load can leave entries behind, so trying again needs clear() first.
    if (!m_order.empty())
        return false;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        Tarvik::Log::instance().logerror_f("ConfigFile::load - Failed to open file '%s'!", path.c_str());
        return false;
    }
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
        ++number;
        Common::trim(line);
        if (line.empty() || line[0] == '#')
            continue;
        // The first '=' splits the line, so "a=b=c" gives key "a" and value "b=c". An empty value
        // is accepted.
        size_t equals = line.find('=');
        if (equals == std::string::npos) {
            Tarvik::Log::instance().logerror_f("ConfigFile::load - Failed to parse line(%d) of file '%s'!", number,
                                               path.c_str());
            return false;
        }
        std::string key = line.substr(0, equals);
        std::string value = line.substr(equals + 1);
        Common::trim(key);
        Common::trim(value);
        if (key.empty()) {
            Tarvik::Log::instance().logerror_f("ConfigFile::load - Key can not be empty, line(%d), file '%s'!", number,
                                               path.c_str());
            return false;
        }
        if (isExist(key)) {
            Tarvik::Log::instance().logerror_f("ConfigFile::load - Duplicate key '%s' found, line(%d), file '%s'!",
                                               key.c_str(), number, path.c_str());
            return false;
        }
        add(key, value);
    }
    return true;
}

bool ConfigFile::save(const std::string& path) const
{
    FILE* out = std::fopen(path.c_str(), "wb");
    if (out == nullptr) {
        Tarvik::Log::instance().logerror_f("ConfigFile::save - Failed to open file '%s'!", path.c_str());
        return false;
    }
    bool written = true;
    for (const Item& item : m_order) {
        written = written && std::fwrite(item.key.data(), 1, item.key.size(), out) == item.key.size();
        written = written && std::fputs(" = ", out) >= 0;
        written = written && std::fwrite(item.value.data(), 1, item.value.size(), out) == item.value.size();
        written = written && std::fputc('\n', out) != EOF;
    }
    // fclose comes first in the test so that the file is closed even after a failed write. Its own
    // result counts too, since buffered data may only be written out here.
    return std::fclose(out) == 0 && written;
}

bool ConfigFile::getValue(const std::string& key, std::string& value) const
{
    auto found = m_index.find(key);
    if (found == m_index.end())
        return false;
    value = found->second->value;
    return true;
}

bool ConfigFile::setValue(const std::string& key, const std::string& value)
{
    auto found = m_index.find(key);
    if (found == m_index.end())
        return false;
    found->second->value = value;
    return true;
}

bool ConfigFile::add(const std::string& key, const std::string& value)
{
    if (key.empty() || isExist(key))
        return false;
    m_order.push_back(Item{key, value});
    m_index.emplace(key, std::prev(m_order.end()));
    return true;
}

bool ConfigFile::del(const std::string& key)
{
    auto found = m_index.find(key);
    if (found == m_index.end())
        return false;
    // Erasing the entry under the cursor would leave the cursor dangling. With a, b, c and the
    // cursor on b, deleting b moves it to c.
    if (m_cursor == ItemList::const_iterator(found->second)) {
        // The walk goes on with the entry after the deleted one.
        ++m_cursor;
        // Makes the next step return c instead of skipping it.
        m_cursorHeld = true;
    }
    // The list entry goes first because its position is read from the map entry. The key is not
    // used after the lookup, so it may refer to the deleted entry's own key.
    m_order.erase(found->second);
    m_index.erase(found);
    return true;
}

bool ConfigFile::isExist(const std::string& key) const { return m_index.count(key) != 0; }

const ConfigFile::Item* ConfigFile::getFirstKeyValuePair() const
{
    m_cursor = m_order.begin();
    m_cursorHeld = false;
    return m_cursor == m_order.end() ? nullptr : &*m_cursor;
}

const ConfigFile::Item* ConfigFile::getNextKeyValuePair() const
{
    if (m_cursor == m_order.end())
        return nullptr;
    if (m_cursorHeld)
        m_cursorHeld = false;
    else
        ++m_cursor;
    return m_cursor == m_order.end() ? nullptr : &*m_cursor;
}

void ConfigFile::clear()
{
    m_index.clear();
    m_order.clear();
    // Clearing the list invalidates a cursor that stood on an entry.
    m_cursor = m_order.end();
    m_cursorHeld = false;
}
