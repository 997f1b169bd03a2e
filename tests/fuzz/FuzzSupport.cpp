/*
 * Keeps the table of fuzz targets and the file helpers they share. Registration fills the table,
 * lookup by name reads it, and the log goes into a subfolder of the scratch folder.
 */
#include "FuzzTarget.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>

#include "framework/log/Log.h"

namespace kelmfuzz {

namespace {

// A local static is built on first use, so targets in other files can register during static
// initialisation, whatever the order.
std::map<std::string, TargetFn>& targets()
{
    static std::map<std::string, TargetFn> all;
    return all;
}

struct Scratch {
    std::string path;
    Scratch()
    {
        char tmpl[] = "/tmp/kelm-fuzz-XXXXXX";
        const char* made = ::mkdtemp(tmpl);
        if (made == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        path = std::string(made) + "/";
    }
    ~Scratch() { removeTree(path); }
};

} // namespace

bool registerTarget(const char* name, TargetFn fn)
{
    // A repeated name replaces the earlier function.
    targets()[name] = fn;
    return true;
}

TargetFn findTarget(const std::string& name)
{
    auto it = targets().find(name);
    return it == targets().end() ? nullptr : it->second;
}

const std::string& scratchDir()
{
    static Scratch scratch;
    return scratch.path;
}

void writeFile(const std::string& path, const uint8_t* data, size_t size)
{
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        std::abort();
    }
    // An empty input skips the write and leaves an empty file.
    if (size > 0 && std::fwrite(data, 1, size, f) != size)
        std::abort();
    std::fclose(f);
}

void removeTree(const std::string& path)
{
    // Errors go into ec and are ignored, because a destructor calls this.
    std::error_code ec;
    std::filesystem::remove_all(path, ec); // removes links, does not follow them
}

void quietLog()
{
    // The static initialiser runs once, so repeated calls cost nothing.
    static const bool done = [] {
        std::string dir = scratchDir() + "log/";
        std::filesystem::create_directories(dir);
        Tarvik::Log::instance().setFileAbsolutePath(dir);
        Tarvik::Log::instance().setEcho(false);
        return true;
    }();
    (void)done;
}

} // namespace kelmfuzz
