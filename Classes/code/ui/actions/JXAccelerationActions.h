#pragma once
// Moves whose speed changes evenly from a given initial speed: straight,
// Bezier, cardinal spline and Catmull-Rom; and a Bezier move that can be run
// again without drifting.
//
// The eased forms replace t by t' = u t + (1 - u) t^2, u being the initial
// speed as a share of the whole path per unit of t (1 is linear, 0 starts
// from rest). The straight move takes u as a distance in points instead.
#include "engine/actions/IntervalActions.h"
#include "engine/actions/SplineActions.h"

// position = start + delta * (u t + (d - u) t^2) / d, d the path's length.
class JXCCAccelerationTo : public engine::ActionInterval {
public:
    static JXCCAccelerationTo* create(float duration, const engine::Point& end, float u);
    bool initWithDuration(float duration, const engine::Point& end, float u);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    JXCCAccelerationTo* clone() const override { return create(m_duration, m_end, m_u); }

protected:
    engine::Point m_end, m_start, m_delta;
    float m_u = 0, m_dMinusU = 0, m_d = 0;
};

class JXCCAccelerationBy : public JXCCAccelerationTo {
public:
    static JXCCAccelerationBy* create(float duration, const engine::Point& delta, float u);
    bool initWithDuration(float duration, const engine::Point& delta, float u);
    void startWithTarget(engine::Node* target) override;
    JXCCAccelerationBy* clone() const override { return create(m_duration, m_byDelta, m_u); }

protected:
    engine::Point m_byDelta;
};

// The curve given at creation is kept and copied into the working curve at
// every start, so the To form lands on the same end point each run.
class JXPVBezierBy : public engine::BezierBy {
public:
    static JXPVBezierBy* create(float duration, const engine::BezierConfig& curve);
    bool initWithDuration(float duration, const engine::BezierConfig& curve);
    void startWithTarget(engine::Node* target) override;
    JXPVBezierBy* clone() const override { return create(m_duration, m_kept); }

protected:
    virtual bool isAbsolute() const { return false; }
    engine::BezierConfig m_kept;
};

class JXPVBezierTo : public JXPVBezierBy {
public:
    static JXPVBezierTo* create(float duration, const engine::BezierConfig& curve);
    JXPVBezierTo* clone() const override { return create(m_duration, m_kept); }
    JXPVBezierTo* reverse() const override { return nullptr; }

protected:
    bool isAbsolute() const override { return true; }
};

// position = start + B(0, c1, c2, end, t'); other actions' movement is not
// carried over.
class JXCCAccelerationBezierBy : public JXPVBezierBy {
public:
    static JXCCAccelerationBezierBy* create(float duration, const engine::BezierConfig& curve, float u);
    bool initWithDuration(float duration, const engine::BezierConfig& curve, float u);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    JXCCAccelerationBezierBy* clone() const override { return create(m_duration, m_kept, m_u); }
    JXCCAccelerationBezierBy* reverse() const override { return nullptr; }

protected:
    engine::BezierConfig m_curve;
    engine::Point m_start;
    float m_u = 1, m_oneMinusU = 0;
};

class JXCCAccelerationBezierTo : public JXCCAccelerationBezierBy {
public:
    static JXCCAccelerationBezierTo* create(float duration, const engine::BezierConfig& curve, float u);
    JXCCAccelerationBezierTo* clone() const override { return create(m_duration, m_kept, m_u); }

protected:
    bool isAbsolute() const override { return true; }
};

// Segments are 1 / n of the eased time (not 1 / (n - 1)), so the path reaches
// the last point at t' = (n - 1) / n and spends the rest on a segment from
// the last point to itself. Control-point indices are unsigned and limited to
// the last index: index -1 is the last point.
class JXCCAccelerationCardinalSplineTo : public engine::CardinalSplineTo {
public:
    // Null when the point array is empty.
    static JXCCAccelerationCardinalSplineTo* create(float duration, const engine::PointArray& points, float tension,
                                                    float u);
    bool initWithDuration(float duration, const engine::PointArray& points, float tension, float u);
    void startWithTarget(engine::Node* target) override;
    void update(float t) override;
    JXCCAccelerationCardinalSplineTo* clone() const override
    {
        return create(m_duration, m_points, m_tension, m_u);
    }
    JXCCAccelerationCardinalSplineTo* reverse() const override;
    float getInitialSpeed() const { return m_u; }

protected:
    float m_u = 1, m_oneMinusU = 0;
};

class JXCCAccelerationCardinalSplineBy : public JXCCAccelerationCardinalSplineTo {
public:
    static JXCCAccelerationCardinalSplineBy* create(float duration, const engine::PointArray& points, float tension,
                                                    float u);
    void startWithTarget(engine::Node* target) override;
    void updatePosition(const engine::Point& p) override;
    JXCCAccelerationCardinalSplineBy* clone() const override
    {
        return create(m_duration, m_points, m_tension, m_u);
    }
    JXCCAccelerationCardinalSplineBy* reverse() const override;

protected:
    engine::Point m_start;
};

class JXCCAccelerationCatmullRomTo : public JXCCAccelerationCardinalSplineTo {
public:
    static JXCCAccelerationCatmullRomTo* create(float duration, const engine::PointArray& points, float u);
    JXCCAccelerationCatmullRomTo* clone() const override { return create(m_duration, m_points, m_u); }
    JXCCAccelerationCatmullRomTo* reverse() const override { return create(m_duration, m_points.reverse(), m_u); }
};

class JXCCAccelerationCatmullRomBy : public JXCCAccelerationCardinalSplineBy {
public:
    static JXCCAccelerationCatmullRomBy* create(float duration, const engine::PointArray& points, float u);
    JXCCAccelerationCatmullRomBy* clone() const override { return create(m_duration, m_points, m_u); }
    JXCCAccelerationCatmullRomBy* reverse() const override
    {
        return create(m_duration, engine::CardinalSplineBy::reverseRelative(m_points), m_u);
    }
};
