#pragma once
// Interval actions that change every bone of an armature at once: its look
// lives in the bones' sprites, not in the armature node.
#include "engine/Types.h"
#include "engine/actions/IntervalActions.h"

class Armature;

// Target kinds of the fades: the armature itself, or a node holding one.
enum ArmatureFadeTarget : int { ARMATURE_TARGET = 0, ARMATURE_HOLDER_TARGET = 1 };

class ArmatureFade : public engine::ActionInterval {
public:
    bool initWithDuration(float d, int kind);
    void update(float t) override;

protected:
    // The bone alpha at progress t.
    virtual int alphaAt(float t) const = 0;
    Armature* targetArmature() const;
    int m_kind = ARMATURE_TARGET;
};

class ArmatureFadeIn : public ArmatureFade {
public:
    static ArmatureFadeIn* create(float d, int kind);
    static ArmatureFadeIn* actionWithDuration(float d, int kind) { return create(d, kind); }
    ArmatureFadeIn* clone() const override { return create(m_duration, m_kind); }
    engine::ActionInterval* reverse() const override;

protected:
    int alphaAt(float t) const override;
};

class ArmatureFadeOut : public ArmatureFade {
public:
    static ArmatureFadeOut* create(float d, int kind);
    static ArmatureFadeOut* actionWithDuration(float d, int kind) { return create(d, kind); }
    ArmatureFadeOut* clone() const override { return create(m_duration, m_kind); }
    engine::ActionInterval* reverse() const override;

protected:
    int alphaAt(float t) const override;
};

// Every bone's alpha goes from 255 to the target, reading no bone state.
class ArmatureFadeTo : public engine::ActionInterval {
public:
    static ArmatureFadeTo* create(float d, uint8_t opacity);
    static ArmatureFadeTo* actionWithDuration(float d, uint8_t opacity) { return create(d, opacity); }
    bool initWithDuration(float d, uint8_t opacity);
    void update(float t) override;
    ArmatureFadeTo* clone() const override { return create(m_duration, m_to); }

private:
    uint8_t m_to = 255;
};

class ArmatureColorChange : public engine::ActionInterval {
public:
    static ArmatureColorChange* create(float d, const engine::Color3B& from, const engine::Color3B& to);
    static ArmatureColorChange* actionWithDuration(float d, const engine::Color3B& from, const engine::Color3B& to)
    {
        return create(d, from, to);
    }
    bool initWithDuration(float d, const engine::Color3B& from, const engine::Color3B& to);
    void update(float t) override;
    ArmatureColorChange* clone() const override { return create(m_duration, m_from, m_to); }

private:
    engine::Color3B m_from, m_to;
};
