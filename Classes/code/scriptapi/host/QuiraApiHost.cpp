// The installed script API host, and the host's default answers for the scale ratio,
// exiting and UI custom event data.
#include "scriptapi/host/QuiraApiHost.h"

#include <cstdlib>

#include "engine/Director.h"
#include "ui/UIManager.h"

namespace {
QuiraApiHost* g_host = nullptr;
}

void setQuiraApiHost(QuiraApiHost* host) { g_host = host; }

QuiraApiHost& quiraApiHost()
{
    static QuiraApiHost* fallback = new QuiraApiHost(); // lives through exit handlers
    return g_host ? *g_host : *fallback;
}

void QuiraApiHost::setGlobalScaleRatio(float ratio) { m_scaleRatio = ratio; }

void QuiraApiHost::exitProcess()
{
    engine::Director::getInstance()->end();
    std::exit(0);
}


const std::vector<Tarvik::TinyBinary>& QuiraApiHost::uiCustomEventData()
{
    return UIManager::getInstance()->getCurCustomData();
}
