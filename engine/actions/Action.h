#pragma once
// The action protocol: an action is started on a target, stepped once per
// frame by the action manager, and stopped when done.
//
// An interval action's first step calls update(0) without consuming time;
// every later step adds dt to the elapsed time and calls
// update(min(1, elapsed / max(duration, FLT_EPSILON))). It is done once
// elapsed >= duration.
#include "engine/Node.h"
#include "engine/Ref.h"

namespace engine {

class Action : public Ref {
public:
    static constexpr int INVALID_TAG = -1;

    // A new, autoreleased action of the same kind and parameters.
    virtual Action* clone() const = 0;
    // The reversed action (autoreleased), or null when the kind has none.
    virtual Action* reverse() const;
    virtual void startWithTarget(Node* target);
    // Called by the manager when the action is done; the target is forgotten.
    virtual void stop();
    virtual bool isDone() const { return true; }
    virtual void step(float dt);
    // t runs from 0 to 1.
    virtual void update(float t);

    Node* getTarget() const { return m_target; }
    void setTarget(Node* t) { m_target = t; }
    Node* getOriginalTarget() const { return m_originalTarget; }
    int getTag() const { return m_tag; }
    void setTag(int t) { m_tag = t; }

protected:
    Node* m_target = nullptr;
    Node* m_originalTarget = nullptr;
    int m_tag = INVALID_TAG;
};

class FiniteTimeAction : public Action {
public:
    float getDuration() const { return m_duration; }
    void setDuration(float d) { m_duration = d; }
    FiniteTimeAction* reverse() const override { return nullptr; }
    FiniteTimeAction* clone() const override = 0;

protected:
    float m_duration = 0;
};

class ActionInterval : public FiniteTimeAction {
public:
    bool initWithDuration(float d);
    float getElapsed() const { return m_elapsed; }
    bool isDone() const override;
    void step(float dt) override;
    void startWithTarget(Node* target) override;
    ActionInterval* clone() const override = 0;
    ActionInterval* reverse() const override { return nullptr; }

protected:
    float m_elapsed = 0;
    bool m_firstTick = true;
};

// Done at once: one step calls update(1).
class ActionInstant : public FiniteTimeAction {
public:
    bool isDone() const override { return true; }
    void step(float dt) override;
    ActionInstant* clone() const override = 0;
    ActionInstant* reverse() const override { return nullptr; }
};

}  // namespace engine
