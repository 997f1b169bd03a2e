// The gateway connection module: resolving and shuffling the candidate addresses, the
// connect and retry state machine, and the transformed session while connected.
#include "framework/net/NetMessage.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <sys/socket.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <vector>

#include "framework/log/Log.h"

using Tarvik::Log;

namespace {

// Drives the gateway link one step per frame. A connect call fills the candidate list and sets
// SCS_WAITRETRY; run then tries the front candidate and reads the outcome, and a failure goes back
// to SCS_WAITRETRY until the list is empty and the host is told the service is offline. Outgoing
// messages enter the transform at sendMessage and leave it at sendMessageEncrypted; incoming ones
// take the same route through parseMessage and parseMessageDecrypted. The start hook has to
// succeed first, because it makes the key buffers available.
const size_t kTextLimit = 1000;
// Last error when the candidate list ran out before any attempt set one.
const int32_t kNoCandidateLeft = -16;
// Start hook failure: the gateway key file is missing or malformed.
const int kKeyFileMissing = 2;

// Pieces of a text split at any of "[,;]" (at most its first 1000 characters),
// trimmed of blanks; empty pieces are skipped.
std::vector<std::string> splitList(const std::string& text) {
    std::vector<std::string> pieces;
    std::string limited = text.substr(0, kTextLimit);
    size_t start = 0;
    // Brackets act as separators too, so "[a, b;;c]" yields a, b and c. An empty text makes one
    // pass and yields nothing.
    while (start <= limited.size()) {
        size_t end = limited.find_first_of("[,;]", start);
        if (end == std::string::npos) end = limited.size();
        std::string piece = limited.substr(start, end - start);
        size_t b = piece.find_first_not_of(" \t\r\n");
        size_t e = piece.find_last_not_of(" \t\r\n");
        if (b != std::string::npos) pieces.push_back(piece.substr(b, e - b + 1));
        start = end + 1;
    }
    return pieces;
}

// Every IPv4 address a host name resolves to, in the resolver's order.
std::vector<std::string> resolveIPv4(const std::string& host) {
    std::vector<std::string> out;
    addrinfo hints{};
    hints.ai_family = AF_INET;
    // Without a socket type the resolver may list the same address once per type; the search
    // before push_back removes repeats that remain.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* res = nullptr;
    if (host.empty() || ::getaddrinfo(host.c_str(), nullptr, &hints, &res) != 0) return out;
    for (addrinfo* r = res; r; r = r->ai_next) {
        char text[INET_ADDRSTRLEN] = {0};
        ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(r->ai_addr)->sin_addr, text, sizeof text);
        if (std::find(out.begin(), out.end(), text) == out.end()) out.push_back(text);
    }
    ::freeaddrinfo(res);
    return out;
}

template <class T>
void shuffle48(std::vector<T>& v) {
    for (size_t j = 1; j < v.size(); ++j) {
        // The range includes j itself, so an element may stay where it is. lrand48 never returns a
        // negative number, which keeps the cast and the remainder in range.
        size_t k = size_t(lrand48()) % (j + 1);
        std::swap(v[j], v[k]);
    }
}

} // namespace

NetMessage::NetMessage() : SessionC(&Tarvik::CommandFactory::onDummyMessage) {}

// The client-to-gateway buffer comes first. m_ownKeys makes start skip loading the deployment's
// keys.
NetMessage::NetMessage(const uint8_t* c2g, const uint8_t* g2c)
    : SessionC(&Tarvik::CommandFactory::onDummyMessage), GatewayMessageTransOwner(c2g, g2c), m_ownKeys(true) {}

NetMessage::~NetMessage() = default;

// ---- module hooks ----------------------------------------------------------

int NetMessage::start() {
    if (!m_ownKeys && !CodeTrans::GateWayMaskKey::isLoaded()) {
        // Without the deployment's key buffers no frame could be understood.
        std::string error;
        if (!CodeTrans::GateWayMaskKey::loadFromSettings(error)) {
            Log::instance().logfatal_f("NetMessage: %s", error.c_str());
            return kKeyFileMissing;
        }
    }
    initForConnect();
    Log::instance().loginfo_f("EncryptClient::start");
    return 0;
}

int NetMessage::stop() {
    Log::instance().loginfo_f("NetMessage::stop");
    SessionC::stop();
    return 0;
}

int NetMessage::run() {
    // The request is cleared in whatever state it is found, so one that arrives during an attempt
    // or a live link is discarded, not kept for later.
    if (m_host && m_host->getPrepareConnectRequest()) {
        if (m_state == SCS_IDLE) tryPrepareForConnect();
        m_host->clearPrepareConnectRequest();
    }
    switch (m_state) {
    case SCS_CONNECTED: runConnected(); break;
    case SCS_WAITRETRY:
        runWaitRetry();
        // The attempt just made is judged in the same frame. If it failed, the state is
        // SCS_WAITRETRY again and the next candidate waits for the next run, so one frame tries at
        // most one address.
        if (m_state == SCS_CONNECTING) runConnecting();
        break;
    case SCS_CONNECTING: runConnecting(); break;
    case SCS_IDLE: break;
    }
    return 0;
}

void NetMessage::goOffline(const char* logFormat) {
    // Idle is set before the host is called, so a connect started from inside serviceOffline keeps
    // its SCS_WAITRETRY state.
    m_state = SCS_IDLE;
    Log::instance().loginfo_f(logFormat, m_lastError);
    if (m_host) m_host->serviceOffline(m_lastError);
}

void NetMessage::runConnected() {
    GatewayMessageTransOwner::routine();
    if (SessionC::run() != 0) {
        // A code that is already recorded wins over the session's own error.
        if (m_lastError == 0) m_lastError = getError();
        goOffline("NetMessage::run SCS_CONNECTED m_lastConnectionError = %d");
    }
}

void NetMessage::runWaitRetry() {
    if (m_hostList.empty()) {
        // After failed attempts this still holds the last candidate's code; -16 is used only when
        // no error was recorded.
        if (m_lastError == 0) m_lastError = kNoCandidateLeft;
        goOffline("NetMessage::run SCS_WAITRETRY m_lastConnectionError = %d");
        return;
    }
    HostListItem next = m_hostList.front();
    Log::instance().loginfo_f("NetMessage::run SCS_WAITRETRY ip = %s, port = %d", next.address.c_str(), int(next.port));
    // Blocking; the outcome is read by isConnectSuccess below.
    SessionC::connect(next.address, next.port, 5);
    // Removed whatever connect's outcome, so each list entry is tried once.
    m_hostList.pop_front();
    m_state = SCS_CONNECTING;
    Log::instance().loginfo_f("NetMessage::run SCS_WAITRETRY m_connectingHosts.size = %d", int(m_hostList.size()));
}

void NetMessage::runConnecting() {
    Log::instance().loginfo_f("NetMessage::run SCS_CONNECTING");
    // A code that is neither CONNECT_OK nor negative changes nothing: the state stays
    // SCS_CONNECTING and the next run asks again.
    int code = isConnectSuccess();
    Log::instance().loginfo_f("NetMessage::run SCS_CONNECTING code = %d", code);
    if (code == Tarvik::CONNECT_OK) {
        m_lastError = 0;
        m_state = SCS_CONNECTED;
        // The unused candidates are dropped, so a later loss of the link goes straight to idle and
        // is reported, with no attempt at the remaining addresses.
        m_hostList.clear();
        if (m_host) m_host->serverConnected();
        Log::instance().loginfo_f("NetMessage::run SCS_CONNECTING code = %d", code);
    } else if (code < 0) {
        m_lastError = code;
        m_state = SCS_WAITRETRY;
        Log::instance().loginfo_f("NetMessage::run SCS_CONNECTING Error code = %d", code);
    }
}

// ---- session overrides -------------------------------------------------------

bool NetMessage::openCommon(bool opened) {
    if (opened)
        Log::instance().loginfo_f("ServerSession connect to %s:%d\n", getRemoteAddress().c_str(), int(getRemotePort()));
    // Every connection starts both directions' key streams at position 0.
    GatewayMessageTransOwner::open();
    return opened;
}

// The base open runs while the argument is evaluated, so the session is opened before openCommon
// logs the address and resets the key streams.
bool NetMessage::open(int socket, const sockaddr_in& address) { return openCommon(Session::open(socket, address)); }

bool NetMessage::open(int socket, const sockaddr_in6& address) { return openCommon(Session::open(socket, address)); }

void NetMessage::close() {
    Log::instance().loginfo_f("ServerSession disconenct from %s:%d\n", getRemoteAddress().c_str(), int(getRemotePort()));
    GatewayMessageTransOwner::close();
    SessionC::close();
}

bool NetMessage::sendMessage(const Tarvik::Message& message) { return doSendMessage(message); }

// The qualified call bypasses the override above; a plain sendMessage would send the encrypted
// frame through the transform a second time.
bool NetMessage::sendMessageEncrypted(Tarvik::Message& message) { return Session::sendMessage(message); }

bool NetMessage::parseMessage(Tarvik::Message& message) {
    try {
        return doParseMessage(message);
    } catch (const std::exception& e) {
        // A frame that fails to decode or dispatch is dropped; the link stays up.
        Log::instance().logdebug_f("Parse Message:%s", e.what());
        if (m_host) m_host->frameDropped(e.what());
        return true;
    }
}

// Qualified for the same reason: the decoded message must go on to the session's dispatch, not
// back into decoding.
bool NetMessage::parseMessageDecrypted(Tarvik::Message& message) { return SessionC::parseMessage(message); }

// ---- connection control --------------------------------------------------------

void NetMessage::tryConnectNew(uint16_t serverId) {
    // Ids count from 1 and indexes from 0, so server 3 selects index 2. The selection changes even
    // when the link is already open and the call then returns.
    if (m_host) m_host->setSelectedServerIndex(int32_t(serverId) - 1);
    if (isOpen()) return;
    m_hostList.clear();
    std::string host;
    uint16_t port = 0;
    if (!m_host || !m_host->findServerAddress(serverId, m_addressSetIndex, host, port)) return;
    // A new attempt reports its own outcome, not the previous loss's code.
    m_lastError = 0;
    scanHostList(host, std::to_string(port), m_hostList);
    setConnectAddress(host, port);
    // Set even if the host text resolved to nothing. The next run then finds an empty list and
    // reports -16, since the error was reset to 0 above.
    m_state = SCS_WAITRETRY;
    Log::instance().loginfo_f("tryConnectNew ServerID = %d", int(serverId));
}

bool NetMessage::tryPrepareForConnect() {
    if (m_state != SCS_IDLE) return false;
    if (!m_patch || m_patch->isPatchRunning()) return false;
    return m_patch->startPatchCheck();
}

bool NetMessage::startConnect() {
    if (m_state != SCS_IDLE) return false;
    tryPrepareForConnect();
    // Starting the patch check does not itself change m_state, so this is true only if tryConnect
    // or tryConnectNew ran during the call above.
    return m_state == SCS_WAITRETRY;
}

void NetMessage::tryConnect() {
    if (isOpen()) return;
    std::string hosts, ports;
    if (!m_host || !m_host->selectedLoginAddress(hosts, ports)) return;
    m_hostList.clear();
    scanHostList(hosts, ports, m_hostList);
    if (!m_hostList.empty()) setConnectAddress(m_hostList.front().address, m_hostList.front().port);
    m_state = SCS_WAITRETRY;
}

bool NetMessage::stopConnect() {
    if (m_state == SCS_IDLE) return false;
    SessionC::close();
    // An attempt still under way is dropped too.
    SessionC::stop();
    // The host gets no serviceOffline call for a requested stop. Leftover candidates stay in
    // m_hostList, and both connect calls clear them before refilling it.
    m_state = SCS_IDLE;
    return true;
}

bool NetMessage::scanHostList(const std::string& hosts, const std::string& ports, std::list<HostListItem>& list) {
    std::vector<uint16_t> portList;
    for (const std::string& p : splitList(ports)) portList.push_back(uint16_t(std::atoi(p.c_str())));

    bool ipv6 = m_host && m_host->isIPv6();
    // One group per host piece, pairing its addresses with all ports: a name with 2 addresses and
    // 2 ports gives 4 candidates.
    std::vector<std::vector<HostListItem>> groups;
    size_t largest = 0;
    for (const std::string& piece : splitList(hosts)) {
        std::vector<HostListItem> group;
        if (ipv6) {
            for (uint16_t port : portList) group.push_back({piece, port});
        } else {
            for (const std::string& address : resolveIPv4(piece))
                for (uint16_t port : portList) group.push_back({address, port});
        }
        shuffle48(group);
        largest = std::max(largest, group.size());
        groups.push_back(std::move(group));
    }

    const size_t limit = list.size() + 2 * (groups.size() + portList.size());
    std::vector<size_t> order(groups.size());
    // Each pass takes one candidate per group in a fresh random order, so hosts are interleaved
    // and one dead host does not hold up the others. Groups {a1, a2} and {b1} may give b1, a1, a2.
    for (size_t pass = 0; pass < largest; ++pass) {
        for (size_t i = 0; i < order.size(); ++i) order[i] = i;
        shuffle48(order);
        for (size_t g : order) {
            // Shorter groups run out first; a name that did not resolve has an empty group and
            // adds nothing.
            if (pass >= groups[g].size()) continue;
            list.push_back(groups[g][pass]);
            if (list.size() >= limit) break;
        }
    }
    // True even when nothing was added, so callers have to look at the list itself, as tryConnect
    // does.
    return true;
}
