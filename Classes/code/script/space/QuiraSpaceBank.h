/*
 * Declares the owner of the script spaces, a singleton that getInstance creates on demand and
 * release destroys. initMaxSpaces sets the pool size, after which spaces are created, reloaded and
 * closed by handle. Exit requests gather through setSpaceExit and take effect when routine runs.
 * Log and error texts go to pluggable functions, with a console fallback.
 */
#pragma once
#include <cstdint>
#include <functional>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "script/space/QuiraSpace.h"

// The process-wide owner of a fixed pool of script spaces.
class QuiraSpaceBank {
public:
    typedef std::function<void(const char*)> TextFunc;
    // Maps do not own the spaces; m_pool does.
    typedef std::map<QuiraFixedName, QuiraSpace*> NameMap;

    static QuiraSpaceBank* getInstance();
    // The bank when it exists; never creates it.
    static QuiraSpaceBank* peekInstance();
    // Closes every space and frees the bank.
    static void release();

    void initMaxSpaces(uint16_t n);
    uint16_t getMaxSpaceLimit() const { return static_cast<uint16_t>(m_slots.size()); }

    QuiraSpace* createSpace(const QuiraFixedName& name, const char* path, QUIRA_SPACETYPE type, QuiraContext* context,
                            bool keepEmpty);
    int reloadSpace(const QuiraSpaceHandle& handle, const char* path, bool closeOnFailure);
    int delSpace(const QuiraSpaceHandle& handle);
    QuiraSpace* getLuaSpace(const QuiraSpaceHandle& handle) const;
    QuiraSpace* forceFindSpaceByIndex(uint16_t slot) const;

    const std::list<QuiraSpace*>& listAllSpaces() const { return m_live; }
    const NameMap* listSpaces(QUIRA_SPACETYPE type) const;
    size_t getSpaceCount(QUIRA_SPACETYPE type) const;

    void setSpaceExit(const QuiraSpaceHandle& handle, int code);
    void routine();

    // An empty function restores the standard output fallback.
    void setLogFunc(TextFunc f) { m_log = std::move(f); }
    void setErrorFunc(TextFunc f) { m_error = std::move(f); }
    void printLog(const char* text) const;
    void printError(const char* text) const;

    // Tracking starts out disallowed, as m_allowTrackTrigger is 0, and stays so until this is
    // called with false.
    void forceDisableTrackLogTrigger(bool disable) { m_allowTrackTrigger = disable ? 0 : 1; }
    bool isAllowTrackTrigger() const { return m_allowTrackTrigger != 0; }

private:
    QuiraSpaceBank() = default;
    ~QuiraSpaceBank();
    void closeAll();

    // Used as a queue: closed spaces join at the back and creation takes the front, so a slot is
    // reused as late as possible.
    std::list<QuiraSpace*> m_free;
    std::vector<QuiraSpace*> m_pool; // every space object, by slot
    // Null where the slot's space is not live, unlike m_pool, which keeps the object throughout.
    std::vector<QuiraSpace*> m_slots;
    std::list<QuiraSpace*> m_live;
    std::map<QUIRA_SPACETYPE, NameMap> m_names;
    TextFunc m_log;
    TextFunc m_error;
    std::list<QuiraSpace*> m_exitQueue;
    uint8_t m_allowTrackTrigger = 0;

    static QuiraSpaceBank* s_instance;
};
