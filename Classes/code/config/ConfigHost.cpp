// The installed config host and services, and the stand-ins used before start-up wires
// them: plain files, a logged message box and neutral service answers.
#include "config/ConfigHost.h"

#include <cstdio>

#include "config/ResourceData.h"
#include "framework/log/Log.h"

namespace Config {

namespace {

class PlainFileHost : public ConfigHost {
public:
    std::string fullPathForFilename(const std::string& relative) override { return relative; }

    bool getFileData(const std::string& relative, std::vector<char>& out) override
    {
        // Cleared before the open, so a failed read leaves no bytes of an earlier file behind.
        out.clear();
        FILE* f = std::fopen(relative.c_str(), "rb");
        if (!f) return false;
        char buf[16384];
        size_t n;
        while ((n = std::fread(buf, 1, sizeof buf, f)) > 0) out.insert(out.end(), buf, buf + n);
        std::fclose(f);
        // An empty file answers false, just like a missing one.
        return !out.empty();
    }

    void messageBox(const std::string& text, const std::string& title) override
    {
        Tarvik::Log::instance().logerror_f("[%s] %s", title.c_str(), text.c_str());
    }
};

PlainFileHost g_plainHost;
ConfigHost* g_host = nullptr;

Services g_unwiredServices;
Services* g_services = nullptr;

} // namespace

ConfigHost& configHost()
{
    return g_host ? *g_host : g_plainHost;
}

void setConfigHost(ConfigHost* host)
{
    g_host = host;
}

bool Services::fundExchange(int, int, int, int, int d, int& out, int& out2)
{
    out = 0;
    out2 = d;
    return false;
}

// Both references keep what the caller put in them.
void Services::robReputation(uint32_t, int&, int&) {}

int Services::cardGenerationUnitAppearance(int, int)
{
    return -1;
}

std::vector<DemandItem> Services::Property_Set_checkFailedDemands(const std::vector<DemandItem>& demands)
{
    return demands;
}

std::vector<ConsumeItem> Services::Property_Set_checkFailedConsumes(const std::vector<ConsumeItem>& costs)
{
    // The map merges equal keys: amounts 30 and 20 under one key come out as one item of 50. Kinds
    // that combineConsumeToMap refuses drop out of the answer.
    std::map<ConsumeItemKey, int> totals;
    combineConsumeToMap(costs, totals);
    std::vector<ConsumeItem> out;
    for (const auto& t : totals) out.push_back(ConsumeItem{t.first, t.second});
    return out;
}

int Services::Property_Set_getRoleFund(int)
{
    return 0;
}

FormulaSpace* Services::formulaSpace()
{
    return nullptr;
}

bool Services::skillServerParamContent(int, int, int, CompetitionBinaryContent&)
{
    return false;
}

Services& services()
{
    return g_services ? *g_services : g_unwiredServices;
}

void setServices(Services* s)
{
    g_services = s;
}

} // namespace Config
