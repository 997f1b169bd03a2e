// The progress timer's sprite and percentage, and the action that moves it between two
// percentages.
#include "engine/widgets/ProgressTimer.h"

#include <cmath>

#include "engine/render/GLProgram.h"
#include "engine/widgets/Sprite.h"

namespace engine {

// Keeps a sprite and a percentage for a progress display, plus an action that drives the
// percentage over time. Setters bring percentage and midpoint into range before storing them, so
// values from ProgressFromTo::update pass the same clamp as direct calls. Opacity and colour set
// on the timer are handed on to its sprite.
ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    auto* p = new ProgressTimer();
    if (!p->initWithSprite(sprite)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ProgressTimer::~ProgressTimer() { safeRelease(m_sprite); }

bool ProgressTimer::initWithSprite(Sprite* sprite) {
    m_percentage = 0;
    setAnchorPoint(Point(0.5f, 0.5f));
    m_type = RADIAL;
    m_reverse = false;
    m_midpoint = Point(0.5f, 0.5f);
    m_barChangeRate = Point(1, 1);
    setSprite(sprite);
    setShaderProgram(ShaderCache::getInstance()->programForKey("ShaderPositionTextureColor"));
    return true;
}

// A null sprite is accepted and leaves the timer with a default content size.
void ProgressTimer::setSprite(Sprite* s) {
    assignRef(m_sprite, s);
    setContentSize(s ? s->getContentSize() : Size());
}

void ProgressTimer::setPercentage(float p) {
    // NaN fails both comparisons below and would pass through the clamp, so it is turned into 0
    // first.
    if (std::isnan(p)) p = 0;
    m_percentage = p < 0 ? 0 : (p > 100 ? 100 : p);
}

void ProgressTimer::setMidpoint(const Point& p) {
    m_midpoint = Point(std::fmin(1, std::fmax(0, p.x)), std::fmin(1, std::fmax(0, p.y)));
}

void ProgressTimer::setOpacity(uint8_t o) {
    Node::setOpacity(o);
    if (m_sprite) m_sprite->setOpacity(o);
}

void ProgressTimer::setColor(const Color3B& c) {
    Node::setColor(c);
    if (m_sprite) m_sprite->setColor(c);
}

ProgressFromTo* ProgressFromTo::create(float d, float from, float to) {
    auto* a = new ProgressFromTo();
    a->initWithDuration(d, from, to);
    a->autorelease();
    return a;
}

bool ProgressFromTo::initWithDuration(float d, float from, float to) {
    ActionInterval::initWithDuration(d);
    m_from = from;
    m_to = to;
    return true;
}

void ProgressFromTo::update(float t) {
    // From 20 to 80 at t = 0.5 gives 50. A target that is not a ProgressTimer is left alone.
    if (auto* p = dynamic_cast<ProgressTimer*>(m_target)) p->setPercentage(m_from + (m_to - m_from) * t);
}

}  // namespace engine
