#pragma once
// A TCP listener with a fixed pool of server sessions sharing one handler table.
#include <cstdint>
#include <list>
#include <string>
#include <vector>

#include "framework/net/CommandFactory.h"
#include "framework/net/Selectable.h"
#include "framework/net/Session.h"

namespace Tarvik {

class SessionBank;

class SessionS : public Session {
public:
    explicit SessionS(SessionUnpackMethod* method = nullptr) : Session(method) {}

    bool parseMessage(Message& message) override;

    uint16_t getPoolIndex() const { return m_poolIndex; }
    uint32_t getSerial() const { return m_serial; }
    bool getBroadcast() const { return m_broadcast != 0; }
    void setBroadcast(bool on) { m_broadcast = on ? 1 : 0; }
    SessionBank* getBank() const { return m_bank; }

private:
    friend class SessionBank;
    uint8_t m_broadcast = 1;
    CommandFactory* m_commands = nullptr;
    SessionBank* m_bank = nullptr;
    uint16_t m_poolIndex = 0;
    uint32_t m_serial = 0;
    std::list<SessionS*>::iterator m_activePlace;
};

// Codes of SessionBank::start.
enum BankStart : int {
    BANK_LISTENING = 0,
    BANK_SOCKET_FAILED = 1,
    BANK_FCNTL_FAILED = 2,
    BANK_SETSOCKOPT_FAILED = 3,
    BANK_BIND_FAILED = 5,
    BANK_LISTEN_FAILED = 6,
};

class SessionBank : public CommandFactory, public Selectable {
public:
    explicit SessionBank(CommandHandler defaultHandler = &CommandFactory::onDummyMessage);
    ~SessionBank() override;

    void setListenAddress(const std::string& address, uint16_t port);
    bool setMaxSessions(uint16_t n);
    int start();
    int run();
    void closeSession(SessionS* session);
    SessionS* findSession(uint16_t index, uint32_t serial) const;
    void broadcast(const Message& message);
    int stop();

    // The port actually listened on (the chosen one when started on port 0).
    uint16_t getListenPort() const { return m_listenPort; }
    const std::string& getListenAddress() const { return m_listenAddress; }
    const std::list<SessionS*>& getActiveSessions() const { return m_active; }
    size_t getFreeCount() const { return m_free.size(); }
    uint16_t getMaxSessions() const { return m_poolSize; }
    bool isRunning() const { return m_running != 0; }
    void setRunning(bool on) { m_running = on ? 1 : 0; }

protected:
    virtual SessionS* createSession() = 0;
    virtual void onSessionOpened(SessionS* session);
    virtual void onSessionClosed(SessionS* session);
    // With every session taken, a new connection may take the place of the one
    // named here (closed first); null refuses the new connection.
    virtual SessionS* sessionToReplace() { return nullptr; }
    void addSessionToUnusedList(SessionS* session);

private:
    void acceptOne();
    void deleteSessions();
    void closeListenSocket();

    uint8_t m_running = 1;
    std::list<SessionS*> m_free;
    std::list<SessionS*> m_active;
    std::vector<SessionS*> m_table;   // active sessions by pool index
    std::vector<SessionS*> m_pool;    // every session the bank owns
    uint16_t m_poolSize = 0;
    std::string m_listenAddress;
    uint16_t m_listenPort = 0;
    uint32_t m_nextSerial = 0;
    bool m_ipv6 = false;
};

// A bank that puts a closed session back into its pool only when told to.
class ReclaimSessionBank : public SessionBank {
public:
    using SessionBank::SessionBank;
    void reclaimUnusableSession(SessionS* session) { addSessionToUnusedList(session); }

protected:
    void onSessionClosed(SessionS* /*session*/) override {}
};

} // namespace Tarvik
