#include "scriptapi/host/QuiraApiHost.h"

#include <cstdio>
#include <cstdlib>

#include "engine/Director.h"
#include "scriptapi/message/QuiraMessageTargets.h"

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

void QuiraApiHost::uiProcessCustomEvent(int eventId, const std::vector<Tarvik::TinyBinary>& values,
                                        const std::map<std::string, Tarvik::TinyBinary>& params)
{
    m_uiValues = values;
    quiraDeliverUICustomEvent(eventId, params);
}

std::string QuiraApiHost::getOnlyStr()
{
    char buffer[48];
    std::snprintf(buffer, sizeof(buffer), "progress_onlystr_%u", ++m_onlyCounter);
    return buffer;
}
