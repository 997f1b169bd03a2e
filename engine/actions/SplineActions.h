#pragma once
// Cardinal-spline and Catmull-Rom moves through a list of control points.
//
// With n points, deltaT = 1 / (n - 1). At t = 1: p = n - 1, lt = 1;
// otherwise p = floor(t / deltaT), lt = (t - p deltaT) / deltaT. The four
// control points are p-1 .. p+2, indices clamped to [0, n-1].
#include "engine/actions/Action.h"

namespace engine {

// sum of b_i * p_i, with s = (1 - tension) / 2:
//   b1 = s(-t^3 + 2t^2 - t)           b2 = s(-t^3 + t^2) + 2t^3 - 3t^2 + 1
//   b3 = s(t^3 - 2t^2 + t) - 2t^3 + 3t^2   b4 = s(t^3 - t^2)
Point cardinalSplineAt(const Point& p0, const Point& p1, const Point& p2, const Point& p3, float tension, float t);

class CardinalSplineTo : public ActionInterval {
public:
    // Null (with the log line) when the array is empty.
    static CardinalSplineTo* create(float d, const PointArray& points, float tension);
    bool initWithDuration(float d, const PointArray& points, float tension);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    virtual void updatePosition(const Point& p);
    CardinalSplineTo* clone() const override { return create(m_duration, m_points, m_tension); }
    CardinalSplineTo* reverse() const override { return create(m_duration, m_points.reverse(), m_tension); }
    const PointArray& getPoints() const { return m_points; }
    float getTension() const { return m_tension; }

protected:
    PointArray m_points;
    float m_deltaT = 0;
    float m_tension = 0;
};

// The points are offsets from the target's position at the start.
class CardinalSplineBy : public CardinalSplineTo {
public:
    static CardinalSplineBy* create(float d, const PointArray& points, float tension);
    void startWithTarget(Node* t) override;
    void updatePosition(const Point& p) override;
    CardinalSplineBy* clone() const override { return create(m_duration, m_points, m_tension); }
    CardinalSplineBy* reverse() const override;

    // The By reversal of a point list (also used by the toolkit's splines).
    static PointArray reverseRelative(const PointArray& points);

protected:
    Point m_startPosition;
};

class CatmullRomTo : public CardinalSplineTo {
public:
    static CatmullRomTo* create(float d, const PointArray& points);
    CatmullRomTo* clone() const override { return create(m_duration, m_points); }
    CatmullRomTo* reverse() const override { return create(m_duration, m_points.reverse()); }
};

class CatmullRomBy : public CardinalSplineBy {
public:
    static CatmullRomBy* create(float d, const PointArray& points);
    CatmullRomBy* clone() const override { return create(m_duration, m_points); }
    CatmullRomBy* reverse() const override { return create(m_duration, reverseRelative(m_points)); }
};

}  // namespace engine
