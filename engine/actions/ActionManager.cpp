// Running actions per target, stepped each frame in the order they were added; actions
// and targets may go away from inside a step.
#include "engine/actions/ActionManager.h"

#include <algorithm>

#include "engine/EngineLog.h"
#include "engine/actions/Action.h"

namespace engine {

ActionManager::~ActionManager() { removeAllActions(); }

ActionManager::TargetEntry* ActionManager::find(const Node* target) const {
    auto it = m_index.find(target);
    return it == m_index.end() ? nullptr : it->second;
}

void ActionManager::addAction(Action* action, Node* target, bool paused) {
    if (!action || !target) {
        engineAssert(false, "addAction needs an action and a target");
        return;
    }
    TargetEntry* e = find(target);
    if (paused) m_paused.insert(target);
    if (!e) {
        // The pause flag comes from m_paused, so a target paused before it had actions starts
        // paused. Entries live on the heap, so growing m_targets in mid-tick leaves the entry
        // pointers held by update() and m_index valid.
        m_targets.push_back(std::unique_ptr<TargetEntry>(new TargetEntry{target, {}, m_paused.count(target) > 0}));
        e = m_targets.back().get();
        m_index[target] = e;
    }
    if (std::find(e->actions.begin(), e->actions.end(), action) != e->actions.end()) {
        engineAssert(false, "action already running");
        return;
    }
    // This reference belongs to the slot and is given back in dropSlot().
    action->retain();
    e->actions.push_back(action);
    action->startWithTarget(target);
}

void ActionManager::dropSlot(Action*& slot) {
    Action* a = slot;
    // Emptied before the release, because the release may destroy the action and run code that
    // comes back to the manager. Keeping the null slot also leaves the indices in update()
    // unchanged.
    slot = nullptr;
    m_dropped = true;
    if (a) a->release();
}

void ActionManager::removeAction(Action* action) {
    if (!action) return;
    for (auto& e : m_targets)
        for (auto& slot : e->actions)
            if (slot == action) {
                dropSlot(slot);
                // During a tick the slot stays null until the outer update() ends. Compacting may
                // free the entry being looped over, hence the return straight after.
                if (!m_updating) compact();
                return;
            }
}

void ActionManager::removeActionByTag(int tag, Node* target) {
    TargetEntry* e = find(target);
    if (!e) return;
    for (auto& slot : e->actions)
        if (slot && slot->getTag() == tag) {
            dropSlot(slot);
            break;
        }
    if (!m_updating) compact();
}

Action* ActionManager::getActionByTag(int tag, const Node* target) const {
    TargetEntry* e = find(target);
    if (!e) return nullptr;
    for (auto* a : e->actions)
        if (a && a->getTag() == tag) return a;
    return nullptr;
}

void ActionManager::removeAllActionsFromTarget(const Node* target) {
    m_paused.erase(target);  // the node is being cleaned up or destroyed
    TargetEntry* e = find(target);
    if (!e) return;
    // In mid-tick the entry outlives this call, and an action added for the same address would
    // reuse it, so an old pause must not linger.
    e->paused = false;
    for (auto& slot : e->actions) dropSlot(slot);
    if (!m_updating) compact();
}

void ActionManager::removeAllActions() {
    m_paused.clear();
    for (auto& e : m_targets) {
        e->paused = false;
        for (auto& slot : e->actions) dropSlot(slot);
    }
    if (!m_updating) compact();
}

size_t ActionManager::numberOfRunningActionsInTarget(const Node* target) const {
    TargetEntry* e = find(target);
    if (!e) return 0;
    // Null slots awaiting compaction are not counted.
    return (size_t)std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; });
}

size_t ActionManager::numberOfRunningActions() const {
    size_t n = 0;
    for (auto& e : m_targets)
        n += (size_t)std::count_if(e->actions.begin(), e->actions.end(), [](Action* a) { return a != nullptr; });
    return n;
}

void ActionManager::pauseTarget(const Node* target) {
    m_paused.insert(target);  // remembered so that actions added later start paused
    if (TargetEntry* e = find(target)) e->paused = true;
}

void ActionManager::resumeTarget(const Node* target) {
    m_paused.erase(target);
    if (TargetEntry* e = find(target)) e->paused = false;
}

void ActionManager::compact() {
    if (!m_dropped) return;
    // Slots close up in order, so [A, null, B] becomes [A, B], while an entry holding only null
    // becomes empty and is dropped below.
    m_dropped = false;
    for (auto& e : m_targets)
        e->actions.erase(std::remove(e->actions.begin(), e->actions.end(), nullptr), e->actions.end());
    bool dropped = false;
    for (auto& e : m_targets)
        if (e->actions.empty()) {
            // The index goes first: its key is read from the entry, and its pointer would dangle
            // once the entry is freed.
            m_index.erase(e->target);
            dropped = true;
        }
    if (dropped)
        m_targets.erase(std::remove_if(m_targets.begin(), m_targets.end(),
                                       [](const std::unique_ptr<TargetEntry>& e) { return e->actions.empty(); }),
                        m_targets.end());
}

void ActionManager::update(float dt) {
    // A nested update() from inside a step must not clear the flag or compact, since the outer
    // loops still hold indices and an entry pointer.
    bool outer = !m_updating;
    m_updating = true;
    // Indices and a size read afresh on each pass allow appends during a step; a target appended
    // now is reached in this same tick.
    for (size_t i = 0; i < m_targets.size(); ++i) {
        TargetEntry* e = m_targets[i].get();
        // Read once per target: a pause made by one of its own steps takes hold from the next
        // tick, and its remaining actions still run in this one.
        if (e->paused) continue;
        for (size_t j = 0; j < e->actions.size(); ++j) {
            Action* a = e->actions[j];
            if (!a) continue;
            a->retain();  // the step may remove it, or destroy its target
            a->step(dt);
            // The step may have emptied the slot, and a removed action gets no stop(). The slot is
            // compared again after stop(), which may remove the action too.
            if (e->actions[j] == a && a->isDone()) {
                a->stop();
                if (e->actions[j] == a) dropSlot(e->actions[j]);
            }
            // May be the last reference, so the action must not be touched after this.
            a->release();
        }
    }
    if (outer) {
        m_updating = false;
        compact();
    }
}

}  // namespace engine
