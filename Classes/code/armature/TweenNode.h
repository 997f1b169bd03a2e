#pragma once
// A pose being interpolated: start values and deltas between two key frames.
#include "armature/ArmatureData.h"

struct TweenNode : FrameNode {
    float startRotation = 0, startX = 0, startY = 0, startScaleX = 0, startScaleY = 0, startAlpha = 0;
    float startSkewA = 0, startSkewB = 0;
    float deltaRotation = 0, deltaX = 0, deltaY = 0, deltaScaleX = 0, deltaScaleY = 0, deltaAlpha = 0;
    float deltaSkewA = 0, deltaSkewB = 0;

    void resetTween() { *this = TweenNode(); }
    void copyPose(const BaseNode* other) { BaseNode::copy(other); }
    // Starts and deltas from one pose to the other; visible follows `from`.
    void betweenValue(const BaseNode* from, const BaseNode* to);
    // The pose at progress t; a scale or alpha without delta is NaN (not animated).
    void tweenTo(float t);
};
