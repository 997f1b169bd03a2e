// File lookup along the search paths, on disk and in the application package's zip,
// with each name's found path cached until the paths change or are purged.
#include "engine/FileUtils.h"

#include <sys/stat.h>
#include <unzip.h>

#include <cstdio>
#include <fstream>

#include "engine/EngineLog.h"

namespace engine {
namespace {
// Turns a resource name into a full path by trying each search path in order, then reads the bytes
// from disk or from the package zip. An absolute result is a disk file, while one starting with
// "assets/" names a zip entry. The zip's entry names are indexed once by setPackagePath, so
// lookups never open the archive. Helpers that touch the shared lists expect the caller to hold
// the mutex, which is not recursive, so public methods that lock must not be called while it is
// held.
constexpr const char* kPackagePrefix = "assets/";

std::string withSlash(std::string dir) {
    // An empty path stays empty, since turning it into "/" would make the resource root an
    // absolute path.
    if (!dir.empty() && dir.back() != '/') dir += '/';
    return dir;
}

bool readDisk(const std::string& path, std::vector<unsigned char>& out) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    unsigned char buf[65536];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
    // fread returns 0 both at the end and on an error, and ferror tells them apart. On failure the
    // bytes read so far stay in out, so the caller clears it.
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}
}  // namespace

FileUtils* FileUtils::getInstance() {
    static FileUtils* f = new FileUtils();
    return f;
}

FileUtils::FileUtils() : m_searchPaths{""} {}

void FileUtils::reset() {
    std::lock_guard<std::mutex> lk(m_mutex);
    m_searchPaths = {""};
    m_cache.clear();
    m_packagePath.clear();
    m_packageEntries.clear();
    m_resourceRoot.clear();
    m_writablePath.clear();
}

void FileUtils::setSearchPaths(const std::vector<std::string>& paths) {
    std::lock_guard<std::mutex> lk(m_mutex);
    m_searchPaths.clear();
    bool hasRoot = false;
    for (const auto& p : paths) {
        m_searchPaths.push_back(withSlash(p));
        hasRoot = hasRoot || p.empty();
    }
    // The resource root itself always stays searched, last unless placed.
    if (!hasRoot) m_searchPaths.push_back("");
    // Cached results reflect the old order and could hide a file that an earlier path now
    // supplies.
    m_cache.clear();
}

std::vector<std::string> FileUtils::getSearchPaths() const {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_searchPaths;
}

void FileUtils::addSearchPath(const std::string& path, bool front) {
    // Works on a copy with no lock held, because both calls lock for themselves. Adding "dlc" at
    // the back of the default list gives {"", "dlc/"}, so the root is searched before it.
    std::vector<std::string> paths = getSearchPaths();
    if (front)
        paths.insert(paths.begin(), path);
    else
        paths.push_back(path);
    setSearchPaths(paths);
}

void FileUtils::purgeCachedEntries() {
    std::lock_guard<std::mutex> lk(m_mutex);
    m_cache.clear();
}

bool FileUtils::diskFileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool FileUtils::packageHas(const std::string& entry) const {
    if (m_packageEntries.count(entry)) return true;
    // A folder name ("Scripts/") is there when some entry lies below it.
    if (entry.empty() || entry.back() != '/') return false;
    // The set is sorted, so the first name not less than the folder is one of its entries if it
    // has any: "assets/Scripts/" lands on "assets/Scripts/a.lua".
    auto it = m_packageEntries.lower_bound(entry);
    return it != m_packageEntries.end() && it->compare(0, entry.size(), entry) == 0;
}

bool FileUtils::diskPathExists(const std::string& path) {
    struct stat st;
    if (stat(path.c_str(), &st) != 0) return false;
    return S_ISREG(st.st_mode) || S_ISDIR(st.st_mode);
}

std::string FileUtils::lookup(const std::string& name) {
    for (const auto& sp : m_searchPaths) {
        if (isAbsolutePath(sp)) {
            if (diskPathExists(sp + name)) return sp + name;
            // An absolute search path is tried on disk only, never in the package.
            continue;
        }
        // With root "/res/" and search path "img/", the name "a.png" is tried as "/res/img/a.png"
        // and then as the entry "assets/img/a.png". A loose file therefore overrides the packaged
        // one.
        if (!m_resourceRoot.empty() && diskPathExists(m_resourceRoot + sp + name)) return m_resourceRoot + sp + name;
        std::string entry = kPackagePrefix + sp + name;
        if (packageHas(entry)) return entry;
    }
    return std::string();
}

std::string FileUtils::fullPathForFilename(const std::string& name) {
    if (name.empty() || isAbsolutePath(name)) return name;
    std::lock_guard<std::mutex> lk(m_mutex);
    auto it = m_cache.find(name);
    if (it != m_cache.end()) return it->second;
    std::string found = lookup(name);
    // Misses are not cached, so a file that appears later is found without a purge.
    if (found.empty()) return name;
    m_cache[name] = found;
    return found;
}

bool FileUtils::isFileExist(const std::string& path) {
    if (path.empty()) return false;
    if (isAbsolutePath(path)) return diskFileExists(path);
    {
        std::lock_guard<std::mutex> lk(m_mutex);
        // The 7 is the length of "assets/". Shorter paths simply compare unequal.
        if (path.compare(0, 7, kPackagePrefix) == 0 && packageHas(path)) return true;
    }
    std::string full = fullPathForFilename(path);
    // An unchanged name is how fullPathForFilename reports a miss, so ask lookup directly, whose
    // empty answer is unambiguous.
    if (full == path) {
        std::lock_guard<std::mutex> lk(m_mutex);
        return !lookup(path).empty();
    }
    return true;
}

bool FileUtils::getFileData(const std::string& name, std::vector<unsigned char>& out) {
    out.clear();
    if (name.empty()) return false;
    std::string full = fullPathForFilename(name);
    if (isAbsolutePath(full)) return readDisk(full, out) || (out.clear(), false);
    std::string pkg;
    bool inPackage;
    {
        // Copies what the read needs, so the mutex is not held while the zip is unpacked.
        std::lock_guard<std::mutex> lk(m_mutex);
        pkg = m_packagePath;
        inPackage = packageHas(full);
    }
    // A relative name no search path holds is not read from the working folder.
    if (inPackage && getFileDataFromZip(pkg, full, out)) return true;
    out.clear();
    return false;
}

std::string FileUtils::getStringFromFile(const std::string& name) {
    std::vector<unsigned char> data;
    // An unreadable file and an empty one both give an empty string; getFileData tells them apart.
    if (!getFileData(name, data)) return std::string();
    return std::string(data.begin(), data.end());
}

bool FileUtils::getFileDataFromZip(const std::string& zipPath, const std::string& entry,
                                   std::vector<unsigned char>& out) {
    out.clear();
    unzFile zf = unzOpen(zipPath.c_str());
    if (!zf) return false;
    bool ok = false;
    // The 1 asks for a case-sensitive name match.
    if (unzLocateFile(zf, entry.c_str(), 1) == UNZ_OK && unzOpenCurrentFile(zf) == UNZ_OK) {
        unsigned char buf[65536];
        int n;
        while ((n = unzReadCurrentFile(zf, buf, sizeof buf)) > 0) out.insert(out.end(), buf, buf + n);
        // Zero marks the end of the entry and a negative count an error.
        ok = n == 0;
        // A CRC mismatch shows up at close.
        if (unzCloseCurrentFile(zf) != UNZ_OK) ok = false;
    }
    unzClose(zf);
    if (!ok) out.clear();
    return ok;
}

void FileUtils::setPackagePath(const std::string& zipPath) {
    // The index is built before locking, so lookups on other threads continue meanwhile. If the
    // zip cannot be opened the path is still stored, with no entries.
    std::set<std::string> entries;
    if (!zipPath.empty()) {
        unzFile zf = unzOpen(zipPath.c_str());
        if (!zf) {
            engineLog("FileUtils: cannot open package %s", zipPath.c_str());
        } else {
            for (int r = unzGoToFirstFile(zf); r == UNZ_OK; r = unzGoToNextFile(zf)) {
                char name[1024];
                unz_file_info info;
                if (unzGetCurrentFileInfo(zf, &info, name, sizeof name, nullptr, 0, nullptr, 0) == UNZ_OK)
                    entries.insert(name);
            }
            unzClose(zf);
        }
    }
    std::lock_guard<std::mutex> lk(m_mutex);
    m_packagePath = zipPath;
    m_packageEntries.swap(entries);
    m_cache.clear();
}

std::string FileUtils::getPackagePath() const {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_packagePath;
}

void FileUtils::setResourceRootPath(const std::string& dir) {
    std::lock_guard<std::mutex> lk(m_mutex);
    m_resourceRoot = withSlash(dir);
    m_cache.clear();
}

std::string FileUtils::getResourceRootPath() const {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_resourceRoot;
}

void FileUtils::setWritablePath(const std::string& dir) {
    std::lock_guard<std::mutex> lk(m_mutex);
    // The cache is kept because lookup does not use the writable path.
    m_writablePath = withSlash(dir);
}

std::string FileUtils::getWritablePath() const {
    std::lock_guard<std::mutex> lk(m_mutex);
    return m_writablePath;
}

}  // namespace engine
