#pragma once
// The packet splitter of a session: turns the pending received bytes into frames
// and hands each one to the session's parseMessage.
#include <cstdint>

namespace Tarvik {

class Session;

class SessionUnpackMethod {
public:
    virtual ~SessionUnpackMethod() = default;
    // Consumes whole frames from data and returns how many bytes were used;
    // wanted is set to the pending size needed before the next call does work.
    virtual uint32_t unpack(uint8_t* data, uint32_t length, uint32_t& wanted) = 0;
    virtual void open() {}
    virtual void close() {}
    // Sends a SysPingReq through the attached session.
    virtual void requestPing();
    // Sends the protocol-version notify with this program's version.
    virtual void checkVersion();

    Session* getSession() const { return m_session; }
    void attach(Session* session) { m_session = session; }
    uint32_t getBudget() const { return m_budget; }

    // Bytes of whole frames already consumed (the failing one included) when a
    // message handler threw out of unpack; the session drops them.
    uint32_t takeConsumedOnThrow() {
        uint32_t n = m_consumedOnThrow;
        m_consumedOnThrow = 0;
        return n;
    }

protected:
    uint32_t m_budget = 0;   // per-call byte budget, 0 = none
    Session* m_session = nullptr;
    uint32_t m_consumedOnThrow = 0;
};

} // namespace Tarvik
