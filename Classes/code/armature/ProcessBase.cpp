// The shared frame clock of animations and tweens: advancing, looping, stopping and the
// easing of the phase.
#include "armature/ProcessBase.h"

#include <climits>
#include <cmath>

#include "engine/Director.h"
#include "engine/EngineLog.h"

// Runs a phase as a fractional frame counter and reports progress to subclasses through
// updateHandler. A new clock counts as complete, so update does nothing until startProcess or a
// setter clears that. The phase states in m_loop are left to the subclass; the helpers here only
// count and wrap loops.
int truncToInt(float v)
{
    if (!(v == v))
        return 0;
    if (v >= (float)INT_MAX)
        return INT_MAX;
    if (v <= (float)INT_MIN)
        return INT_MIN;
    return (int)v;
}

ProcessBase::ProcessBase()
{
    float interval = (float)engine::Director::getInstance()->getAnimationInterval();
    // The interval has to be positive because update divides by it.
    m_animationInterval = interval > 0 ? interval : 1.0f / 30;
}

void ProcessBase::update(float dt)
{
    if (m_complete || m_paused)
        return;
    m_currentFrame += dt / m_animationInterval * m_speed;
    if (m_totalFrames == 0) {
        engine::engineLog("mTotalFrames is zero!");
        return;
    }
    // Taken before the wrap, so it can pass 1 and tell the handler how many loops went by: frame
    // 25 of 10 gives 2.5, and the counter wraps to 5.
    m_currentPercent = m_currentFrame / m_totalFrames;
    if (m_currentFrame > m_totalFrames)
        m_currentFrame = (float)((long long)truncToInt(m_currentFrame) % m_totalFrames);
    updateHandler();
}

void ProcessBase::stop()
{
    m_complete = true;
    m_currentFrame = 0;
    m_currentPercent = 0;
}

void ProcessBase::startProcess(int totalFrames, int ease)
{
    m_complete = false;
    m_paused = false;
    m_currentFrame = 0;
    m_totalFrames = totalFrames;
    m_ease = ease;
}

void ProcessBase::resetProcess()
{
    m_speed = 1.0f;
    m_complete = true;
    m_paused = false;
    m_currentFrame = 0;
}

void ProcessBase::wrapAtLoopEnd()
{
    if (m_totalFrames > 0 && m_currentFrame >= m_totalFrames)
        m_currentFrame = std::fmod(m_currentFrame, (float)m_totalFrames);
}

void ProcessBase::addLoops(float percent)
{
    const long long loops = (long long)m_loop + truncToInt(percent);
    m_loop = loops > INT_MAX ? INT_MAX : (int)loops;
}

float ProcessBase::easeValue(int e, float t)
{
    const float pi = 3.14159265358979323846f;
    // At t 0.5 the results are 0.5 linear, 0.5 in-out, about 0.29 cosine in and 0.71 sine out.
    if (e == 0)
        return t;
    if (e == 2)
        return (1 - std::cos(pi * t)) / 2;
    if (e < 0)
        return 1 - std::cos(pi * t / 2);
    return std::sin(pi * t / 2);
}
