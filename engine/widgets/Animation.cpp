// Frame animations and the action that shows their frames in turn on a sprite.
#include "engine/widgets/Animation.h"

#include <cmath>

#include "engine/assets/SpriteFrame.h"
#include "engine/widgets/Sprite.h"

namespace engine {

// Null frames are skipped, so the frame count can be smaller than the input. Each kept frame is
// retained here and released in the destructor.
Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delay, unsigned loops) {
    auto* a = new Animation();
    for (SpriteFrame* f : frames)
        if (f) {
            f->retain();
            a->m_frames.push_back(f);
        }
    a->m_delay = delay;
    // Zero loops would give Animate a duration of zero, so it counts as one.
    a->m_loops = loops ? loops : 1;
    a->autorelease();
    return a;
}

Animation::~Animation() {
    for (SpriteFrame* f : m_frames) f->release();
}

Animate* Animate::create(Animation* a) {
    auto* x = new Animate();
    if (!x->initWithAnimation(a)) {
        delete x;
        return nullptr;
    }
    x->autorelease();
    return x;
}

Animate::~Animate() { safeRelease(m_animation); }

bool Animate::initWithAnimation(Animation* a) {
    if (!a) return false;
    ActionInterval::initWithDuration(a->getDuration() * (float)a->getLoops());
    assignRef(m_animation, a);
    return true;
}

void Animate::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // No index equals -1, so the first update after a start sets a frame, even frame 0.
    m_shown = -1;
}

void Animate::update(float t) {
    const auto& frames = m_animation->getFrames();
    size_t n = frames.size();
    if (n == 0) return;
    unsigned loops = m_animation->getLoops();
    // With 2 loops and 4 frames, t = 0.8 becomes 1.6, then 0.6, and 0.6 * 4 picks frame 2. The
    // end, t = 1, skips the wrap, which would turn it into 0 and finish on the first frame.
    if (t < 1) {
        t *= (float)loops;
        t -= std::floor(t);  // position inside the current loop
    }
    size_t idx = t >= 1 ? n - 1 : (size_t)(t * (float)n);
    if (idx >= n) idx = n - 1;
    // Sets the sprite's frame only when the index changes.
    if ((int)idx == m_shown) return;
    if (auto* s = dynamic_cast<Sprite*>(m_target)) s->setDisplayFrame(frames[idx]);
    m_shown = (int)idx;
}

// Builds a new animation from the reversed list, leaving this one unchanged.
Animate* Animate::reverse() const {
    std::vector<SpriteFrame*> rev(m_animation->getFrames().rbegin(), m_animation->getFrames().rend());
    return create(Animation::createWithSpriteFrames(rev, m_animation->getDelayPerUnit(), m_animation->getLoops()));
}

}  // namespace engine
