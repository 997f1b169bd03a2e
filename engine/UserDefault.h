#pragma once
// Small persistent key/value store ("UserDefault.xml" in the writable
// folder). Every set that changes a value is written through to the file, so
// nothing is lost if the process dies; a set to the value already stored
// writes nothing. flush() writes only what an earlier failed write left out.
#include <map>
#include <mutex>
#include <string>

namespace engine {

class UserDefault {
public:
    static UserDefault* getInstance();
    // Drops the loaded values; the next getInstance() reads the file again
    // (what a new process would see).
    static void purgeSharedUserDefault();
    // FileUtils' writable path + "UserDefault.xml".
    static std::string getXMLFilePath();

    bool getBoolForKey(const std::string& key, bool def = false);
    int getIntegerForKey(const std::string& key, int def = 0);
    float getFloatForKey(const std::string& key, float def = 0);
    double getDoubleForKey(const std::string& key, double def = 0);
    std::string getStringForKey(const std::string& key, const std::string& def = "");
    void setBoolForKey(const std::string& key, bool v);
    void setIntegerForKey(const std::string& key, int v);
    void setFloatForKey(const std::string& key, float v);
    void setDoubleForKey(const std::string& key, double v);
    void setStringForKey(const std::string& key, const std::string& v);
    bool hasKey(const std::string& key);
    // True when the file holds every value set (a failed write is tried again).
    bool flush();

private:
    UserDefault();
    void load();
    void set(const std::string& key, const std::string& v);
    bool save();

    std::mutex m_mutex;
    std::string m_path;
    std::map<std::string, std::string> m_values;
    bool m_unsaved = false;  // the last write failed: the file lags m_values
};

}  // namespace engine
