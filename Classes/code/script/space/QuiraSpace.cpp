// The script space: its Lua state's life cycle and native functions, running files,
// texts and functions, and its context values.
#include "script/space/QuiraSpace.h"

#include <cmath>
#include <cstring>

#include "script/space/QuiraLog.h"
#include "script/space/QuiraSpaceBank.h"
#include "script/timer/QuiraTimerBank.h"
#include "script/trigger/QuiraTrigger.h"

namespace {

// Owns one Lua state and carries calls between native code and scripts. The state is made by
// initialEmptySpace, filled by running files or texts, and closed by clear, after which the space
// can be initialised again. Calls by name pass through callFetched: it fetches the function, lets
// a push object lay down the arguments, makes a protected call and lets a take object read the
// results. The registry supplies the native functions for the space's type, and the state's
// allocator argument leads from Lua back to the space.
const size_t MAX_PATH_LENGTH = 2000;

// The text belongs to the Lua value on top of the stack, so callers log it before they reset the
// stack.
const char* errorText(lua_State* L)
{
    const char* text = lua_tostring(L, -1);
    return text != nullptr ? text : "(error object is not a string)";
}

// True, and logged, when a script path is longer than the file loader takes.
bool pathTooLong(const char* path)
{
    // A path of exactly 2000 characters still passes; 2001 is refused.
    if (std::strlen(path) <= MAX_PATH_LENGTH)
        return false;
    quiraError("Filename(%s) is too long. It shouldn't lengther than 2000.", path);
    return true;
}

void tracerHook(lua_State* L, lua_Debug* ar);

} // namespace

void registerQuiraRuntimeFunctions(QuiraFunctionRegistry& registry);

void quira_push(lua_State* L, const QuiraVariant& v)
{
    switch (v.type) {
    case QuiraVariant::TNIL: lua_pushnil(L); break;
    case QuiraVariant::TBOOLEAN: lua_pushboolean(L, v.value.b ? 1 : 0); break;
    case QuiraVariant::TNUMBER: lua_pushnumber(L, v.value.d); break;
    case QuiraVariant::TSTRING: lua_pushstring(L, v.value.s != nullptr ? v.value.s : ""); break;
    case QuiraVariant::TUSERDATA: lua_pushlightuserdata(L, v.value.p); break;
    default: break;
    }
}

// The space sits in the allocator's user pointer, put there by initialEmptySpace. All coroutines
// of a state share that pointer, so any lua_State of the space leads to it.
QuiraSpace* GetQuiraSpace(lua_State* L)
{
    void* ud = nullptr;
    lua_getallocf(L, &ud);
    return static_cast<QuiraSpace*>(ud);
}

// ---- registry ----

QuiraFunctionRegistry& QuiraFunctionRegistry::instance()
{
    // Built on first use, so static CFunctionItemInit objects in any source file can add to it
    // whatever order they are constructed in. The runtime functions are given r directly, because
    // calling instance() from inside this initialiser would enter it again.
    static QuiraFunctionRegistry* registry = [] {
        static QuiraFunctionRegistry r;
        registerQuiraRuntimeFunctions(r);
        return &r;
    }();
    return *registry;
}

// A null library means a plain global. The pointer luaName is kept, not its text, so it must stay
// valid as long as spaces are being made.
void QuiraFunctionRegistry::add(QUIRA_SPACETYPE type, const char* library, const char* luaName, lua_CFunction fn)
{
    Entry& e = m_entries[type];
    if (library == nullptr)
        e.globals.emplace_back(luaName, fn);
    else
        e.libraries[library].emplace_back(luaName, fn);
}

const QuiraFunctionRegistry::Entry* QuiraFunctionRegistry::find(QUIRA_SPACETYPE type) const
{
    auto it = m_entries.find(type);
    return it == m_entries.end() ? nullptr : &it->second;
}

size_t QuiraFunctionRegistry::count() const
{
    size_t n = 0;
    for (auto& e : m_entries) {
        n += e.second.globals.size();
        for (auto& l : e.second.libraries)
            n += l.second.size();
    }
    return n;
}

QuiraSpace::CFunctionItemInit::CFunctionItemInit(QUIRA_SPACETYPE type, const char* library, const char* luaName,
                                                 lua_CFunction fn)
{
    QuiraFunctionRegistry::instance().add(type, library, luaName, fn);
}

// Compares the texts and not the pointers, so equal names at different addresses are one key.
// Neither may be null.
bool QuiraSpace::CmpStr::operator()(const char* a, const char* b) const { return std::strcmp(a, b) < 0; }

// ---- life cycle ----

QuiraSpace::QuiraSpace()
{
    m_triggerSpace = new Trigger::TriggerSpace();
    m_triggerBank = new QuiraTriggerBank(this, m_triggerSpace);
    m_context_map = new ContextMap();
}

QuiraSpace::~QuiraSpace()
{
    // The state goes first, while the trigger bank that clear uses still exists.
    clear();
    delete m_triggerBank;
    delete m_triggerSpace;
    delete m_context_map;
    // A context map is either the current one, a spare or a saved one, never two of these at once,
    // so each is deleted once.
    for (ContextMap* m : m_spareContexts)
        delete m;
    for (ContextMap* m : m_savedContexts)
        delete m;
}

namespace {
struct LibraryArgs {
    const char* name;
    const luaL_Reg* regs;
};
// Runs as a Lua call of its own because luaL_register leaves the library table on the stack;
// returning 0 results drops it.
int registerLibrary(lua_State* L)
{
    LibraryArgs* args = static_cast<LibraryArgs*>(lua_touserdata(L, 1));
    luaL_register(L, args->name, args->regs);
    return 0;
}
} // namespace

// Gives the new state the functions registered for its type. Functions added to the registry later
// reach only states made after that.
void QuiraSpace::registerCFunction()
{
    const QuiraFunctionRegistry::Entry* entry = QuiraFunctionRegistry::instance().find(m_type);
    if (entry == nullptr)
        return;
    for (auto& lib : entry->libraries) {
        std::vector<luaL_Reg> regs;
        for (auto& f : lib.second)
            regs.push_back(luaL_Reg{f.first, f.second});
        // luaL_register reads up to this null pair.
        regs.push_back(luaL_Reg{nullptr, nullptr});
        LibraryArgs args{lib.first.c_str(), regs.data()};
        lua_pushcfunction(m_state, &registerLibrary);
        lua_pushlightuserdata(m_state, &args);
        lua_call(m_state, 1, 0);
    }
    // Plain globals from the start: rawget, pairs(_G) and a script's own
    // metatable on _G see every one of them. A name registered twice ends up
    // bound to the later registration.
    for (auto& f : entry->globals) {
        lua_pushcclosure(m_state, f.second, 0);
        lua_setglobal(m_state, f.first);
    }
}

// Answers -1 when a state already exists, which is then left untouched, or when Lua cannot make
// one.
int QuiraSpace::initialEmptySpace(const QuiraFixedName& name, QUIRA_SPACETYPE type, QuiraContext* context)
{
    if (m_state != nullptr)
        return -1;
    m_type = type;
    m_name = name;
    m_state = luaL_newstate();
    if (m_state == nullptr)
        return -1;
    static uint64_t s_stateSerials = 0;
    // Serials are counted over all spaces and start at 1, so a number never returns even if a new
    // state gets the address of a closed one. QuiraFunctionName relies on this to notice a stale
    // reference.
    m_stateSerial = ++s_stateSerials;
    // The allocator function stays and only its user pointer changes; Lua's standard allocator
    // ignores that pointer. This comes before any library or script code that might call
    // GetQuiraSpace.
    lua_setallocf(m_state, lua_getallocf(m_state, nullptr), this);
    luaL_openlibs(m_state);
    registerCFunction();
    m_fileName.clear();
    m_context = context;
    m_exceptionCode = EXCEPTION_NONE;
    // Tracers may have been appended before there was a state.
    applyTracers();
    return 0;
}

// Runs the file's top level and then its global main. Answers 0 on success, 6 without a state, 1
// for an empty path, 5 when the path is too long or the file fails to load or run, and 7 when main
// fails, which includes a file that defines no main.
int QuiraSpace::initialFromFileForEmptySpace(const char* path)
{
    if (m_state == nullptr)
        return 6;
    if (path == nullptr || path[0] == '\0')
        return 1;
    if (pathTooLong(path))
        return 5;
    // The file is loaded by name, never pasted into Lua text.
    int top = lua_gettop(m_state);
    if (luaL_loadfile(m_state, path) != 0 || lua_pcall(m_state, 0, LUA_MULTRET, 0) != 0) {
        quiraError("cannot run configuration file: %s", errorText(m_state));
        lua_settop(m_state, top);
        return 5;
    }
    // Drops whatever the file returned, so that main starts from a clean height.
    lua_settop(m_state, top);
    lua_getglobal(m_state, "main");
    if (lua_pcall(m_state, 0, 0, 0) != 0) {
        quiraError("error running function 'main': %s", errorText(m_state));
        lua_settop(m_state, top);
        return 7;
    }
    m_fileName = path;
    return 0;
}

// A failure in the file closes the state again, so the caller can retry. A failure of the first
// step returns before that, so a state that was already running is not closed.
int QuiraSpace::initial(const char* path, const QuiraFixedName& name, QUIRA_SPACETYPE type, QuiraContext* context)
{
    int r = initialEmptySpace(name, type, context);
    if (r != 0)
        return r;
    r = initialFromFileForEmptySpace(path);
    if (r != 0)
        clear();
    return r;
}

// Does nothing without a state, so it may be called twice, as happens when a cleared space is
// destroyed.
void QuiraSpace::clear()
{
    if (m_state == nullptr)
        return;
    // Triggers and timers go before lua_close: forgetFunctionName can release a registry reference
    // only while the state is open.
    m_triggerBank->clear();
    if (QuiraTimerBank* timers = QuiraTimerBank::peekInstance())
        timers->delTimer(m_handle);
    lua_close(m_state);
    m_state = nullptr;
    m_stateSerial = 0;
    m_currentTrigger = nullptr;
}

// Unlike initialFromFileForEmptySpace it calls no main and leaves the stored file name alone. What
// the file returns is discarded; its globals stay.
int QuiraSpace::runFile(const char* path)
{
    if (m_state == nullptr || path == nullptr || path[0] == '\0')
        return 1;
    if (pathTooLong(path))
        return 5;
    int top = lua_gettop(m_state);
    if (luaL_loadfile(m_state, path) != 0 || lua_pcall(m_state, 0, LUA_MULTRET, 0) != 0) {
        quiraError("cannot run file(%s): %s", path, errorText(m_state));
        lua_settop(m_state, top);
        return 1;
    }
    lua_settop(m_state, top);
    return 0;
}

int QuiraSpace::runBuf(const char* text) { return runBuf(text, text != nullptr ? std::strlen(text) : 0); }

// The length is passed on, so a text may hold zero bytes, though the error line shows it only up
// to the first. The space's name serves as the chunk name in Lua's messages.
int QuiraSpace::runBuf(const char* text, size_t length)
{
    if (m_state == nullptr || text == nullptr)
        return 1;
    int top = lua_gettop(m_state);
    if (luaL_loadbuffer(m_state, text, length, m_name.c_str()) != 0 || lua_pcall(m_state, 0, LUA_MULTRET, 0) != 0) {
        std::string content(text, length);
        quiraError("running script error: %s\n:\nScript content: %s", errorText(m_state), content.c_str());
        lua_settop(m_state, top);
        return 1;
    }
    lua_settop(m_state, top);
    return 0;
}

// ---- calling named functions ----

template <class Push, class Take>
int QuiraSpace::callFunction(const char* name, Push push, int nresults, Take take)
{
    return callFetched(name, [this, name] { lua_getglobal(m_state, name); }, push, nresults, take);
}

void QuiraSpace::pushFunction(QuiraFunctionName& name)
{
    lua_State* L = m_state;
    // A reference is only a number in one state's registry. With another serial it belongs to a
    // different state, so the name is stored afresh and the old number is not released here.
    if (name.m_ref == LUA_NOREF || name.m_stateSerial != m_stateSerial) {
        lua_pushlstring(L, name.m_text.data(), name.m_text.size());
        name.m_ref = luaL_ref(L, LUA_REGISTRYINDEX);
        name.m_stateSerial = m_stateSerial;
    }
    lua_rawgeti(L, LUA_REGISTRYINDEX, name.m_ref);
    // Looks the global up at each call, so a script that redefines the function is followed at
    // once.
    lua_gettable(L, LUA_GLOBALSINDEX);
}

void QuiraSpace::forgetFunctionName(QuiraFunctionName& name)
{
    // Releasing a number from another state would free some unrelated slot of this registry, so
    // the serial must match.
    if (m_state != nullptr && name.m_ref != LUA_NOREF && name.m_stateSerial == m_stateSerial)
        luaL_unref(m_state, LUA_REGISTRYINDEX, name.m_ref);
    name.m_ref = LUA_NOREF;
    name.m_stateSerial = 0;
}

// The one path for all calls by name. Answers the take object's code, or 2 without a state or when
// the call fails, and 4 when the arguments cannot be pushed. The stack returns to its old height
// on each of these ways out, so native functions called from a script may call back into the
// space.
template <class Fetch, class Push, class Take>
int QuiraSpace::callFetched(const char* name, Fetch fetch, Push push, int nresults, Take take)
{
    lua_State* L = m_state;
    if (L == nullptr)
        return 2;
    const int top = lua_gettop(L);
    fetch();
    if (push(L) < 0) {
        lua_settop(L, top);
        return 4;
    }
    // Counted from the stack and not from what push returned. With top 3 the function is slot 4
    // and two arguments are slots 5 and 6, so argc is 6 - 3 - 1 = 2; the results then start at
    // slot 4, which is top + 1.
    const int argc = lua_gettop(L) - top - 1;
    if (lua_pcall(L, argc, nresults, 0) != 0) {
        // The bank is told before the error is logged; without a bank only the log line remains.
        if (QuiraSpaceBank* bank = QuiraSpaceBank::peekInstance())
            bank->setSpaceExit(m_handle, EXCEPTION_FUNCTION_FAILED);
        quiraError("error running function '%s': %s", name, errorText(L));
        lua_settop(L, top);
        return 2;
    }
    // Results must be read inside take, as the next line removes them from the stack.
    const int code = take(L, top + 1, lua_gettop(L) - top);
    lua_settop(L, top);
    return code;
}

namespace {

struct PushVariants {
    int argc;
    const QuiraVariant* args;
    int operator()(lua_State* L) const
    {
        // Lua guarantees a C function only a limited number of free slots, so room is asked for
        // first; a refusal becomes code 4 in callFetched.
        if (argc > 0 && !lua_checkstack(L, argc + 1))
            return -1;
        for (int i = 0; i < argc; ++i)
            quira_push(L, args[i]);
        return argc;
    }
};

struct PushValues {
    const QuiraSpace::QuiraValues& values;
    int operator()(lua_State* L) const { return values.push_datas(L); }
};

struct TakeNothing {
    int operator()(lua_State*, int, int) const { return 0; }
};

// Strict: nil or a number is refused with code 3 and not converted. The text must be a format with
// one %s for the function's name. A null out still has the type checked.
struct TakeBool {
    const char* name;
    const char* text;
    bool* out;
    int operator()(lua_State* L, int base, int) const
    {
        if (!lua_isboolean(L, base)) {
            quiraError(text, name);
            return 3;
        }
        if (out)
            *out = lua_toboolean(L, base) != 0;
        return 0;
    }
};

struct TakeNumber {
    const char* name;
    double* out;
    int operator()(lua_State* L, int base, int) const
    {
        // lua_isnumber also accepts a string that reads as a number, so "12" gives 12.
        if (!lua_isnumber(L, base)) {
            quiraError("function %s must return a number", name);
            return 3;
        }
        if (out)
            *out = lua_tonumber(L, base);
        return 0;
    }
};

struct TakeString {
    const char* name;
    char* out;
    size_t size;
    int operator()(lua_State* L, int base, int) const
    {
        // Numbers pass as well and are turned into text by lua_tolstring.
        if (!lua_isstring(L, base)) {
            quiraError("function %s must return a string", name);
            return 3;
        }
        size_t len = 0;
        const char* s = lua_tolstring(L, base, &len);
        if (out != nullptr && size > 0) {
            // Cuts to fit and always terminates: with size 8 and a text of 10 bytes, 7 are copied
            // and the zero goes to out[7]. Size 0 is kept out above, since size - 1 would wrap
            // around.
            size_t n = len < size - 1 ? len : size - 1;
            std::memcpy(out, s, n);
            out[n] = '\0';
        }
        return 0;
    }
};

// Narrows what it takes: a boolean arrives as the number 1 or 0, and a number loses its fraction
// towards zero, so 2.9 gives 2 and -2.9 gives -2. Tables, functions and other types answer 3.
struct TakeVariant {
    const char* name;
    QuiraVariant& out;
    int operator()(lua_State* L, int base, int) const
    {
        switch (lua_type(L, base)) {
        case LUA_TNIL: out = QuiraVariant::nil(); return 0;
        case LUA_TBOOLEAN: out = QuiraVariant::number(lua_toboolean(L, base) ? 1 : 0); return 0;
        case LUA_TNUMBER: out = QuiraVariant::number(std::trunc(lua_tonumber(L, base))); return 0;
        case LUA_TSTRING: out = QuiraVariant::string(lua_tostring(L, base)); return 0;
        default: quiraError("function %s must return simple type", name); return 3;
        }
    }
};

struct TakeValues {
    const char* name;
    QuiraSpace::QuiraValues& out;
    int operator()(lua_State* L, int base, int) const
    {
        // get_datas learns from this where the results start, since older stack content may lie
        // below them.
        out.m_resultBase = base;
        if (out.get_datas(L) < 0) {
            quiraError("function %s return data failed", name);
            return 3;
        }
        return 0;
    }
};

} // namespace

int QuiraSpace::runFunction(const char* name, int argc, const QuiraVariant* args)
{
    return callFunction(name, PushVariants{argc, args}, 0, TakeNothing{});
}
// The overloads with a QuiraFunctionName differ only in the fetch step, which uses the kept
// registry string.
int QuiraSpace::runFunction(QuiraFunctionName& name, int argc, const QuiraVariant* args)
{
    return callFetched(name.c_str(), [this, &name] { pushFunction(name); }, PushVariants{argc, args}, 0,
                       TakeNothing{});
}
int QuiraSpace::runFunction(QuiraFunctionName& name, int argc, const QuiraVariant* args, bool* out)
{
    return callFetched(name.c_str(), [this, &name] { pushFunction(name); }, PushVariants{argc, args}, 1,
                       TakeBool{name.c_str(), "function %s must return a boolean", out});
}
int QuiraSpace::runFunction(const char* name, int argc, const QuiraVariant* args, bool* out)
{
    return callFunction(name, PushVariants{argc, args}, 1, TakeBool{name, "function %s must return a boolean", out});
}
int QuiraSpace::runFunction(const char* name, int argc, const QuiraVariant* args, double* out)
{
    return callFunction(name, PushVariants{argc, args}, 1, TakeNumber{name, out});
}
int QuiraSpace::runFunction(const char* name, int argc, const QuiraVariant* args, char* out, size_t size)
{
    return callFunction(name, PushVariants{argc, args}, 1, TakeString{name, out, size});
}
int QuiraSpace::runFunction(const char* name, int argc, const QuiraVariant* args, QuiraVariant& out)
{
    return callFunction(name, PushVariants{argc, args}, 1, TakeVariant{name, out});
}
// LUA_MULTRET keeps all results, whereas the single-value overloads have Lua cut or pad to exactly
// one.
int QuiraSpace::runFunction(const char* name, int argc, const QuiraVariant* args, QuiraValues& out)
{
    return callFunction(name, PushVariants{argc, args}, LUA_MULTRET, TakeValues{name, out});
}
int QuiraSpace::runFunction(const char* name, const QuiraValues& in)
{
    return callFunction(name, PushValues{in}, 0, TakeNothing{});
}
int QuiraSpace::runFunction(const char* name, const QuiraValues& in, bool* out)
{
    return callFunction(name, PushValues{in}, 1, TakeBool{name, "function %s must return a bool", out});
}
int QuiraSpace::runFunction(const char* name, const QuiraValues& in, double* out)
{
    return callFunction(name, PushValues{in}, 1, TakeNumber{name, out});
}
int QuiraSpace::runFunction(const char* name, const QuiraValues& in, char* out, size_t size)
{
    return callFunction(name, PushValues{in}, 1, TakeString{name, out, size});
}
int QuiraSpace::runFunction(const char* name, const QuiraValues& in, QuiraValues& out)
{
    return callFunction(name, PushValues{in}, LUA_MULTRET, TakeValues{name, out});
}
int QuiraSpace::runFunction(const char* name, const QuiraValues& in, QuiraVariant& out)
{
    return callFunction(name, PushValues{in}, 1, TakeVariant{name, out});
}

// ---- messages and context ----

int QuiraSpace::testMessage(QuiraMessage* message) { return m_triggerBank->testMessage(message); }

// Gives each message an empty context of its own, also when a trigger's action sends another
// message. With A running on map 1, a nested B saves map 1, works on map 2 and then puts map 1
// back, so A finds its values unchanged. Emptied maps are kept as spares, so maps are allocated
// only when nesting goes deeper than before.
void QuiraSpace::onMessage(QuiraMessage* message)
{
    if (message == nullptr)
        return;
    m_savedContexts.push_back(m_context_map);
    if (!m_spareContexts.empty()) {
        m_context_map = m_spareContexts.back();
        m_spareContexts.pop_back();
    } else {
        m_context_map = new ContextMap();
    }
    m_triggerBank->onMessage(message);
    m_context_map->clear();
    m_spareContexts.push_back(m_context_map);
    m_context_map = m_savedContexts.back();
    m_savedContexts.pop_back();
}

// Null means there is no such value. The pointer leads into the current context, so it must not be
// kept past the message, when the map is cleared.
QuiraVariant* QuiraSpace::getContextValue(const char* name)
{
    if (name == nullptr)
        return nullptr;
    auto it = m_context_map->find(name);
    return it == m_context_map->end() ? nullptr : &it->second;
}

// The typed getters do not convert: a value of another type reads like a missing one. Use
// getContextValue to tell a stored 0 or false from none.
double QuiraSpace::getNumber(const char* name)
{
    QuiraVariant* v = getContextValue(name);
    return v && v->type == QuiraVariant::TNUMBER ? v->value.d : 0;
}
const char* QuiraSpace::getString(const char* name)
{
    QuiraVariant* v = getContextValue(name);
    return v && v->type == QuiraVariant::TSTRING ? v->value.s : nullptr;
}
bool QuiraSpace::getBoolean(const char* name)
{
    QuiraVariant* v = getContextValue(name);
    return v && v->type == QuiraVariant::TBOOLEAN ? v->value.b : false;
}
void* QuiraSpace::getUserData(const char* name)
{
    QuiraVariant* v = getContextValue(name);
    return v && v->type == QuiraVariant::TUSERDATA ? v->value.p : nullptr;
}
// The setters write to the current context, so a value set during a message is gone when that
// message ends. A number is stored from an int, so it is whole.
void QuiraSpace::setNumber(const char* name, int v) { (*m_context_map)[name] = QuiraVariant::number(v); }
void QuiraSpace::setString(const char* name, const char* v) { (*m_context_map)[name] = QuiraVariant::string(v); }
void QuiraSpace::setBoolean(const char* name, bool v) { (*m_context_map)[name] = QuiraVariant::boolean(v); }
void QuiraSpace::setUserData(const char* name, void* v) { (*m_context_map)[name] = QuiraVariant::userData(v); }

void QuiraSpace::setError(const char* text)
{
    if (m_state == nullptr)
        return;
    lua_Debug ar;
    // Level 0 is the running function itself, so level 1 is the one that called it.
    if (quira_debugGetLastCallFunctionInfo(m_state, ar, 1))
        lua_pushfstring(m_state, "%s(at line %d of %s)", text, ar.currentline, ar.short_src);
    else
        lua_pushstring(m_state, text);
    // No object with a destructor lives here: the error leaves by an exception either way.
    lua_CFunction previous = lua_atpanic(m_state, &quira::l_onPanicProtect);
    try {
        quira::lua_set_error(m_state);
    } catch (...) {
        // The earlier panic function must be back before the exception travels on, or later errors
        // in this state would still reach l_onPanicProtect.
        lua_atpanic(m_state, previous);
        throw;
    }
    lua_atpanic(m_state, previous);
}

int quira::l_onPanicProtect(lua_State* L)
{
    const int status = lua_status(L);
    if (QuiraSpace* space = GetQuiraSpace(L))
        space->setPanicStatus(status);
    const char* text = lua_tostring(L, -1);
    // Copied before the pop, because Lua may free the string once it has left the stack.
    std::string message = text != nullptr ? text : "";
    lua_pop(L, 1);
    throw QuiraPanicException(status, message);
}

// ---- tracers ----

namespace {
void tracerHook(lua_State* L, lua_Debug* ar)
{
    QuiraSpace* space = GetQuiraSpace(L);
    if (space == nullptr)
        return;
    // Each tracer gets every event of the combined mask, so a callback must look at ar->event if
    // it asked for only some of them.
    for (QuiraSpace::StateTracer* t : space->getTracers())
        if (t->callback != nullptr)
            t->callback(L, ar);
}
} // namespace

// Keeps the pointer, so the tracer must outlive its place in the list. A second append of the same
// one answers false and changes nothing.
bool QuiraSpace::appendStateTracer(StateTracer* tracer)
{
    for (StateTracer* t : m_tracers)
        if (t == tracer)
            return false;
    m_tracers.push_back(tracer);
    applyTracers();
    return true;
}

bool QuiraSpace::removeStateTracer(StateTracer* tracer)
{
    size_t before = m_tracers.size();
    m_tracers.remove(tracer);
    if (m_tracers.size() == before)
        return false;
    // Recomputes the mask, so events only this tracer wanted stop firing.
    applyTracers();
    return true;
}

// Lua holds one hook per state, so all tracers share tracerHook under the union of their masks.
// With no mask bits left the hook is removed and scripts run without its cost.
void QuiraSpace::applyTracers()
{
    if (m_state == nullptr)
        return;
    int mask = 0;
    for (StateTracer* t : m_tracers)
        mask |= t->mask;
    if (mask == 0)
        lua_sethook(m_state, nullptr, 0, 0);
    else
        lua_sethook(m_state, &tracerHook, mask, 1);
}
