/*
 * Creates uniquely named temporary folders and walks folder trees with nftw to delete them or
 * count their files. TempDir ties a folder's life to an object, and the free functions let tests
 * prepare and inspect what lies inside.
 */
#include "support/TempDir.h"

#include <ftw.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace testfs {

namespace {
// FTW_DEPTH reports a folder after its contents, as FTW_DP, so rmdir finds it empty. A non-zero
// result stops the walk.
int removeOne(const char* p, const struct stat*, int flag, struct FTW*) {
    return flag == FTW_DP ? ::rmdir(p) : ::unlink(p);
}
// nftw passes its callback no user pointer, hence the global; two counts must not run at once.
int g_count = 0;
int countOne(const char*, const struct stat* st, int flag, struct FTW*) {
    if (flag == FTW_F && S_ISREG(st->st_mode)) ++g_count;
    return 0;
}
}  // namespace

TempDir::TempDir() {
    const char* base = std::getenv("TMPDIR");
    std::string tmpl = std::string(base && *base ? base : "/tmp") + "/kelm-shell-XXXXXX";
    // mkdtemp overwrites the six X characters in place, so it needs the string's own buffer.
    if (!::mkdtemp(&tmpl[0])) throw std::runtime_error("mkdtemp failed");
    m_path = tmpl + "/";
}

TempDir::~TempDir() { removeTree(m_path); }

bool writeFile(const std::string& path, const std::string& data) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(data.data(), static_cast<std::streamsize>(data.size()));
    return static_cast<bool>(out);
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return "<missing>";
    std::ostringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

bool exists(const std::string& path) {
    struct stat st;
    // lstat looks at the link itself, so a dangling link counts as existing.
    return ::lstat(path.c_str(), &st) == 0;
}

bool isDir(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

void removeTree(const std::string& path) {
    ::nftw(path.c_str(), removeOne, 32, FTW_DEPTH | FTW_PHYS);
}

int countFiles(const std::string& path) {
    g_count = 0;
    ::nftw(path.c_str(), countOne, 32, FTW_PHYS);
    return g_count;
}

}  // namespace testfs
