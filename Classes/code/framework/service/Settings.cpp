// The settings store: typed reads, edits and loading "key=value" files.
#include "framework/service/Settings.h"

#include <cstdlib>
#include <fstream>

#include "framework/text/StringHelper.h"

namespace Tarvik {

namespace {

using Common::trimmed;

} // namespace

// Holds all settings as text in one map behind one mutex; numbers are parsed on each read. Edits
// and loaded files go into the same map, so whichever writes a key last wins.
Settings& Settings::instance()
{
    static Settings settings;
    return settings;
}

std::string Settings::get(const std::string& key, const std::string& fallback) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    auto it = m_values.find(key);
    return it == m_values.end() ? fallback : it->second;
}

int Settings::getInt(const std::string& key, int fallback) const
{
    // get() takes the lock itself; holding the non-recursive mutex here would deadlock.
    std::string text = get(key);
    if (text.empty())
        return fallback;
    char* end = nullptr;
    // Base 0 reads the prefix: "10" is 10, "0x10" is 16 and "010" is 8.
    long v = std::strtol(text.c_str(), &end, 0);
    // Trailing text rejects the whole value, so "12ms" gives the fallback.
    return (end != nullptr && *end == '\0') ? static_cast<int>(v) : fallback;
}

bool Settings::has(const std::string& key) const
{
    std::lock_guard<std::mutex> guard(m_mutex);
    return m_values.count(key) != 0;
}

void Settings::set(const std::string& key, const std::string& value)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_values[key] = value;
}

void Settings::remove(const std::string& key)
{
    std::lock_guard<std::mutex> guard(m_mutex);
    m_values.erase(key);
}

bool Settings::loadFile(const std::string& path)
{
    std::ifstream in(path);
    if (!in)
        return false;
    std::map<std::string, std::string> read;
    std::string line;
    while (std::getline(in, line)) {
        std::string t = trimmed(line);
        if (t.empty() || t[0] == '#')
            continue;
        // Splits at the first '=', so "a=b=c" stores "b=c" under "a".
        size_t eq = t.find('=');
        if (eq == std::string::npos)
            continue;
        std::string key = trimmed(t.substr(0, eq));
        if (!key.empty())
            read[key] = trimmed(t.substr(eq + 1));
    }
    // The file was parsed without the lock; merging under one lock keeps readers from seeing half
    // of it. Keys absent from the file keep their values.
    std::lock_guard<std::mutex> guard(m_mutex);
    for (auto& kv : read)
        m_values[kv.first] = kv.second;
    return true;
}

} // namespace Tarvik
