/*
 * Turns each catalogue row into an event class and, where the row asks for it, a message class,
 * both tied to the row's type number. A registration call from Lua reads the filter values through
 * readFilter and stores them in a new event with setFilter; preValidate later compares a message's
 * fields with them. Events cast the message to the class of their own kind without a check, so
 * both sides of a kind must be changed together. A further kind needs a message base, an event
 * base and an entry in each macro group. The end declares the name lookup and the helpers that
 * create triggers and events.
 */
#pragma once
#include <cstdint>

#include "script/args/QuiraInputStack.h"
#include "script/trigger/QuiraTrigger.h"

// The event and message classes of the 125 event types, generated from one catalogue.
// Messages carry only the fields the filters read:
//   int kind      m_value  (signed 32-bit)
//   bool kind     m_result (the raiser's success flag)
//   label kind    m_label  (external signal: 1 exit request, 2 menu key)
//   three ints    m_values[3]
// Everything else a script reads through the message parameters and the script API.

namespace QuiraSpaceTypes {
// Bit n stands for space type n, so a row can name several types at once: S0 | S7 is 1 + 128 =
// 129.
enum : uint16_t { S0 = 1 << 0, S1 = 1 << 1, S2 = 1 << 2, S3 = 1 << 3, S4 = 1 << 4, S5 = 1 << 5, S6 = 1 << 6,
                  S7 = 1 << 7, S8 = 1 << 8 };
}

class QuiraEvExternSignalSortLable : public Trigger::SortLable {
public:
    explicit QuiraEvExternSignalSortLable(int32_t label = 0) : m_label(label) {}
    // A strict less-than: labels 1 and 1 are not in front of each other and so count as equal. A
    // label of another class gives a null cast and false instead of a failure.
    bool sortLableFront(const Trigger::SortLable& other) const override
    {
        const QuiraEvExternSignalSortLable* o = dynamic_cast<const QuiraEvExternSignalSortLable*>(&other);
        return o != nullptr && m_label < o->m_label;
    }
    int32_t m_label;
};

// ---- message bases ----

template <uint16_t T> class QuiraPlainMsg : public QuiraMessage {
public:
    static const uint16_t TYPE = T;
    QuiraPlainMsg() : QuiraMessage(T) {}
};

template <uint16_t T> class QuiraIntMsg : public QuiraMessage {
public:
    static const uint16_t TYPE = T;
    explicit QuiraIntMsg(int32_t value = 0) : QuiraMessage(T), m_value(value) {}
    int32_t m_value;
};

template <uint16_t T> class QuiraBoolMsg : public QuiraMessage {
public:
    static const uint16_t TYPE = T;
    explicit QuiraBoolMsg(bool result = false) : QuiraMessage(T), m_result(result) {}
    bool m_result;
};

template <uint16_t T> class QuiraLabelMsg : public QuiraMessage {
public:
    static const uint16_t TYPE = T;
    explicit QuiraLabelMsg(int32_t label = 0) : QuiraMessage(T), m_label(label) {}
    // Points into the message itself, so it is valid no longer than the message.
    const Trigger::SortLable* getSortLable() const override { return &m_label; }
    QuiraEvExternSignalSortLable m_label;
};

// The values are matched by position with the filter of QuiraInt3Event, so a raiser must pass them
// in the order in which the script registers them.
template <uint16_t T> class QuiraInt3Msg : public QuiraMessage {
public:
    static const uint16_t TYPE = T;
    QuiraInt3Msg(int32_t a = 0, int32_t b = 0, int32_t c = 0) : QuiraMessage(T), m_values{a, b, c} {}
    int32_t m_values[3];
};

template <uint16_t T> class QuiraIntBoolMsg : public QuiraMessage {
public:
    static const uint16_t TYPE = T;
    QuiraIntBoolMsg(int32_t value = 0, bool flag = false) : QuiraMessage(T), m_value(value), m_flag(flag) {}
    int32_t m_value;
    bool m_flag;
};

// ---- event bases: each reads its filter values and tests a message of its type ----

template <uint16_t T> class QuiraPlainEvent : public QuiraEvent {
public:
    // Empty, but needed: l_trigger_register uses Filter, readFilter and setFilter of each event
    // class, also for those without filter values.
    struct Filter {};
    QuiraPlainEvent() : QuiraEvent(T) {}
    static void readFilter(QuiraInputStack&, Filter&) {}
    void setFilter(const Filter&) {}
};

template <uint16_t T> class QuiraIntEvent : public QuiraEvent {
public:
    struct Filter {
        int value = 0;
    };
    QuiraIntEvent() : QuiraEvent(T) {}
    // Static because the filter is read before an event exists; a type failure thrown here then
    // has no event to clean up.
    static void readFilter(QuiraInputStack& in, Filter& f) { in >> f.value; }
    void setFilter(const Filter& f) { m_value = f.value; }
    // The message must really be of type T, as the cast is not checked. An event that is switched
    // off refuses it before the value is looked at.
    bool preValidate(QuiraMessage* m) const override
    {
        return m_on != 0 && static_cast<const QuiraIntMsg<T>*>(m)->m_value == m_value;
    }
    int32_t m_value = 0;
};

// The filter picks one outcome and is no wildcard: registered with false, the event passes
// messages whose m_result is false and refuses the successful ones.
template <uint16_t T> class QuiraBoolEvent : public QuiraEvent {
public:
    struct Filter {
        bool value = false;
    };
    QuiraBoolEvent() : QuiraEvent(T) {}
    static void readFilter(QuiraInputStack& in, Filter& f) { in >> f.value; }
    void setFilter(const Filter& f) { m_value = f.value; }
    bool preValidate(QuiraMessage* m) const override
    {
        return m_on != 0 && static_cast<const QuiraBoolMsg<T>*>(m)->m_result == m_value;
    }
    bool m_value = false;
};

template <uint16_t T> class QuiraLabelEvent : public QuiraEvent {
public:
    struct Filter {
        int value = 0;
    };
    QuiraLabelEvent() : QuiraEvent(T) {}
    static void readFilter(QuiraInputStack& in, Filter& f) { in >> f.value; }
    // The filter value becomes the sort label. l_trigger_register calls this before it adds the
    // event to the bank, so the label is in place by then.
    void setFilter(const Filter& f) { m_label.m_label = f.value; }
    // The label selects the events; the filter is the on flag alone.
    const Trigger::SortLable* getSortLable() const override { return &m_label; }
    QuiraEvExternSignalSortLable m_label;
};

template <uint16_t T> class QuiraInt3Event : public QuiraEvent {
public:
    struct Filter {
        int values[3] = {0, 0, 0};
    };
    QuiraInt3Event() : QuiraEvent(T) {}
    // The values follow the two names, so they are arguments 3, 4 and 5 of the script call.
    static void readFilter(QuiraInputStack& in, Filter& f) { in >> f.values[0] >> f.values[1] >> f.values[2]; }
    void setFilter(const Filter& f)
    {
        for (int i = 0; i < 3; ++i)
            m_values[i] = f.values[i];
    }
    // All three values must be equal: filter 1, 2, 3 refuses message 1, 2, 4 at the last step.
    bool preValidate(QuiraMessage* m) const override
    {
        if (m_on == 0)
            return false;
        const QuiraInt3Msg<T>* msg = static_cast<const QuiraInt3Msg<T>*>(m);
        for (int i = 0; i < 3; ++i)
            if (msg->m_values[i] != m_values[i])
                return false;
        return true;
    }
    int32_t m_values[3] = {0, 0, 0};
};

template <uint16_t T> class QuiraIntBoolEvent : public QuiraEvent {
public:
    struct Filter {
        int value = 0;
        bool flag = false;
    };
    QuiraIntBoolEvent() : QuiraEvent(T) {}
    static void readFilter(QuiraInputStack& in, Filter& f) { in >> f.value >> f.flag; }
    void setFilter(const Filter& f)
    {
        m_value = f.value;
        m_flag = f.flag;
    }
    // Number and flag must both match; filter 5, true refuses a message with 5, false.
    bool preValidate(QuiraMessage* m) const override
    {
        const QuiraIntBoolMsg<T>* msg = static_cast<const QuiraIntBoolMsg<T>*>(m);
        return m_on != 0 && msg->m_value == m_value && msg->m_flag == m_flag;
    }
    int32_t m_value = 0;
    bool m_flag = false;
};

// ---- the generated classes ----

#define QUIRA_MSG_BASE_NONE QuiraPlainMsg
#define QUIRA_MSG_BASE_INT QuiraIntMsg
#define QUIRA_MSG_BASE_BOOL QuiraBoolMsg
#define QUIRA_MSG_BASE_LABEL QuiraLabelMsg
#define QUIRA_MSG_BASE_INT3 QuiraInt3Msg
#define QUIRA_MSG_BASE_INTBOOL QuiraIntBoolMsg
#define QUIRA_EVENT_BASE_NONE QuiraPlainEvent
#define QUIRA_EVENT_BASE_INT QuiraIntEvent
#define QUIRA_EVENT_BASE_BOOL QuiraBoolEvent
#define QUIRA_EVENT_BASE_LABEL QuiraLabelEvent
#define QUIRA_EVENT_BASE_INT3 QuiraInt3Event
#define QUIRA_EVENT_BASE_INTBOOL QuiraIntBoolEvent
// Pastes the row's kind onto the prefix, and the result is expanded again: INT gives
// QUIRA_MSG_BASE_INT and then QuiraIntMsg. A kind without an entry above stays an unknown name and
// stops the build.
#define QUIRA_MSG_BASE(kind) QUIRA_MSG_BASE_##kind
#define QUIRA_EVENT_BASE(kind) QUIRA_EVENT_BASE_##kind

// Chosen when hasMsg is 1. The inherited constructors let a generated message take its base's
// arguments, such as one int for the INT kind.
#define QUIRA_MSG_CLASS_1(type, name, kind)                                                                    \
    class name##Msg : public QUIRA_MSG_BASE(kind)<type> {                                                      \
    public:                                                                                                    \
        using QUIRA_MSG_BASE(kind)<type>::QUIRA_MSG_BASE(kind);                                                \
    };
// Chosen when hasMsg is 0: the row gets no message class of its own but still gets its event
// class. The column must be a literal 0 or 1, as it is pasted into the macro name.
#define QUIRA_MSG_CLASS_0(type, name, kind)

// registerName is the Lua name of the registration function. ENS_QuiraEvent::createEvent composes
// the same "TriggerRegister" + name + "Event" text, so the two must change together.
#define QUIRA_EVENT(type, name, kind, spaces, hasMsg)                                                          \
    QUIRA_MSG_CLASS_##hasMsg(type, name, kind) class name##Event : public QUIRA_EVENT_BASE(kind)<type> {       \
    public:                                                                                                    \
        static const char* registerName() { return "TriggerRegister" #name "Event"; }                        \
    };

#include "script/event/QuiraEventCatalogue.def"
#undef QUIRA_EVENT

// The catalogue: names and numbers of the event types.
class ENS_QuiraEvent {
public:
    // Valid types run from 1000 to 1124. TYPE_COUNT must equal the number of catalogue rows,
    // because it sizes the name table and bounds the lookups.
    enum { FIRST_TYPE = 1000, TYPE_COUNT = 125 };
    typedef uint16_t TYPE;

    static const char* getQuiraEventNameFromEnum(uint16_t type);
    static bool getQuiraEventEnumFromName(const char* name, uint16_t& out);
    static QuiraTrigger* createTrigger(QuiraSpace* space, const char* name);
    // Composes and runs a registration call; answers the event it added, or null.
    static QuiraEvent* createEvent(QuiraSpace* space, uint16_t type, const char* eventName,
                                   const std::vector<std::string>& filters, const char* triggerName);

    // Records the last event added while a composed registration runs.
    class EventCreateHook : public QuiraFeedback {
    public:
        // Keeps the pointer without owning it; it stays null when the run adds no event.
        void onEventAdded(QuiraEvent* event) override { m_result = event; }
        QuiraEvent* m_result = nullptr;
    };
};

QuiraTrigger* getOrCreateTrigger(QuiraSpace* space, const char* name);
bool l_trigger_register_ev_helper(QuiraSpace* space, const char* eventName, QuiraEvent* event, uint16_t trigger);
