// The simulator's gateway sessions: the server-side transforms and pings, and the
// scenario's replies to each message received.
#include "GatewaySim.h"

#include <cstdio>
#include <cstring>
#include <exception>

namespace gatewaysim {

namespace {
// The simulator's own ping handler replaces the framework's for its sessions.
Tarvik::SessionCommand<GatewaySimSession> regPing(Tarvik::MSG_SYS_PING_REQ, &GatewaySim::onPing);
} // namespace

// The size is updated last, once any payload is in. An empty payload skips writeData and leaves a
// message with just its header.
Tarvik::Message makeMessage(uint16_t id, const std::vector<uint8_t>& payload) {
    Tarvik::Message m;
    m.ID(id);
    if (!payload.empty()) m.writeData(payload.data(), payload.size());
    m.updateSize();
    return m;
}

// ---- one client connection -------------------------------------------------------

GatewaySimSession::GatewaySimSession(GatewaySim& sim, const uint8_t* c2g, const uint8_t* g2c)
    : GatewayServerTransOwner(c2g, g2c), m_sim(sim) {
    // A gateway session must keep up with a client's largest bursts.
    m_sendRule = BufferRule{1310720, true, 10485760};
    m_recvRule = BufferRule{327680, false, 10485760};
}

// Both open overloads end here with the framework's result. The streams are reset before onOpened
// runs, because onOpened already sends the scenario's opening replies through them.
bool GatewaySimSession::afterOpen(bool opened) {
    // Like the client, every connection starts the key streams at position 0.
    GatewayServerTransOwner::open();
    if (opened) m_sim.onOpened(*this);
    return opened;
}

bool GatewaySimSession::open(int socket, const sockaddr_in& address) {
    return afterOpen(SessionS::open(socket, address));
}

bool GatewaySimSession::open(int socket, const sockaddr_in6& address) {
    return afterOpen(SessionS::open(socket, address));
}

void GatewaySimSession::close() {
    GatewayServerTransOwner::close();
    SessionS::close();
}

bool GatewaySimSession::routine() {
    // A muted gateway never pings either.
    static const uint32_t never[1] = {0xFFFFFFFFu};
    // These are static because the session is given a pointer to them that must outlive this call.
    // The choice is made again on each routine, so setMutePings also takes effect on a connection
    // that is already open.
    static const Tarvik::SysPingTime silent(1, never);
    setSysPingTime(m_sim.getMutePings() ? &silent : &Tarvik::g_sysPingTime);
    return SessionS::routine();
}

bool GatewaySimSession::sendMessage(const Tarvik::Message& message) { return doSendMessage(message); }

// The Session:: qualifier matters: a plain sendMessage call would dispatch to the override above
// and enter the transforms again.
bool GatewaySimSession::sendMessageEncrypted(Tarvik::Message& message) { return Session::sendMessage(message); }

// A std::exception raised while decoding ends here as a report line instead of unwinding into the
// caller. The result is then true, the same value onMessage returns for a message it has handled.
bool GatewaySimSession::parseMessage(Tarvik::Message& message) {
    try {
        return doParseMessage(message);
    } catch (const std::exception& e) {
        m_sim.report(std::string("drop frame: ") + e.what());
        return true;
    }
}

bool GatewaySimSession::parseMessageDecrypted(Tarvik::Message& message) { return SessionS::parseMessage(message); }

bool GatewaySimSession::sendRaw(const std::vector<uint8_t>& bytes) {
    return pushData(bytes.data(), uint32_t(bytes.size()));
}

bool GatewaySimSession::sendMasked(const std::vector<uint8_t>& unmasked, bool drawDes) {
    CodeTrans::GatewayVariableDictionaryStrategy::ServerSide_Sender& sender = strategy().m_sender;
    std::vector<uint8_t> frame(unmasked.size() + 2);
    // The length word is little-endian, is sent unmasked and counts its own two bytes. For 300
    // unmasked bytes the frame is 302 long, 0x012E, so it starts with 2E 01. Just 16 bits are
    // written, so the whole frame must not exceed 65535 bytes.
    frame[0] = uint8_t(frame.size());
    frame[1] = uint8_t(frame.size() >> 8);
    sender.maskKeyStream().exclusiveEncode(unmasked.data(), int(unmasked.size()), frame.data() + 2);
    if (drawDes) sender.desKeyStream().exclusiveEncode(nullptr, 16, nullptr);
    return sendRaw(frame);
}

// ---- the bank ---------------------------------------------------------------------

GatewaySim::GatewaySim(const uint8_t* c2g, const uint8_t* g2c) : SessionBank(&GatewaySim::onAnyMessage) {
    // The sizes come from the member arrays, so the caller's pointers must reach at least that
    // many bytes. The caller may wipe its own buffers afterwards, as the simulator's main does.
    std::memcpy(m_c2g, c2g, sizeof m_c2g);
    std::memcpy(m_g2c, g2c, sizeof m_g2c);
}

GatewaySim::~GatewaySim() {
    // Stop while this object is whole: sessions hold a reference to it, and its scenario and
    // reporter are gone by the time a base destructor runs. The keys are wiped after that.
    stop();
    std::memset(m_c2g, 0, sizeof m_c2g);
    std::memset(m_g2c, 0, sizeof m_g2c);
}

// The bank gets its sessions from here, which is what makes the static_casts to GatewaySimSession
// in this file valid.
Tarvik::SessionS* GatewaySim::createSession() { return new GatewaySimSession(*this, m_c2g, m_g2c); }

GatewaySimSession* GatewaySim::firstSession() const {
    return getActiveSessions().empty() ? nullptr : static_cast<GatewaySimSession*>(getActiveSessions().front());
}

void GatewaySim::onOpened(GatewaySimSession& session) {
    char line[128];
    std::snprintf(line, sizeof line, "open %s:%d", session.getRemoteAddress().c_str(), int(session.getRemotePort()));
    report(line);
    for (const Reply& r : m_scenario.onOpen()) session.sendMessage(makeMessage(r.id, r.payload));
}

// A static handler has no simulator of its own, so it finds the right one through the session and
// passes the message on.
bool GatewaySim::onAnyMessage(Tarvik::Session* session, Tarvik::Message& message) {
    auto* s = static_cast<GatewaySimSession*>(session);
    return s->sim().onMessage(*s, message);
}

// Pings are reported but not added to m_received, as they do not pass through onMessage. When
// muted, returning true ends the matter without an answer; otherwise the framework's handler
// replies.
bool GatewaySim::onPing(Tarvik::Session* session, Tarvik::Message& message) {
    auto* s = static_cast<GatewaySimSession*>(session);
    char line[64];
    std::snprintf(line, sizeof line, "recv id=%u len=%u%s", unsigned(message.getID()), unsigned(message.getSize()),
                  s->sim().getMutePings() ? " (muted)" : "");
    s->sim().report(line);
    if (s->sim().getMutePings()) return true;
    return Tarvik::onSysPingReq(session, message);
}

bool GatewaySim::onMessage(GatewaySimSession& session, Tarvik::Message& message) {
    Received r;
    r.session = session.getPoolIndex();
    r.id = message.getID();
    // The payload is copied so that the record does not depend on the message's buffer. The
    // reported len below is the size of the whole message, so it is not zero for an empty payload.
    r.payload.assign(message.getPayload(), message.getPayload() + message.getPayloadSize());
    m_received.push_back(r);
    char line[96];
    std::snprintf(line, sizeof line, "recv id=%u len=%u", unsigned(r.id), unsigned(message.getSize()));
    report(line);
    // A null result means that the scenario has no rule for this id; the message is then recorded
    // and reported but gets no reply.
    if (const std::vector<Reply>* replies = m_scenario.repliesTo(r.id))
        for (const Reply& reply : *replies) session.sendMessage(makeMessage(reply.id, reply.payload));
    return true;
}

void GatewaySim::sendToAll(uint16_t id, const std::vector<uint8_t>& payload) {
    Tarvik::Message m = makeMessage(id, payload);
    broadcast(m);
}

void GatewaySim::closeAll() {
    // Iterate over a copy, since closing a session may change the bank's active list.
    std::vector<Tarvik::SessionS*> active(getActiveSessions().begin(), getActiveSessions().end());
    for (Tarvik::SessionS* s : active) closeSession(s);
}

} // namespace gatewaysim
