#pragma once
// A session that connects out to a server (one blocking attempt at a time) and
// dispatches received messages through its own handler table.
#include <netinet/in.h>

#include <cstdint>
#include <string>

#include "framework/net/CommandFactory.h"
#include "framework/net/Session.h"

namespace Tarvik {

// Outcomes of isConnectSuccess beyond the errno-derived ones.
enum ConnectStatus : int32_t {
    CONNECT_OK = 0,
    CONNECT_WAITING = 25,
    CONNECT_WAITING_EARLY = 1,
    CONNECT_OPEN_REFUSED = -1,
    CONNECT_ERR_EAGAIN = -15,
    CONNECT_ERR_HOST = -16,
    CONNECT_ERR_EINVAL = -17,
    CONNECT_ERR_ENOENT = -18,
    CONNECT_ERRNO_BASE = 500000,
};

// Codes of a connect attempt.
enum ConnectAttempt : int {
    ATTEMPT_STARTED = 0,
    ATTEMPT_SOCKET_FAILED = 1,
    ATTEMPT_FCNTL_FAILED = 2,
    ATTEMPT_BIND_FAILED = 3,
    ATTEMPT_CONNECT_FAILED = 4,
    ATTEMPT_RESOLVE_FAILED = 5,
    ATTEMPT_BAD_IP_MODE = 6,
};

enum IpMode : int32_t { IP_MODE_V4 = 1, IP_MODE_V6 = 2 };

class SessionC : public Session, public CommandFactory {
public:
    explicit SessionC(CommandHandler defaultHandler = &CommandFactory::onDummyMessage,
                      SessionUnpackMethod* method = nullptr);
    ~SessionC() override;

    void setConnectAddress(const std::string& host, uint16_t port) {
        m_connectHost = host;
        m_connectPort = port;
    }
    const std::string& getConnectHost() const { return m_connectHost; }
    uint16_t getConnectPort() const { return m_connectPort; }

    // Fills the handler table for this session's class: ping handlers, then the
    // registered items.
    void initForConnect();

    int connect(const std::string& host, uint16_t port, int timeoutSeconds);
    int connect(uint32_t address, uint16_t port, int timeoutSeconds);
    int isConnectSuccess();

    void close() override;
    bool parseMessage(Message& message) override;

    int run();
    int stop();
    int start();
    void NetworkEnviroment();

    bool isOpened() const { return m_opened != 0; }
    int getPendingSocket() const { return m_pendingSocket; }
    void setIpMode(int32_t mode) { m_ipMode = mode; }
    int32_t getIpMode() const { return m_ipMode; }

protected:
    int subConnectServerIPV4(const std::string& address, uint16_t port);
    int subConnectServerIPV6(const std::string& address, uint16_t port);
    void closePendingSocket();

private:
    uint8_t m_opened = 0;
    std::string m_connectHost;
    uint16_t m_connectPort = 0;
    int m_pendingSocket = -1;
    int64_t m_connectDeadline = 0;
    std::string m_bindAddressV4 = "0.0.0.0";
    std::string m_bindAddressV6 = "::1";
    uint16_t m_bindPort = 0;
    sockaddr_in m_targetV4{};
    sockaddr_in6 m_targetV6{};
    int32_t m_ipMode = IP_MODE_V4;
};

} // namespace Tarvik
