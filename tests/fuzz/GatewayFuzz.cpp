// The gateway side shared by the fuzz targets that feed the client session.
#include "GatewayFuzz.h"

#include <arpa/inet.h>
#include <signal.h>
#include <sys/socket.h>
#include <unistd.h>

#include "FuzzTarget.h"
#include "framework/net/NetMessage.h"
#include "framework/transform/GateWayMaskKey.h"
#include "framework/transform/GatewayVariableDictionaryStrategy.h"
#include "modules/cards/Unit_Set.h"
#include "modules/frame/GameModules.h"
#include "modules/property/Property_Set.h"

namespace kelmfuzz {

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

const FixedKeys& keys()
{
    static const FixedKeys fixed;
    return fixed;
}

// The gateway's encoder, keeping what it would send.
class FrameEncoder : public CodeTrans::GatewayServerTransOwner {
public:
    FrameEncoder() : GatewayServerTransOwner(keys().c2g, keys().g2c) { open(); }
    bool sendMessageEncrypted(Tarvik::Message& message) override
    {
        const uint8_t* p = reinterpret_cast<const uint8_t*>(message.getBuffer());
        out.insert(out.end(), p, p + message.getSize());
        return true;
    }
    bool parseMessageDecrypted(Tarvik::Message&) override { return true; }
    Bytes out;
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

Bytes encodeGatewayFrames(const std::vector<std::pair<uint16_t, Bytes>>& messages)
{
    FrameEncoder encoder;
    for (const auto& m : messages) {
        Tarvik::Message message;
        message.ID(m.first);
        if (!m.second.empty())
            message.writeData(m.second.data(), m.second.size());
        message.updateSize();
        encoder.doSendMessage(message);
    }
    return encoder.out;
}

void runGatewaySession(const uint8_t* data, size_t size)
{
    static const bool ready = [] {
        quietLog();
        ::signal(SIGPIPE, SIG_IGN); // answers go to a peer that has already hung up
        return true;
    }();
    (void)ready;
    // Every input starts as a new process does: a module's init keeps some of
    // its state across logins (pending notices, announcements due).
    *Unit_Set::getInstance() = Unit_Set();
    *Property_Set::getInstance() = Property_Set();
    GameModules::initAll();

    int pair[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0)
        return;
    // The received bytes are all there before the session reads, then the peer leaves.
    int room = int(size) + 4096;
    ::setsockopt(pair[1], SOL_SOCKET, SO_SNDBUF, &room, sizeof room);
    writeAll(pair[1], data, size);
    ::shutdown(pair[1], SHUT_WR);

    NetMessage net(keys().c2g, keys().g2c);
    net.initForConnect(); // the handler table, as a connect attempt installs it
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
}

} // namespace kelmfuzz
