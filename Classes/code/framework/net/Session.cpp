// The TCP session: opening and closing the socket, reading and framing received bytes,
// sending, and the ping handlers and schedule.
#include "framework/net/Session.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "framework/log/Log.h"
#include "framework/service/ProtocolVersion.h"
#include "framework/time/Clock.h"

namespace Tarvik {

namespace {

int64_t nowMs() { return Clock::instance().getCurrentMS(); }

// Adds O_NONBLOCK to the flags already set on the socket, so the other file status flags survive.
// Without it a recv or send could stall the whole pass.
bool setNonBlocking(int socket) {
    int flags = ::fcntl(socket, F_GETFL, 0);
    if (flags < 0) return false;
    return ::fcntl(socket, F_SETFL, flags | O_NONBLOCK) == 0;
}

// Leaves an empty address and port 0 when getsockname fails or the family is neither IPv4 nor
// IPv6, so values from an earlier connection never linger.
void readLocalAddress(int socket, std::string& address, uint16_t& port) {
    address.clear();
    port = 0;
    sockaddr_storage local{};
    socklen_t len = sizeof local;
    if (::getsockname(socket, reinterpret_cast<sockaddr*>(&local), &len) != 0) return;
    char text[INET6_ADDRSTRLEN] = {0};
    if (local.ss_family == AF_INET) {
        auto* a = reinterpret_cast<sockaddr_in*>(&local);
        ::inet_ntop(AF_INET, &a->sin_addr, text, sizeof text);
        port = ntohs(a->sin_port);
    } else if (local.ss_family == AF_INET6) {
        auto* a = reinterpret_cast<sockaddr_in6*>(&local);
        ::inet_ntop(AF_INET6, &a->sin6_addr, text, sizeof text);
        port = ntohs(a->sin6_port);
    }
    address = text;
}

} // namespace

// ---- ping handlers ---------------------------------------------------------

bool onSysPingReq(Session* session, Message& /*message*/) {
    Message answer;
    // The request's content is not looked at: the answer is an id with no payload, queued in the
    // send buffer like any other message.
    answer.ID(MSG_SYS_PING_ACK);
    session->sendMessage(answer);
    return true;
}

// Nothing to do here: the bytes that carried the answer already reset the ping count and the
// receive time in recvData.
bool onSysPingAck(Session* /*session*/, Message& /*message*/) { return true; }

void doPingReq(Session* session) {
    Message ping;
    ping.ID(MSG_SYS_PING_REQ);
    session->sendMessage(ping);
}

void SessionUnpackMethod::requestPing() {
    if (m_session) doPingReq(m_session);
}

void SessionUnpackMethod::checkVersion() {
    if (!m_session) return;
    Message notify;
    notify.ID(MSG_PROTOCOL_VERSION_NTF);
    notify << uint32_t(PROTOCOL_VERSION);
    m_session->sendMessage(notify);
}

// ---- construction and lifecycle --------------------------------------------

Session::Session(SessionUnpackMethod* method) {
    // An unpack method holds per-connection state, so one that is already attached to another
    // session is not shared; the session falls back to its own built-in splitter.
    if (method && !method->getSession())
        m_unpackMethod = method;
    else
        m_unpackMethod = &m_defaultUnpackMethod;
    m_unpackMethod->attach(this);
}

Session::~Session() {
    if (m_socket >= 0) {
        // quitSelector sets m_socket to -1, so the number is copied first. Leaving the selector
        // before closing keeps it from polling a closed descriptor.
        int s = m_socket;
        quitSelector();
        ::close(s);
    }
}

bool Session::open(int socket, const sockaddr_in& address) {
    char text[INET_ADDRSTRLEN] = {0};
    ::inet_ntop(AF_INET, &address.sin_addr, text, sizeof text);
    return openCommon(socket, text, ntohs(address.sin_port));
}

bool Session::open(int socket, const sockaddr_in6& address) {
    char text[INET6_ADDRSTRLEN] = {0};
    ::inet_ntop(AF_INET6, &address.sin6_addr, text, sizeof text);
    return openCommon(socket, text, ntohs(address.sin6_port));
}

// On false the session has not taken the socket, and the caller still has to close it. An already
// open session refuses a second socket.
bool Session::openCommon(int socket, const std::string& address, uint16_t port) {
    if (m_socket >= 0 || socket < 0 || !setNonBlocking(socket)) return false;
    m_remoteAddress = address;
    m_remotePort = port;
    if (m_linger) {
        // Linger on with a zero time makes the later close abort the connection and discard unsent
        // data instead of finishing it in the background.
        linger lg{1, 0};
        ::setsockopt(socket, SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    }
    readLocalAddress(socket, m_localAddress, m_localPort);
    m_error = 0;
    m_savedErrno = 0;
    // Buffers kept by the last close are reused; only missing ones are created, at the initial
    // size of their rule.
    if (!m_sendBuffer.exists() && !m_sendBuffer.createBuffer(m_sendRule.initialSize)) return false;
    if (!m_recvBuffer.exists() && !m_recvBuffer.createBuffer(m_recvRule.initialSize)) return false;
    m_lastRecvTime = nowMs();
    m_pingCount = 0;
    m_bytesWanted = 0;
    // Both marks start set, so the first routine tries a recv and a send without waiting for a
    // poll.
    setReadable(true);
    setWritable(true);
    // The session works without a selector (its marks then stay set).
    if (!joinSelector(socket)) m_socket = socket;
    m_unpackMethod->open();
    // TCP_NODELAY sends small frames at once instead of holding them to be merged. A failure only
    // costs latency, so it is logged and the open goes on.
    int one = 1;
    if (::setsockopt(socket, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one) != 0)
        Log::instance().logwarning_f("[%s]: setsockopt with TCP_NODELAY failed on %s:%d", "Session::open",
                                     m_remoteAddress.c_str(), m_remotePort);
    m_unpacking = 0;
    m_recvDropDeferred = false;
    return true;
}

// Can be called on a closed session and from inside a message handler. The error code is left as
// it is, so the reason can still be read until the next open clears it.
void Session::close() {
    int s = m_socket;
    if (s >= 0) {
        quitSelector();
        if (::close(s) != 0) Log::instance().logerror_f("Session: close socket failed %d(%d)", s, errno);
    }
    m_socket = -1;
    // The running unpack loop compares this number with the one it saw at its start, which tells
    // it that a handler closed the session even if it was opened again.
    ++m_closeSerial;
    m_sendBuffer.clear();
    // A buffer of the initial size is kept for the next connection. One that has grown past it is
    // freed, unless its capacity is no more than the minimum, so a pooled session does not hold on
    // to a peak.
    if (m_sendBuffer.capacity() != m_sendRule.initialSize && m_sendBuffer.capacity() > SESSION_BUFF_MIN_CAPACITY)
        m_sendBuffer.freeBuffer();
    if (m_unpacking) {
        // A handler closed the session while its frames are being split: the
        // receive buffer is still in use under the running loop, so it is
        // dropped once the loop has returned.
        m_recvDropDeferred = true;
    } else {
        m_recvBuffer.clear();
        if (m_recvBuffer.capacity() != m_recvRule.initialSize && m_recvBuffer.capacity() > SESSION_BUFF_MIN_CAPACITY)
            m_recvBuffer.freeBuffer();
    }
    m_bytesWanted = 0;
    m_unpackMethod->close();
    m_pingCount = 0;
}

bool Session::parseMessage(Message& /*message*/) { return true; }

// Only queues the bytes; routine sends them. Nothing is queued once an error is set or the socket
// is gone.
bool Session::sendMessage(const Message& message) {
    if (m_error != 0 || m_socket < 0) return false;
    return pushData(reinterpret_cast<const uint8_t*>(message.getBuffer()), message.getSize());
}

bool Session::pushData(const uint8_t* data, uint32_t size) {
    if (!m_sendBuffer.exists() || m_sendBuffer.isLocked()) return false;
    // Each turn either stores the data or grows the buffer and tries again. It ends because growth
    // fails when the rule forbids it or the capacity has reached the maximum; the session then
    // gets an error and the data is not queued in part.
    for (;;) {
        uint8_t* room = m_sendBuffer.lockWrite(size);
        if (room) {
            std::memcpy(room, data, size);
            m_sendBuffer.commitWrite(size);
            return true;
        }
        Log::instance().logerror_f("data too big!!Size[%d].", int(size));
        if (!increaseBuffer(m_sendRule, m_sendBuffer)) {
            Log::instance().logerror_f("bool Session::pushData(const BYTE *data,C_DWORD size) ERROR_SENDBUFFER");
            setError(SESSION_ERR_SEND_BUFFER_FULL);
            return false;
        }
    }
}

bool Session::increaseBuffer(const BufferRule& rule, DataBuffer& buffer) {
    if (!rule.growable || buffer.isLocked() || buffer.capacity() >= rule.maximumSize) return false;
    // Doubles in 64 bits so the product cannot wrap, then caps it. With a maximum of 10485760, a
    // capacity of 131072 becomes 262144, while 8388608 becomes 10485760 rather than 16777216.
    uint64_t doubled = uint64_t(buffer.capacity()) * 2;
    uint32_t next = doubled > rule.maximumSize ? rule.maximumSize : uint32_t(doubled);
    return buffer.resize(next);
}

// ---- per-frame work ----------------------------------------------------------

bool Session::routine() {
    // A handler may run the session's pass again from inside unpack; the outer call then finishes
    // the work.
    if (m_unpacking) return true;
    // Receiving comes before the ping check so that bytes already waiting count as a sign of life.
    // Without a selector nobody sets the marks, so both calls are tried in each pass.
    if (isReadable() || !isInSelector()) {
        recvData();
        setReadable(false);
    }
    pingCheck();
    if (isWritable() || !isInSelector()) {
        sendData();
        setWritable(false);
    }
    // Answers queued by handlers here normally leave in a later pass, since the send step has
    // already run.
    unpack();
    if (m_error != 0) {
        // One last attempt to send what is queued, such as an answer written before the failing
        // frame. The false result tells the caller to close the session.
        sendData();
        return false;
    }
    return true;
}

int Session::recvData() {
    if (m_socket < 0) return 0;
    if (m_recvBuffer.isLocked()) {
        Log::instance().logerror_f("INT Session::recvData() m_recv_buffer.isLocked()");
        setError(SESSION_ERR_RECV_LOCKED);
        return -1;
    }
    uint32_t room = 0;
    uint8_t* dst = nullptr;
    // A buffer grown to at least twice its initial size is first asked for half its capacity in
    // one piece, e.g. 32768 of 65536 bytes. If that is refused, or the buffer is smaller, the free
    // room is used.
    if (m_recvBuffer.capacity() >= 2 * m_recvRule.initialSize) {
        room = m_recvBuffer.capacity() / 2;
        dst = m_recvBuffer.lockWrite(room);
    }
    if (!dst) {
        room = m_recvBuffer.freeRoom();
        dst = room ? m_recvBuffer.lockWrite(room) : nullptr;
    }
    if (!dst) {
        Log::instance().logerror_f("INT Session::recvData() !space");
        setError(SESSION_ERR_RECV_FULL);
        return -1;
    }
    ssize_t got = ::recv(m_socket, dst, room, 0);
    // Saved at once, because the buffer and log calls below may change errno.
    int err = errno;
    m_recvBuffer.commitWrite(got > 0 ? uint32_t(got) : 0);
    // A read that filled all the room suggests more is waiting, so the buffer is grown for the
    // next pass. This must follow commitWrite, as a locked buffer cannot grow.
    if (got > 0 && uint32_t(got) == room) increaseBuffer(m_recvRule, m_recvBuffer);
    if (got > 0) {
        m_pingCount = 0;
        m_lastRecvTime = nowMs();
        return int(got);
    }
    if (got == 0) {
        Log::instance().logerror_f("INT Session::recvData() len==0");
        setError(SESSION_ERR_PEER_CLOSED);
        return 0;
    }
    // No data yet or an interrupted call is not an error; a later pass tries again.
    if (err == EAGAIN || err == EWOULDBLOCK || err == EINTR) return 0;
    m_savedErrno = err;
    Log::instance().logerror_f("INT Session::recvData() errorNo != ERRORNO_EWOULDBLOCK errorNo: %d", err);
    setError(SESSION_ERR_RECV);
    return -1;
}

int Session::sendData() {
    if (m_socket < 0) return 0;
    uint32_t n = m_sendBuffer.pending();
    if (n == 0) return 0;
    uint8_t* src = m_sendBuffer.lockRead(n);
    if (!src) {
        Log::instance().logerror_f("INT Session::sendData() !pData");
        setError(SESSION_ERR_SEND_LOCKED);
        return -1;
    }
    // MSG_NOSIGNAL turns a write to a closed peer into an error code instead of a SIGPIPE that
    // could end the process.
    ssize_t sent = ::send(m_socket, src, n, MSG_NOSIGNAL);
    int err = errno;
    // Only the bytes the system took are removed; after a partial send the rest stays queued for a
    // later pass.
    m_sendBuffer.commitRead(sent > 0 ? uint32_t(sent) : 0);
    if (sent > 0) return int(sent);
    if (sent == 0) {
        Log::instance().logerror_f("INT Session::sendData() len==0");
        setError(SESSION_ERR_SEND_ZERO);
        return -1;
    }
    if (err == EAGAIN || err == EWOULDBLOCK || err == EINTR) return 0;
    m_savedErrno = err;
    Log::instance().logerror_f("INT Session::sendData() errorNo==%d", err);
    setError(SESSION_ERR_SEND);
    return -1;
}

void Session::pingCheck() {
    if (m_unpacking || m_socket < 0) return;
    uint8_t n = m_pingSchedule->getMaxPingCount();
    if (m_pingCount >= n) return;
    // The silence is measured from the last received byte, not from the last ping, so the
    // thresholds are total silent times. With a maximum of 3, the first two crossed thresholds
    // send a ping and the third fails the session.
    if (nowMs() - m_lastRecvTime < int64_t(m_pingSchedule->getThreshold(m_pingCount))) return;
    ++m_pingCount;
    if (m_pingCount < n) {
        m_unpackMethod->requestPing();
    } else {
        Log::instance().logerror_f(
            "bool Session::pingCheck() m_syspingCount >= m_syspingTimes->getMaxPingCount()");
        setError(SESSION_ERR_PING_TIMEOUT);
    }
}

void Session::unpack() {
    uint32_t pending = m_recvBuffer.pending();
    // Waits until the bytes the splitter last asked for are there, so a large frame arriving in
    // pieces is not examined on every pass.
    if (m_unpacking || pending == 0 || pending < m_bytesWanted) return;
    uint8_t* data = m_recvBuffer.lockRead(pending);
    if (!data) return;
    // Set while handlers run: close then defers dropping the receive buffer, and nested calls of
    // routine, pingCheck and unpack return early.
    m_unpacking = 1;
    m_bytesWanted = 0;
    uint32_t consumed = 0;
    try {
        consumed = m_unpackMethod->unpack(data, pending, m_bytesWanted);
    } catch (...) {
        // A handler threw: drop the frames already handled (the failing one
        // included) and release the flag and the lock before passing it on.
        consumed = m_unpackMethod->takeConsumedOnThrow();
        m_bytesWanted = 0;
        finishUnpack(consumed);
        throw;
    }
    finishUnpack(consumed);
}

void Session::finishUnpack(uint32_t consumed) {
    m_unpacking = 0;
    // The handler closed the session, so the remaining bytes belong to a dead connection. They are
    // all dropped and the consumed count no longer matters.
    if (m_recvDropDeferred) {
        m_recvDropDeferred = false;
        m_recvBuffer.clear();
        if (m_recvBuffer.capacity() != m_recvRule.initialSize && m_recvBuffer.capacity() > SESSION_BUFF_MIN_CAPACITY)
            m_recvBuffer.freeBuffer();
        m_bytesWanted = 0;
        return;
    }
    m_recvBuffer.commitRead(consumed);
}

// ---- framing ---------------------------------------------------------------

uint32_t Session::DefaultUnpackMethod::unpack(uint8_t* data, uint32_t length, uint32_t& wanted) {
    // Two bytes hold a length field, the least needed to go on. It is raised below only when a
    // frame is known but incomplete.
    wanted = 2;
    uint32_t consumed = 0;
    Session* session = m_session;
    const uint32_t closeSerial = session->getCloseSerial();
    for (;;) {
        if (m_frameLength == 0) {
            if (length - consumed < 2) return consumed;
            // Low byte first: the bytes 10 and 1 give 10 + 256 = 266, which includes the two
            // length bytes themselves.
            uint16_t frameLength = uint16_t(data[consumed] | (data[consumed + 1] << 8));
            if (frameLength < FRAME_MIN_LENGTH || frameLength > FRAME_MAX_LENGTH) {
                Log::instance().logerror_f("Session::DefaultUnpackModule::unpack bad frame length %d from %s:%d",
                                           int(frameLength), session->getRemoteAddress().c_str(),
                                           session->getRemotePort());
                session->setError(SESSION_ERR_FRAME_LENGTH);
                return consumed;
            }
            m_frameLength = frameLength;
        }
        if (length - consumed < m_frameLength) {
            // The length is kept for the next call. With 10 bytes holding a 6-byte frame and the
            // start of an 8-byte one, 6 are consumed, 4 stay, and unpack waits for 8.
            wanted = m_frameLength;
            return consumed;
        }
        uint32_t frameLength = m_frameLength;
        bool accepted;
        try {
            // Frames are copied into one reused message: no allocation per frame.
            m_frame.assign(data + consumed, frameLength);
            accepted = session->parseMessage(m_frame);
        } catch (...) {
            // Counts the failing frame as consumed, so it is not handed to the handler again after
            // the exception.
            m_consumedOnThrow = consumed + frameLength;
            m_frameLength = 0;
            throw;
        }
        if (session->getCloseSerial() != closeSerial) {
            // Closed by the handler: nothing more is split from these bytes.
            m_frameLength = 0;
            return consumed + frameLength;
        }
        if (!accepted) {
            Log::instance().logerror_f(
                "C_DWORD Session::DefaultUnpackModule::unpack !m_method->getSession()->parseMessage(*receivedMessage)");
            session->setError(SESSION_ERR_PARSE);
            return consumed;
        }
        consumed += frameLength;
        m_frameLength = 0;
        // A budget limits the bytes handled per call, checked after whole frames; 0 means no
        // limit. With a budget of 100 and 60-byte frames, two are handled and the rest wait for
        // the next call.
        if (m_budget && consumed >= m_budget) return consumed;
    }
}

} // namespace Tarvik
