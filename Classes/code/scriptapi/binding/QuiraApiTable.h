#pragma once
// Registration of the script API: one static table per area, each entry a Lua name, the
// set of space types that get it and its stub. The tables are installed in one explicit
// order by registerScriptApiFunctions(), before the first space is created.
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <lua.hpp>

#include "script/space/QuiraTypes.h"

typedef uint16_t QuiraSpaceMask;

constexpr QuiraSpaceMask qsType(int t) { return static_cast<QuiraSpaceMask>(1u << t); }
// The formula space (type 7) never receives a function of the script API.
constexpr QuiraSpaceMask QS_FORMULA = qsType(7);
constexpr QuiraSpaceMask QS_ALL = qsType(0) | qsType(1) | qsType(2) | qsType(3) | qsType(4) | qsType(5) |
                                  qsType(6) | qsType(8);
constexpr QuiraSpaceMask QS_UI = qsType(0);
constexpr QuiraSpaceMask QS_UI_NODE = qsType(0) | qsType(3);

struct QuiraApiEntry {
    const char* name;
    QuiraSpaceMask mask;
    lua_CFunction fn;
};

struct QuiraApiTable {
    const char* area;
    const QuiraApiEntry* entries;
    size_t count;
};

#define QUIRA_API_TABLE(area, array) QuiraApiTable{area, array, sizeof(array) / sizeof((array)[0])}

// The area tables in installation order.
const std::vector<QuiraApiTable>& scriptApiTables();

// Installs every table into the runtime's registry once; later calls do nothing.
void registerScriptApiFunctions();

// The (type, name) pairs the script API put into the registry, read back from the live
// registry in registration order.
std::vector<std::pair<int, std::string>> scriptApiRegistrations();
