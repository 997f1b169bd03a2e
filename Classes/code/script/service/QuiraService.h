#pragma once
#include <memory>
#include <string>

#include "framework/net/Message.h"
#include "framework/net/SessionBank.h"
#include "framework/service/Module.h"
#include "script/service/QuiraServicesStrategy.h"

namespace Tarvik {
class ModuleCatalogue;
}

// The script service module: each frame it fires due script timers and serves the space
// bank's exit queue, and, only when the setting "scriptToolListen" names an address,
// serves remote script tool sessions. The address must be numeric loopback unless
// "scriptToolAllowRemote" is 1.
class QuiraService : public Tarvik::SessionBank, public Tarvik::Module<QuiraService> {
public:
    static constexpr uint32_t DEFAULT_MAX_TRANSFER = 16u * 1024u * 1024u;
    // A connection that has not logged in within this many seconds is closed.
    static constexpr int DEFAULT_LOGIN_SECONDS = 5;

    QuiraService();
    ~QuiraService() override;

    int start();
    int run();
    int stop();

    static void printQuiraLog(const char* text);
    bool isListening() const { return m_listen; }

    // The policy in force; the base one (which lets no tool in) until one is installed.
    QuiraServicesStrategy& getPolicy() { return *m_policy; }
    void setPolicy(std::unique_ptr<QuiraServicesStrategy> policy);
    void setToolSessionLimit(uint16_t n) { m_sessionLimit = n; }
    uint16_t getToolSessionLimit() const { return m_sessionLimit; }
    // Largest announced upload or action ("scriptToolMaxTransfer", default 16 MiB).
    uint32_t getMaxTransfer() const { return m_maxTransfer; }
    int64_t getLoginWindowMS() const { return m_loginWindowMS; }

    Tarvik::SessionS* getClient(uint16_t index, uint32_t serial) const { return findSession(index, serial); }
    // The same lookup with the index (u16) and serial (u32) read from the message; a
    // message too short for them raises the stream's out-of-bound error.
    Tarvik::SessionS* getClient(Tarvik::Message& message) const;

protected:
    Tarvik::SessionS* createSession() override;
    // The oldest connection that has not logged in, so connections that reconnect as
    // soon as they are closed cannot hold every slot.
    Tarvik::SessionS* sessionToReplace() override;

private:
    bool readListenSettings();

    bool m_listen = true;
    std::unique_ptr<QuiraServicesStrategy> m_policy;
    uint16_t m_sessionLimit = 5;
    uint32_t m_maxTransfer = DEFAULT_MAX_TRANSFER;
    int64_t m_loginWindowMS = DEFAULT_LOGIN_SECONDS * 1000;
    std::string m_name;
};

// Puts the script service and the script list into their module slots.
void provideScriptModules(Tarvik::ModuleCatalogue& catalogue);
