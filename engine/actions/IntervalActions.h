/*
 * Changes a node's properties gradually over a duration, through small action classes that share
 * one life cycle. A static create() builds and configures an action, startWithTarget() takes the
 * start values it needs from the node, and update(t) sets the property from these and the progress
 * t. Starting therefore has to come before updating, and starting again takes fresh values. Copies
 * and reversed actions are built through create(), so they carry the configuration but not the
 * progress of a run. MoveTo, SkewBy, ScaleBy and BezierTo derive from their counterparts, reuse
 * their update() and differ in how they work out the end or the delta.
 */
#pragma once
// Interval actions on a node's position, rotation, skew, scale, opacity and
// colour. "To" forms read the start value from the target when they start;
// "By" forms add a fixed delta and can be reversed.
#include "engine/actions/Action.h"

namespace engine {

// Leaves the node alone and only takes up time, for instance as a gap inside a Sequence. Its
// reverse is the same wait.
class DelayTime : public ActionInterval {
public:
    static DelayTime* create(float d);
    void update(float) override {}
    DelayTime* clone() const override { return create(m_duration); }
    DelayTime* reverse() const override { return create(m_duration); }
};

// position = start + delta * t
class MoveBy : public ActionInterval {
public:
    static MoveBy* create(float d, const Point& delta);
    bool initWithDuration(float d, const Point& delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    MoveBy* clone() const override { return create(m_duration, m_delta); }
    // Takes back the displacement from wherever the node is when the reverse starts. It leads to
    // the old position only if it starts where the forward move ended.
    MoveBy* reverse() const override { return create(m_duration, -m_delta); }

protected:
    // In MoveBy the delta is configuration, while MoveTo recomputes it on each start.
    Point m_delta, m_start;
};

class MoveTo : public MoveBy {
public:
    static MoveTo* create(float d, const Point& end);
    bool initWithDuration(float d, const Point& end);
    void startWithTarget(Node* t) override;
    MoveTo* clone() const override { return create(m_duration, m_end); }
    // The way back depends on a start position known only at run time, so there is no reverse.
    // Callers must check for null.
    MoveTo* reverse() const override { return nullptr; }

protected:
    Point m_end;
};

// The start is taken mod 360 and the turn wrapped into [-180, 180].
class RotateTo : public ActionInterval {
public:
    static RotateTo* create(float d, float angle);
    bool initWithDuration(float d, float angle);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RotateTo* clone() const override { return create(m_duration, m_dst); }

protected:
    // m_dst keeps the angle as given, for clone(); the other two are valid only after
    // startWithTarget().
    float m_dst = 0, m_start = 0, m_diff = 0;
};

// Turns by the full delta in the given direction, where RotateTo takes the short way.
class RotateBy : public ActionInterval {
public:
    static RotateBy* create(float d, float delta);
    bool initWithDuration(float d, float delta);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    RotateBy* clone() const override { return create(m_duration, m_delta); }
    RotateBy* reverse() const override { return create(m_duration, -m_delta); }

protected:
    float m_delta = 0, m_start = 0;
};

class SkewTo : public ActionInterval {
public:
    static SkewTo* create(float d, float sx, float sy);
    bool initWithDuration(float d, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    SkewTo* clone() const override { return create(m_duration, m_endX, m_endY); }

protected:
    // For SkewTo the end pair is configuration and the rest is worked out at the start; in SkewBy
    // the start rewrites the end pair too.
    float m_endX = 0, m_endY = 0, m_startX = 0, m_startY = 0, m_deltaX = 0, m_deltaY = 0;
};

class SkewBy : public SkewTo {
public:
    static SkewBy* create(float d, float dx, float dy);
    bool initWithDuration(float d, float dx, float dy);
    void startWithTarget(Node* t) override;
    SkewBy* clone() const override { return create(m_duration, m_byX, m_byY); }
    SkewBy* reverse() const override { return create(m_duration, -m_byX, -m_byY); }

protected:
    // The configured deltas, which startWithTarget() only reads.
    float m_byX = 0, m_byY = 0;
};

// Reads and writes the target's virtual scale getters and setters.
class ScaleTo : public ActionInterval {
public:
    static ScaleTo* create(float d, float s) { return create(d, s, s); }
    static ScaleTo* create(float d, float sx, float sy);
    bool initWithDuration(float d, float sx, float sy);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    ScaleTo* clone() const override { return create(m_duration, m_endX, m_endY); }

protected:
    // ScaleBy keeps its factors in the end pair, so there these are not final scales.
    float m_endX = 1, m_endY = 1, m_startX = 1, m_startY = 1, m_deltaX = 0, m_deltaY = 0;
};

// end = start * factor; the reverse scales by 1 / factor.
class ScaleBy : public ScaleTo {
public:
    static ScaleBy* create(float d, float s) { return create(d, s, s); }
    static ScaleBy* create(float d, float sx, float sy);
    void startWithTarget(Node* t) override;
    ScaleBy* clone() const override { return create(m_duration, m_endX, m_endY); }
    // Needs non-zero factors. A factor of 2 takes a scale of 3 to 6, and the reverse with 0.5
    // brings it back to 3.
    ScaleBy* reverse() const override { return create(m_duration, 1 / m_endX, 1 / m_endY); }
};

// opacity = 255 t
class FadeIn : public ActionInterval {
public:
    static FadeIn* create(float d);
    void update(float t) override;
    FadeIn* clone() const override { return create(m_duration); }
    // Returns the common base type because the result is a FadeOut. That class is declared further
    // down, so the body can't stand here.
    ActionInterval* reverse() const override;
};

// opacity = 255 (1 - t)
class FadeOut : public ActionInterval {
public:
    static FadeOut* create(float d);
    void update(float t) override;
    FadeOut* clone() const override { return create(m_duration); }
    ActionInterval* reverse() const override { return FadeIn::create(m_duration); }
};

class FadeTo : public ActionInterval {
public:
    static FadeTo* create(float d, uint8_t opacity);
    bool initWithDuration(float d, uint8_t opacity);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    FadeTo* clone() const override { return create(m_duration, m_to); }

protected:
    // m_from is replaced by the node's opacity at each start.
    uint8_t m_to = 255, m_from = 255;
};

class TintTo : public ActionInterval {
public:
    static TintTo* create(float d, uint8_t r, uint8_t g, uint8_t b);
    bool initWithDuration(float d, uint8_t r, uint8_t g, uint8_t b);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    TintTo* clone() const override { return create(m_duration, m_to.r, m_to.g, m_to.b); }

protected:
    Color3B m_to, m_from;
};

// Signed 16-bit deltas per channel.
class TintBy : public ActionInterval {
public:
    static TintBy* create(float d, int16_t dr, int16_t dg, int16_t db);
    bool initWithDuration(float d, int16_t dr, int16_t dg, int16_t db);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    TintBy* clone() const override { return create(m_duration, m_dr, m_dg, m_db); }
    TintBy* reverse() const override;

protected:
    // Signed, so a tint can darken as well as brighten; the start channels use the same type for
    // the sums.
    int16_t m_dr = 0, m_dg = 0, m_db = 0;
    int16_t m_fromR = 0, m_fromG = 0, m_fromB = 0;
};

// The same struct holds offsets from the start for BezierBy and absolute points for BezierTo.
struct BezierConfig {
    Point endPosition;
    Point controlPoint_1;
    Point controlPoint_2;
};

// B(a, b, c, d, t) = (1-t)^3 a + 3t(1-t)^2 b + 3t^2(1-t) c + t^3 d
float bezierAt(float a, float b, float c, float d, float t);

// position = start + B(0, c1, c2, end, t). Movement made by other actions
// since the previous step shifts the start, so moves can be combined.
class BezierBy : public ActionInterval {
public:
    static BezierBy* create(float d, const BezierConfig& c);
    bool initWithDuration(float d, const BezierConfig& c);
    void startWithTarget(Node* t) override;
    void update(float t) override;
    BezierBy* clone() const override { return create(m_duration, m_config); }
    BezierBy* reverse() const override;

protected:
    BezierConfig m_config;
    // Not constant during a run: update() moves it along with outside changes to the node's
    // position.
    Point m_startPosition;
    Point m_previousPosition;
};

// The curve is given in absolute points and made relative at the start.
class BezierTo : public BezierBy {
public:
    static BezierTo* create(float d, const BezierConfig& c);
    bool initWithDuration(float d, const BezierConfig& c);
    void startWithTarget(Node* t) override;
    BezierTo* clone() const override { return create(m_duration, m_toConfig); }
    // Null for the same reason as in MoveTo, so callers must check.
    BezierTo* reverse() const override { return nullptr; }

protected:
    // The absolute points as given. The inherited m_config holds the relative form and is
    // rewritten on each start.
    BezierConfig m_toConfig;
};

}  // namespace engine
