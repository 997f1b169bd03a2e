#pragma once
// One non-blocking TCP connection: growing send and receive buffers, in-place
// framing of received bytes, dispatch of each frame to parseMessage, and the
// ping schedule that fails a silent link.
#include <netinet/in.h>

#include <cstdint>
#include <string>

#include "framework/net/DataBuffer.h"
#include "framework/net/Message.h"
#include "framework/net/Selectable.h"
#include "framework/net/SessionUnpackMethod.h"
#include "framework/net/SysPingTime.h"

namespace Tarvik {

// Session error codes; the first one set stays until the next open.
enum SessionError : int32_t {
    SESSION_ERR_PEER_CLOSED = -2,
    SESSION_ERR_PING_TIMEOUT = -3,
    SESSION_ERR_SEND_BUFFER_FULL = -4,
    SESSION_ERR_FRAME_LENGTH = -6,
    SESSION_ERR_PARSE = -7,
    SESSION_ERR_RECV = -9,
    SESSION_ERR_SEND_ZERO = -10,
    SESSION_ERR_SEND = -11,
    SESSION_ERR_SEND_LOCKED = -12,
    SESSION_ERR_RECV_LOCKED = -13,
    SESSION_ERR_RECV_FULL = -14,
};

// Framing limits of a plain frame: u16 length (header included), u16 id, payload.
constexpr uint32_t FRAME_MIN_LENGTH = 4;
constexpr uint32_t FRAME_MAX_LENGTH = 16384;

class Session : public Selectable {
public:
    using BufferRule = Tarvik::BufferRule;

    // The built-in splitter: u16 length-prefixed frames of 4 ... 16384 bytes.
    class DefaultUnpackMethod : public SessionUnpackMethod {
    public:
        uint32_t unpack(uint8_t* data, uint32_t length, uint32_t& wanted) override;
        void open() override { m_frameLength = 0; }
        void close() override { m_frameLength = 0; }

    private:
        uint16_t m_frameLength = 0;   // length of the frame being collected
        Message m_frame;              // the frame handed to parseMessage
    };

    explicit Session(SessionUnpackMethod* method = nullptr);
    ~Session() override;

    virtual bool open(int socket, const sockaddr_in& address);
    virtual bool open(int socket, const sockaddr_in6& address);
    virtual bool routine();
    virtual void close();
    virtual bool parseMessage(Message& message);
    virtual bool sendMessage(const Message& message);

    bool pushData(const uint8_t* data, uint32_t size);
    void setSysPingTime(const SysPingTime* schedule) {
        if (schedule) m_pingSchedule = schedule;
    }

    // Sets the error code unless one is already set.
    void setError(int32_t code) {
        if (m_error == 0) m_error = code;
    }
    int32_t getError() const { return m_error; }
    int getSavedErrno() const { return m_savedErrno; }
    bool isUnpacking() const { return m_unpacking != 0; }
    bool isOpen() const { return m_socket >= 0; }
    // Incremented by every close; lets a running unpack see that a handler closed it.
    uint32_t getCloseSerial() const { return m_closeSerial; }

    const std::string& getRemoteAddress() const { return m_remoteAddress; }
    uint16_t getRemotePort() const { return m_remotePort; }
    const std::string& getLocalAddress() const { return m_localAddress; }
    uint16_t getLocalPort() const { return m_localPort; }
    void setLinger(bool on) { m_linger = on; }

    const DataBuffer& sendBuffer() const { return m_sendBuffer; }
    const DataBuffer& recvBuffer() const { return m_recvBuffer; }
    uint8_t getPingCount() const { return m_pingCount; }
    SessionUnpackMethod* getUnpackMethod() const { return m_unpackMethod; }

protected:
    bool openCommon(int socket, const std::string& address, uint16_t port);
    bool increaseBuffer(const BufferRule& rule, DataBuffer& buffer);
    int recvData();
    int sendData();
    void pingCheck();
    void unpack();
    void finishUnpack(uint32_t consumed);

    BufferRule m_sendRule{131072, false, 10485760};
    BufferRule m_recvRule{32768, false, 10485760};
    bool m_linger = false;

private:
    SessionUnpackMethod* m_unpackMethod;
    DefaultUnpackMethod m_defaultUnpackMethod;
    int64_t m_lastRecvTime = 0;
    uint8_t m_pingCount = 0;
    const SysPingTime* m_pingSchedule = &g_sysPingTime;
    std::string m_remoteAddress;
    uint16_t m_remotePort = 0;
    std::string m_localAddress;
    uint16_t m_localPort = 0;
    DataBuffer m_sendBuffer;
    DataBuffer m_recvBuffer;
    uint32_t m_bytesWanted = 0;
    uint8_t m_unpacking = 0;
    int32_t m_error = 0;
    int m_savedErrno = 0;
    uint32_t m_closeSerial = 0;
    bool m_recvDropDeferred = false;
};

// Handlers of the ping messages, registered for every session class.
bool onSysPingReq(Session* session, Message& message);
bool onSysPingAck(Session* session, Message& message);
void doPingReq(Session* session);


} // namespace Tarvik
