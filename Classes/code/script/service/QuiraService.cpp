#include "script/service/QuiraService.h"

#include "framework/log/Log.h"
#include "framework/service/ModuleCatalogue.h"
#include "framework/time/Clock.h"
#include "script/controller/CLuaController.h"
#include "script/service/QuiraScriptManager.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/timer/QuiraTimerBank.h"

QuiraService::QuiraService()
{
    QuiraSpaceBank::getInstance()->setLogFunc(&QuiraService::printQuiraLog);
}

void QuiraService::printQuiraLog(const char* text) { Tarvik::Log::instance().loginfo_f("%s", text); }

int QuiraService::start()
{
    if (m_listenAddress.empty()) {
        Tarvik::Log::instance().loginfo_f("Can't Find LestenIP,Quira-Server Will not Listen For Quira-Client!");
        m_listen = false;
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
    return 0;
}

int QuiraService::stop()
{
    Tarvik::Log::instance().loginfo_f("QuiraServer stop");
    // The controller keeps handles only; forget them with the bank they point into.
    CLuaController::clearTable();
    QuiraSpaceBank::release();
    QuiraTimerBank::release();
    return 0;
}

void provideScriptModules(Tarvik::ModuleCatalogue& catalogue)
{
    catalogue.provide(Tarvik::ModuleSlot::QuiraService, "QuiraService",
                      [] { Tarvik::Module<QuiraService>::create(); });
    catalogue.provide(Tarvik::ModuleSlot::QuiraScriptManager, "QuiraScriptManager",
                      [] { Tarvik::Module<QuiraScriptManager>::create(); });
}
