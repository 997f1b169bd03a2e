#pragma once
// Sequences and repeats of other actions.
#include <functional>
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

// Calls a function when it runs (instantly).
class CallFunc : public ActionInstant {
public:
    static CallFunc* create(std::function<void()> fn);
    // The form that is handed the target node.
    static CallFunc* createWithNode(std::function<void(Node*)> fn);
    void update(float t) override;
    CallFunc* clone() const override;
    CallFunc* reverse() const override { return clone(); }

protected:
    std::function<void()> m_fn;
    std::function<void(Node*)> m_nodeFn;
};

// Two actions one after the other, the time split by their durations. A
// part that finishes gets update(1) and stop() before the next one starts.
class Sequence : public ActionInterval {
public:
    static Sequence* createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    // Nested pairs from the left; one element is allowed; null for an empty list.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    ~Sequence() override;
    bool initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    Sequence* clone() const override;
    Sequence* reverse() const override;

protected:
    FiniteTimeAction* m_actions[2] = {nullptr, nullptr};
    float m_split = 0;
    int m_last = -1;
};

// n runs of the inner action; each boundary gives the inner action update(1),
// stop() and a restart. n <= 0 finishes at once without running it.
class Repeat : public ActionInterval {
public:
    static Repeat* create(FiniteTimeAction* inner, int times);
    ~Repeat() override;
    bool initWithAction(FiniteTimeAction* inner, int times);
    void startWithTarget(Node* t) override;
    void stop() override;
    void update(float t) override;
    bool isDone() const override { return m_total >= m_times; }
    Repeat* clone() const override { return create(static_cast<FiniteTimeAction*>(m_inner->clone()), (int)m_times); }
    Repeat* reverse() const override;
    FiniteTimeAction* getInnerAction() const { return m_inner; }

protected:
    void finishRun(Node* target);

    FiniteTimeAction* m_inner = nullptr;
    unsigned m_times = 0, m_total = 0;
};

// Restarts its inner action whenever it ends, carrying the overshoot over.
// Never done.
class RepeatForever : public ActionInterval {
public:
    static RepeatForever* create(ActionInterval* inner);
    ~RepeatForever() override;
    bool initWithAction(ActionInterval* inner);
    void startWithTarget(Node* t) override;
    void step(float dt) override;
    bool isDone() const override { return false; }
    RepeatForever* clone() const override { return create(m_inner->clone()); }
    RepeatForever* reverse() const override;
    ActionInterval* getInnerAction() const { return m_inner; }

protected:
    ActionInterval* m_inner = nullptr;
};

}  // namespace engine
