#pragma once
// Frame animations: frame i of n shows from t >= i/n. The original frame is
// not put back at the end; an animation without frames does nothing.
#include <vector>

#include "engine/actions/Action.h"

namespace engine {

class SpriteFrame;

class Animation : public Ref {
public:
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames, float delayPerUnit,
                                             unsigned loops = 1);
    ~Animation() override;
    const std::vector<SpriteFrame*>& getFrames() const { return m_frames; }
    float getDelayPerUnit() const { return m_delay; }
    unsigned getLoops() const { return m_loops; }
    float getDuration() const { return m_delay * (float)m_frames.size(); }
    bool getRestoreOriginalFrame() const { return false; }

private:
    std::vector<SpriteFrame*> m_frames;
    float m_delay = 0;
    unsigned m_loops = 1;
};

class Animate : public ActionInterval {
public:
    static Animate* create(Animation* a);
    ~Animate() override;
    bool initWithAnimation(Animation* a);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    Animate* clone() const override { return create(m_animation); }
    Animate* reverse() const override;
    Animation* getAnimation() const { return m_animation; }
    // The index last shown, -1 before the first.
    int getCurrentFrameIndex() const { return m_shown; }

private:
    Animation* m_animation = nullptr;
    int m_shown = -1;
};

}  // namespace engine
