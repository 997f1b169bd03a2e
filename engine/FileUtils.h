#pragma once
// File lookup through an ordered list of search paths.
//
// A search path is either absolute (a folder on disk) or relative. A
// relative path is looked up first under the resource root folder (when the
// host sets one) and then inside the application package, a zip whose
// "assets/<path>" entries hold the packaged resources. The default list is
// one empty path: the root of the resources.
//
// A file found in the package has the full path "assets/<path><name>";
// getFileData reads such paths from the package. Lookups are cached until
// purgeCachedEntries(); every call is guarded by one mutex, since the
// installer and patch threads change the list.
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace engine {

class FileUtils {
public:
    static FileUtils* getInstance();

    // Each path gets a trailing '/'; the root path "" is appended when the
    // list lacks it (it is the engine's own, always searched).
    void setSearchPaths(const std::vector<std::string>& paths);
    std::vector<std::string> getSearchPaths() const;
    void addSearchPath(const std::string& path, bool front = false);
    // Forgets every cached lookup.
    void purgeCachedEntries();

    // The first search path that holds the name wins; an absolute name is
    // answered as it is; a name found nowhere is answered unchanged. Folder
    // names ("Scripts/") resolve too.
    std::string fullPathForFilename(const std::string& name);
    bool isAbsolutePath(const std::string& path) const { return !path.empty() && path[0] == '/'; }
    // Absolute paths on disk, "assets/..." in the package, other names through the search paths.
    bool isFileExist(const std::string& path);
    // The whole file, or false (out left empty) when it cannot be read.
    bool getFileData(const std::string& name, std::vector<unsigned char>& out);
    std::string getStringFromFile(const std::string& name);
    // One entry of any zip file.
    static bool getFileDataFromZip(const std::string& zipPath, const std::string& entry,
                                   std::vector<unsigned char>& out);

    // The application package (a zip); "" when there is none.
    void setPackagePath(const std::string& zipPath);
    std::string getPackagePath() const;
    // A folder on disk that backs relative search paths (the desktop host's resources).
    void setResourceRootPath(const std::string& dir);
    std::string getResourceRootPath() const;
    // The folder the application may write to, ending in '/'.
    void setWritablePath(const std::string& dir);
    std::string getWritablePath() const;

    // Back to the defaults (tests).
    void reset();

private:
    FileUtils();
    std::string lookup(const std::string& name);
    bool packageHas(const std::string& entry) const;
    static bool diskFileExists(const std::string& path);
    static bool diskPathExists(const std::string& path);  // file or folder

    mutable std::mutex m_mutex;
    std::vector<std::string> m_searchPaths;
    std::map<std::string, std::string> m_cache;
    std::string m_packagePath;
    std::set<std::string> m_packageEntries;
    std::string m_resourceRoot;
    std::string m_writablePath;
};

}  // namespace engine
