// The generic trigger machinery: the space's event table by type, attaching and detaching
// events, and dispatching a message to the actions.
#include "script/trigger/Trigger.h"

#include <cstring>

namespace Trigger {

// Null slots mean "nothing below here", and the lookups test for that, so the root has to be
// zeroed before first use.
SpaceEventMap::SpaceEventMap() { std::memset(m_root, 0, sizeof(m_root)); }

SpaceEventMap::~SpaceEventMap()
{
    // Frees items and level arrays from the leaves up, as each level holds the only pointers to
    // those below it. The events listed in the items are not deleted.
    for (void*& l2p : m_root) {
        Level* l2 = static_cast<Level*>(l2p);
        if (!l2)
            continue;
        for (void*& l1p : l2->child) {
            Level* l1 = static_cast<Level*>(l1p);
            if (!l1)
                continue;
            for (void*& leafp : l1->child) {
                Level* leaf = static_cast<Level*>(leafp);
                if (!leaf)
                    continue;
                for (void* item : leaf->child)
                    delete static_cast<EventTypeItem*>(item);
                delete leaf;
            }
            delete l1;
        }
        delete l2;
    }
}

bool SpaceEventMap::isAllNull(const Level* level)
{
    // Compares all sixteen pointers with a zeroed level in one go, which relies on null pointers
    // being stored as zero bits.
    static const Level zero = {};
    return std::memcmp(level->child, zero.child, sizeof(zero.child)) == 0;
}

EventTypeItem* SpaceEventMap::getEventsByType(uint16_t type) const
{
    // The top nibble picks the root slot and the lower ones follow in turn: type 0x1234 goes
    // through m_root[1], child[2] and child[3] to child[4] of the leaf. A null on the way means no
    // event of that type is attached.
    const Level* l2 = static_cast<const Level*>(m_root[(type >> 12) & 15]);
    if (!l2)
        return nullptr;
    const Level* l1 = static_cast<const Level*>(l2->child[(type >> 8) & 15]);
    if (!l1)
        return nullptr;
    const Level* leaf = static_cast<const Level*>(l1->child[(type >> 4) & 15]);
    if (!leaf)
        return nullptr;
    return static_cast<EventTypeItem*>(leaf->child[type & 15]);
}

EventTypeItem* SpaceEventMap::createEmptyListOfType(uint16_t type)
{
    // slot points at the pointer to fill, not at a level. Each pass allocates the level it refers
    // to if missing and then steps into that level, so after shifts 8, 4 and 0 it refers to the
    // leaf entry for the item.
    void** slot = &m_root[(type >> 12) & 15];
    const int shifts[3] = {8, 4, 0};
    for (int shift : shifts) {
        if (*slot == nullptr) {
            *slot = new Level();
            ++m_levels;
        }
        slot = &static_cast<Level*>(*slot)->child[(type >> shift) & 15];
    }
    // Null here means the type already has an item, not that creation failed; attachEvent
    // therefore looks the type up first.
    if (*slot != nullptr)
        return nullptr;
    EventTypeItem* item = new EventTypeItem();
    *slot = item;
    return item;
}

bool SpaceEventMap::removeEmptyListOfType(uint16_t type)
{
    Level* l2 = static_cast<Level*>(m_root[(type >> 12) & 15]);
    if (!l2)
        return false;
    Level* l1 = static_cast<Level*>(l2->child[(type >> 8) & 15]);
    if (!l1)
        return false;
    Level* leaf = static_cast<Level*>(l1->child[(type >> 4) & 15]);
    if (!leaf)
        return false;
    EventTypeItem* item = static_cast<EventTypeItem*>(leaf->child[type & 15]);
    // An item that still lists events is left alone, so calling this for a type in use does no
    // harm.
    if (!item || !item->empty())
        return false;
    delete item;
    leaf->child[type & 15] = nullptr;
    // A level can become empty only if the one below it was just freed, hence the nesting. If
    // 0x1234 was the sole type, all three arrays go and m_levels falls from 3 to 0; if 0x1235 is
    // also present, the shared leaf stays and nothing above it is checked.
    if (isAllNull(leaf)) {
        delete leaf;
        --m_levels;
        l1->child[(type >> 4) & 15] = nullptr;
        if (isAllNull(l1)) {
            delete l1;
            --m_levels;
            l2->child[(type >> 8) & 15] = nullptr;
            if (isAllNull(l2)) {
                delete l2;
                --m_levels;
                m_root[(type >> 12) & 15] = nullptr;
            }
        }
    }
    return true;
}

bool SpaceEventMap::attachEvent(SpaceEvent* event)
{
    EventTypeItem* item = getEventsByType(event->m_type);
    if (!item)
        item = createEmptyListOfType(event->m_type);
    // Refuses a second attachment, which would otherwise put the event in the list twice while the
    // index remembered just one position.
    if (item->labelledIndex.count(event) || item->plainIndex.count(event))
        return false;
    // The multimap stores the label pointer, not a copy. The label must stay alive and keep its
    // sort order until the event is detached.
    if (const SortLable* label = event->getSortLable()) {
        item->labelledIndex[event] = item->labelled.insert(std::make_pair(label, event));
    } else {
        item->plain.push_back(event);
        item->plainIndex[event] = std::prev(item->plain.end());
    }
    return true;
}

bool SpaceEventMap::detachEvent(SpaceEvent* event)
{
    EventTypeItem* item = getEventsByType(event->m_type);
    if (!item)
        return false;
    int found = 0;
    // The indexes hold iterators into the two containers, so removal needs no scan and does not
    // ask the event for its label again. List and multimap iterators stay valid when other entries
    // are added or erased.
    auto li = item->labelledIndex.find(event);
    if (li != item->labelledIndex.end()) {
        item->labelled.erase(li->second);
        item->labelledIndex.erase(li);
        ++found;
    }
    auto pi = item->plainIndex.find(event);
    if (pi != item->plainIndex.end()) {
        item->plain.erase(pi->second);
        item->plainIndex.erase(pi);
        ++found;
    }
    // This may delete item, so it must come after the last use of it.
    if (item->empty())
        removeEmptyListOfType(event->m_type);
    return found == 1;
}

TriggerSpace::~TriggerSpace()
{
    // Owners delete their objects first; whatever is left is only detached.
    for (SpaceEvent* e : m_events)
        e->m_owner = nullptr;
    for (SpaceAction* a : m_actions)
        a->m_owner = nullptr;
}

int TriggerSpace::possessAction(SpaceAction* action)
{
    // An action belongs to at most one space; it has to be released before another can take it.
    if (action == nullptr || action->m_owner != nullptr)
        return 0;
    action->m_owner = this;
    m_actions.insert(action);
    return 1;
}

int TriggerSpace::possessEvent(SpaceEvent* event)
{
    if (event == nullptr || event->m_owner != nullptr)
        return 0;
    event->m_owner = this;
    // A newly possessed event starts unbound, and checkHit rejects it until bindEventToAction
    // gives it an action.
    event->m_action = nullptr;
    m_events.insert(event);
    m_map.attachEvent(event);
    return 1;
}

int TriggerSpace::bindEventToAction(SpaceEvent* event, SpaceAction* action)
{
    if (event == nullptr || event->m_owner != this)
        return 0;
    if (action != nullptr && action->m_owner != this)
        return 0;
    // Rebinding to the same action succeeds without touching the sets. A null action is allowed
    // and unbinds the event, which the release methods require first.
    if (event->m_action == action)
        return 1;
    if (event->m_action != nullptr)
        event->m_action->m_events.erase(event);
    event->m_action = action;
    if (action != nullptr)
        action->m_events.insert(event);
    return 1;
}

SpaceEvent* TriggerSpace::releaseNonBindEvent(SpaceEvent* event)
{
    if (event == nullptr || event->m_owner != this || event->m_action != nullptr)
        return nullptr;
    m_map.detachEvent(event);
    m_events.erase(event);
    event->m_owner = nullptr;
    // Tells a dispatch in progress that its hit list may now hold dead pointers.
    ++m_releases;
    return event;
}

SpaceAction* TriggerSpace::releaseNonBindAction(SpaceAction* action)
{
    // Requires that no event is bound to the action any more, so no event's m_action is left
    // pointing at it. That is why m_releases need not change here: triggerEvents skips events
    // whose m_action is null.
    if (action == nullptr || action->m_owner != this || !action->m_events.empty())
        return nullptr;
    m_actions.erase(action);
    action->m_owner = nullptr;
    return action;
}

bool TriggerSpace::checkHit(SpaceEvent* event, Message* message) const
{
    return event->m_action != nullptr && event->doValidate(message);
}

void TriggerSpace::hitEvents(Message* message, std::vector<SpaceEvent*>& out)
{
    EventTypeItem* item = m_map.getEventsByType(message->m_type);
    if (!item)
        return;
    if (!item->labelled.empty()) {
        const SortLable* label = message->getSortLable();
        EventTypeItem::Labelled::iterator begin = item->labelled.begin(), end = item->labelled.end();
        // A message with a label reaches only the events whose label compares equal; without one,
        // every labelled event of the type is a candidate. Plain events are tried in both cases,
        // after the labelled ones.
        if (label != nullptr) {
            auto range = item->labelled.equal_range(label);
            begin = range.first;
            end = range.second;
        }
        for (auto it = begin; it != end; ++it)
            if (checkHit(it->second, message))
                out.push_back(it->second);
    }
    for (SpaceEvent* e : item->plain)
        if (checkHit(e, message))
            out.push_back(e);
}

int TriggerSpace::triggerEvents(const std::vector<SpaceEvent*>& hits)
{
    int count = 0;
    // Taken before the first action runs. ownsEvent must be tested before e->m_action is read,
    // because it only looks up the pointer value and never dereferences an event that may be gone.
    const uint64_t releases = m_releases;
    for (SpaceEvent* e : hits) {
        // An earlier action may have deleted this event: once anything was released, only
        // touch events still owned here.
        if ((m_releases != releases && !ownsEvent(e)) || e->m_action == nullptr)
            continue;
        if (e->m_action->doAction(e) != 0)
            ++count;
    }
    return count;
}

int TriggerSpace::onMessage(Message* message)
{
    // Lists are added one per nesting level. They are held through unique_ptr, so when a nested
    // message makes m_hitLists grow, the outer call's hits reference stays valid.
    if (m_dispatchDepth == m_hitLists.size())
        m_hitLists.emplace_back(new std::vector<SpaceEvent*>());
    std::vector<SpaceEvent*>& hits = *m_hitLists[m_dispatchDepth];
    hits.clear();
    // Hits are gathered completely before any action runs, so actions may attach or release events
    // without disturbing an iteration over the table.
    hitEvents(message, hits);
    if (hits.empty())
        return 0;
    // The guard lowers the depth again even if an action throws; otherwise later messages would
    // keep using deeper lists.
    struct Depth {
        size_t& depth;
        explicit Depth(size_t& d) : depth(d) { ++depth; }
        ~Depth() { --depth; }
    } depth(m_dispatchDepth);
    return triggerEvents(hits);
}

void TriggerSpace::collectAllEventsByType(uint16_t type, std::vector<SpaceEvent*>& out) const
{
    EventTypeItem* item = m_map.getEventsByType(type);
    if (!item)
        return;
    for (auto& p : item->labelled)
        out.push_back(p.second);
    for (SpaceEvent* e : item->plain)
        out.push_back(e);
}

} // namespace Trigger
