// Back and menu key delivery to the registered delegates, with changes made during a
// delivery applied after it.
#include "engine/Keypad.h"

#include <algorithm>

namespace engine {

bool KeypadDispatcher::isRegistered(const KeypadDelegate* d) const {
    return std::find(m_delegates.begin(), m_delegates.end(), d) != m_delegates.end();
}

void KeypadDispatcher::addDelegate(KeypadDelegate* d) {
    if (!d) return;
    if (m_locked) {
        m_pending.emplace_back(true, d);
        return;
    }
    if (!isRegistered(d)) m_delegates.push_back(d);
}

void KeypadDispatcher::removeDelegate(KeypadDelegate* d) {
    if (m_locked) {
        m_pending.emplace_back(false, d);
        return;
    }
    m_delegates.erase(std::remove(m_delegates.begin(), m_delegates.end(), d), m_delegates.end());
}

bool KeypadDispatcher::dispatchKeypadMSG(Key key) {
    bool outer = !m_locked;
    m_locked = true;
    std::vector<KeypadDelegate*> list = m_delegates;
    for (KeypadDelegate* d : list) {
        // A delegate removed earlier in this delivery is not told.
        bool gone = false;
        for (auto& p : m_pending)
            if (p.second == d) gone = !p.first;
        if (gone) continue;
        if (key == BACK)
            d->keyBackClicked();
        else
            d->keyMenuClicked();
    }
    if (outer) {
        m_locked = false;
        auto todo = std::move(m_pending);
        m_pending.clear();
        for (auto& p : todo) p.first ? addDelegate(p.second) : removeDelegate(p.second);
    }
    return !list.empty();
}

}  // namespace engine
