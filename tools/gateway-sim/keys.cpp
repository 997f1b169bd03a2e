// gateway-keys [--force] FILE: writes a fresh random pair of gateway key
// buffers (574 bytes client to gateway, then 695 bytes gateway to client)
// readable only by its owner. An existing file is kept unless --force; then
// it is replaced whole. Either way the file appears only once all of it is
// written, so a run stopped at any point leaves no short key file behind.
// Something there that is no regular file (a FIFO, a device) is refused even
// with --force.
#include <openssl/crypto.h>
#include <openssl/rand.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "framework/transform/GateWayMaskKey.h"
#include "tools/common/ToolCommandLine.h"
#include "tools/common/WholeFile.h"

namespace {

int exists(const std::string& path)
{
    std::fprintf(stderr, "gateway-keys: %s exists; --force replaces it\n", path.c_str());
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    CLI::App app("Writes a fresh random pair of gateway key buffers (mode 0600).", "gateway-keys");
    std::string path;
    bool force = false;
    app.add_option("FILE", path, "the key file to write")->required()->check(tools::WritableFilePath)->type_name("FILE");
    app.add_flag("--force", force, "replace an existing key file");
    if (auto status = tools::parseCommandLine(app, argc, argv)) return *status;

    struct stat st {};
    if (!force && ::lstat(path.c_str(), &st) == 0) return exists(path);
    unsigned char bytes[CodeTrans::GateWayMaskKey::FILE_LENGTH];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::fprintf(stderr, "gateway-keys: no random bytes\n");
        return 1;
    }
    int error = tools::writeWholeFile(path, bytes, sizeof bytes, 0600,
                                      force ? tools::ExistingFile::Replace : tools::ExistingFile::Keep);
    OPENSSL_cleanse(bytes, sizeof bytes);
    if (error == EEXIST && !force) return exists(path);  // it appeared while we wrote
    if (error != 0) {
        std::fprintf(stderr, "gateway-keys: %s: %s\n", path.c_str(), std::strerror(error));
        return 1;
    }
    return 0;
}
