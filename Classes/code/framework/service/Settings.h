#pragma once
#include <map>
#include <mutex>
#include <string>

namespace Tarvik {

// Process-wide deployment settings (folders, key file names, switches), as key=value.
// Thread-safe.
class Settings {
public:
    static Settings& instance();

    std::string get(const std::string& key, const std::string& fallback = std::string()) const;
    int getInt(const std::string& key, int fallback = 0) const;
    bool has(const std::string& key) const;
    void set(const std::string& key, const std::string& value);
    void remove(const std::string& key);
    // Reads key=value lines (blank lines and lines starting with '#' are skipped; keys
    // and values are trimmed). Later keys replace earlier ones. False when the file
    // cannot be read; the settings then stay as they were.
    bool loadFile(const std::string& path);

private:
    mutable std::mutex m_mutex;
    std::map<std::string, std::string> m_values;
};

} // namespace Tarvik
