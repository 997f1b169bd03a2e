// Named notifications posted to observers in the order they were added; additions
// and removals made while posting wait until the post ends.
#include "engine/NotificationCenter.h"

#include <algorithm>

namespace engine {

// Keeps one list of observers in the order they were added, and a post calls those whose name
// matches. Outside a post, a removal erases at once; during one it only marks the entry, because
// the posting loop walks by index and erasing would shift what follows. The mark silences the
// observer immediately, even in the running post.
NotificationCenter* NotificationCenter::getInstance() {
    static NotificationCenter* c = new NotificationCenter();
    return c;
}

bool NotificationCenter::addObserver(const void* owner, const std::string& name, Handler fn) {
    // An entry marked as removed is no duplicate, so an owner can remove and re-add itself within
    // one handler; the new entry joins the end of the list.
    for (auto& o : m_observers)
        if (!o.removed && o.owner == owner && o.name == name) return false;
    m_observers.push_back(Observer{owner, name, std::move(fn)});
    return true;
}

void NotificationCenter::removeObserver(const void* owner, const std::string& name) {
    for (auto& o : m_observers)
        if (o.owner == owner && o.name == name) o.removed = true;
    if (!m_posting)
        m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [](const Observer& o) { return o.removed; }),
                          m_observers.end());
}

void NotificationCenter::removeAllObservers(const void* owner) {
    for (auto& o : m_observers)
        if (o.owner == owner) o.removed = true;
    if (!m_posting)
        m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [](const Observer& o) { return o.removed; }),
                          m_observers.end());
}

void NotificationCenter::postNotification(const std::string& name, Ref* object) {
    m_posted.push_back(name);
    ++m_posting;
    size_t n = m_observers.size();  // observers added now wait for the next post
    for (size_t i = 0; i < n; ++i) {
        if (m_observers[i].removed || m_observers[i].name != name) continue;
        Handler fn = m_observers[i].fn;  // the vector may grow during the call
        fn(object);
    }
    // A handler may itself post, raising the count to 2; erasing waits for 0 so the outer loop's
    // index and n stay valid.
    if (--m_posting == 0)
        m_observers.erase(std::remove_if(m_observers.begin(), m_observers.end(), [](const Observer& o) { return o.removed; }),
                          m_observers.end());
}

size_t NotificationCenter::observerCount(const std::string& name) const {
    size_t c = 0;
    for (auto& o : m_observers) c += (!o.removed && o.name == name) ? 1 : 0;
    return c;
}

void NotificationCenter::reset() {
    m_observers.clear();
    m_posted.clear();
}

}  // namespace engine
