// The tween pool, and playing one bone's key frames: the transition in, the segments and
// their loops.
#include "armature/Tween.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <vector>

#include "armature/ArmatureData.h"

namespace {

// Plays a key-frame list onto a pose node, with tweens recycled through a pool. The node must be
// set before playTo, which captures the current pose and sets up the transition to the list. From
// then on ProcessBase::update advances the phase and calls updateHandler, which moves m_loop from
// the transition states to playing, finds the segment for the current frame and writes the blended
// pose. The list is held by plain pointer and has to outlive the playing.
const float kHalfPi = 1.57079632679489661923f;

// Every tween made stays in the pool for the life of the process; the free
// ones are also on a stack, so taking one is constant time.
std::vector<Tween*>& pool()
{
    static std::vector<Tween*>* all = new std::vector<Tween*>();
    return *all;
}

std::vector<Tween*>& freeTweens()
{
    static std::vector<Tween*>* free = new std::vector<Tween*>();
    return *free;
}

// A zero-length segment counts as one frame, so no easing divides by zero.
float segmentLength(int frames) { return frames != 0 ? (float)frames : 1.0f; }

} // namespace

Tween* Tween::create()
{
    if (!freeTweens().empty()) {
        Tween* t = freeTweens().back();
        freeTweens().pop_back();
        t->m_inUse = true;
        return t;
    }
    Tween* t = new Tween();
    t->m_inUse = true;
    pool().push_back(t);
    return t;
}

void Tween::remove()
{
    // A second remove must not push the tween again, or create would hand the same one to two
    // owners.
    if (!m_inUse)
        return;
    stop();
    resetProcess();
    m_node = nullptr;
    m_list = nullptr;
    m_from.resetTween();
    m_to.resetTween();
    m_active = false;
    m_loop = LOOP_ONCE;
    m_count = -1;
    m_inUse = false;
    freeTweens().push_back(this);
}

size_t Tween::pooledCount() { return pool().size(); }

size_t Tween::freeCount() { return freeTweens().size(); }

// Switches the node's visibility together with the clock, so activating also clears a pause and a
// completed state.
void Tween::setActive(bool active)
{
    m_active = active;
    if (m_node)
        m_node->visible = active;
    m_paused = !active;
    m_complete = !active;
}

int Tween::nextIndex(int k) const { return k + 1 < m_list->getLength() ? k + 1 : 0; }

void Tween::playTo(const FrameNodeList* list, int durationTo, int durationTween, bool loop, int easing)
{
    if (list == nullptr || list->getLength() == 0 || m_node == nullptr) {
        setActive(false);
        return;
    }
    startProcess(durationTo, easing);
    setActive(true);
    m_list = list;
    // Drops whole turns and the fraction before the pose is captured: 725.6 becomes 5.
    m_node->rotation = (float)(truncToInt(m_node->rotation) % 360);
    m_from.copyPose(m_node);
    if (list->getLength() == 1) {
        m_loop = LOOP_SINGLE;
        m_to.copyPose(list->getFrame(0));
    } else {
        m_loop = loop ? LOOP_TO_LOOP : LOOP_TO_ONCE;
        // Playing once stops one frame short of the list's total. With lengths 10 and 1 the last
        // position is 10, where the second key frame starts, so its exact pose is held.
        m_listFrames = list->getFrame() - (loop ? 0 : 1);
        m_durationTween = truncToInt(durationTween * list->getScale());
        if (loop && list->getDelay() != 0) {
            // Start the loop part-way: transition towards the pose at the delay.
            float p = m_listFrames * (1 - list->getDelay());
            int k = 0;
            long long sum = list->getFrame(0)->frame;
            if (list->getFrame() > 0 && std::isfinite(p)) {
                if (p >= list->getFrame())
                    p = std::fmod(p, (float)list->getFrame());
                // The step limit ends the walk even when key-frame lengths are zero or negative
                // and sum never passes p.
                for (int steps = 0; !(sum > p) && steps <= 2 * list->getLength(); ++steps) {
                    k = nextIndex(k);
                    sum += list->getFrame(k)->frame;
                }
            }
            TweenNode between;
            between.betweenValue(list->getFrame(k), list->getFrame(nextIndex(k)));
            between.tweenTo(ease(1 - (sum - p) / segmentLength(list->getFrame(k)->frame)));
            m_to.copyPose(&between);
        } else {
            m_to.copyPose(list->getFrame(0));
        }
    }
    // This only prepares start and difference; the node's pose moves at the next updateHandler.
    m_node->betweenValue(&m_from, &m_to);
}

void Tween::updateHandler()
{
    // States below LOOP_ONCE are still in the transition, which eases out along a quarter sine
    // whatever m_ease says: 0.5 becomes about 0.71.
    if (m_currentPercent < 1 && m_loop < LOOP_ONCE)
        m_currentPercent = std::sin(m_currentPercent * kHalfPi);
    if (m_currentPercent >= 1) {
        if (m_loop == LOOP_SINGLE || m_loop == LOOP_ONCE) {
            m_currentPercent = 1;
            m_complete = true;
        } else if (m_loop == LOOP_TO_ONCE) {
            m_loop = LOOP_ONCE;
            // Undoes the wrap made in update, so the transition's frames count towards the play: 6
            // frames against a tween duration of 30 start it at 0.2.
            m_currentFrame = m_currentPercent * m_totalFrames;
            m_currentPercent = m_currentFrame / m_durationTween;
            if (m_currentPercent >= 1) {
                m_currentPercent = 1;
                m_complete = true;
            } else {
                m_totalFrames = m_durationTween;
                m_total = 0;
            }
        } else if (m_loop == LOOP_TO_LOOP) {
            m_loop = 0;
            m_totalFrames = m_durationTween;
            // Starts the loop at the point whose pose playTo used as the transition's target, for
            // example at 0.75 of the loop for a delay of 0.25.
            if (m_list->getDelay() != 0)
                m_currentFrame = (1 - m_list->getDelay()) * m_totalFrames;
            m_currentPercent = 0;
            m_total = 0;
        } else if (m_loop >= 0) {
            // The loops have to be counted before the percent is cleared below. A m_count of 0 or
            // less sets no limit.
            addLoops(m_currentPercent);
            if (m_count > 0 && m_loop >= m_count) {
                m_currentPercent = 1;
                m_loop = LOOP_ONCE;
                m_complete = true;
            } else {
                m_currentPercent = 0;
                wrapAtLoopEnd();
            }
        }
    }
    if (m_loop >= LOOP_ONCE) {
        float p = m_listFrames * m_currentPercent;
        // The current segment covers the frames after m_total - m_frameDuration up to m_total; a
        // search is needed only when p leaves it. Setting m_total to 0 at a phase change makes any
        // p above 0 search again.
        if (p <= (long long)m_total - m_frameDuration || p > m_total)
            findSegment(p);
        // Turns the position in the list into progress within the segment: p 25 in a segment of
        // length 10 ending at 30 gives 0.5.
        m_currentPercent = ease(1 - (m_total - p) / segmentLength(m_frameDuration));
    }
    m_node->tweenTo(m_currentPercent);
}

void Tween::findSegment(float p)
{
    m_total = 0;
    m_frameIndex = 0;
    int k = 0;
    if (m_list->getFrame() <= 0 || !std::isfinite(p)) {
        // Key frames that last nothing show the first frame.
        m_frameDuration = 0;
        m_from.copyPose(m_list->getFrame(0));
        m_to.copyPose(m_list->getFrame(0));
        m_node->betweenValue(&m_from, &m_to);
        return;
    }
    long long total = 0;
    int steps = 0;
    // Walks from the first key frame until the running total passes p, so zero-length key frames
    // are stepped over. The step limit ends the loop when the lengths never add up past p.
    do {
        k = m_frameIndex;
        m_frameDuration = m_list->getFrame(k)->frame;
        total += m_frameDuration;
        m_frameIndex = nextIndex(k);
    } while (p >= total && ++steps <= 4 * m_list->getLength() + 4);
    // m_total is the frame where the found segment ends, clamped because the 64-bit sum may not
    // fit an int.
    m_total = (int)std::max<long long>(INT_MIN, std::min<long long>(INT_MAX, total));
    m_from.copyPose(m_list->getFrame(k));
    m_to.copyPose(m_list->getFrame(m_frameIndex));
    m_node->betweenValue(&m_from, &m_to);
}
