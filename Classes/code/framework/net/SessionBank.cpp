// The listening side: the listen socket, the fixed pool of server sessions, and accepting
// connections into free sessions each pass.
#include "framework/net/SessionBank.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "framework/log/ConsoleError.h"
#include "framework/log/Log.h"

namespace Tarvik {

namespace {

// An INFO line of the framework log with the console echo off for it.
void logQuietInfo(const char* format, ...) TARVIK_LOG_PRINTF(1, 2);
void logQuietInfo(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // The last argument switches the console echo off, since the caller prints its own console
    // line for the same failure.
    Log::instance()._flog(INFO_LOG_LEVEL, nullptr, nullptr, format, args, false);
    va_end(args);
}

}  // namespace

// Hands the frame to the bank's shared handler table. A session without a table accepts every
// frame, because false would fail the connection.
bool SessionS::parseMessage(Message& message) {
    return m_commands ? m_commands->parseMessage(this, message) : true;
}

SessionBank::SessionBank(CommandHandler defaultHandler) : CommandFactory(defaultHandler) {}

SessionBank::~SessionBank() {
    deleteSessions();
    closeListenSocket();
}

void SessionBank::setListenAddress(const std::string& address, uint16_t port) {
    m_listenAddress = address;
    m_listenPort = port;
    // More than one colon means IPv6: "::1" has two, while a dotted IPv4 address has none. The
    // address is only stored here and is checked in start.
    m_ipv6 = std::count(address.begin(), address.end(), ':') > 1;
}

void SessionBank::deleteSessions() {
    // The pool list owns the sessions; the free list, active list and table only point to them and
    // must be emptied along with it.
    for (SessionS* s : m_pool) delete s;
    m_pool.clear();
    m_free.clear();
    m_active.clear();
    m_table.clear();
}

bool SessionBank::setMaxSessions(uint16_t n) {
    // Resizing destroys every session object, so it is refused while connections are active.
    if (!m_active.empty()) return false;
    deleteSessions();
    m_poolSize = n;
    m_table.assign(n, nullptr);
    for (uint16_t i = 0; i < n; ++i) {
        SessionS* s = createSession();
        s->m_poolIndex = i;
        s->m_commands = this;
        s->m_bank = this;
        m_pool.push_back(s);
        m_free.push_back(s);
    }
    return true;
}

int SessionBank::start() {
    // A throwaway session supplies the concrete type made by the derived bank, which selects the
    // handlers to register. This cannot run in the constructor, where createSession is still pure
    // virtual.
    SessionS* probe = createSession();
    registerCommand(MSG_SYS_PING_REQ, &onSysPingReq);
    registerCommand(MSG_SYS_PING_ACK, &onSysPingAck);
    registerCommands(typeid(*probe));
    delete probe;

    int family = m_ipv6 ? AF_INET6 : AF_INET;
    int s = ::socket(family, SOCK_STREAM, 0);
    if (s < 0) return BANK_SOCKET_FAILED;
    int flags = ::fcntl(s, F_GETFL, 0);
    if (flags < 0 || ::fcntl(s, F_SETFL, flags | O_NONBLOCK) != 0) {
        ::close(s);
        return BANK_FCNTL_FAILED;
    }
    // Lets a restarted server bind its port again while old connections are still in TIME_WAIT.
    int one = 1;
    if (::setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one) != 0) {
        ::close(s);
        return BANK_SETSOCKOPT_FAILED;
    }
    sockaddr_storage addr{};
    socklen_t len;
    bool parsed;
    if (m_ipv6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&addr);
        a->sin6_family = AF_INET6;
        a->sin6_port = htons(m_listenPort);
        parsed = ::inet_pton(AF_INET6, m_listenAddress.c_str(), &a->sin6_addr) == 1;
        len = sizeof *a;
    } else {
        auto* a = reinterpret_cast<sockaddr_in*>(&addr);
        a->sin_family = AF_INET;
        a->sin_port = htons(m_listenPort);
        parsed = ::inet_pton(AF_INET, m_listenAddress.c_str(), &a->sin_addr) == 1;
        len = sizeof *a;
    }
    if (!parsed || ::bind(s, reinterpret_cast<sockaddr*>(&addr), len) != 0) {
        // Taken at once: the log's own file calls may change errno. An address
        // that does not parse sets no errno at all.
        const int reason = parsed ? errno : EINVAL;
        char text[160];
        std::snprintf(text, sizeof text, "bind error(%s:%d)", m_listenAddress.c_str(), int(m_listenPort));
        logQuietInfo("%s", text);
        const std::string line = std::string(text) + ": " + (parsed ? std::strerror(reason) : "not a numeric address");
        consoleError(line.c_str());
        ::close(s);
        return BANK_BIND_FAILED;
    }
    if (::listen(s, 10) != 0) {
        const std::string line = std::string("listen error: ") + std::strerror(errno);
        consoleError(line.c_str());
        ::close(s);
        return BANK_LISTEN_FAILED;
    }
    // Port 0 asks for any free port: keep the one the system chose.
    sockaddr_storage bound{};
    socklen_t boundLen = sizeof bound;
    if (::getsockname(s, reinterpret_cast<sockaddr*>(&bound), &boundLen) == 0) {
        if (bound.ss_family == AF_INET)
            m_listenPort = ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
        else if (bound.ss_family == AF_INET6)
            m_listenPort = ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port);
    }
    // Without a selector the socket is still kept, and run then tries an accept in every pass.
    if (!joinSelector(s)) m_socket = s;
    return BANK_LISTENING;
}

void SessionBank::acceptOne() {
    sockaddr_storage peer{};
    socklen_t len = sizeof peer;
    int s = ::accept(m_socket, reinterpret_cast<sockaddr*>(&peer), &len);
    if (s < 0) return;
    // With the pool full, the derived bank may name a session to give up. The free list is checked
    // again afterwards because closing does not have to refill it, as in ReclaimSessionBank.
    if (m_free.empty()) {
        if (SessionS* replaced = sessionToReplace()) closeSession(replaced);
    }
    if (m_free.empty()) {
        ::close(s);
        return;
    }
    SessionS* session = m_free.front();
    // Set before open so that code run by open already sees the new number. The counter advances
    // only on success, so a failed open uses up no serial and leaves the session at the front of
    // the free list.
    session->m_serial = m_nextSerial;
    bool opened = m_ipv6 ? session->open(s, *reinterpret_cast<sockaddr_in6*>(&peer))
                         : session->open(s, *reinterpret_cast<sockaddr_in*>(&peer));
    if (!opened) {
        ::close(s);
        return;
    }
    ++m_nextSerial;
    m_free.pop_front();
    onSessionOpened(session);
}

int SessionBank::run() {
    if (!m_running) return 0;
    if (m_socket >= 0 && (isReadable() || !isInSelector())) {
        // Takes one connection per pass. Others stay in the system's queue, and the next poll
        // marks the socket readable again.
        acceptOne();
        setReadable(false);
    }
    // A session closed during the walk leaves the active list: walk a copy.
    std::vector<SessionS*> active(m_active.begin(), m_active.end());
    for (SessionS* s : active) {
        // Skips a session whose handler is running further up the call stack, and one that was
        // closed earlier in this walk.
        if (s->isUnpacking() || !s->isOpen()) continue;
        if (!s->routine()) closeSession(s);
    }
    return 0;
}

void SessionBank::onSessionOpened(SessionS* session) {
    m_active.push_back(session);
    // A list iterator stays valid while other sessions come and go, so closeSession can erase this
    // entry without a search.
    session->m_activePlace = std::prev(m_active.end());
    m_table[session->m_poolIndex] = session;
}

void SessionBank::onSessionClosed(SessionS* session) { addSessionToUnusedList(session); }

void SessionBank::addSessionToUnusedList(SessionS* session) {
    // Being listed twice would let one session be picked for two connections.
    if (std::find(m_free.begin(), m_free.end(), session) == m_free.end()) m_free.push_back(session);
}

void SessionBank::closeSession(SessionS* session) {
    // The table entry is the proof that the session is active here. Null, a foreign session or a
    // second close ends at this line, which protects the erase below from a stale iterator.
    if (!session || m_table.size() <= session->m_poolIndex || m_table[session->m_poolIndex] != session) return;
    session->close();
    m_active.erase(session->m_activePlace);
    m_table[session->m_poolIndex] = nullptr;
    onSessionClosed(session);
}

SessionS* SessionBank::findSession(uint16_t index, uint32_t serial) const {
    if (index >= m_table.size()) return nullptr;
    SessionS* s = m_table[index];
    // The serial tells connections in the same slot apart: if index 3 was serial 17 and now holds
    // 42, a lookup of 3 and 17 gives null.
    return s && s->m_serial == serial ? s : nullptr;
}

void SessionBank::broadcast(const Message& message) {
    // Messages are only queued here; a session whose buffer is full gets its error set and is
    // closed by a later run, while the others still receive theirs.
    for (SessionS* s : m_active)
        if (s->getBroadcast()) s->sendMessage(message);
}

void SessionBank::closeListenSocket() {
    if (m_socket < 0) return;
    int s = m_socket;
    quitSelector();
    ::close(s);
}

int SessionBank::stop() {
    // Sessions are closed directly, without closeSession, so the list does not change during the
    // walk and onSessionClosed is not called. The pool is then deleted, so setMaxSessions must
    // build a new one before connections can be taken again.
    for (SessionS* s : m_active) s->close();
    deleteSessions();
    closeListenSocket();
    return 0;
}

} // namespace Tarvik
