// The chat screen: the channels the chat module keeps, sending and the repeat
// guard, the online query, and what chatting demands and costs. The friend
// functions of the same screen live with the social module's script side.
#include <string>
#include <vector>

#include "config/ResourceData.h"
#include "config/global.h"
#include "config/groups.h"
#include "modules/chat/Chat_Set.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"

namespace {

Chat_Set* chat() { return Chat_Set::getInstance(); }

// The chat cost rows of the global settings record 1; null without it.
const std::vector<Config::ChatConfigInfo>* chatCostRows()
{
    GlobalConfigInfoReader* global = Tarvik::Module<GlobalConfigInfoReader>::m_instance;
    auto row = global ? global->getItem(1, true) : GlobalConfigInfoReader::Pointer();
    return row ? &row->chat : nullptr;
}

} // namespace

std::vector<Tarvik::TinyBinary> r_GetChatItemInfo(lua_State*, const int& channel, const int& index)
{
    std::vector<Tarvik::TinyBinary> values;
    chat()->Chat_Set_getChatItemInfo(channel, static_cast<uint16_t>(index), values);
    return values;
}
QUIRA_API(GetChatItemInfo)

int r_GetReceiveMessageNum(lua_State*) { return chat()->getNewLines(); }
QUIRA_API(GetReceiveMessageNum)

int r_GetAllChatItemNum(lua_State*, const int& channel) { return chat()->Chat_Set_getAllChatItemNum(channel); }
QUIRA_API(GetAllChatItemNum)

void r_IsPlayerOnline(lua_State*, const unsigned& player) { chat()->Chat_Set_IsPlayerOnline(player); }
QUIRA_API(IsPlayerOnline)

int r_CheckChatMessage(lua_State*, const char* const& text) { return chat()->Chat_Set_CheckSelfChat(text); }
QUIRA_API(CheckChatMessage)

void r_SendChatMessage(lua_State*, const int& type, const unsigned& target, const int& third, const char* const& text)
{
    chat()->Chat_Set_SendChatMessage(type, target, third, text);
}
QUIRA_API(SendChatMessage)

// The full requirement of chatting, whatever the player holds.
std::vector<ResourceData> r_GetChatDemandGroup(lua_State*, const int& resourceType)
{
    std::vector<ResourceData> out;
    const auto* rows = chatCostRows();
    DemandGroupInfoReader* groups = Tarvik::Module<DemandGroupInfoReader>::m_instance;
    if (!rows || !groups) return out;
    for (const Config::ChatConfigInfo& row : *rows)
        for (uint32_t id : row.demandGroups)
            if (auto group = groups->getItem(id, true)) getResourceDataFromDemandVec(group->items, resourceType, out);
    return out;
}
QUIRA_API(GetChatDemandGroup)

// The full cost of chatting, whatever the player holds.
std::vector<ResourceData> r_GetChatConsumeGroup(lua_State*, const int& resourceType)
{
    std::vector<ResourceData> out;
    const auto* rows = chatCostRows();
    ConsumeGroupInfoReader* groups = Tarvik::Module<ConsumeGroupInfoReader>::m_instance;
    if (!rows || !groups) return out;
    for (const Config::ChatConfigInfo& row : *rows)
        for (uint32_t id : row.consumeGroups)
            if (auto group = groups->getItem(id, true)) getResourceDataFromConsumeVec(group->items, resourceType, out);
    return out;
}
QUIRA_API(GetChatConsumeGroup)

namespace {
const QuiraApiEntry kChat[] = {
    {"GetChatItemInfo", QS_UI, &l_GetChatItemInfo},
    {"GetReceiveMessageNum", QS_UI, &l_GetReceiveMessageNum},
    {"GetAllChatItemNum", QS_UI, &l_GetAllChatItemNum},
    {"IsPlayerOnline", QS_UI, &l_IsPlayerOnline},
    {"CheckChatMessage", QS_UI, &l_CheckChatMessage},
    {"SendChatMessage", QS_UI, &l_SendChatMessage},
    {"GetChatDemandGroup", QS_UI, &l_GetChatDemandGroup},
    {"GetChatConsumeGroup", QS_UI, &l_GetChatConsumeGroup},
};
} // namespace

const QuiraApiTable& chatApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("chat", kChat);
    return table;
}
