// Loading, editing and saving the script list file, refusing entries that would break
// its lines.
#include "script/service/QuiraScriptManager.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "framework/text/StringHelper.h"

namespace {

// Keeps a table of scripts in memory, indexed by name and grouped by type, and mirrors it in a
// text file. A new path marks the table dirty; start then reads the file, stop writes back what is
// still unsaved, and an accepted setScriptInfo writes at once. Both indexes share the same record
// pointers, which the name map owns, so additions and removals must touch both.
const size_t NAME_LIMIT = 100;
const size_t PATH_LIMIT = 50;

using Common::trimmed;

bool hasControl(const std::string& s)
{
    for (unsigned char c : s)
        if (c < 32 || c == 127)
            return true;
    return false;
}

} // namespace

QuiraScriptManager::~QuiraScriptManager()
{
    for (auto& r : m_records)
        delete r.second;
}

int QuiraScriptManager::start()
{
    load(m_listPath);
    return 0;
}

int QuiraScriptManager::stop()
{
    save(m_listPath);
    return 0;
}

void QuiraScriptManager::setConfigPath(const std::string& path)
{
    // The full path is kept: a cut path would read and write the wrong file.
    if (path != m_listPath) {
        // If start then finds no file to open, the table stays dirty and stop tries to create one.
        m_listPath = path;
        m_dirty = 1;
    }
}

void QuiraScriptManager::add(const std::string& name, const std::string& path, uint8_t type)
{
    // The name must not be in the map yet, as both callers check: overwriting the entry would lose
    // the old record's owner while its type set still pointed to it.
    QuiraScriptType* r = new QuiraScriptType{type, name, path};
    m_records[name] = r;
    m_byType[type].insert(r);
}

void QuiraScriptManager::load(const std::string& path)
{
    if (path.empty())
        return;
    FILE* f = std::fopen(path.c_str(), "r");
    if (f == nullptr)
        return;
    char line[1023];
    while (std::fgets(line, sizeof(line), f) != nullptr) {
        if (line[0] == '#')
            continue;
        std::string text(line);
        size_t eq = text.find('=');
        if (eq == std::string::npos)
            continue;
        // The search starts after the equals sign, so "a:b = x.lua : 3" gives name a:b, path x.lua
        // and type 3.
        size_t colon = text.find(':', eq + 1);
        if (colon == std::string::npos)
            continue;
        std::string name = trimmed(text.substr(0, eq)).substr(0, NAME_LIMIT);
        std::string file = trimmed(text.substr(eq + 1, colon - eq - 1)).substr(0, PATH_LIMIT);
        uint8_t type = static_cast<uint8_t>(std::atoi(trimmed(text.substr(colon + 1)).c_str()));
        // The first entry for a name wins, and a record already in memory beats the file.
        if (m_records.count(name))
            continue;
        add(name, file, type);
    }
    std::fclose(f);
    // Entries merged from another file are not yet in the list file, so the table counts as
    // unsaved.
    m_dirty = path != m_listPath ? 1 : 0;
}

void QuiraScriptManager::save(const std::string& path)
{
    if (path.empty() || (!m_dirty && path == m_listPath))
        return;
    FILE* f = std::fopen(path.c_str(), "w");
    if (f == nullptr)
        return;
    for (auto& r : m_records)
        std::fprintf(f, "%s = %s : %u\n", r.second->name.c_str(), r.second->path.c_str(),
                     static_cast<unsigned>(r.second->type));
    std::fclose(f);
    if (path == m_listPath)
        m_dirty = 0;
}

// An equals sign in the name or a colon in the path would make load split the line too early.
bool QuiraScriptManager::setScriptInfo(const std::string& name, const std::string& path, uint8_t type)
{
    // A control character would start a new line in the list file.
    if (name.find('=') != std::string::npos || path.find(':') != std::string::npos || hasControl(name) ||
        hasControl(path))
        return false;
    std::string n = name.substr(0, NAME_LIMIT), p = path.substr(0, PATH_LIMIT);
    auto it = m_records.find(n);
    if (it != m_records.end()) {
        // The record sits in the set for its type, so only its path may change in place.
        if (it->second->type != type)
            return false;
        it->second->path = p;
    } else {
        add(n, p, type);
    }
    m_dirty = 1;
    save(m_listPath);
    return true;
}

bool QuiraScriptManager::removeScriptInfo(const std::string& name)
{
    auto it = m_records.find(name);
    if (it == m_records.end())
        return false;
    // The set entry goes before the delete, while the record's type can still be read.
    m_byType[it->second->type].erase(it->second);
    delete it->second;
    m_records.erase(it);
    m_dirty = 1;
    return true;
}

const QuiraScriptManager::QuiraScriptType* QuiraScriptManager::find(const std::string& name) const
{
    auto it = m_records.find(name);
    return it == m_records.end() ? nullptr : it->second;
}

const std::set<const QuiraScriptManager::QuiraScriptType*>* QuiraScriptManager::getPaths(uint8_t type) const
{
    auto it = m_byType.find(type);
    return it == m_byType.end() ? nullptr : &it->second;
}
