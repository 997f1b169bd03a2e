// The registry of readers by table file name, and reloading one table or all of them.
#include "config/reader/ReaderManager.h"

ReaderManager& ReaderManager::instance()
{
    static ReaderManager manager;
    return manager;
}

void ReaderManager::insert(const std::string& name, ReaderInterface* reader)
{
    m_readers.emplace(name, reader);
}

void ReaderManager::reload()
{
    // A reader's initial() never registers again, so the map is stable here.
    for (auto& entry : m_readers) entry.second->initial();
}

int ReaderManager::reloadOneDat(const std::string& name)
{
    auto it = m_readers.find(name);
    if (it == m_readers.end()) return 1;
    return it->second->initial();
}

ReaderInterface* ReaderManager::find(const std::string& name) const
{
    auto it = m_readers.find(name);
    return it == m_readers.end() ? nullptr : it->second;
}
