#pragma once
#include <cstdint>
#include <string>
#include <vector>

class QuiraSpace;
class QuiraTrigger;
class QuiraEvent;

// What the script service asks of its program about remote tool sessions. The base
// policy refuses every login, so a service whose program installs no policy of its
// own never lets a tool in.
class QuiraServicesStrategy {
public:
    virtual ~QuiraServicesStrategy() = default;

    // 0 with the rights set when the login is accepted; a positive value refuses.
    virtual int certifcate(const std::string& user, const std::string& password, uint32_t& rights);
    virtual QuiraEvent* CreateQuiraEvent(QuiraSpace* space, uint16_t type, const std::string& eventName,
                                         const std::vector<std::string>& filters, const std::string& triggerName);
    // A new trigger, switched on, with the condition "return true;" and an empty action;
    // null when the name is taken or is not a Lua identifier.
    virtual QuiraTrigger* CreateQuiraTrigger(QuiraSpace* space, const std::string& name);
    // The body is compiled as a chunk of its own and becomes the trigger's function;
    // true when it compiled.
    virtual bool ModifyCondition(QuiraSpace* space, QuiraTrigger* trigger, const std::string& body);
    virtual bool ModifyAction(QuiraSpace* space, QuiraTrigger* trigger, const std::string& body);
    virtual bool DeleteEvent(QuiraSpace* space, QuiraEvent* event);
    virtual bool DeleteTrigger(QuiraSpace* space, QuiraTrigger* trigger);
    virtual std::string GetBaseScriptPath() { return std::string(); }
    virtual std::string GetEventCodeFromType(uint16_t type);
    virtual bool GetEventTypeFromCode(const std::string& code, uint16_t& type);
};

// The game's policy: the script root as the base path, and a login checked against the
// settings "scriptToolUser" and "scriptToolPassword" (at most 32 characters, no default).
class QuiraStrategy : public QuiraServicesStrategy {
public:
    static constexpr size_t MAX_CREDENTIAL = 32;

    int certifcate(const std::string& user, const std::string& password, uint32_t& rights) override;
    std::string GetBaseScriptPath() override { return m_basePath; }
    // Through the event catalogue's registration functions (names quoted, filters only
    // integer or boolean literals).
    QuiraEvent* CreateQuiraEvent(QuiraSpace* space, uint16_t type, const std::string& eventName,
                                 const std::vector<std::string>& filters, const std::string& triggerName) override;
    std::string GetEventCodeFromType(uint16_t type) override;
    bool GetEventTypeFromCode(const std::string& code, uint16_t& type) override;

    // A path ending in a blank or a tab loses that one character; any other path gets a
    // "/" unless it ends with "/" or "\\" (an empty one becomes "/").
    void setBaseBaseScriptPath(const std::string& path);

private:
    std::string m_basePath;
};
