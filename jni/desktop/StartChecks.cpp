// Pre-flight checks of a desktop start: folders, the package, the gateway key file.
#include "jni/desktop/StartChecks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <unzip.h>

#include "framework/transform/GateWayMaskKey.h"

namespace desktop {

namespace {

// Tests the paths a start depends on and turns a failure into a cause text. Callers first make
// their paths absolute, then run the checks, which work on the real path but name the shown one
// where they take it. Only the folder check changes the disk, and its caller keeps one list of
// made folders across several checks, to hand to removeMadeFolders on a refusal.
const char* const kConfigEntry = "assets/Resources/config/ConfigInfo.dat";

bool makeFolders(const std::string& path, std::vector<std::string>& made)
{
    // Starts at 1 to skip the root slash: "/a/b" makes "/a" at 2, then "/a/b" at 4.
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        // A part that already exists is not listed, so the undo leaves it alone. Parts made before
        // a failure stay listed.
        if (::mkdir(part.c_str(), 0755) == 0)
            made.push_back(part);
        else if (errno != EEXIST)
            return false;
    }
    return true;
}

}  // namespace

bool absolutePath(const std::string& path, std::string& out, std::string& error)
{
    if (!path.empty() && path[0] == '/') {
        out = path;
        return true;
    }
    char buf[PATH_MAX];
    if (::getcwd(buf, sizeof buf) == nullptr) {
        error = std::string("the working directory cannot be read: ") + std::strerror(errno);
        return false;
    }
    std::string base(buf);
    if (base.back() != '/') base += '/';
    // Under "/home/u", "./data" gives "/home/u/data", while "../data" stays "/home/u/../data". The
    // right side is complete before out is assigned, so path and out may be the same string.
    out = path == "." || path == "./" ? base : base + (path.compare(0, 2, "./") == 0 ? path.substr(2) : path);
    return true;
}

void removeMadeFolders(const std::vector<std::string>& made)
{
    // makeFolders lists a parent before its child, so the reverse walk empties a parent before its
    // own turn.
    for (auto it = made.rbegin(); it != made.rend(); ++it) ::rmdir(it->c_str());
}

bool checkWritableFolder(const std::string& path, const std::string& shown, const char* what,
                         std::string& error, std::vector<std::string>& made)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        // Only a missing path is made; another stat failure skips makeFolders and reports its own
        // errno.
        if (errno != ENOENT || !makeFolders(path, made)) {
            error = std::string("the ") + what + " " + shown + " cannot be made: " + std::strerror(errno);
            return false;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        error = std::string("the ") + what + " " + shown + " is not a folder";
        return false;
    }
    // A probe file: access() says yes to root on a read-only mount.
    const std::string probe = path + (path.back() == '/' ? "" : "/") + ".kelm-write-probe";
    FILE* f = std::fopen(probe.c_str(), "w");
    if (f == nullptr) {
        error = std::string("the ") + what + " " + shown + " is not writable: " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    // A leftover probe would also keep rmdir from taking back a folder made here.
    std::remove(probe.c_str());
    return true;
}

bool checkPackage(const std::string& path, const std::string& shown, std::string& error)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        error = "the package " + shown + " cannot be read: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "the package " + shown + " is not a file";
        return false;
    }
    if (st.st_size == 0) {
        error = "the package " + shown + " is empty";
        return false;
    }
    // The zip reader says only "not a zip" for a file it cannot open: the system's cause comes first.
    FILE* readable = std::fopen(path.c_str(), "rb");
    if (readable == nullptr) {
        error = "the package " + shown + " cannot be read: " + std::strerror(errno);
        return false;
    }
    std::fclose(readable);
    unzFile zip = unzOpen(path.c_str());
    if (zip == nullptr) {
        error = "the package " + shown + " is not a zip file";
        return false;
    }
    // The 1 asks for a case-sensitive match of the entry name.
    const bool has = unzLocateFile(zip, kConfigEntry, 1) == UNZ_OK;
    // Closed before the result is tested, so both outcomes release the archive.
    unzClose(zip);
    if (!has) {
        error = "the package " + shown + " lacks " + kConfigEntry;
        return false;
    }
    return true;
}

bool checkGatewayKeys(const std::string& path, std::string& error)
{
    uint8_t c2g[CodeTrans::GateWayMaskKey::C2G_LENGTH];
    uint8_t g2c[CodeTrans::GateWayMaskKey::G2C_LENGTH];
    // Only the verdict and the cause leave this check; the key bytes go to local buffers.
    const bool ok = CodeTrans::GateWayMaskKey::readFile(path, c2g, g2c, error);
    std::memset(c2g, 0, sizeof c2g);
    std::memset(g2c, 0, sizeof g2c);
    return ok;
}

}  // namespace desktop
