// Function calls, sequences and repeats: the actions that run other actions.
#include "engine/actions/CompositeActions.h"

#include <cfloat>

#include "engine/EngineLog.h"

namespace engine {
namespace {
// The zero-length partner of a one-element sequence.
class ExtraAction : public ActionInstant {
public:
    static ExtraAction* create() {
        auto* a = new ExtraAction();
        a->autorelease();
        return a;
    }
    void update(float) override {}
    ExtraAction* clone() const override { return create(); }
    ExtraAction* reverse() const override { return create(); }
};
}  // namespace

// --- CallFunc

CallFunc* CallFunc::create(std::function<void()> fn) {
    auto* a = new CallFunc();
    a->m_fn = std::move(fn);
    a->autorelease();
    return a;
}

CallFunc* CallFunc::createWithNode(std::function<void(Node*)> fn) {
    auto* a = new CallFunc();
    a->m_nodeFn = std::move(fn);
    a->autorelease();
    return a;
}

void CallFunc::update(float) {
    if (m_fn) m_fn();
    if (m_nodeFn) m_nodeFn(m_target);
}

CallFunc* CallFunc::clone() const {
    auto* a = new CallFunc();
    a->m_fn = m_fn;
    a->m_nodeFn = m_nodeFn;
    a->autorelease();
    return a;
}

// --- Sequence

Sequence* Sequence::createWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    auto* s = new Sequence();
    if (!s->initWithTwoActions(one, two)) {
        delete s;
        return nullptr;
    }
    s->autorelease();
    return s;
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    if (actions.empty()) return nullptr;
    if (actions.size() == 1) return createWithTwoActions(actions[0], ExtraAction::create());
    FiniteTimeAction* prev = actions[0];
    for (size_t i = 1; i < actions.size(); ++i) {
        prev = createWithTwoActions(prev, actions[i]);
        if (!prev) return nullptr;
    }
    return static_cast<Sequence*>(prev);
}

Sequence::~Sequence() {
    safeRelease(m_actions[0]);
    safeRelease(m_actions[1]);
}

bool Sequence::initWithTwoActions(FiniteTimeAction* one, FiniteTimeAction* two) {
    if (!one || !two) {
        engineAssert(false, "Sequence needs two actions");
        return false;
    }
    ActionInterval::initWithDuration(one->getDuration() + two->getDuration());
    one->retain();
    two->retain();
    m_actions[0] = one;
    m_actions[1] = two;
    return true;
}

void Sequence::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    m_split = m_duration > 0 ? m_actions[0]->getDuration() / m_duration : 0;
    m_last = -1;
}

void Sequence::stop() {
    if (m_last != -1) m_actions[m_last]->stop();
    ActionInterval::stop();
}

void Sequence::update(float t) {
    Node* target = m_target;
    // A sequence of zero length runs straight to its end.
    if (m_duration <= 0) t = 1;
    int found;
    float newT;
    if (t < m_split) {
        found = 0;
        newT = m_split != 0 ? t / m_split : 1;
    } else {
        found = 1;
        newT = m_split == 1 ? 1 : (t - m_split) / (1 - m_split);
    }
    if (found == 1) {
        if (m_last == -1) {
            // The first part was skipped over: run it to its end.
            m_actions[0]->startWithTarget(target);
            m_actions[0]->update(1);
            m_actions[0]->stop();
        } else if (m_last == 0) {
            m_actions[0]->update(1);
            m_actions[0]->stop();
        }
    }
    if (found == m_last && m_actions[found]->isDone()) return;
    if (found != m_last) m_actions[found]->startWithTarget(target);
    m_actions[found]->update(newT);
    m_last = found;
}

Sequence* Sequence::clone() const {
    return createWithTwoActions(static_cast<FiniteTimeAction*>(m_actions[0]->clone()),
                                static_cast<FiniteTimeAction*>(m_actions[1]->clone()));
}

Sequence* Sequence::reverse() const {
    FiniteTimeAction* r1 = m_actions[1]->reverse();
    FiniteTimeAction* r0 = m_actions[0]->reverse();
    if (!r0 || !r1) return nullptr;
    return createWithTwoActions(r1, r0);
}

// --- Repeat

Repeat* Repeat::create(FiniteTimeAction* inner, int times) {
    auto* r = new Repeat();
    if (!r->initWithAction(inner, times)) {
        delete r;
        return nullptr;
    }
    r->autorelease();
    return r;
}

Repeat::~Repeat() { safeRelease(m_inner); }

bool Repeat::initWithAction(FiniteTimeAction* inner, int times) {
    if (!inner) return false;
    m_times = times > 0 ? (unsigned)times : 0;
    ActionInterval::initWithDuration(inner->getDuration() * m_times);
    inner->retain();
    m_inner = inner;
    return true;
}

void Repeat::startWithTarget(Node* t) {
    m_total = 0;
    ActionInterval::startWithTarget(t);
    if (m_times > 0) m_inner->startWithTarget(t);
}

void Repeat::stop() {
    if (m_times > 0) m_inner->stop();
    ActionInterval::stop();
}

// Ends the inner action's current run; starts the next while runs remain, so
// the last run is never started once more. The target is the one the update
// began with: a run may stop this repeat and clear its own.
void Repeat::finishRun(Node* target) {
    m_inner->update(1);
    m_inner->stop();
    if (++m_total < m_times) m_inner->startWithTarget(target);
}

void Repeat::update(float t) {
    if (m_total >= m_times) return;
    Node* target = m_target;
    if (m_duration <= 0) {
        // Zero-length inner action: every run happens now.
        while (m_total < m_times) finishRun(target);
        return;
    }
    // Run boundaries come from the run count, not from a running sum, so
    // they do not drift (nor stall on a long repeat of short runs).
    const float slice = m_inner->getDuration() / m_duration;
    auto runStart = [slice](unsigned run) { return (float)((double)slice * run); };
    while (m_total < m_times && t > runStart(m_total + 1)) finishRun(target);
    // The end of the repeat ends its last run, however the boundaries rounded.
    while (t >= 1 && m_total < m_times) finishRun(target);
    if (m_total < m_times) m_inner->update((t - runStart(m_total)) / slice);
}

Repeat* Repeat::reverse() const {
    FiniteTimeAction* r = m_inner->reverse();
    return r ? create(r, (int)m_times) : nullptr;
}

// --- RepeatForever

RepeatForever* RepeatForever::create(ActionInterval* inner) {
    auto* r = new RepeatForever();
    if (!r->initWithAction(inner)) {
        delete r;
        return nullptr;
    }
    r->autorelease();
    return r;
}

RepeatForever::~RepeatForever() { safeRelease(m_inner); }

bool RepeatForever::initWithAction(ActionInterval* inner) {
    if (!inner) return false;
    inner->retain();
    m_inner = inner;
    return true;
}

void RepeatForever::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    m_inner->startWithTarget(t);
}

void RepeatForever::step(float dt) {
    m_inner->step(dt);
    if (m_inner->isDone()) {
        float overshoot = m_inner->getElapsed() - m_inner->getDuration();
        m_inner->startWithTarget(m_target);
        m_inner->step(0.0f);  // the first step only takes the start values
        m_inner->step(overshoot);
    }
}

RepeatForever* RepeatForever::reverse() const {
    ActionInterval* r = m_inner->reverse();
    return r ? create(r) : nullptr;
}

}  // namespace engine
