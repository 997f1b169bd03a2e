// gateway-keys [--force] FILE: writes a fresh random pair of gateway key
// buffers (574 bytes client to gateway, then 695 bytes gateway to client)
// readable only by its owner. An existing file is kept unless --force; then
// it is replaced whole (a new 0600 file renamed over it), never rewritten.
#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/transform/GateWayMaskKey.h"
#include "tools/common/ToolCommandLine.h"

namespace {

int fail(const std::string& path, int error) {
    std::fprintf(stderr, "gateway-keys: %s: %s\n", path.c_str(), std::strerror(error));
    return 1;
}

// Writes the bytes to an open file and closes it; on failure removes the
// file and gives false with errno set.
bool writeAndClose(int fd, const std::string& path, const unsigned char* bytes, size_t size) {
    bool ok = ::write(fd, bytes, size) == ssize_t(size) && ::fsync(fd) == 0;
    int error = errno;
    if (::close(fd) != 0 && ok) {
        ok = false;
        error = errno;
    }
    if (!ok) {
        ::unlink(path.c_str());
        errno = error;
    }
    return ok;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app("Writes a fresh random pair of gateway key buffers (mode 0600).", "gateway-keys");
    std::string path;
    bool force = false;
    app.add_option("FILE", path, "the key file to write")->required()->check(tools::WritableFilePath)->type_name("FILE");
    app.add_flag("--force", force, "replace an existing key file");
    if (auto status = tools::parseCommandLine(app, argc, argv)) return *status;

    unsigned char bytes[CodeTrans::GateWayMaskKey::FILE_LENGTH];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::fprintf(stderr, "gateway-keys: no random bytes\n");
        return 1;
    }
    bool ok = false;
    int error = 0;
    std::string written = path;
    if (!force) {
        int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0600);
        if (fd < 0 && errno == EEXIST) {
            std::memset(bytes, 0, sizeof bytes);
            std::fprintf(stderr, "gateway-keys: %s exists; --force replaces it\n", path.c_str());
            return 1;
        }
        ok = fd >= 0 && writeAndClose(fd, path, bytes, sizeof bytes);
        error = errno;
    } else {
        // mkstemp makes the new file 0600 next to the old one, so the rename is atomic.
        written = path + ".XXXXXX";
        int fd = ::mkstemp(&written[0]);
        ok = fd >= 0 && writeAndClose(fd, written, bytes, sizeof bytes);
        error = errno;
        if (ok && ::rename(written.c_str(), path.c_str()) != 0) {
            error = errno;
            ::unlink(written.c_str());
            ok = false;
        }
    }
    std::memset(bytes, 0, sizeof bytes);
    return ok ? 0 : fail(written, error);
}
