#pragma once
// A sprite shown as a fraction: radial (0) sweeps around the midpoint, bar (1)
// grows along the change rate. Only the state is kept.
#include "engine/Node.h"
#include "engine/actions/Action.h"

namespace engine {

class Sprite;

class ProgressTimer : public Node {
public:
    enum Type { RADIAL = 0, BAR = 1 };
    static ProgressTimer* create(Sprite* sprite);
    ~ProgressTimer() override;
    virtual bool initWithSprite(Sprite* sprite);

    Sprite* getSprite() const { return m_sprite; }
    void setSprite(Sprite* s);
    Type getType() const { return m_type; }
    void setType(Type t) { m_type = t; }
    // Kept within [0, 100].
    void setPercentage(float p);
    float getPercentage() const { return m_percentage; }
    void setMidpoint(const Point& p);
    const Point& getMidpoint() const { return m_midpoint; }
    void setBarChangeRate(const Point& r) { m_barChangeRate = r; }
    const Point& getBarChangeRate() const { return m_barChangeRate; }
    void setReverseDirection(bool r) { m_reverse = r; }
    bool isReverseDirection() const { return m_reverse; }
    void setOpacity(uint8_t o) override;
    void setColor(const Color3B& c) override;

protected:
    Sprite* m_sprite = nullptr;
    Type m_type = RADIAL;
    float m_percentage = 0;
    Point m_midpoint{0.5f, 0.5f};
    Point m_barChangeRate{1, 1};
    bool m_reverse = false;
};

// percentage = from + (to - from) t on a progress timer.
class ProgressFromTo : public ActionInterval {
public:
    static ProgressFromTo* create(float d, float from, float to);
    bool initWithDuration(float d, float from, float to);
    void update(float t) override;
    ProgressFromTo* clone() const override { return create(m_duration, m_from, m_to); }
    ProgressFromTo* reverse() const override { return create(m_duration, m_to, m_from); }

protected:
    float m_from = 0, m_to = 0;
};


}  // namespace engine
