/*
 * Puts script-facing names, handles and on/off flags on top of the generic trigger machinery. A
 * trigger is the action side and an event is the subscription side; the bank keeps both by handle
 * and by name beside the trigger space it is given. When that space dispatches a message, it asks
 * doValidate of the events bound to an action and then calls doAction on the trigger behind each
 * hit. Events and triggers both start switched off.
 */
#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <string>
#include <vector>

#include "script/space/QuiraFunctionName.h"
#include "script/space/QuiraTypes.h"
#include "script/trigger/Trigger.h"

class QuiraSpace;
class QuiraTriggerBank;
class QuiraEvent;
class QuiraTrigger;

// An event message raised into a script space; every Ev<Name>Msg is one.
class QuiraMessage : public Trigger::Message {
public:
    explicit QuiraMessage(uint16_t type) : Trigger::Message(type) {}
};

// Notified when events and triggers are added to or removed from a space.
class QuiraFeedback {
public:
    virtual ~QuiraFeedback() = default;
    // The bodies are empty rather than pure virtual, so a listener overrides just the notices it
    // needs.
    virtual void onEventAdded(QuiraEvent* event) { (void)event; }
    virtual void onEventRemoved(QuiraEvent* event) { (void)event; }
    virtual void onTriggerAdded(QuiraTrigger* trigger) { (void)trigger; }
    virtual void onTriggerRemoved(QuiraTrigger* trigger) { (void)trigger; }
};

// A trigger's subscription to one event type; subclasses add their filter.
class QuiraEvent : public Trigger::SpaceEvent {
public:
    // The type is the key under which the event sits in the space's event table, so m_type must
    // not change while the event is possessed; detachEvent looks it up again by that value.
    explicit QuiraEvent(uint16_t type) : Trigger::SpaceEvent(type) {}
    bool doValidate(Trigger::Message* message) const override;
    // The base test is just the on flag. An override that neither calls this version nor tests
    // m_on itself lets a switched-off event through.
    virtual bool preValidate(QuiraMessage* message) const
    {
        (void)message;
        return m_on != 0;
    }

    // Flips the flag and leaves the event in its table, so its place in the order is kept. Hits
    // that a running dispatch has already collected are not validated again.
    void setOnOff(bool on) { m_on = on ? 1 : 0; }
    bool getOnOff() const { return m_on != 0; }
    const QuiraFixedName& getName() const { return m_name; }
    uint16_t getHandle() const { return m_handle; }
    QuiraSpace* getSelfSpace() const;
    QuiraTrigger* getTrigger() const;

    QuiraFixedName m_name;
    uint16_t m_handle = 0;
    uint8_t m_on = 0;
};

// Cost statistics of a trigger; tracking is never switched on, so they stay empty.
struct QuiraTriggerStat {
    uint32_t messageCount = 0;
    uint32_t conditionCount = 0;
    uint32_t lastConditionCost = 0;
    uint32_t lastActionCost = 0;
};

// A named pair of Lua functions, <name>_Conditions and <name>_Actions.
class QuiraTrigger : public Trigger::SpaceAction {
public:
    QuiraTrigger() = default;
    ~QuiraTrigger() override;
    // The entry point used by TriggerSpace::triggerEvents, which adds one to its count for each
    // nonzero result.
    int doAction(Trigger::SpaceEvent* event) override;
    // An overload, not an override. A subclass that redefines just one of the two doAction forms
    // hides the other from calls made through the subclass type.
    virtual int doAction();

    void setName(const QuiraFixedName& name);
    const QuiraFixedName& getName() const { return m_name; }
    void setOnOff(bool on) { m_on = on ? 1 : 0; }
    bool getOnOff() const { return m_on != 0; }
    uint16_t getHandle() const { return m_handle; }
    QuiraSpace* getSelfSpace() const;
    QuiraTriggerStat* getTriggerStat();
    bool checkCondition();
    void directDoAction();

    // Script texts of the editing tool; each answers the runBuf code.
    static int setQuiraScriptCondition(QuiraSpace* space, const char* triggerName, const char* body);
    static int setQuiraScriptAction(QuiraSpace* space, const char* triggerName, const char* body);
    static int cleanQuiraScriptCondition(QuiraSpace* space, const char* triggerName);
    static int cleanQuiraScriptAction(QuiraSpace* space, const char* triggerName);
    static int deleteQuiraScriptCondition(QuiraSpace* space, const char* triggerName);
    static int deleteQuiraScriptAction(QuiraSpace* space, const char* triggerName);

    QuiraFixedName m_name;
    uint16_t m_handle = 0;
    QuiraTriggerStat* m_stat = nullptr;
    uint8_t m_on = 0;

private:
    void forgetFunctionNames();

    QuiraFunctionName m_conditionName;
    QuiraFunctionName m_actionName;
};

// The triggers and events of one space, by handle and by name.
class QuiraTriggerBank {
public:
    // 65535 is also the largest value that the uint16_t handles can hold.
    static const uint32_t MAX_HANDLES = 65535;

    QuiraTriggerBank(QuiraSpace* space, Trigger::TriggerSpace* triggerSpace);
    ~QuiraTriggerBank();

    int addTrigger(const QuiraFixedName& name, QuiraTrigger* trigger);
    int addEvent(const QuiraFixedName& name, QuiraEvent* event);
    // The event comes first. Both parameters are uint16_t, so swapped handles still compile.
    int bindEvent(uint16_t event, uint16_t trigger);
    QuiraTrigger* getTrigger(uint16_t handle) const;
    QuiraTrigger* getTrigger(const QuiraFixedName& name) const;
    QuiraEvent* getEvent(uint16_t handle) const;
    QuiraEvent* getEvent(const QuiraFixedName& name) const;
    int deleteEvent(uint16_t handle);
    int deleteTrigger(uint16_t handle);
    void deleteAllEvent();
    void deleteAllTrigger();
    void clear();

    void listTriggers(std::vector<QuiraTrigger*>& out) const;
    void listEvents(std::vector<QuiraEvent*>& out) const;
    void listEventByType(uint16_t type, std::vector<QuiraEvent*>& out) const;
    void listEventByTrigger(uint16_t trigger, std::vector<QuiraEvent*>& out) const;

    int onMessage(QuiraMessage* message);
    int testMessage(QuiraMessage* message);

    void tagMessageCount(uint16_t trigger);
    bool isTrackLogTrigger() const { return m_track != 0; }
    // Restores the values of the member initialisers, 1 and 10; the two places have to be changed
    // together.
    void clearTrackSetting()
    {
        m_track = 1;
        m_costLimit = 10;
    }

    QuiraSpace* getSpace() const { return m_space; }
    Trigger::TriggerSpace* getTriggerSpace() const { return m_triggerSpace; }

private:
    template <class T>
    struct Handles {
        std::list<uint16_t> freeList;
        std::vector<T*> items;
        int take(T* item);
        void release(uint16_t h);
    };

    QuiraSpace* m_space;
    Trigger::TriggerSpace* m_triggerSpace;
    // Triggers and events are numbered from separate tables, so the same number can stand for one
    // of each. A handle means something only together with its kind.
    Handles<QuiraTrigger> m_triggers;
    Handles<QuiraEvent> m_events;
    // The name maps are separate as well: a name is unique among triggers and among events, but
    // one of each may share it.
    std::map<QuiraFixedName, QuiraTrigger*> m_triggerNames;
    std::map<QuiraFixedName, QuiraEvent*> m_eventNames;
    uint8_t m_track = 1;
    uint32_t m_costLimit = 10;
};
