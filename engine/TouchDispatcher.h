#pragma once
// Targeted touch dispatch. Handlers are asked in ascending priority; among
// equal priorities the most recently added is asked first. In the began
// phase each handler may claim a touch; a swallowing claim hides the touch
// from the handlers after it. Moved, ended and cancelled go only to the
// claimants, in the same order. Adding or removing handlers during a
// dispatch takes effect when it ends, except that a removed handler is
// asked nothing more at once (its object may be about to go away).
#include <memory>
#include <set>
#include <vector>

namespace engine {

class Touch;

class TouchDelegate {
public:
    virtual ~TouchDelegate() = default;
    // Answer true to claim the touch.
    virtual bool onTouchBegan(Touch* touch) = 0;
    virtual void onTouchMoved(Touch* /*touch*/) {}
    virtual void onTouchEnded(Touch* /*touch*/) {}
    virtual void onTouchCancelled(Touch* /*touch*/) {}
};

class TouchDispatcher {
public:
    enum Phase { BEGAN, MOVED, ENDED, CANCELLED };

    // Refused (false) when the delegate is already registered.
    bool addTargetedDelegate(TouchDelegate* d, int priority, bool swallowsTouches);
    void removeDelegate(TouchDelegate* d);
    void removeAllDelegates();
    void setPriority(int priority, TouchDelegate* d);
    bool isRegistered(const TouchDelegate* d) const;
    int getPriority(const TouchDelegate* d) const;
    size_t delegateCount() const;

    void setDispatchEvents(bool on) { m_dispatchEvents = on; }
    bool isDispatchEvents() const { return m_dispatchEvents; }

    void touches(const std::vector<Touch*>& touches, Phase phase);

private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        unsigned long seq;
        std::set<Touch*> claimed;
        bool removed = false;
    };
    struct Pending {
        enum { ADD, REMOVE, REMOVE_ALL, PRIORITY } kind;
        TouchDelegate* delegate;
        int priority;
        bool swallows;
    };
    void doAdd(TouchDelegate* d, int priority, bool swallows);
    void doRemove(TouchDelegate* d);
    void sortHandlers();
    void applyPending();

    std::vector<std::shared_ptr<Handler>> m_handlers;
    std::vector<Pending> m_pending;
    bool m_locked = false;
    bool m_dispatchEvents = true;
    unsigned long m_seq = 0;
};

}  // namespace engine
