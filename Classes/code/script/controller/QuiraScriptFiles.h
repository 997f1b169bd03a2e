#pragma once
#include <string>
#include <vector>

// The file lookup the script controller needs: search paths (patch folders first) and
// the full path of a relative name. The application shell plugs the engine's file
// utilities in; by default a plain disk lookup over its own search paths is used.
class QuiraScriptFiles {
public:
    virtual ~QuiraScriptFiles() = default;
    virtual std::vector<std::string> getSearchPaths() const = 0;
    virtual void setSearchPaths(const std::vector<std::string>& paths) = 0;
    // The first search path holding the file or folder, else the name unchanged.
    virtual std::string fullPathForFilename(const std::string& name) = 0;
    virtual bool isFileExist(const std::string& path) = 0;
};

class QuiraDiskScriptFiles : public QuiraScriptFiles {
public:
    std::vector<std::string> getSearchPaths() const override { return m_paths; }
    void setSearchPaths(const std::vector<std::string>& paths) override { m_paths = paths; }
    std::string fullPathForFilename(const std::string& name) override;
    bool isFileExist(const std::string& path) override;

private:
    std::vector<std::string> m_paths;
};
