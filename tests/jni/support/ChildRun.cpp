/*
 * Makes and removes scratch folders through the system and answers simple questions about files,
 * keeping no state between calls.
 */
#include "support/ChildRun.h"

#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace jnitest {

std::string makeFolder(const char* name)
{
    std::string tmpl = std::string("/tmp/kelm-") + name + "-XXXXXX";
    // mkdtemp overwrites the six X's in place, so it needs tmpl's own writable buffer.
    const char* made = ::mkdtemp(&tmpl[0]);
    return made ? std::string(made) + "/" : std::string();
}

void removeFolder(const std::string& folder) { std::system(("rm -rf '" + folder + "'").c_str()); }

std::string readFile(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream all;
    all << in.rdbuf();
    return all.str();
}

bool exists(const std::string& path)
{
    struct stat st;
    // Folders count too; stat follows links, so a dangling one does not.
    return ::stat(path.c_str(), &st) == 0;
}

}  // namespace jnitest
