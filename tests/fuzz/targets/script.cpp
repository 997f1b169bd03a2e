// Script arguments: a Lua chunk built from the bytes calls the registered
// functions of one space type (the first byte picks it) with mixed arguments.
// Each call is protected, as a game script's error is, so one bad call does
// not hide the next.
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <lua.hpp>

#include "FuzzTarget.h"
#include "script/space/QuiraSpace.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/task/DelayTaskGroupManage.h"
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/host/QuiraApiHost.h"

namespace {

// Reads the input front to back; past the end every read is zero.
struct Bytes {
    const uint8_t* p;
    const uint8_t* end;
    bool more() const { return p < end; }
    uint8_t u8() { return p < end ? *p++ : 0; }
    uint32_t u32()
    {
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(u8()) << (8 * i);
        return v;
    }
};

// A Lua string literal holding the bytes exactly, every byte a decimal escape.
std::string quoted(Bytes& in, size_t length)
{
    std::string out = "\"";
    for (size_t i = 0; i < length && in.more(); ++i) {
        char escape[8];
        std::snprintf(escape, sizeof escape, "\\%u", unsigned(in.u8()));
        out += escape;
    }
    return out + "\"";
}

std::string argument(Bytes& in, int depth = 0)
{
    switch (in.u8() % 7) {
    case 0: return "nil";
    case 1: return std::to_string(int32_t(in.u32()));
    case 2: return std::to_string(int32_t(in.u32())) + "." + std::to_string(in.u8());
    case 3: return quoted(in, in.u8() % 48);
    case 4: return in.u8() & 1 ? "true" : "false";
    case 5: {
        if (depth > 1)
            return "{}";
        std::string t = "{";
        for (int n = in.u8() % 6; n > 0; --n)
            t += argument(in, depth + 1) + ",";
        return t + "}";
    }
    default: return std::to_string(in.u8() % 16); // small numbers: ids, indexes, types
    }
}

// The default host, but a script's exit request is only counted: the process
// that ends is the fuzzer's.
class StayingHost : public QuiraApiHost {
public:
    void exitProcess() override { ++exits; }
    int exits = 0;
};

struct Spaces {
    StayingHost host;
    std::map<int, std::vector<std::string>> functions; // by space type
    std::map<int, QuiraSpace*> spaces;
    std::vector<int> types;

    Spaces()
    {
        kelmfuzz::quietLog();
        setQuiraApiHost(&host);
        registerScriptApiFunctions();
        QuiraSpaceBank* bank = QuiraSpaceBank::getInstance();
        bank->initMaxSpaces(24);
        bank->setLogFunc([](const char*) {});
        bank->setErrorFunc([](const char*) {});
        const std::string path = kelmfuzz::scratchDir() + "fuzz.lua";
        const char body[] = "function main() end\n";
        kelmfuzz::writeFile(path, reinterpret_cast<const uint8_t*>(body), sizeof body - 1);
        for (const auto& r : scriptApiRegistrations())
            functions[r.first].push_back(r.second);
        for (const auto& f : functions) {
            std::string name = "fuzz" + std::to_string(f.first);
            QuiraSpace* s = bank->createSpace(name.c_str(), path.c_str(), QUIRA_SPACETYPE(f.first), nullptr, false);
            if (s != nullptr) {
                spaces[f.first] = s;
                types.push_back(f.first);
            }
        }
    }
};

} // namespace

KELM_FUZZ_TARGET(script, data, size)
{
    static Spaces all;
    if (size == 0 || all.types.empty())
        return 0;
    Bytes in{data, data + size};
    const int type = all.types[in.u8() % all.types.size()];
    const std::vector<std::string>& names = all.functions[type];
    std::string chunk;
    for (int calls = 0; calls < 16 && in.more(); ++calls) {
        chunk += "pcall(" + names[(size_t(in.u8()) << 8 | in.u8()) % names.size()];
        for (int n = in.u8() % 6; n > 0; --n)
            chunk += ", " + argument(in);
        chunk += ")\n";
    }
    lua_State* L = all.spaces[type]->getLuaState();
    const int top = lua_gettop(L);
    if (luaL_loadbuffer(L, chunk.data(), chunk.size(), "@Scripts/fuzz.lua") == 0)
        lua_pcall(L, 0, 0, 0);
    lua_settop(L, top);
    DelayTaskGroupManage::getInstance()->clearAll();
    return 0;
}
