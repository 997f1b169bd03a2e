// Process-wide values that script spaces share and keep across reloads and screen
// changes: the dictionary of texts and the global packed parameters; and the client
// texts of the ClientShowInfo table.
#include <map>
#include <string>
#include <vector>

#include "config/texts.h"
#include "engine/EngineLog.h"
#include "framework/service/Module.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"

using Tarvik::TinyBinary;

std::map<std::string, std::string> g_Dictionary;
std::map<std::string, TinyBinary> g_GlobelParamMap;

// An existing text under the key is replaced. Both pointers are turned into std::string, so
// neither may be null.
void r_SetDictionary(lua_State*, const char* const& key, const char* const& text) { g_Dictionary[key] = text; }
QUIRA_API(SetDictionary)

std::string r_GetDictionary(lua_State*, const char* const& key)
{
    auto it = g_Dictionary.find(key);
    // A missing key and a stored empty text look the same to the script. Using find instead of []
    // keeps a mere lookup from adding an entry.
    return it == g_Dictionary.end() ? std::string() : it->second;
}
QUIRA_API(GetDictionary)

void r_CleanupDictionary(lua_State*, const char* const& key) { g_Dictionary.erase(key); }
QUIRA_API(CleanupDictionary)

void r_InitGlobelParam(lua_State*, const char* const& name, const TinyBinary& value)
{
    // Creates the parameter or overwrites it; this is the only way a name enters the map.
    g_GlobelParamMap[name] = value;
}
QUIRA_API(InitGlobelParam)

void r_SetGlobelParam(lua_State*, const char* const& name, const TinyBinary& value)
{
    auto it = g_GlobelParamMap.find(name);
    // Only names already set up by InitGlobelParam can be changed. Any other name is logged and
    // the value dropped, so Init must come first.
    if (it == g_GlobelParamMap.end()) {
        engine::engineLog("r_SetGlobelParam no find skey = %s", name);
        return;
    }
    it->second = value;
}
QUIRA_API(SetGlobelParam)

TinyBinary r_GetGlobelParam(lua_State*, const char* const& name)
{
    auto it = g_GlobelParamMap.find(name);
    // A missing name yields an empty value; GetIsHaveGlobelParam tells it from one stored empty.
    return it == g_GlobelParamMap.end() ? TinyBinary() : it->second;
}
QUIRA_API(GetGlobelParam)

bool r_GetIsHaveGlobelParam(lua_State*, const char* const& name) { return g_GlobelParamMap.count(name) != 0; }
QUIRA_API(GetIsHaveGlobelParam)

const char* r_GetClientShow(lua_State*, const char* const& name, const std::vector<const char*>& args)
{
    // Static so that the returned pointer outlives the call. The next call overwrites the text, so
    // a caller must copy it first.
    static std::string result;
    // Cleared up front so the early returns give "" and not the previous text.
    result.clear();
    ClientShowInfoReader* shows = Tarvik::Module<ClientShowInfoReader>::m_instance;
    StringTableInfoReader* strings = Tarvik::Module<StringTableInfoReader>::m_instance;
    if (shows == nullptr || strings == nullptr)
        return result.c_str();
    auto row = shows->getItemFromName(name);
    if (!row)
        return result.c_str();
    // The name leads to a row, the row to a text id, and the string table fills in the arguments.
    result = strings->GetStringInfo(static_cast<int>(row->textId), args);
    return result.c_str();
}
QUIRA_API(GetClientShow)

namespace {
#define E(Name) {#Name, QS_ALL, &l_##Name}
const QuiraApiEntry kGlobals[] = {
    E(SetDictionary),  E(GetDictionary),  E(CleanupDictionary),    E(InitGlobelParam),
    E(SetGlobelParam), E(GetGlobelParam), E(GetIsHaveGlobelParam), E(GetClientShow),
};
#undef E
} // namespace

const QuiraApiTable& globalApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("global", kGlobals);
    return table;
}
