#pragma once
#include <string>

#include "framework/service/Module.h"

// Fixes the folder that configuration files live in: the program's second argument,
// else "../etc/".
class CommonConfig : public Tarvik::Module<CommonConfig> {
public:
    int initial();
    // Once only; true.
    bool load();
    std::string getSysRelativePathFromConfigRelativePath(const std::string& relative);

    const std::string& getConfigFolder() const { return m_folder; }
    bool isLoaded() const { return m_loaded; }

    // The folder the arguments name, ending with a separator.
    static std::string folderFromArgs(int argc, char** argv);

private:
    friend class Tarvik::Module<CommonConfig>;
    CommonConfig() = default;
    ~CommonConfig() override = default;

    std::string m_folder;
    std::string m_unused;
    bool m_loaded = false;
};

// A path always relative to the configuration folder.
class CommonConfigPath {
public:
    CommonConfigPath() = default;
    CommonConfigPath(const CommonConfigPath&) = default;
    CommonConfigPath& operator=(const std::string& relative);
    CommonConfigPath& operator=(const CommonConfigPath& other) = default;

    const std::string& str() const { return m_path; }
    const char* c_str() const { return m_path.c_str(); }

private:
    std::string m_path;
};
