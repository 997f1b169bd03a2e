#pragma once
// Back and menu keys, delivered to every registered delegate in the order
// they were added. Changes during a delivery take effect after it.
#include <cstddef>
#include <vector>

namespace engine {

class KeypadDelegate {
public:
    virtual ~KeypadDelegate() = default;
    virtual void keyBackClicked() {}
    virtual void keyMenuClicked() {}
};

class KeypadDispatcher {
public:
    enum Key { BACK = 1, MENU = 2 };
    void addDelegate(KeypadDelegate* d);
    void removeDelegate(KeypadDelegate* d);
    bool isRegistered(const KeypadDelegate* d) const;
    size_t delegateCount() const { return m_delegates.size(); }
    // Answers whether any delegate was told.
    bool dispatchKeypadMSG(Key key);

private:
    std::vector<KeypadDelegate*> m_delegates;
    std::vector<std::pair<bool, KeypadDelegate*>> m_pending;  // (add?, delegate)
    bool m_locked = false;
};

}  // namespace engine
