// Cardinal-spline and Catmull-Rom moves: the spline point at a time and the absolute
// and relative forms of the move.
#include "engine/actions/SplineActions.h"

#include "engine/EngineLog.h"

namespace engine {

Point cardinalSplineAt(const Point& p0, const Point& p1, const Point& p2, const Point& p3, float tension, float t) {
    float t2 = t * t, t3 = t2 * t;
    // A tension of 1 makes s zero, so the outer points p0 and p3 lose their influence; a lower
    // tension lets them bend the curve more.
    float s = (1 - tension) / 2;
    float b1 = s * ((-t3 + (2 * t2)) - t);
    float b2 = s * (-t3 + t2) + (2 * t3 - 3 * t2 + 1);
    float b3 = s * (t3 - 2 * t2 + t) + (-2 * t3 + 3 * t2);
    float b4 = s * (t3 - t2);
    return Point(p0.x * b1 + p1.x * b2 + p2.x * b3 + p3.x * b4, p0.y * b1 + p1.y * b2 + p2.y * b3 + p3.y * b4);
}

template <class T>
static T* makeSpline(float d, const PointArray& points, float tension) {
    T* a = new T();
    // On failure the object has not been autoreleased yet, so it is deleted directly.
    if (!a->initWithDuration(d, points, tension)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

CardinalSplineTo* CardinalSplineTo::create(float d, const PointArray& points, float tension) {
    return makeSpline<CardinalSplineTo>(d, points, tension);
}

bool CardinalSplineTo::initWithDuration(float d, const PointArray& points, float tension) {
    // Keeps the list non-empty, so n - 1 in update() can't go below zero.
    if (points.count() == 0) {
        engineLog("Invalid configuration. It must at least have one control point");
        return false;
    }
    ActionInterval::initWithDuration(d);
    m_points = points;
    m_tension = tension;
    return true;
}

void CardinalSplineTo::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    size_t n = m_points.count();
    // A single point has no segments, and the 1 avoids dividing by zero.
    m_deltaT = n > 1 ? 1.0f / (float)(n - 1) : 1.0f;
}

void CardinalSplineTo::update(float t) {
    long n = (long)m_points.count();
    long p;
    float lt;
    if (t == 1 || n == 1) {
        // Without this case t = 1 would give p = n - 1 with lt = 0. With lt = 1 the weight falls
        // on p + 1, which is clamped to the last point.
        p = n - 1;
        lt = 1;
        if (n == 1) lt = t;  // one point: every control point is that point
    } else {
        // With 5 points deltaT is 0.25, so t = 0.6 falls in segment 2 at lt = (0.6 - 0.5) / 0.25 =
        // 0.4.
        p = (long)(t / m_deltaT);
        lt = (t - m_deltaT * (float)p) / m_deltaT;
    }
    Point pp0 = m_points.getControlPointAtIndex(p - 1);
    Point pp1 = m_points.getControlPointAtIndex(p);
    Point pp2 = m_points.getControlPointAtIndex(p + 1);
    Point pp3 = m_points.getControlPointAtIndex(p + 2);
    // Virtual, so the By form can add its start position while sharing all of the above.
    updatePosition(cardinalSplineAt(pp0, pp1, pp2, pp3, m_tension, lt));
}

void CardinalSplineTo::updatePosition(const Point& p) {
    if (m_target) m_target->setPosition(p);
}

CardinalSplineBy* CardinalSplineBy::create(float d, const PointArray& points, float tension) {
    return makeSpline<CardinalSplineBy>(d, points, tension);
}

void CardinalSplineBy::startWithTarget(Node* t) {
    CardinalSplineTo::startWithTarget(t);
    m_startPosition = t->getPosition();
}

void CardinalSplineBy::updatePosition(const Point& p) {
    if (m_target) m_target->setPosition(p + m_startPosition);
}

PointArray CardinalSplineBy::reverseRelative(const PointArray& points) {
    // The deltas are formed from the back, so that each subtraction still sees an absolute
    // neighbour. On one axis, 0, 10, 30 becomes 0, 10, 20.
    std::vector<Point> pts = points.points();
    if (pts.empty()) return PointArray();
    // Absolute steps -> deltas between neighbours.
    for (size_t i = pts.size() - 1; i >= 1; --i) pts[i] = pts[i] - pts[i - 1];
    // Continuing the example, the reversed deltas 20, 10, 0 lose the trailing first point, which
    // goes to the front negated. Summing the negated deltas then gives 0, -20, -30.
    std::vector<Point> rev(pts.rbegin(), pts.rend());
    Point last = rev.back();
    rev.pop_back();
    rev.insert(rev.begin(), -last);
    for (size_t i = 1; i < rev.size(); ++i) rev[i] = -rev[i] + rev[i - 1];
    return PointArray(rev);
}

CardinalSplineBy* CardinalSplineBy::reverse() const {
    return create(m_duration, reverseRelative(m_points), m_tension);
}

CatmullRomTo* CatmullRomTo::create(float d, const PointArray& points) {
    // Fixes the tension at 0.5; clone() and reverse() come through here too, so they keep it.
    return makeSpline<CatmullRomTo>(d, points, 0.5f);
}

CatmullRomBy* CatmullRomBy::create(float d, const PointArray& points) {
    return makeSpline<CatmullRomBy>(d, points, 0.5f);
}

}  // namespace engine
