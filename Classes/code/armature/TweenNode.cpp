// Interpolating a pose between two key frames, with skew pairs split into rotation and skew.
#include "armature/TweenNode.h"

#include <cmath>

namespace {

struct SkewSplit {
    float r, a, b;
};

// A skew pair is a rotation when both parts agree, else a rotation plus the
// parts' difference, or a plain skew when only x is set.
SkewSplit splitSkew(const BaseNode* n)
{
    if (n->skewX == n->skewY)
        return {n->skewX, 0, 0};
    if (n->skewY == 0)
        return {0, n->skewX, 0};
    return {n->skewX, 0, n->skewX - n->skewY};
}

float animated(float start, float delta, float t) { return delta != 0 ? start + t * delta : NAN; }

} // namespace

void TweenNode::betweenValue(const BaseNode* from, const BaseNode* to)
{
    SkewSplit f = splitSkew(from), e = splitSkew(to);
    startRotation = f.r;
    startX = from->x;
    startY = from->y;
    startScaleX = from->scaleX;
    startScaleY = from->scaleY;
    startAlpha = from->alpha;
    startSkewA = f.a;
    startSkewB = f.b;
    deltaRotation = e.r - f.r;
    deltaX = to->x - from->x;
    deltaY = to->y - from->y;
    deltaScaleX = to->scaleX - from->scaleX;
    deltaScaleY = to->scaleY - from->scaleY;
    deltaAlpha = to->alpha - from->alpha;
    deltaSkewA = e.a - f.a;
    deltaSkewB = e.b - f.b;
    visible = from->visible;
}

void TweenNode::tweenTo(float t)
{
    rotation = startRotation + t * deltaRotation;
    x = startX + t * deltaX;
    y = startY + t * deltaY;
    skewX = startSkewA + t * deltaSkewA;
    skewY = startSkewB + t * deltaSkewB;
    scaleX = animated(startScaleX, deltaScaleX, t);
    scaleY = animated(startScaleY, deltaScaleY, t);
    alpha = animated(startAlpha, deltaAlpha, t);
}
