#pragma once
// The frame clock shared by an armature's animation and its bones' tweens:
// a phase of `total frames` frames advanced by the frame time, with the
// phase state in `loop` (see the values below).
#include "engine/Node.h"

class ProcessBase : public engine::Node {
public:
    // Loop state: 0 or more looping (loops done), -1 playing once to the end,
    // -2 transition then loop, -3 transition then play once, -4 single frame.
    enum : int { LOOP_ONCE = -1, LOOP_TO_LOOP = -2, LOOP_TO_ONCE = -3, LOOP_SINGLE = -4 };

    ProcessBase();

    virtual void updateHandler() {}
    // One frame step of dt seconds.
    void update(float dt) override;

    virtual void pause() { m_paused = true; }
    virtual void resume() { m_paused = false; }
    virtual void stop();

    virtual float getSpeed() const { return m_speed; }
    virtual void setSpeed(float s) { m_speed = s; }
    virtual bool getPaused() const { return m_paused; }
    virtual void setPaused(bool p) { m_paused = p; }
    virtual bool getComplete() const { return m_complete; }
    virtual void setComplete(bool c) { m_complete = c; }
    virtual int getListFrames() const { return m_listFrames; }
    virtual void setListFrames(int f) { m_listFrames = f; }
    virtual float getCurrentPercent() const { return m_currentPercent; }
    virtual void setCurrentPercent(float p) { m_currentPercent = p; }
    virtual int getLoop() const { return m_loop; }
    virtual void setLoop(int l) { m_loop = l; }
    virtual int getEase() const { return m_ease; }
    virtual void setEase(int e) { m_ease = e; }
    virtual float getAnimationInterval() const { return m_animationInterval; }
    virtual void setAnimationInterval(float i) { m_animationInterval = i; }
    virtual int getCount() const { return m_count; }
    virtual void setCount(int c) { m_count = c; }

    float getCurrentFrame() const { return m_currentFrame; }
    int getTotalFrames() const { return m_totalFrames; }
    int getDurationTween() const { return m_durationTween; }

protected:
    // Starts a phase of totalFrames frames.
    void startProcess(int totalFrames, int ease);
    void resetProcess();
    // Key-frame easing of progress t by the ease value.
    float ease(float t) const { return easeValue(m_ease, t); }
    // A loop that lands exactly on its last frame starts the next loop now,
    // so the next step does not count the same loop again.
    void wrapAtLoopEnd();
    // Adds the loops a step of `percent` phases completed; the count stops at
    // INT_MAX, as one huge step would otherwise wrap it into the phase states.
    void addLoops(float percent);

public:
    // Easing E(t) by the ease value e: 0 linear, 2 cosine in-out, below 0
    // cosine in, any other positive value sine out.
    static float easeValue(int e, float t);

    float m_speed = 1.0f;
    bool m_paused = false;
    bool m_complete = true;
    int m_listFrames = 0;
    float m_currentPercent = 0;
    int m_loop = LOOP_ONCE;
    int m_ease = 0;
    float m_animationInterval = 1.0f / 30;
    int m_count = -1;
    int m_frameDuration = 0;
    int m_total = 0;
    int m_frameIndex = 0;
    int m_totalFrames = 0;
    int m_durationTween = 0;
    float m_currentFrame = 0;
};

// The integer part of a float, saturated to the int range (NaN gives 0).
int truncToInt(float v);
