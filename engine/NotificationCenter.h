#pragma once
// Named notifications to observers, delivered in the order observers were
// added. Observers are keyed by an owner pointer so they can be removed;
// observers added or removed while posting take effect after the post.
#include <functional>
#include <string>
#include <vector>

namespace engine {

class Ref;

class NotificationCenter {
public:
    using Handler = std::function<void(Ref* object)>;
    static NotificationCenter* getInstance();

    // Refused when the same owner already observes the name.
    bool addObserver(const void* owner, const std::string& name, Handler fn);
    void removeObserver(const void* owner, const std::string& name);
    void removeAllObservers(const void* owner);
    void postNotification(const std::string& name, Ref* object = nullptr);
    size_t observerCount(const std::string& name) const;
    // Every name posted, in order (tests).
    const std::vector<std::string>& posted() const { return m_posted; }
    void reset();

private:
    struct Observer {
        const void* owner;
        std::string name;
        Handler fn;
        bool removed = false;
    };
    std::vector<Observer> m_observers;
    std::vector<std::string> m_posted;
    int m_posting = 0;
};

}  // namespace engine
