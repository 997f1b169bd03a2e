// The client session: binding the local address, one connect attempt at a time, and
// reporting how the attempt ended.
#include "framework/net/SessionC.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "framework/log/ConsoleError.h"
#include "framework/log/Log.h"
#include "framework/time/Clock.h"

namespace Tarvik {

namespace {

int64_t nowMs() { return Clock::instance().getCurrentMS(); }

// Leaves the address part zero, which is the wildcard address; bindTo and the connect methods fill
// it in afterwards. The port is given in host order and stored in network order.
sockaddr_in v4Address(uint16_t port) {
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(port);
    return a;
}

sockaddr_in6 v6Address(uint16_t port) {
    sockaddr_in6 a{};
    a.sin6_family = AF_INET6;
    a.sin6_port = htons(port);
    return a;
}

// Binds to a numeric local address; the cause of a failure goes to error
// (errno's text, taken at once, or that the address does not parse).
bool bindTo(int socket, int family, const std::string& address, uint16_t port, std::string& error) {
    int result;
    if (family == AF_INET) {
        sockaddr_in a = v4Address(port);
        if (::inet_pton(AF_INET, address.c_str(), &a.sin_addr) != 1) {
            error = "not a numeric address";
            return false;
        }
        result = ::bind(socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
    } else {
        sockaddr_in6 a = v6Address(port);
        if (::inet_pton(AF_INET6, address.c_str(), &a.sin6_addr) != 1) {
            error = "not a numeric address";
            return false;
        }
        result = ::bind(socket, reinterpret_cast<sockaddr*>(&a), sizeof a);
    }
    if (result == 0) return true;
    error = std::strerror(errno);
    return false;
}

// Binds to the configured local address; a failure is reported on the spot.
bool bindOrReport(int socket, int family, const std::string& address, uint16_t port) {
    std::string error;
    if (bindTo(socket, family, address, port, error)) return true;
    const std::string line = "bind error(" + address + ":" + std::to_string(port) + "): " + error;
    consoleError(line.c_str());
    return false;
}

} // namespace

SessionC::SessionC(CommandHandler defaultHandler, SessionUnpackMethod* method)
    : Session(method), CommandFactory(defaultHandler) {
    m_sendRule = BufferRule{1310720, true, 10485760};
    m_recvRule = BufferRule{327680, false, 10485760};
}

// Closes only a socket that is still pending. Once open() has accepted one, isConnectSuccess sets
// m_pendingSocket to -1, so nothing is closed here on the session's behalf.
SessionC::~SessionC() { closePendingSocket(); }

void SessionC::initForConnect() {
    registerCommand(MSG_SYS_PING_REQ, &onSysPingReq);
    registerCommand(MSG_SYS_PING_ACK, &onSysPingAck);
    // typeid(*this) yields the most derived class because this runs after construction. Called
    // from SessionC's constructor, it would look up SessionC itself instead of the subclass.
    registerCommands(typeid(*this));
}

// Can be called repeatedly, since -1 marks that there is nothing to close. The :: matters: a plain
// close would call the member function and end the session.
void SessionC::closePendingSocket() {
    if (m_pendingSocket >= 0) ::close(m_pendingSocket);
    m_pendingSocket = -1;
}

// Resolves the host, uses only the first result and hands its numeric text to the subConnect
// method for the IP mode. The sockets made there are blocking, so this call lasts as long as the
// system's connect does. timeoutSeconds does not shorten it; it only sets the deadline that
// isConnectSuccess consults later.
int SessionC::connect(const std::string& host, uint16_t port, int timeoutSeconds) {
    // A new attempt replaces one still pending.
    closePendingSocket();
    addrinfo hints{};
    // Ask for the family of the IP mode, so that an IPv4 attempt never reads an
    // IPv6 result.
    hints.ai_family = m_ipMode == IP_MODE_V4 ? AF_INET : (m_ipMode == IP_MODE_V6 ? AF_INET6 : AF_UNSPEC);
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    int rc = ::getaddrinfo(host.c_str(), nullptr, &hints, &res);
    if (rc != 0 || !res) {
        Log::instance().loginfo_f(
            ".....SessionC::function [%s] line [%d] error in IP[%s], port[%d], getaddrinfo:%d, strErr=%s", "connect",
            256, host.c_str(), int(port), rc, ::gai_strerror(rc));
        if (res) ::freeaddrinfo(res);
        return ATTEMPT_RESOLVE_FAILED;
    }
    char text[INET6_ADDRSTRLEN] = {0};
    int code;
    const char* family;
    if (m_ipMode == IP_MODE_V4) {
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(res->ai_addr)->sin_addr, text, sizeof text);
        code = subConnectServerIPV4(text, port);
        family = "IPV4";
    } else if (m_ipMode == IP_MODE_V6) {
        ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(res->ai_addr)->sin6_addr, text, sizeof text);
        code = subConnectServerIPV6(text, port);
        family = "IPV6";
    } else {
        Log::instance().loginfo_f("SessionC::switch (res->ai_addr->sa_family)=======   Error  ");
        ::freeaddrinfo(res);
        return ATTEMPT_BAD_IP_MODE;
    }
    ::freeaddrinfo(res);
    // The result list is already freed here; text is a local copy, so it can still be logged.
    if (code != ATTEMPT_STARTED) {
        Log::instance().loginfo_f("SessionC::%s, error... IP:%s, port:%d", family, text, int(port));
        return code;
    }
    Log::instance().loginfo_f("SessionC::%s, connect. IP:%s, port:%d", family, text, int(port));
    // Widened to 64 bits before multiplying; a timeout of 5 gives a deadline 5000 ms from now. It
    // is set only when the attempt started.
    m_connectDeadline = nowMs() + int64_t(timeoutSeconds) * 1000;
    return ATTEMPT_STARTED;
}

// Until the bind has succeeded, the socket belongs to this function, which closes it on failure
// and leaves m_pendingSocket at -1. After that the member owns it.
int SessionC::subConnectServerIPV4(const std::string& address, uint16_t port) {
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return ATTEMPT_SOCKET_FAILED;
    if (!bindOrReport(s, AF_INET, m_bindAddressV4, m_bindPort)) {
        ::close(s);
        return ATTEMPT_BIND_FAILED;
    }
    // The target is kept in a member because isConnectSuccess repeats connect() with the same
    // address.
    m_targetV4 = v4Address(port);
    ::inet_pton(AF_INET, address.c_str(), &m_targetV4.sin_addr);
    // A failed socket stays pending so that isConnectSuccess can read the reason.
    m_pendingSocket = s;
    if (::connect(s, reinterpret_cast<sockaddr*>(&m_targetV4), sizeof m_targetV4) != 0) return ATTEMPT_CONNECT_FAILED;
    return ATTEMPT_STARTED;
}

// The bind is tried on a throwaway socket only. The socket that connects is a second, unbound one,
// so the system picks its source address; a socket bound to the default ::1 would be tied to the
// loopback address.
int SessionC::subConnectServerIPV6(const std::string& address, uint16_t port) {
    int check = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (check < 0) return ATTEMPT_SOCKET_FAILED;
    bool bound = bindOrReport(check, AF_INET6, m_bindAddressV6, m_bindPort);
    ::close(check);
    if (!bound) return ATTEMPT_BIND_FAILED;
    int s = ::socket(AF_INET6, SOCK_STREAM, 0);
    if (s < 0) return ATTEMPT_SOCKET_FAILED;
    m_targetV6 = v6Address(port);
    ::inet_pton(AF_INET6, address.c_str(), &m_targetV6.sin6_addr);
    m_pendingSocket = s;
    if (::connect(s, reinterpret_cast<sockaddr*>(&m_targetV6), sizeof m_targetV6) != 0) return ATTEMPT_CONNECT_FAILED;
    return ATTEMPT_STARTED;
}

// The non-blocking variant: it returns while the handshake may still be running, and the caller
// polls isConnectSuccess for the outcome. The address is in host byte order, so 0x7F000001 means
// 127.0.0.1.
int SessionC::connect(uint32_t address, uint16_t port, int timeoutSeconds) {
    closePendingSocket();
    int s = ::socket(AF_INET, SOCK_STREAM, 0);
    if (s < 0) return ATTEMPT_SOCKET_FAILED;
    // The current flags are read first so that adding O_NONBLOCK keeps the others.
    int flags = ::fcntl(s, F_GETFL, 0);
    if (flags < 0 || ::fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(s);
        return ATTEMPT_FCNTL_FAILED;
    }
    if (!bindOrReport(s, AF_INET, m_bindAddressV4, m_bindPort)) {
        ::close(s);
        return ATTEMPT_BIND_FAILED;
    }
    m_targetV4 = v4Address(port);
    m_targetV4.sin_addr.s_addr = htonl(address);
    // isConnectSuccess chooses the target by this mode. If it stayed at V6, the poll would use
    // m_targetV6 on an IPv4 socket.
    m_ipMode = IP_MODE_V4;
    m_pendingSocket = s;
    m_connectDeadline = nowMs() + int64_t(timeoutSeconds) * 1000;
    // EINPROGRESS is the normal answer of a non-blocking connect. On any other error the socket
    // stays pending, until a poll, a new attempt, stop() or the destructor closes it.
    if (::connect(s, reinterpret_cast<sockaddr*>(&m_targetV4), sizeof m_targetV4) != 0 && errno != EINPROGRESS)
        return ATTEMPT_CONNECT_FAILED;
    return ATTEMPT_STARTED;
}

// Polls by calling connect() again on the pending socket and reading the answer. Zero means
// connected and handed to the session, a positive value means ask again, and a negative one means
// the attempt is over and its socket closed.
int SessionC::isConnectSuccess() {
    int rc;
    if (m_ipMode == IP_MODE_V6)
        rc = ::connect(m_pendingSocket, reinterpret_cast<sockaddr*>(&m_targetV6), sizeof m_targetV6);
    else
        rc = ::connect(m_pendingSocket, reinterpret_cast<sockaddr*>(&m_targetV4), sizeof m_targetV4);
    // A repeated connect() may return 0 when the connection has just completed, so 0 is treated
    // like EISCONN.
    int err = rc == 0 ? EISCONN : errno;
    int status;
    switch (err) {
    case EISCONN: status = CONNECT_OK; break;
    case EALREADY:
    case EINPROGRESS:
    case ENOTTY: status = CONNECT_WAITING; break;
    // ENOENT and EINVAL are tolerated until the deadline and become final after it. With a timeout
    // of 5, the poll returns 1 for about 5 seconds, then -18 or -17.
    case ENOENT: status = nowMs() < m_connectDeadline ? CONNECT_WAITING_EARLY : CONNECT_ERR_ENOENT; break;
    case EINVAL: status = nowMs() < m_connectDeadline ? CONNECT_WAITING_EARLY : CONNECT_ERR_EINVAL; break;
    case EAGAIN: status = CONNECT_ERR_EAGAIN; break;
    case EHOSTDOWN:
    case EHOSTUNREACH: status = CONNECT_ERR_HOST; break;
    // Keeps the errno recoverable from the status: errno 111 becomes -500111.
    default: status = -(CONNECT_ERRNO_BASE + err); break;
    }
    if (status == CONNECT_OK) {
        bool opened = m_ipMode == IP_MODE_V6 ? open(m_pendingSocket, m_targetV6) : open(m_pendingSocket, m_targetV4);
        m_opened = opened ? 1 : 0;
        if (opened) {
            // The session uses this descriptor from now on. Without the reset, the next
            // closePendingSocket would close the live connection.
            m_pendingSocket = -1;
            return CONNECT_OK;
        }
        closePendingSocket();
        return CONNECT_OPEN_REFUSED;
    }
    // CONNECT_OK has returned above, so a positive status is one of the waiting codes and the
    // socket must stay open for the next poll.
    if (status > 0) return status;
    closePendingSocket();
    return status;
}

void SessionC::close() {
    Session::close();
    m_opened = 0;
}

// The qualified name selects the handler-table dispatch; an unqualified parseMessage(message)
// would call this override again.
bool SessionC::parseMessage(Message& message) { return CommandFactory::parseMessage(this, message); }

int SessionC::run() {
    // While a message is being unpacked, routine() is skipped and the call reports 0, so the
    // session is not closed from inside its own unpacking.
    if (!isUnpacking() && !routine()) {
        close();
        return 1;
    }
    return 0;
}

int SessionC::stop() {
    // An opened session and a pending socket are separate states, so both are ended; close()
    // clears m_opened, which makes a second stop() skip it.
    if (m_opened) close();
    closePendingSocket();
    return 0;
}

// Runs a whole connect to the address from setConnectAddress and returns only once it has
// succeeded or failed. The handlers are registered first, so they are in place before open() is
// called.
int SessionC::start() {
    initForConnect();
    Clock::instance().setTime();
    int code = connect(m_connectHost, m_connectPort, 5);
    if (code != ATTEMPT_STARTED) return code;
    for (;;) {
        // The clock is set before each poll because isConnectSuccess compares its time with the
        // deadline.
        Clock::instance().setTime();
        int status = isConnectSuccess();
        if (status == CONNECT_OK) return 0;
        if (status < 0) return ATTEMPT_RESOLVE_FAILED;
        ::usleep(1000);
    }
}

// Takes the IP mode from the address type this machine's own host name resolves to. When the name
// cannot be read or resolved, the mode stays as it was.
void SessionC::NetworkEnviroment() {
    char name[256] = {0};
    // One byte less than the buffer, so the name stays terminated even if it is cut off.
    if (::gethostname(name, sizeof name - 1) != 0) return;
    hostent* he = ::gethostbyname(name);
    if (he && he->h_addrtype == AF_INET)
        m_ipMode = IP_MODE_V4;
    else if (he && he->h_addrtype == AF_INET6)
        m_ipMode = IP_MODE_V6;
    else
        Log::instance().loginfo_f("SessionC::NetworkEnviroment() unknown address type");
}

} // namespace Tarvik
