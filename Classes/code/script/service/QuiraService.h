#pragma once
#include <string>

#include "framework/service/Module.h"

namespace Tarvik {
class ModuleCatalogue;
}

// The script service module: each frame it fires due script timers and serves the space
// bank's exit queue. The remote editing listener is not built: the game never configures
// a listen address, so the service always runs without one.
class QuiraService : public Tarvik::Module<QuiraService> {
public:
    QuiraService();
    ~QuiraService() override = default;

    int start();
    int run();
    int stop();

    static void printQuiraLog(const char* text);
    bool isListening() const { return m_listen; }
    const std::string& getListenAddress() const { return m_listenAddress; }

private:
    std::string m_listenAddress;
    bool m_listen = true;
    std::string m_name;
};

// Puts the script service and the script list into their module slots.
void provideScriptModules(Tarvik::ModuleCatalogue& catalogue);
