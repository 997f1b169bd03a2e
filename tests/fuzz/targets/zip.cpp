// Zip files through the real unpacker, once as the app package (its resource
// folder filtered out) and once as a patch (every entry). Nothing may appear
// outside the target folder and no link may be made.
#include <sys/stat.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "FuzzTarget.h"
#include "shell/install/LaunchInitialManager.h"
#include "shell/patch/StroageOperateProgress.h"
#include "shell/patch/UncompressProgressCallback.h"

namespace {

class FilterCallback : public UncompressProgressCallback {
public:
    explicit FilterCallback(std::string filter) : m_filter(std::move(filter)) {}
    std::string getUncompressPathFilter() override { return m_filter; }

private:
    std::string m_filter;
};

// Everything under root must be the archive itself or lie below dest, and
// nothing anywhere may be a symbolic link.
void checkConfined(const std::string& root, const std::string& archive, const std::string& dest)
{
    namespace fs = std::filesystem;
    for (auto it = fs::recursive_directory_iterator(root); it != fs::recursive_directory_iterator(); ++it) {
        const std::string p = it->path().string();
        struct stat st;
        if (::lstat(p.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
            std::fprintf(stderr, "unpacker made a link: %s\n", p.c_str());
            std::abort();
        }
        const bool inside = p.compare(0, dest.size() - 1, dest, 0, dest.size() - 1) == 0;
        if (p != archive && !inside) {
            std::fprintf(stderr, "unpacker wrote outside its folder: %s\n", p.c_str());
            std::abort();
        }
    }
}

void unpackAs(const std::string& filter, const std::string& archive, const std::string& root)
{
    const std::string dest = root + "out/";
    std::filesystem::create_directories(dest);
    FilterCallback callback(filter);
    StroageOperateProgress::uncompress(archive, dest, &callback);
    checkConfined(root, archive, dest);
    kelmfuzz::removeTree(dest);
}

} // namespace

KELM_FUZZ_TARGET(zip, data, size)
{
    kelmfuzz::quietLog();
    const std::string root = kelmfuzz::scratchDir() + "zip/";
    std::filesystem::create_directories(root);
    const std::string archive = root + "package.zip";
    kelmfuzz::writeFile(archive, data, size);
    unpackAs(LaunchInitialManager::kArchiveFilter, archive, root);
    unpackAs(std::string(), archive, root);
    return 0;
}
