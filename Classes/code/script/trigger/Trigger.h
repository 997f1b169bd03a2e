#pragma once
#include <cstdint>
#include <list>
#include <map>
#include <memory>
#include <set>
#include <vector>

// The generic trigger machinery: events subscribe actions to message types, a space's
// event table finds the events of a type, and dispatch runs the actions of the events
// that accept a message. Knows nothing of Lua.
namespace Trigger {

class TriggerSpace;
class SpaceAction;

// Orders labelled events; only the external-signal label is in use.
class SortLable {
public:
    virtual ~SortLable() = default;
    // True when this label sorts before the other.
    virtual bool sortLableFront(const SortLable& other) const
    {
        (void)other;
        return false;
    }
};

class Message {
public:
    explicit Message(uint16_t type) : m_type(type) {}
    virtual ~Message() = default;
    virtual const SortLable* getSortLable() const { return nullptr; }
    uint16_t getType() const { return m_type; }

    uint16_t m_type;
};

class SpaceEvent {
public:
    explicit SpaceEvent(uint16_t type) : m_type(type) {}
    virtual const SortLable* getSortLable() const { return nullptr; }
    virtual bool doValidate(Message* message) const
    {
        (void)message;
        return true;
    }
    virtual ~SpaceEvent() = default;

    uint16_t getType() const { return m_type; }
    TriggerSpace* getOwner() const { return m_owner; }
    SpaceAction* getAction() const { return m_action; }

    void* m_customContext = nullptr;
    TriggerSpace* m_owner = nullptr;
    SpaceAction* m_action = nullptr;
    uint16_t m_type;
};

class SpaceAction {
public:
    virtual int doAction(SpaceEvent* event)
    {
        (void)event;
        return 0;
    }
    virtual ~SpaceAction() = default;

    TriggerSpace* getOwner() const { return m_owner; }
    const std::set<SpaceEvent*>& getEvents() const { return m_events; }

    void* m_customContext = nullptr;
    TriggerSpace* m_owner = nullptr;
    std::set<SpaceEvent*> m_events;
};

struct LableLess {
    bool operator()(const SortLable* a, const SortLable* b) const { return a->sortLableFront(*b); }
};

// The events of one type: labelled ones in label order (equal labels in attachment
// order), then plain ones in attachment order.
struct EventTypeItem {
    typedef std::multimap<const SortLable*, SpaceEvent*, LableLess> Labelled;
    Labelled labelled;
    std::map<SpaceEvent*, Labelled::iterator> labelledIndex;
    std::list<SpaceEvent*> plain;
    std::map<SpaceEvent*, std::list<SpaceEvent*>::iterator> plainIndex;

    bool empty() const { return labelled.empty() && plain.empty(); }
};

// A four-level radix table over the 16-bit type, one nibble per level. Levels are
// allocated when the first type below them gets an item and freed when empty again.
class SpaceEventMap {
public:
    SpaceEventMap();
    ~SpaceEventMap();
    SpaceEventMap(const SpaceEventMap&) = delete;
    SpaceEventMap& operator=(const SpaceEventMap&) = delete;

    EventTypeItem* getEventsByType(uint16_t type) const;
    EventTypeItem* createEmptyListOfType(uint16_t type);
    bool removeEmptyListOfType(uint16_t type);
    bool attachEvent(SpaceEvent* event);
    bool detachEvent(SpaceEvent* event);
    // Number of level arrays currently allocated (the map itself not counted).
    int allocatedLevels() const { return m_levels; }

private:
    struct Level {
        void* child[16];
    };
    static bool isAllNull(const Level* level);
    void* m_root[16];
    int m_levels = 0;
};

class TriggerSpace {
public:
    TriggerSpace() = default;
    ~TriggerSpace();
    TriggerSpace(const TriggerSpace&) = delete;
    TriggerSpace& operator=(const TriggerSpace&) = delete;

    int possessAction(SpaceAction* action);
    int possessEvent(SpaceEvent* event);
    int bindEventToAction(SpaceEvent* event, SpaceAction* action);
    SpaceEvent* releaseNonBindEvent(SpaceEvent* event);
    SpaceAction* releaseNonBindAction(SpaceAction* action);

    void hitEvents(Message* message, std::vector<SpaceEvent*>& out);
    int triggerEvents(const std::vector<SpaceEvent*>& hits);
    int onMessage(Message* message);
    void collectAllEventsByType(uint16_t type, std::vector<SpaceEvent*>& out) const;
    bool checkHit(SpaceEvent* event, Message* message) const;

    bool ownsEvent(SpaceEvent* event) const { return m_events.count(event) != 0; }
    SpaceEventMap& eventMap() { return m_map; }

private:
    std::set<SpaceAction*> m_actions;
    std::set<SpaceEvent*> m_events;
    SpaceEventMap m_map;
    // Counts releases, so a dispatch re-checks its hits only when an action released one.
    uint64_t m_releases = 0;
    // Hit lists kept between messages, one per dispatch depth (an action may
    // raise another message into this space), so a message costs no heap call
    // once the lists have grown to the number of events.
    std::vector<std::unique_ptr<std::vector<SpaceEvent*>>> m_hitLists;
    size_t m_dispatchDepth = 0;
};

} // namespace Trigger
