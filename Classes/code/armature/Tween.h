#pragma once
// Plays one bone's key-frame list: a transition from the current pose to the
// list's first pose, then the key frames once, looping or a counted number
// of times. Tweens come from a process-wide pool and go back to it.
#include "armature/ProcessBase.h"
#include "armature/TweenNode.h"

class FrameNodeList;

class Tween : public ProcessBase {
public:
    // A free pooled tween, or a new one (which joins the pool).
    static Tween* create();
    // Stops this tween, clears it and hands it back to the pool.
    void remove();
    static size_t pooledCount();
    static size_t freeCount();

    void playTo(const FrameNodeList* list, int durationTo, int durationTween, bool loop, int easing);
    void setActive(bool active);
    bool isActive() const { return m_active; }
    void setNode(TweenNode* node) { m_node = node; }
    TweenNode* getNode() const { return m_node; }
    void updateHandler() override;

private:
    Tween() = default;
    // Finds the key-frame segment that holds p and poses between its ends.
    void findSegment(float p);
    // The key frame after index k, wrapping to the first.
    int nextIndex(int k) const;

    TweenNode* m_node = nullptr;
    TweenNode m_from, m_to;
    const FrameNodeList* m_list = nullptr;
    bool m_active = false;
    bool m_inUse = false;
};
