// The script service module's frame work and its tool listener, started only when the
// listen setting names an address.
#include "script/service/QuiraService.h"

#include "framework/log/Log.h"
#include "framework/service/ModuleCatalogue.h"
#include "framework/service/Settings.h"
#include "framework/time/Clock.h"
#include "script/controller/CLuaController.h"
#include "script/service/QuiraClient.h"
#include "script/service/QuiraScriptManager.h"
#include "script/service/ScriptToolNames.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/timer/QuiraTimerBank.h"

// Runs script timers, the space bank and an optional listener for tool sessions. Start reads the
// settings and opens the listener only if they allow it, run then gives each part its turn, and
// stop ends the sessions before it releases the banks. The m_listen flag links the three, so
// session work is skipped when the listener is off. Sessions made here hold a reference to this
// service, which also owns the policy.
QuiraService::QuiraService() : m_policy(new QuiraServicesStrategy)
{
    QuiraSpaceBank::getInstance()->setLogFunc(&QuiraService::printQuiraLog);
}

QuiraService::~QuiraService() = default;

// The text is passed as an argument, so a percent sign in it is not read as a format.
void QuiraService::printQuiraLog(const char* text) { Tarvik::Log::instance().loginfo_f("%s", text); }

void QuiraService::setPolicy(std::unique_ptr<QuiraServicesStrategy> policy)
{
    // A null policy is ignored, because getPolicy dereferences the pointer unchecked. Installing a
    // new one destroys the old, so a reference from an earlier getPolicy must not be kept.
    if (policy)
        m_policy = std::move(policy);
}

Tarvik::SessionS* QuiraService::createSession() { return new QuiraClient(*this); }

Tarvik::SessionS* QuiraService::sessionToReplace()
{
    // Active sessions are kept in the order they were opened.
    for (Tarvik::SessionS* session : getActiveSessions()) {
        // The cast relies on createSession making nothing but QuiraClient objects. With rights
        // 0xFFFF, 0, 0 in opening order, the second session is chosen; if none has zero rights,
        // the result is null.
        if (static_cast<QuiraClient*>(session)->getRights() == 0) {
            Tarvik::Log::instance().logdebug_f("QuiraClient[%d,%d] not logged in: its slot goes to a new connection\n",
                                               int(session->getPoolIndex()), int(session->getSerial()));
            return session;
        }
    }
    return nullptr;
}

bool QuiraService::readListenSettings()
{
    Tarvik::Settings& settings = Tarvik::Settings::instance();
    std::string text = settings.get("scriptToolListen");
    int cap = settings.getInt("scriptToolMaxTransfer", int(DEFAULT_MAX_TRANSFER));
    // Zero or a negative number falls back to the default, since a cast of -1 to unsigned would
    // give a huge limit.
    m_maxTransfer = cap > 0 ? uint32_t(cap) : DEFAULT_MAX_TRANSFER;
    int loginSeconds = settings.getInt("scriptToolLoginSeconds", DEFAULT_LOGIN_SECONDS);
    // Widened before multiplying: 3,000,000 seconds is 3,000,000,000 ms, too large for a 32-bit
    // int.
    m_loginWindowMS = int64_t(loginSeconds > 0 ? loginSeconds : DEFAULT_LOGIN_SECONDS) * 1000;
    if (text.empty()) {
        Tarvik::Log::instance().loginfo_f("Can't Find LestenIP,Quira-Server Will not Listen For Quira-Client!");
        return false;
    }
    std::string host;
    uint16_t port = 0;
    if (!ScriptTool::parseListenAddress(text, host, port)) {
        Tarvik::Log::instance().logerror_f("scriptToolListen '%s' is not address:port; the script tool stays off",
                                           text.c_str());
        return false;
    }
    if (!ScriptTool::isLoopbackAddress(host) && settings.getInt("scriptToolAllowRemote", 0) != 1) {
        Tarvik::Log::instance().logerror_f("scriptToolListen %s is not a loopback address and scriptToolAllowRemote "
                                           "is not 1; the script tool stays off",
                                           host.c_str());
        return false;
    }
    // Reached only when every check has passed, so a refused setting leaves the bank's address as
    // it was.
    setListenAddress(host, port);
    return true;
}

int QuiraService::start()
{
    m_listen = readListenSettings();
    if (m_listen) {
        setMaxSessions(m_sessionLimit);
        int code = Tarvik::SessionBank::start();
        // Any other code goes straight back to the caller, before the timer bank gets its starting
        // time.
        if (code != Tarvik::BANK_LISTENING)
            return code;
    }
    Tarvik::Log::instance().loginfo_f("QuiraServer start");
    QuiraTimerBank::getInstance()->initCurrentTime(Tarvik::Clock::instance().getCurrentMS());
    return 0;
}

int QuiraService::run()
{
    QuiraTimerBank::getInstance()->routine(Tarvik::Clock::instance().getCurrentMS());
    if (QuiraSpaceBank* bank = QuiraSpaceBank::peekInstance())
        bank->routine();
    if (m_listen)
        Tarvik::SessionBank::run();
    return 0;
}

int QuiraService::stop()
{
    Tarvik::Log::instance().loginfo_f("QuiraServer stop");
    if (m_listen) {
        Tarvik::SessionBank::stop();
        // Cleared so that a later run or a second stop leaves the session bank alone.
        m_listen = false;
    }
    // The controller keeps handles only; forget them with the bank they point into.
    CLuaController::clearTable();
    QuiraSpaceBank::release();
    QuiraTimerBank::release();
    return 0;
}

Tarvik::SessionS* QuiraService::getClient(Tarvik::Message& message) const
{
    uint16_t index = 0;
    uint32_t serial = 0;
    // The index is taken first and the serial second; the sender must write them in that order.
    message >> index >> serial;
    return findSession(index, serial);
}

void provideScriptModules(Tarvik::ModuleCatalogue& catalogue)
{
    // The creators capture nothing, and each builds its module only when it is invoked.
    catalogue.provide(Tarvik::ModuleSlot::QuiraService, "QuiraService",
                      [] { Tarvik::Module<QuiraService>::create(); });
    catalogue.provide(Tarvik::ModuleSlot::QuiraScriptManager, "QuiraScriptManager",
                      [] { Tarvik::Module<QuiraScriptManager>::create(); });
}
