// The camp catalogue: ids, win, lost and card ids, descriptions and icons by camp index.
#include <string>

#include "config/camps.h"
#include "config/presentation.h"
#include "config/texts.h"
#include "framework/service/Module.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"

namespace {

// The first camp with that index, walking the table in index order.
const Config::CampInfo* campAt(int index)
{
    // The reader pointer is tested before use, and a missing reader gives the same nullptr as an
    // unknown index, so callers need a single check.
    CampInfoReader* camps = Tarvik::Module<CampInfoReader>::m_instance;
    if (camps == nullptr)
        return nullptr;
    // The index is matched against the record's id field, not its position in the table. Widening
    // both sides to 64 bits keeps the sign: an index of -1 stays -1 and cannot equal an unsigned
    // id of 4294967295.
    for (const auto& camp : camps->records())
        if (int64_t(camp.id) == int64_t(index))
            return &camp;
    return nullptr;
}

// The pointer to member lets the lost, win and card lookups share one body. The answer is -1 when
// campAt finds no camp or has no reader.
int campField(int index, uint32_t Config::CampInfo::*field)
{
    const Config::CampInfo* camp = campAt(index);
    return camp ? int(camp->*field) : -1;
}

// The style name when a UI style of that name exists.
std::string styleName(int index, ClientString Config::CampInfo::*field)
{
    const Config::CampInfo* camp = campAt(index);
    UIStyleInfoReader* styles = Tarvik::Module<UIStyleInfoReader>::m_instance;
    // The order of the tests matters: camp must be known non-null before its field is read, and
    // styles before it is asked for the name.
    if (camp == nullptr || styles == nullptr || !styles->getItemFromName((camp->*field).c_str()))
        return "";
    return (camp->*field).c_str();
}

} // namespace

int r_GetCampIDByCampIndex(lua_State*, const int& index)
{
    CampInfoReader* camps = Tarvik::Module<CampInfoReader>::m_instance;
    // The reader does this lookup itself instead of campAt; the -1 written here covers only a
    // missing reader. A negative index is passed on as a large unsigned number.
    return camps ? camps->getCampIDByCampIndex(uint32_t(index)) : -1;
}
QUIRA_API(GetCampIDByCampIndex)

int r_GetCampIndexByCampID(lua_State*, const int& campId)
{
    CampInfoReader* camps = Tarvik::Module<CampInfoReader>::m_instance;
    return camps ? camps->getCampIndexByCampID(uint32_t(campId)) : -1;
}
QUIRA_API(GetCampIndexByCampID)

int r_GetCampLostIDByIndex(lua_State*, const int& index) { return campField(index, &Config::CampInfo::lostId); }
QUIRA_API(GetCampLostIDByIndex)

int r_GetCampWinIDByIndex(lua_State*, const int& index) { return campField(index, &Config::CampInfo::winId); }
QUIRA_API(GetCampWinIDByIndex)

int r_GetCampCardIDByIndex(lua_State*, const int& index) { return campField(index, &Config::CampInfo::cardId); }
QUIRA_API(GetCampCardIDByIndex)

std::string r_GetCampDescriptionByIndex(lua_State*, const int& index)
{
    const Config::CampInfo* camp = campAt(index);
    StringTableInfoReader* texts = Tarvik::Module<StringTableInfoReader>::m_instance;
    if (camp == nullptr || texts == nullptr)
        return "";
    // The record holds only a text number, so a second lookup in the string table fetches the
    // words. A null result becomes an empty string, because a std::string must not be built from
    // null.
    const char* text = texts->GetStringInfo(int(camp->description));
    return text ? text : "";
}
QUIRA_API(GetCampDescriptionByIndex)

std::string r_GetCampNameIconByIndex(lua_State*, const int& index)
{
    return styleName(index, &Config::CampInfo::nameIconStyle);
}
QUIRA_API(GetCampNameIconByIndex)

std::string r_GetCampIconByIndex(lua_State*, const int& index) { return styleName(index, &Config::CampInfo::iconStyle); }
QUIRA_API(GetCampIconByIndex)

namespace {
// One word gives both the script name and the binding: E(GetCampIconByIndex) becomes
// {"GetCampIconByIndex", QS_ALL, &l_GetCampIconByIndex}. Renaming an entry therefore changes the
// name scripts must call.
#define E(Name) {#Name, QS_ALL, &l_##Name}
const QuiraApiEntry kCampFunctions[] = {
    E(GetCampIDByCampIndex),
    E(GetCampIndexByCampID),
    E(GetCampLostIDByIndex),
    E(GetCampWinIDByIndex),
    E(GetCampCardIDByIndex),
    E(GetCampDescriptionByIndex),
    E(GetCampNameIconByIndex),
    E(GetCampIconByIndex),
};
#undef E
} // namespace

const QuiraApiTable& campApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("camp", kCampFunctions);
    return table;
}
