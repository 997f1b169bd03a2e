#pragma once
#include <cstddef>
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include <lua.hpp>

#include "script/space/QuiraFunctionName.h"
#include "script/space/QuiraTypes.h"

class QuiraTriggerBank;
class QuiraTrigger;
class QuiraMessage;
class QuiraFeedback;
namespace Trigger {
class TriggerSpace;
}

// An optional owner of a space, consulted around trigger runs and when a space must exit.
// No space of the game has one.
class QuiraContext {
public:
    virtual ~QuiraContext() = default;
    // False vetoes the run of the trigger.
    virtual bool allowTrigger(QuiraTrigger* trigger)
    {
        (void)trigger;
        return true;
    }
    // False closes the space.
    virtual bool allowStay(int exitCode)
    {
        (void)exitCode;
        return true;
    }
};

void quira_push(lua_State* L, const QuiraVariant& v);

// The space that owns a Lua state (kept as the allocator's user data).
class QuiraSpace;
QuiraSpace* GetQuiraSpace(lua_State* L);

// One script space: a Lua state with its triggers, events, timers and native functions.
class QuiraSpace {
public:
    enum EXCEPTION_CODE { EXCEPTION_NONE = 0, EXCEPTION_FUNCTION_FAILED = 2 };

    // Packs arguments for, and unpacks results of, a named Lua function.
    class QuiraValues {
    public:
        virtual ~QuiraValues() = default;
        // Number of values pushed; negative on failure.
        virtual int push_datas(lua_State* L) const
        {
            (void)L;
            return 0;
        }
        // Number of values read from the results on top of the stack; negative on failure.
        virtual int get_datas(lua_State* L)
        {
            (void)L;
            return 0;
        }
        // Set by runFunction before get_datas: the stack index of the first result.
        int m_resultBase = 1;
    };

    // Registers a native function for a space type (into a library table when a library
    // name is given, else as a global). Registration lists are run explicitly at start-up.
    class CFunctionItemInit {
    public:
        CFunctionItemInit(QUIRA_SPACETYPE type, const char* library, const char* luaName, lua_CFunction fn);
    };

    struct StateTracer {
        int mask = 0;
        void (*callback)(lua_State*, lua_Debug*) = nullptr;
    };

    typedef bool (*CmpStrFn)(const char*, const char*);
    struct CmpStr {
        bool operator()(const char* a, const char* b) const;
    };
    typedef std::map<const char*, QuiraVariant, CmpStr> ContextMap;

    QuiraSpace();
    ~QuiraSpace();
    QuiraSpace(const QuiraSpace&) = delete;
    QuiraSpace& operator=(const QuiraSpace&) = delete;

    int initialEmptySpace(const QuiraFixedName& name, QUIRA_SPACETYPE type, QuiraContext* context);
    int initialFromFileForEmptySpace(const char* path);
    int initial(const char* path, const QuiraFixedName& name, QUIRA_SPACETYPE type, QuiraContext* context);
    void clear();
    int runFile(const char* path);
    int runBuf(const char* text);
    int runBuf(const char* text, size_t length);

    // Named Lua functions with variants in.
    int runFunction(const char* name, int argc, const QuiraVariant* args);
    int runFunction(QuiraFunctionName& name, int argc, const QuiraVariant* args);
    int runFunction(QuiraFunctionName& name, int argc, const QuiraVariant* args, bool* out);
    // Drops the registry reference the space keeps for the name, if any.
    void forgetFunctionName(QuiraFunctionName& name);
    int runFunction(const char* name, int argc, const QuiraVariant* args, bool* out);
    int runFunction(const char* name, int argc, const QuiraVariant* args, double* out);
    int runFunction(const char* name, int argc, const QuiraVariant* args, char* out, size_t size);
    int runFunction(const char* name, int argc, const QuiraVariant* args, QuiraVariant& out);
    int runFunction(const char* name, int argc, const QuiraVariant* args, QuiraValues& out);
    // The same with packed values in.
    int runFunction(const char* name, const QuiraValues& in);
    int runFunction(const char* name, const QuiraValues& in, bool* out);
    int runFunction(const char* name, const QuiraValues& in, double* out);
    int runFunction(const char* name, const QuiraValues& in, char* out, size_t size);
    int runFunction(const char* name, const QuiraValues& in, QuiraValues& out);
    int runFunction(const char* name, const QuiraValues& in, QuiraVariant& out);

    bool checkLuaState(lua_State* L) const { return L != nullptr && L == m_state; }
    lua_State* getLuaState() const { return m_state; }
    const std::string& getFileName() const { return m_fileName; }
    void setFileName(const std::string& name) { m_fileName = name; }
    const QuiraFixedName& getName() const { return m_name; }
    QUIRA_SPACETYPE getSpaceType() const { return m_type; }
    const QuiraSpaceHandle& getHandle() const { return m_handle; }
    QuiraContext* getContext() const { return m_context; }
    void setContext(QuiraContext* c) { m_context = c; }
    QuiraTriggerBank* getTriggerBank() const { return m_triggerBank; }
    Trigger::TriggerSpace* getTriggerSpace() const { return m_triggerSpace; }
    QuiraFeedback* getHook() const { return m_hook; }
    void setHook(QuiraFeedback* hook) { m_hook = hook; }
    bool appendStateTracer(StateTracer* tracer);
    bool removeStateTracer(StateTracer* tracer);
    const std::list<StateTracer*>& getTracers() const { return m_tracers; }
    QuiraTrigger* getCurrentTrigger() const { return m_currentTrigger; }
    void setCurrentTrigger(QuiraTrigger* t) { m_currentTrigger = t; }
    int getExceptionCode() const { return m_exceptionCode; }
    void setExceptionCode(int c) { m_exceptionCode = c; }

    int testMessage(QuiraMessage* message);
    void onMessage(QuiraMessage* message);

    // Context of the delivery in progress.
    QuiraVariant* getContextValue(const char* name);
    double getNumber(const char* name);
    const char* getString(const char* name);
    bool getBoolean(const char* name);
    void* getUserData(const char* name);
    void setNumber(const char* name, int v);
    void setString(const char* name, const char* v);
    void setBoolean(const char* name, bool v);
    void setUserData(const char* name, void* v);

    // Raises a Lua error in the space's state with the caller's position appended. Inside
    // a protected call the error goes to that call; outside one, where Lua would end the
    // process, a QuiraPanicException is thrown to the caller instead.
    void setError(const char* text);
    // The state's status as the last panic under setError found it (0 before any).
    int getPanicStatus() const { return m_panicStatus; }
    void setPanicStatus(int status) { m_panicStatus = status; }

private:
    friend class QuiraSpaceBank;
    void registerCFunction();
    void applyTracers();
    template <class Push, class Take>
    int callFunction(const char* name, Push push, int nresults, Take take);
    template <class Fetch, class Push, class Take>
    int callFetched(const char* name, Fetch fetch, Push push, int nresults, Take take);
    void pushFunction(QuiraFunctionName& name);

    lua_State* m_state = nullptr;
    // Tells the states this space has had apart (0: none now).
    uint64_t m_stateSerial = 0;
    std::vector<ContextMap*> m_spareContexts;
    ContextMap* m_context_map = nullptr;
    std::vector<ContextMap*> m_savedContexts;
    QuiraFixedName m_name;
    QUIRA_SPACETYPE m_type = 0;
    QuiraSpaceHandle m_handle;
    std::string m_fileName;
    QuiraContext* m_context = nullptr;
    QuiraTriggerBank* m_triggerBank = nullptr;
    Trigger::TriggerSpace* m_triggerSpace = nullptr;
    QuiraFeedback* m_hook = nullptr;
    std::list<StateTracer*> m_tracers;
    int m_exceptionCode = EXCEPTION_NONE;
    bool m_exitQueued = false;
    QuiraTrigger* m_currentTrigger = nullptr;
    int m_panicStatus = 0;
};

// The native-function registry: per space type, named libraries and globals in
// registration order.
class QuiraFunctionRegistry {
public:
    // The Lua names are the registering code's own texts (the literals of its
    // static tables), kept, not copied: one text serves every space type it is
    // registered for, and the registry lives as long as the process.
    typedef std::vector<std::pair<const char*, lua_CFunction>> FunctionList;
    struct Entry {
        std::map<std::string, FunctionList> libraries;
        FunctionList globals;
    };

    // Created on first use; the runtime's own functions are registered then.
    static QuiraFunctionRegistry& instance();
    // luaName must stay valid for the life of the process.
    void add(QUIRA_SPACETYPE type, const char* library, const char* luaName, lua_CFunction fn);
    const Entry* find(QUIRA_SPACETYPE type) const;
    size_t count() const;

private:
    std::map<QUIRA_SPACETYPE, Entry> m_entries;
};
