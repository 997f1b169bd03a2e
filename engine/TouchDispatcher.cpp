// Targeted touch delivery by priority, the claiming and swallowing of touches, and the
// handler changes made during a delivery applied after it.
#include "engine/TouchDispatcher.h"

#include <algorithm>

#include "engine/Touch.h"

namespace engine {

// Offers each new touch to the handlers in priority order and sends its later phases only to those
// that claimed it. While a delivery runs, the handler list is locked: adds, removals and priority
// changes are queued in m_pending and replayed in call order by applyPending() when the outermost
// delivery ends. Removals also set a flag on the handler at once, so a removed delegate gets no
// further calls from the running delivery.
bool TouchDispatcher::isRegistered(const TouchDelegate* d) const {
    bool reg = false;
    for (auto& h : m_handlers)
        if (h->delegate == d && !h->removed) reg = true;
    // Replays the queue over the current state, the last word winning: a queued REMOVE followed by
    // an ADD of the same delegate answers true.
    for (auto& p : m_pending) {
        if (p.kind == Pending::REMOVE_ALL) reg = false;
        if (p.delegate != d) continue;
        if (p.kind == Pending::ADD) reg = true;
        if (p.kind == Pending::REMOVE) reg = false;
    }
    return reg;
}

bool TouchDispatcher::addTargetedDelegate(TouchDelegate* d, int priority, bool swallows) {
    if (!d || isRegistered(d)) return false;
    if (m_locked)
        m_pending.push_back({Pending::ADD, d, priority, swallows});
    else
        doAdd(d, priority, swallows);
    return true;
}

void TouchDispatcher::doAdd(TouchDelegate* d, int priority, bool swallows) {
    for (auto& h : m_handlers)
        if (h->delegate == d && !h->removed) return;
    auto h = std::make_shared<Handler>();
    h->delegate = d;
    h->priority = priority;
    h->swallows = swallows;
    h->seq = ++m_seq;
    m_handlers.push_back(h);
    sortHandlers();
}

void TouchDispatcher::sortHandlers() {
    std::stable_sort(m_handlers.begin(), m_handlers.end(),
                     [](const std::shared_ptr<Handler>& a, const std::shared_ptr<Handler>& b) {
                         // Lower values come first. Changing a priority keeps seq, so ties still
                         // go by registration: with A added before B, both at 0, B is asked first.
                         if (a->priority != b->priority) return a->priority < b->priority;
                         return a->seq > b->seq;  // newest first
                     });
}

void TouchDispatcher::removeDelegate(TouchDelegate* d) {
    if (!d) return;
    if (!m_locked) {
        doRemove(d);
        return;
    }
    for (auto& h : m_handlers)
        if (h->delegate == d) h->removed = true;
    // The flag alone is not enough: the queued entry erases the handler later and also cancels an
    // ADD of this delegate queued earlier in the same delivery.
    m_pending.push_back({Pending::REMOVE, d, 0, false});
}

void TouchDispatcher::doRemove(TouchDelegate* d) {
    m_handlers.erase(std::remove_if(m_handlers.begin(), m_handlers.end(),
                                    [d](const std::shared_ptr<Handler>& h) { return h->delegate == d; }),
                     m_handlers.end());
}

void TouchDispatcher::removeAllDelegates() {
    if (!m_locked) {
        m_handlers.clear();
        m_pending.clear();
        return;
    }
    for (auto& h : m_handlers) h->removed = true;
    m_pending.push_back({Pending::REMOVE_ALL, nullptr, 0, false});
}

void TouchDispatcher::setPriority(int priority, TouchDelegate* d) {
    if (m_locked) {
        // Until the delivery ends, getPriority() still answers the old value.
        m_pending.push_back({Pending::PRIORITY, d, priority, false});
        return;
    }
    for (auto& h : m_handlers)
        if (h->delegate == d) h->priority = priority;
    sortHandlers();
}

int TouchDispatcher::getPriority(const TouchDelegate* d) const {
    for (auto& h : m_handlers)
        if (h->delegate == d) return h->priority;
    return 0;
}

size_t TouchDispatcher::delegateCount() const {
    size_t n = 0;
    // Adds still waiting in the queue are not counted, though isRegistered() already answers true
    // for them.
    for (auto& h : m_handlers) n += h->removed ? 0 : 1;
    return n;
}

void TouchDispatcher::applyPending() {
    std::vector<Pending> todo;
    // Call order matters in the replay: a REMOVE_ALL wipes adds queued before it and leaves those
    // queued after it.
    todo.swap(m_pending);
    for (auto& p : todo) {
        switch (p.kind) {
            case Pending::ADD: doAdd(p.delegate, p.priority, p.swallows); break;
            case Pending::REMOVE: doRemove(p.delegate); break;
            case Pending::REMOVE_ALL: m_handlers.clear(); break;
            case Pending::PRIORITY:
                for (auto& h : m_handlers)
                    if (h->delegate == p.delegate) h->priority = p.priority;
                sortHandlers();
                break;
        }
    }
}

void TouchDispatcher::touches(const std::vector<Touch*>& touchList, Phase phase) {
    if (!m_dispatchEvents) return;
    // A callback may start another delivery; that inner one finds the lock set and leaves both the
    // unlocking and the queue to the outer one.
    bool outer = !m_locked;
    m_locked = true;
    std::vector<std::shared_ptr<Handler>> order = m_handlers;  // stable during the dispatch
    for (Touch* t : touchList) {
        for (auto& h : order) {
            if (h->removed) continue;
            if (phase == BEGAN) {
                // A delegate that removes itself inside onTouchBegan neither claims nor swallows,
                // even if it answers true, and the touch goes on to the next handler.
                if (h->delegate->onTouchBegan(t) && !h->removed) {
                    h->claimed.insert(t);
                    // If a swallowing handler at priority -1 claims the touch, one at 0 is never
                    // offered it, holds no claim and so gets none of its later phases.
                    if (h->swallows) break;
                }
                continue;
            }
            if (!h->claimed.count(t)) continue;
            if (phase == MOVED) {
                h->delegate->onTouchMoved(t);
            } else {
                // The claim is dropped before the callback runs, as claims are keyed by the
                // touch's pointer and must not outlive the touch's last phase.
                h->claimed.erase(t);
                if (phase == ENDED)
                    h->delegate->onTouchEnded(t);
                else
                    h->delegate->onTouchCancelled(t);
            }
            if (h->swallows) break;
        }
    }
    if (outer) {
        m_locked = false;
        applyPending();
    }
}

}  // namespace engine
