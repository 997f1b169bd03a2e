// gateway-keys FILE: writes a fresh random pair of gateway key buffers (574
// bytes client to gateway, then 695 bytes gateway to client) readable only by
// its owner.
#include <fcntl.h>
#include <openssl/rand.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>

#include "framework/transform/GateWayMaskKey.h"

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: gateway-keys FILE\n");
        return 2;
    }
    unsigned char bytes[CodeTrans::GateWayMaskKey::FILE_LENGTH];
    if (RAND_bytes(bytes, sizeof bytes) != 1) {
        std::fprintf(stderr, "gateway-keys: no random bytes\n");
        return 1;
    }
    int fd = ::open(argv[1], O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (fd < 0) {
        std::perror(argv[1]);
        return 1;
    }
    ssize_t n = ::write(fd, bytes, sizeof bytes);
    std::memset(bytes, 0, sizeof bytes);
    if (n != ssize_t(sizeof bytes) || ::close(fd) != 0) {
        std::perror(argv[1]);
        return 1;
    }
    return 0;
}
