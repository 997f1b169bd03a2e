#pragma once
#include <string>
#include <vector>

namespace Config {

// What the tables need of the engine's file utilities and message box. The
// shell installs an adapter over the engine at start-up; tests install fakes.
class ConfigHost {
public:
    virtual ~ConfigHost() = default;
    // Full path of a resource-relative name through the search paths; the
    // name itself when no search path holds it.
    virtual std::string fullPathForFilename(const std::string& relative) = 0;
    // Whole content of a resource-relative name, packaged resources included;
    // false when there is nothing to read.
    virtual bool getFileData(const std::string& relative, std::vector<char>& out) = 0;
    virtual void messageBox(const std::string& text, const std::string& title) = 0;
};

// The installed host; a plain-file fallback (names used as given, boxes
// logged) until one is installed. Passing nullptr restores the fallback.
ConfigHost& configHost();
void setConfigHost(ConfigHost* host);

} // namespace Config
