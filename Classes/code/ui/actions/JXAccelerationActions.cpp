// The accelerated straight, Bezier, cardinal-spline and Catmull-Rom moves, and the
// re-runnable Bezier move.
#include "ui/actions/JXAccelerationActions.h"

#include <cmath>

#include "ui/actions/AutoreleasedAction.h"

// ---- straight move

JXCCAccelerationTo* JXCCAccelerationTo::create(float duration, const engine::Point& end, float u)
{
    auto* a = new JXCCAccelerationTo();
    // The initialiser returns true on every path, so this never yields null; only the spline forms
    // below can refuse their arguments.
    return autoreleasedOrNull(a, a->initWithDuration(duration, end, u));
}

bool JXCCAccelerationTo::initWithDuration(float duration, const engine::Point& end, float u)
{
    engine::ActionInterval::initWithDuration(duration);
    m_end = end;
    m_u = u;
    return true;
}

void JXCCAccelerationTo::startWithTarget(engine::Node* target)
{
    engine::ActionInterval::startWithTarget(target);
    // The geometry is measured at each start, not at creation. A second run of the same action
    // finds the target already on m_end, gets a length of 0 and takes the zero-length branch of
    // update().
    m_start = target->getPosition();
    m_delta = m_end - m_start;
    m_d = m_end.distance(m_start);
    // The two factors u and d - u add up to d, which is why the fraction in update() comes out as
    // 1 at t = 1 whatever u is.
    m_dMinusU = m_d - m_u;
}

void JXCCAccelerationTo::update(float t)
{
    if (m_target == nullptr)
        return;
    // A path of no length has nowhere to go but its end.
    if (m_d == 0) {
        // Dividing by a length of 0 would turn the position into NaN.
        m_target->setPosition(m_end);
        return;
    }
    // With d = 100 and u = 20, t = 0.5 gives (10 + 20) / 100 = 0.3 of the way. The fraction is not
    // clamped: when u is more than twice d the target passes the end and comes back, so d = 100
    // and u = 300 reach 1.125 at t = 0.75.
    float s = (m_u * t + m_dMinusU * t * t) / m_d;
    m_target->setPosition(m_start + m_delta * s);
}

JXCCAccelerationBy* JXCCAccelerationBy::create(float duration, const engine::Point& delta, float u)
{
    auto* a = new JXCCAccelerationBy();
    return autoreleasedOrNull(a, a->initWithDuration(duration, delta, u));
}

bool JXCCAccelerationBy::initWithDuration(float duration, const engine::Point& delta, float u)
{
    // The offset needs its own field because startWithTarget() overwrites m_end with an absolute
    // point; clone() reads it too, so a copy of a running move still gets the offset.
    m_byDelta = delta;
    return JXCCAccelerationTo::initWithDuration(duration, delta, u);
}

void JXCCAccelerationBy::startWithTarget(engine::Node* target)
{
    // The start of JXCCAccelerationTo is skipped on purpose: it would treat m_end, which holds the
    // bare offset until the first start, as a position.
    engine::ActionInterval::startWithTarget(target);
    m_start = target->getPosition();
    m_delta = m_byDelta;
    m_end = m_start + m_delta;
    m_d = m_end.distance(m_start);
    m_dMinusU = m_d - m_u;
}

// ---- re-runnable Bezier

JXPVBezierBy* JXPVBezierBy::create(float duration, const engine::BezierConfig& curve)
{
    auto* a = new JXPVBezierBy();
    return autoreleasedOrNull(a, a->initWithDuration(duration, curve));
}

bool JXPVBezierBy::initWithDuration(float duration, const engine::BezierConfig& curve)
{
    m_kept = curve;
    return engine::BezierBy::initWithDuration(duration, curve);
}

void JXPVBezierBy::startWithTarget(engine::Node* target)
{
    // The base start comes first because the subtraction below relies on the m_startPosition it
    // records.
    engine::BezierBy::startWithTarget(target);
    // Subtracting from last run's curve would shift it again. With an end x of 100 and a start at
    // 10 the working value is 90; a rerun from 100 must give 0, but without this copy it would
    // give -10.
    m_config = m_kept;
    if (isAbsolute()) {
        m_config.endPosition -= m_startPosition;
        m_config.controlPoint_1 -= m_startPosition;
        m_config.controlPoint_2 -= m_startPosition;
    }
}

JXPVBezierTo* JXPVBezierTo::create(float duration, const engine::BezierConfig& curve)
{
    // Initialising and starting are inherited; isAbsolute() alone makes the curve's points
    // absolute.
    auto* a = new JXPVBezierTo();
    return autoreleasedOrNull(a, a->initWithDuration(duration, curve));
}

// ---- accelerated Bezier

JXCCAccelerationBezierBy* JXCCAccelerationBezierBy::create(float duration, const engine::BezierConfig& curve,
                                                           float u)
{
    auto* a = new JXCCAccelerationBezierBy();
    return autoreleasedOrNull(a, a->initWithDuration(duration, curve, u));
}

bool JXCCAccelerationBezierBy::initWithDuration(float duration, const engine::BezierConfig& curve, float u)
{
    m_u = u;
    return JXPVBezierBy::initWithDuration(duration, curve);
}

void JXCCAccelerationBezierBy::startWithTarget(engine::Node* target)
{
    // This bypasses both Bezier starts, so update() must work from m_curve and m_start set here,
    // not from m_config and m_startPosition.
    engine::ActionInterval::startWithTarget(target);
    m_curve = m_kept;
    m_start = target->getPosition();
    m_oneMinusU = 1 - m_u;
    if (isAbsolute()) {
        m_curve.endPosition -= m_start;
        m_curve.controlPoint_1 -= m_start;
        m_curve.controlPoint_2 -= m_start;
    }
}

void JXCCAccelerationBezierBy::update(float t)
{
    if (m_target == nullptr)
        return;
    // With u = 0.5, t = 0.5 is eased to 0.25 + 0.125 = 0.375. A u above 2 pushes the value past 1
    // before it returns, and the curve is then extended beyond its end point.
    float e = m_u * t + m_oneMinusU * t * t;
    const engine::BezierConfig& c = m_curve;
    // The first control value is 0 because the curve is relative to m_start, which is added back
    // below.
    float x = engine::bezierAt(0, c.controlPoint_1.x, c.controlPoint_2.x, c.endPosition.x, e);
    float y = engine::bezierAt(0, c.controlPoint_1.y, c.controlPoint_2.y, c.endPosition.y, e);
    m_target->setPosition(m_start + engine::Point(x, y));
}

JXCCAccelerationBezierTo* JXCCAccelerationBezierTo::create(float duration, const engine::BezierConfig& curve,
                                                           float u)
{
    auto* a = new JXCCAccelerationBezierTo();
    return autoreleasedOrNull(a, a->initWithDuration(duration, curve, u));
}

// ---- accelerated splines

JXCCAccelerationCardinalSplineTo* JXCCAccelerationCardinalSplineTo::create(float duration,
                                                                           const engine::PointArray& points,
                                                                           float tension, float u)
{
    auto* a = new JXCCAccelerationCardinalSplineTo();
    return autoreleasedOrNull(a, a->initWithDuration(duration, points, tension, u));
}

bool JXCCAccelerationCardinalSplineTo::initWithDuration(float duration, const engine::PointArray& points,
                                                        float tension, float u)
{
    m_u = u;
    // The engine logs the empty array and refuses it.
    return engine::CardinalSplineTo::initWithDuration(duration, points, tension);
}

void JXCCAccelerationCardinalSplineTo::startWithTarget(engine::Node* target)
{
    engine::ActionInterval::startWithTarget(target);
    // The count cannot be 0 here, as initialising refuses an empty array. Four points give a step
    // of 0.25.
    m_deltaT = 1.0f / (float)m_points.count();
    m_oneMinusU = 1 - m_u;
}

void JXCCAccelerationCardinalSplineTo::update(float t)
{
    const double n = (double)m_points.count();
    const double last = n - 1;
    float e = m_u * t + m_oneMinusU * t * t;
    double p;
    float lt;
    // Without this case an eased time of 1 would yield index n, one past the last point.
    if (e == 1) {
        p = last;
        lt = 1;
    } else {
        // The segment index as an unsigned number: a negative eased time
        // truncates toward 0, and anything past the end is the last segment.
        double q = (double)e / (double)m_deltaT;
        // For four points and an eased time of 0.6, q is 2.4, so p is 2 and lt is 0.4. The cap is
        // applied before rounding down, and a NaN or infinite q selects segment 0.
        p = q > 0 && std::isfinite(q) ? std::floor(std::min(q, 4294967295.0)) : 0;
        // A negative eased time keeps p at 0 and makes lt negative, which extends the first
        // segment backwards. Past 1, p is at least n, all four control points become the last one
        // and the target holds still there.
        lt = (float)(((double)e - (double)m_deltaT * p) / (double)m_deltaT);
    }
    auto at = [&](double i) {
        // p - 1 of 0 wraps to the largest index, which is limited to the last one.
        long idx = i < 0 || i > last ? (long)last : (long)i;
        return m_points.getControlPointAtIndex(idx);
    };
    // updatePosition() is virtual, which lets the By form add its start without an update() of its
    // own.
    updatePosition(engine::cardinalSplineAt(at(p - 1), at(p), at(p + 1), at(p + 2), m_tension, lt));
}

JXCCAccelerationCardinalSplineTo* JXCCAccelerationCardinalSplineTo::reverse() const
{
    // The speed is not mirrored: the way back also begins with u, so with u = 0 both directions
    // start from rest.
    return create(m_duration, m_points.reverse(), m_tension, m_u);
}

JXCCAccelerationCardinalSplineBy* JXCCAccelerationCardinalSplineBy::create(float duration,
                                                                           const engine::PointArray& points,
                                                                           float tension, float u)
{
    auto* a = new JXCCAccelerationCardinalSplineBy();
    return autoreleasedOrNull(a, a->initWithDuration(duration, points, tension, u));
}

void JXCCAccelerationCardinalSplineBy::startWithTarget(engine::Node* target)
{
    JXCCAccelerationCardinalSplineTo::startWithTarget(target);
    // The spline points are offsets in this form, and updatePosition() adds this position to each
    // result.
    m_start = target->getPosition();
}

void JXCCAccelerationCardinalSplineBy::updatePosition(const engine::Point& p)
{
    if (m_target != nullptr)
        m_target->setPosition(p + m_start);
}

JXCCAccelerationCardinalSplineBy* JXCCAccelerationCardinalSplineBy::reverse() const
{
    // Merely swapping the order, as the To form does, would begin with the old final offset and
    // make the target jump.
    return create(m_duration, engine::CardinalSplineBy::reverseRelative(m_points), m_tension, m_u);
}

JXCCAccelerationCatmullRomTo* JXCCAccelerationCatmullRomTo::create(float duration, const engine::PointArray& points,
                                                                   float u)
{
    auto* a = new JXCCAccelerationCatmullRomTo();
    // A Catmull-Rom spline is a cardinal spline of tension 0.5, so clone() and reverse() need not
    // pass a tension. An empty array still gives null.
    return autoreleasedOrNull(a, a->initWithDuration(duration, points, 0.5f, u));
}

JXCCAccelerationCatmullRomBy* JXCCAccelerationCatmullRomBy::create(float duration, const engine::PointArray& points,
                                                                   float u)
{
    auto* a = new JXCCAccelerationCatmullRomBy();
    return autoreleasedOrNull(a, a->initWithDuration(duration, points, 0.5f, u));
}
