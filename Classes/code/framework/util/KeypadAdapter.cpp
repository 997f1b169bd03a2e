// The keypad adapter's listeners, and delivering wheel and key signals by priority.
#include "framework/util/KeypadAdapter.h"

#include <algorithm>
#include <cstdint>

bool KeypadListener::onKeypadSignal(KeyType) { return true; }

KeypadListener::~KeypadListener() {
    if (m_adapter != nullptr) {
        m_adapter->removeListener(this);
    }
}

KeypadAdapter* KeypadAdapter::getSharedAdapter() {
    static KeypadAdapter shared;
    return &shared;
}

KeypadAdapter::~KeypadAdapter() {
    // A listener can outlive the adapter. With its pointer cleared, its destructor skips
    // removeListener on an adapter that is gone.
    for (KeypadListener* l : m_listeners) {
        l->m_adapter = nullptr;
    }
}

bool KeypadAdapter::addListener(KeypadListener* listener, int priority) {
    // A listener holds one adapter pointer and one priority, so it must be removed before it can
    // be added again, even just to change its priority.
    if (listener == nullptr || listener->m_adapter != nullptr) {
        return false;
    }
    m_listeners.push_back(listener);
    listener->m_adapter = this;
    listener->m_priority = priority;
    return true;
}

bool KeypadAdapter::removeListener(KeypadListener* listener) {
    if (listener == nullptr || listener->m_adapter != this) {
        return false;
    }
    m_listeners.erase(std::remove(m_listeners.begin(), m_listeners.end(), listener),
                      m_listeners.end());
    listener->m_adapter = nullptr;
    return true;
}

bool KeypadAdapter::isAttached(const KeypadListener* listener) const {
    // Compares addresses without dereferencing them, so onKeySignal can ask about a listener that
    // was destroyed during the pass.
    return std::find(m_listeners.begin(), m_listeners.end(), listener) != m_listeners.end();
}

void KeypadAdapter::onKeyPadWheel(int delta) {
    if (m_listeners.empty()) {
        return;
    }
    const KeypadListener::KeyType key =
        delta < 0 ? KeypadListener::KEY_WHEEL_BACK : KeypadListener::KEY_WHEEL_FORWARD;
    // |INT_MIN| does not fit an int.
    const int64_t magnitude = delta < 0 ? -static_cast<int64_t>(delta) : delta;
    // Rounds up: a magnitude of 1 gives 120 / 120 = 1 signal, 121 gives 240 / 120 = 2, and 0 gives
    // 119 / 120 = 0.
    const int64_t signals = (magnitude + 119) / 120;
    // The list is tested again before each signal because a handler may have detached the last
    // listener.
    for (int64_t i = 0; i < signals && !m_listeners.empty(); ++i) {
        onKeySignal(key);
    }
}

void KeypadAdapter::onKeySignal(KeypadListener::KeyType key) {
    if (m_listeners.empty()) {
        return;
    }
    int level = m_listeners.front()->m_priority;
    for (const KeypadListener* l : m_listeners) {
        level = std::min(level, l->m_priority);
    }
    for (;;) {
        // A listener may attach or detach others (or itself) while it handles
        // the signal: walk a copy and skip those no longer attached.
        const std::vector<KeypadListener*> pass = m_listeners;
        bool taken = false;
        bool hasNext = false;
        int next = 0;
        for (KeypadListener* l : pass) {
            if (!isAttached(l)) {
                continue;
            }
            // Lower priorities stay included, so a listener that declined is asked again in later
            // passes. With priorities 0, 5 and 10 and no taker, the passes run at levels 0, 5 and
            // 10 and call one, two and three listeners.
            if (l->m_priority <= level) {
                if (l->onKeypadSignal(key)) {
                    taken = true;
                }
            } else if (!hasNext || l->m_priority < next) {
                // Keeps the smallest priority above the level. The next pass thus jumps straight
                // to a priority in use, and the level rises each time, which ends the loop.
                next = l->m_priority;
                hasNext = true;
            }
        }
        if (taken || !hasNext) {
            return;
        }
        level = next;
    }
}
