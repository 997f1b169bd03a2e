// The "To" and "By" actions on position, rotation, skew, scale, opacity and tint,
// and the delay.
#include "engine/actions/IntervalActions.h"

#include <cmath>

namespace engine {
namespace {
// Builds, configures and autoreleases an action for the create() functions, so their callers must
// not delete the result. Which initWithDuration() runs depends on T: MoveTo gets its own, while
// FadeIn falls back to the one in ActionInterval.
template <class T, class... A>
T* make(A... args) {
    T* a = new T();
    a->initWithDuration(args...);
    a->autorelease();
    return a;
}

// Picks the short way round: from 350 to 10 the difference is -340, which becomes 20. At most one
// turn is added or taken off, so d has to lie within -540 to 540 for the result to land in -180 to
// 180.
float wrap180(float d) {
    if (d > 180) d -= 360;
    if (d < -180) d += 360;
    return d;
}

// A tint past either end stays at the end instead of wrapping around.
uint8_t clampByte(float v) { return (uint8_t)(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// fmod keeps the sign of the angle, so 370 becomes 10 and -370 becomes -10.
float startMod360(float a) { return a > 0 ? std::fmod(a, 360.0f) : std::fmod(a, -360.0f); }
}  // namespace

DelayTime* DelayTime::create(float d) { return make<DelayTime>(d); }

// --- move

MoveBy* MoveBy::create(float d, const Point& delta) { return make<MoveBy>(d, delta); }

bool MoveBy::initWithDuration(float d, const Point& delta) {
    ActionInterval::initWithDuration(d);
    m_delta = delta;
    return true;
}

// Reads the position afresh on each start, so the same action can run again from wherever the node
// stands by then.
void MoveBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    m_start = t->getPosition();
}

void MoveBy::update(float t) {
    // Computed from the fixed start and not added step by step, so rounding errors don't build up.
    // It also means that a position set by something else during the run is overwritten, unlike in
    // BezierBy.
    if (m_target) m_target->setPosition(m_start + m_delta * t);
}

MoveTo* MoveTo::create(float d, const Point& end) { return make<MoveTo>(d, end); }

bool MoveTo::initWithDuration(float d, const Point& end) {
    ActionInterval::initWithDuration(d);
    m_end = end;
    return true;
}

// The base call must come first, because it fills m_start, from which the delta is derived.
// MoveBy::update() then does the moving.
void MoveTo::startWithTarget(Node* t) {
    MoveBy::startWithTarget(t);
    m_delta = m_end - m_start;
}

// --- rotate

RotateTo* RotateTo::create(float d, float angle) { return make<RotateTo>(d, angle); }

bool RotateTo::initWithDuration(float d, float angle) {
    ActionInterval::initWithDuration(d);
    m_dst = angle;
    return true;
}

// With the node at 370 and a target of 350, the start becomes 10 and the difference 340 wraps to
// -20. The turn ends at -10, which is the same direction as 350.
void RotateTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    m_start = startMod360(t->getRotation());
    m_diff = wrap180(m_dst - m_start);
}

void RotateTo::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_diff * t);
}

RotateBy* RotateBy::create(float d, float delta) { return make<RotateBy>(d, delta); }

bool RotateBy::initWithDuration(float d, float delta) {
    ActionInterval::initWithDuration(d);
    m_delta = delta;
    return true;
}

void RotateBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // The start isn't reduced and the delta isn't wrapped, so a delta of 720 makes two full turns.
    m_start = t->getRotation();
}

void RotateBy::update(float t) {
    if (m_target) m_target->setRotation(m_start + m_delta * t);
}

// --- skew

SkewTo* SkewTo::create(float d, float sx, float sy) { return make<SkewTo>(d, sx, sy); }

bool SkewTo::initWithDuration(float d, float sx, float sy) {
    ActionInterval::initWithDuration(d);
    m_endX = sx;
    m_endY = sy;
    return true;
}

// Each axis is reduced and wrapped on its own, so the two may turn in opposite directions.
void SkewTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    m_startX = startMod360(t->getSkewX());
    m_deltaX = wrap180(m_endX - m_startX);
    m_startY = startMod360(t->getSkewY());
    m_deltaY = wrap180(m_endY - m_startY);
}

void SkewTo::update(float t) {
    if (!m_target) return;
    m_target->setSkewX(m_startX + m_deltaX * t);
    m_target->setSkewY(m_startY + m_deltaY * t);
}

SkewBy* SkewBy::create(float d, float dx, float dy) { return make<SkewBy>(d, dx, dy); }

// The deltas are stored a second time because startWithTarget() overwrites m_endX and m_endY,
// while clone() and reverse() still need the values as given.
bool SkewBy::initWithDuration(float d, float dx, float dy) {
    SkewTo::initWithDuration(d, dx, dy);
    m_byX = dx;
    m_byY = dy;
    return true;
}

// SkewTo supplies the start values, but its wrapped deltas must be replaced: a skew by 270 from 0
// would otherwise be cut to -90.
void SkewBy::startWithTarget(Node* t) {
    SkewTo::startWithTarget(t);
    m_deltaX = m_byX;
    m_deltaY = m_byY;
    m_endX = m_startX + m_deltaX;
    m_endY = m_startY + m_deltaY;
}

// --- scale

ScaleTo* ScaleTo::create(float d, float sx, float sy) { return make<ScaleTo>(d, sx, sy); }

bool ScaleTo::initWithDuration(float d, float sx, float sy) {
    ActionInterval::initWithDuration(d);
    m_endX = sx;
    m_endY = sy;
    return true;
}

// The getters are read once per start, and update() works from these values alone.
void ScaleTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    m_startX = t->getScaleX();
    m_startY = t->getScaleY();
    m_deltaX = m_endX - m_startX;
    m_deltaY = m_endY - m_startY;
}

void ScaleTo::update(float t) {
    if (!m_target) return;
    m_target->setScaleX(m_startX + m_deltaX * t);
    m_target->setScaleY(m_startY + m_deltaY * t);
}

ScaleBy* ScaleBy::create(float d, float sx, float sy) { return make<ScaleBy>(d, sx, sy); }

// Here m_endX and m_endY hold factors, so the deltas from ScaleTo are replaced. With a start of 2
// and a factor of 3 the delta is 2 * 3 - 2 = 4, which ends at 6. The factors stay unchanged for
// restarts, clone() and reverse().
void ScaleBy::startWithTarget(Node* t) {
    ScaleTo::startWithTarget(t);
    m_deltaX = m_startX * m_endX - m_startX;
    m_deltaY = m_startY * m_endY - m_startY;
}

// --- fades

FadeIn* FadeIn::create(float d) { return make<FadeIn>(d); }
// Ignores the opacity the node had before, so a half-visible node jumps to 0 first. The cast drops
// the fraction: t = 0.5 gives 127. t must stay within 0 to 1 for the value to fit a byte.
void FadeIn::update(float t) {
    if (m_target) m_target->setOpacity((uint8_t)(255 * t));
}
ActionInterval* FadeIn::reverse() const { return FadeOut::create(m_duration); }

FadeOut* FadeOut::create(float d) { return make<FadeOut>(d); }
void FadeOut::update(float t) {
    if (m_target) m_target->setOpacity((uint8_t)(255 * (1 - t)));
}

FadeTo* FadeTo::create(float d, uint8_t opacity) { return make<FadeTo>(d, opacity); }

bool FadeTo::initWithDuration(float d, uint8_t opacity) {
    ActionInterval::initWithDuration(d);
    m_to = opacity;
    return true;
}

void FadeTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    m_from = t->getOpacity();
}

// The subtraction is done in int, so fading down works: from 200 to 50 at t = 0.5 gives 200 - 75 =
// 125.
void FadeTo::update(float t) {
    if (m_target) m_target->setOpacity((uint8_t)(m_from + (m_to - m_from) * t));
}

// --- tints

TintTo* TintTo::create(float d, uint8_t r, uint8_t g, uint8_t b) { return make<TintTo>(d, r, g, b); }

bool TintTo::initWithDuration(float d, uint8_t r, uint8_t g, uint8_t b) {
    ActionInterval::initWithDuration(d);
    m_to = Color3B(r, g, b);
    return true;
}

void TintTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    m_from = t->getColor();
}

// Channels are blended separately, and falling ones work because the byte differences are taken as
// int.
void TintTo::update(float t) {
    if (!m_target) return;
    m_target->setColor(Color3B((uint8_t)(m_from.r + (m_to.r - m_from.r) * t),
                               (uint8_t)(m_from.g + (m_to.g - m_from.g) * t),
                               (uint8_t)(m_from.b + (m_to.b - m_from.b) * t)));
}

TintBy* TintBy::create(float d, int16_t dr, int16_t dg, int16_t db) { return make<TintBy>(d, dr, dg, db); }

bool TintBy::initWithDuration(float d, int16_t dr, int16_t dg, int16_t db) {
    ActionInterval::initWithDuration(d);
    m_dr = dr;
    m_dg = dg;
    m_db = db;
    return true;
}

// The start channels are copied into signed 16-bit fields, and update() adds the scaled deltas to
// them.
void TintBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    Color3B c = t->getColor();
    m_fromR = c.r;
    m_fromG = c.g;
    m_fromB = c.b;
}

// Clamping applies to the result of each step and not to the delta: from 200 with a delta of 100,
// t = 0.5 gives 250 and t = 1 gives 255.
void TintBy::update(float t) {
    if (!m_target) return;
    m_target->setColor(Color3B(clampByte(m_fromR + m_dr * t), clampByte(m_fromG + m_dg * t),
                               clampByte(m_fromB + m_db * t)));
}

// Negating an int16_t yields an int, hence the casts back.
TintBy* TintBy::reverse() const {
    return create(m_duration, (int16_t)-m_dr, (int16_t)-m_dg, (int16_t)-m_db);
}

// --- Bezier

float bezierAt(float a, float b, float c, float d, float t) {
    // The four weights add up to 1. At t = 0.5 they are 0.125, 0.375, 0.375 and 0.125, so the
    // points 0, 10, 20 and 40 give 16.25.
    return std::pow(1 - t, 3) * a + 3 * t * std::pow(1 - t, 2) * b + 3 * std::pow(t, 2) * (1 - t) * c +
           std::pow(t, 3) * d;
}

BezierBy* BezierBy::create(float d, const BezierConfig& c) { return make<BezierBy>(d, c); }

bool BezierBy::initWithDuration(float d, const BezierConfig& c) {
    ActionInterval::initWithDuration(d);
    m_config = c;
    return true;
}

void BezierBy::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    // Both points start out equal, so the first update() sees no outside movement.
    m_previousPosition = m_startPosition = t->getPosition();
}

void BezierBy::update(float t) {
    if (!m_target) return;
    const BezierConfig& c = m_config;
    float x = bezierAt(0, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, t);
    float y = bezierAt(0, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, t);
    Point current = m_target->getPosition();
    // Whatever moved the node since the last step is added to the start. If the last step wrote x
    // = 10 and the node is now at 13, the whole curve shifts by 3.
    m_startPosition += current - m_previousPosition;
    Point next = m_startPosition + Point(x, y);
    m_target->setPosition(next);
    // Must hold exactly what was just set, or the next step would take this action's own movement
    // for someone else's.
    m_previousPosition = next;
}

// Runs the curve backwards from its end, so the control points swap and become relative to that
// end. On one axis, end 100 with controls 20 and 70 turns into end -100 with controls -30 and -80.
BezierBy* BezierBy::reverse() const {
    BezierConfig r;
    r.endPosition = -m_config.endPosition;
    r.controlPoint_1 = m_config.controlPoint_2 - m_config.endPosition;
    r.controlPoint_2 = m_config.controlPoint_1 - m_config.endPosition;
    return create(m_duration, r);
}

BezierTo* BezierTo::create(float d, const BezierConfig& c) { return make<BezierTo>(d, c); }

bool BezierTo::initWithDuration(float d, const BezierConfig& c) {
    ActionInterval::initWithDuration(d);
    m_toConfig = c;
    return true;
}

// The base call sets m_startPosition, which the subtractions need. m_toConfig stays absolute, so a
// restart from another position still reaches the same end point.
void BezierTo::startWithTarget(Node* t) {
    BezierBy::startWithTarget(t);
    m_config.controlPoint_1 = m_toConfig.controlPoint_1 - m_startPosition;
    m_config.controlPoint_2 = m_toConfig.controlPoint_2 - m_startPosition;
    m_config.endPosition = m_toConfig.endPosition - m_startPosition;
}

}  // namespace engine
