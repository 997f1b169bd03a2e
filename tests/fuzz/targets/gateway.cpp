// Bytes as the gateway session receives them: through the real transform stages
// (fixed test keys) and the real handler table, with every game module in place.
#include <arpa/inet.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "FuzzTarget.h"
#include "framework/net/NetMessage.h"
#include "framework/transform/GateWayMaskKey.h"
#include "modules/frame/GameModules.h"

namespace {

struct FixedKeys {
    uint8_t c2g[CodeTrans::GateWayMaskKey::C2G_LENGTH];
    uint8_t g2c[CodeTrans::GateWayMaskKey::G2C_LENGTH];
    FixedKeys()
    {
        // A fixed stream, so a saved input decodes the same in every run.
        uint32_t x = 0x6b656c6d;
        auto next = [&x] {
            x ^= x << 13;
            x ^= x >> 17;
            x ^= x << 5;
            return uint8_t(x);
        };
        for (auto& b : c2g) b = next();
        for (auto& b : g2c) b = next();
    }
};

void writeAll(int fd, const uint8_t* data, size_t size)
{
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n <= 0)
            return;
        data += n;
        size -= size_t(n);
    }
}

} // namespace

KELM_FUZZ_TARGET(gateway, data, size)
{
    static const FixedKeys keys;
    static const bool ready = [] {
        kelmfuzz::quietLog();
        ::signal(SIGPIPE, SIG_IGN); // answers go to a peer that has already hung up
        return true;
    }();
    (void)ready;
    GameModules::initAll();

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return 0;
    // The received bytes are all there before the session reads, then the peer leaves.
    int room = int(size) + 4096;
    ::setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    writeAll(pair[1], data, size);
    ::shutdown(pair[1], SHUT_WR);

    NetMessage net(keys.c2g, keys.g2c);
    Tarvik::Module<NetMessage>::m_instance = &net;
    sockaddr_in address {};
    address.sin_family = AF_INET;
    address.sin_port = htons(7000);
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (net.open(pair[0], address)) {
        // The connected session's frame work, as the module's run hook does it.
        Tarvik::SessionC& session = net;
        for (int pass = 0; pass < 64 && net.isOpen(); ++pass)
            session.run();
        if (net.isOpen())
            net.close();
    } else {
        ::close(pair[0]);
    }
    Tarvik::Module<NetMessage>::m_instance = nullptr;
    ::close(pair[1]);
    return 0;
}
