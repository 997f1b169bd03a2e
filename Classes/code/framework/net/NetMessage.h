#pragma once
// The client's one connection to the game gateway: a module whose run hook
// drives the connect state machine once per frame, runs the session while
// connected, and passes every message through the gateway transforms.
#include <cstdint>
#include <list>
#include <string>

#include "framework/net/GatewayHost.h"
#include "framework/net/SessionC.h"
#include "framework/service/Module.h"
#include "framework/transform/GatewayVariableDictionaryStrategy.h"

struct HostListItem {
    std::string address;
    uint16_t port;
};

class NetMessage : public Tarvik::SessionC,
                   public CodeTrans::GatewayMessageTransOwner,
                   public Tarvik::Module<NetMessage> {
public:
    enum State : int32_t { SCS_IDLE = 0, SCS_CONNECTING = 1, SCS_CONNECTED = 2, SCS_WAITRETRY = 3 };

    NetMessage();
    // Own key buffers instead of the deployment's (tests).
    NetMessage(const uint8_t* c2g, const uint8_t* g2c);
    ~NetMessage() override;

    void setGatewayHost(Tarvik::GatewayHost* host) { m_host = host; }
    void setPatchStarter(Tarvik::PatchStarter* starter) { m_patch = starter; }

    // Module hooks.
    int start();
    int run();
    int stop();

    // Session overrides.
    bool open(int socket, const sockaddr_in& address) override;
    bool open(int socket, const sockaddr_in6& address) override;
    void close() override;
    bool sendMessage(const Tarvik::Message& message) override;
    bool parseMessage(Tarvik::Message& message) override;

    // Transform owner exits.
    bool sendMessageEncrypted(Tarvik::Message& message) override;
    bool parseMessageDecrypted(Tarvik::Message& message) override;
    Tarvik::Session* getOriginalSession() { return this; }

    void tryConnectNew(uint16_t serverId);
    bool tryPrepareForConnect();
    bool startConnect();
    void tryConnect();
    bool stopConnect();
    bool isConnected() const { return isOpened(); }
    bool isRunning() const { return m_state != SCS_IDLE; }
    int32_t getLastError() const { return m_lastError; }
    void setLastError(int32_t code) { m_lastError = code; }
    State getState() const { return m_state; }
    const std::list<HostListItem>& getHostList() const { return m_hostList; }
    // Which address of the picked server to connect to (the key-value store's
    // least busy one).
    void setAddressSetIndex(uint16_t index) { m_addressSetIndex = index; }
    uint16_t getAddressSetIndex() const { return m_addressSetIndex; }

    // Appends the candidates of a host and port text to the list.
    bool scanHostList(const std::string& hosts, const std::string& ports, std::list<HostListItem>& list);

private:
    bool openCommon(bool opened);
    void runConnected();
    void runWaitRetry();
    void runConnecting();
    void goOffline(const char* logFormat);

    std::list<HostListItem> m_hostList;
    State m_state = SCS_IDLE;
    int32_t m_lastError = 0;
    uint16_t m_addressSetIndex = 0;
    Tarvik::GatewayHost* m_host = nullptr;
    Tarvik::PatchStarter* m_patch = nullptr;
    bool m_ownKeys = false;
};
