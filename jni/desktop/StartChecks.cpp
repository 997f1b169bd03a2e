// Pre-flight checks of a desktop start: folders, the package, the gateway key file.
#include "jni/desktop/StartChecks.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>

#include <unzip.h>

#include "framework/transform/GateWayMaskKey.h"

namespace desktop {

namespace {

const char* const kConfigEntry = "assets/Resources/config/ConfigInfo.dat";

bool makeFolders(const std::string& path)
{
    for (size_t at = 1; at <= path.size(); ++at) {
        if (at != path.size() && path[at] != '/') continue;
        const std::string part = path.substr(0, at);
        if (::mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
    }
    return true;
}

}  // namespace

bool checkWritableFolder(const std::string& path, const char* what, std::string& error)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        if (errno != ENOENT || !makeFolders(path)) {
            error = std::string("the ") + what + " " + path + " cannot be made: " + std::strerror(errno);
            return false;
        }
    } else if (!S_ISDIR(st.st_mode)) {
        error = std::string("the ") + what + " " + path + " is not a folder";
        return false;
    }
    // A probe file: access() says yes to root on a read-only mount.
    const std::string probe = path + (path.back() == '/' ? "" : "/") + ".kelm-write-probe";
    FILE* f = std::fopen(probe.c_str(), "w");
    if (f == nullptr) {
        error = std::string("the ") + what + " " + path + " is not writable: " + std::strerror(errno);
        return false;
    }
    std::fclose(f);
    std::remove(probe.c_str());
    return true;
}

bool checkPackage(const std::string& path, std::string& error)
{
    struct stat st;
    if (::stat(path.c_str(), &st) != 0) {
        error = "the package " + path + " cannot be read: " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(st.st_mode)) {
        error = "the package " + path + " is not a file";
        return false;
    }
    if (st.st_size == 0) {
        error = "the package " + path + " is empty";
        return false;
    }
    unzFile zip = unzOpen(path.c_str());
    if (zip == nullptr) {
        error = "the package " + path + " is not a zip file";
        return false;
    }
    const bool has = unzLocateFile(zip, kConfigEntry, 1) == UNZ_OK;
    unzClose(zip);
    if (!has) {
        error = "the package " + path + " lacks " + kConfigEntry;
        return false;
    }
    return true;
}

bool checkGatewayKeys(std::string& error)
{
    uint8_t c2g[CodeTrans::GateWayMaskKey::C2G_LENGTH];
    uint8_t g2c[CodeTrans::GateWayMaskKey::G2C_LENGTH];
    const bool ok = CodeTrans::GateWayMaskKey::readFile(CodeTrans::GateWayMaskKey::keyFilePath(), c2g, g2c, error);
    std::memset(c2g, 0, sizeof c2g);
    std::memset(g2c, 0, sizeof g2c);
    return ok;
}

}  // namespace desktop
