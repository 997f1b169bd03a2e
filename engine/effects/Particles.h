/*
 * Simulates short-lived particles around an emitter node. Loading a plist fills pairs of base
 * value and variance; initParticle turns these into one particle's start state and per-second
 * deltas, and update then advances the live particles or drops them. Survivors pass through
 * updateQuadWithParticle, the hook where a subclass receives draw positions. All systems share one
 * random state, so the order in which they update affects what each one draws. ParticleBatchNode
 * stands apart from this flow and just keeps a texture and a capacity.
 */
#pragma once
// Particle systems read from particle-designer plists. The emitter runs every
// frame (emission, ageing, movement in gravity or radius mode, colour and
// size over life); nothing is drawn. Random numbers come from a seeded
// generator so runs repeat.
#include <string>
#include <vector>

#include "engine/Node.h"

namespace engine {

class Texture2D;

// The delta fields are changes per second. pos is relative to the emitter, while startPos is the
// emitter's own place at birth. initParticle fills only the fields of the current mode, so the
// other group keeps its zeros.
struct Particle {
    Point pos, startPos;
    Color4F color, deltaColor;
    float size = 0, deltaSize = 0;
    float rotation = 0, deltaRotation = 0;
    float timeToLive = 0;
    // gravity mode
    Point dir;
    float radialAccel = 0, tangentialAccel = 0;
    // radius mode
    float angle = 0, degreesPerSecond = 0, radius = 0, deltaRadius = 0;
};

class ParticleSystem : public Node {
public:
    // Decides what happens to live particles when the emitter moves: FREE compares world
    // positions, RELATIVE compares the node's position in its parent, and GROUPED makes no
    // correction, so particles move along with the node.
    enum PositionType { FREE = 0, RELATIVE = 1, GROUPED = 2 };
    enum Mode { GRAVITY = 0, RADIUS = 1 };
    // Compared for equality, so only exactly -1 means endless; another negative duration counts as
    // already over.
    static constexpr float DURATION_INFINITY = -1;

    // Null (logged) when the plist cannot be read or has no particles.
    static ParticleSystem* create(const std::string& plist);
    static void setRandomSeed(unsigned seed);
    ~ParticleSystem() override;
    virtual bool initWithFile(const std::string& plist);
    virtual bool initWithTotalParticles(unsigned n);

    void update(float dt) override;
    // Called for each live particle each frame with its position to draw at.
    virtual void updateQuadWithParticle(Particle* p, const Point& newPosition);

    void stopSystem();
    void resetSystem();
    bool isActive() const { return m_active; }
    // Tests with >= because setTotalParticles can put the ceiling below the live count; births
    // then wait until enough particles have died.
    bool isFull() const { return m_particles.size() >= m_totalParticles; }
    size_t getParticleCount() const { return m_particles.size(); }
    // Indices are not stable identities: update moves the last particle into the place of a dead
    // one.
    const std::vector<Particle>& particles() const { return m_particles; }
    unsigned getTotalParticles() const { return m_totalParticles; }
    // Changes only the ceiling. The emission rate keeps its value, and live particles above the
    // new total are not removed.
    void setTotalParticles(unsigned n) { m_totalParticles = n; }
    void setAutoRemoveOnFinish(bool a) { m_autoRemoveOnFinish = a; }
    bool isAutoRemoveOnFinish() const { return m_autoRemoveOnFinish; }
    void setPositionType(PositionType t) { m_positionType = t; }
    PositionType getPositionType() const { return m_positionType; }
    void setEmissionRate(float r) { m_emissionRate = r; }
    float getEmissionRate() const { return m_emissionRate; }
    void setDuration(float d) { m_duration = d; }
    float getDuration() const { return m_duration; }
    Mode getEmitterMode() const { return m_mode; }
    float getLife() const { return m_life; }
    const Point& getGravity() const { return m_gravity; }
    const Point& getSourcePosition() const { return m_sourcePosition; }
    Texture2D* getTexture() const { return m_texture; }
    void setTexture(Texture2D* t);
    const BlendFunc& getBlendFunc() const { return m_blendFunc; }
    void setBlendFunc(const BlendFunc& b) { m_blendFunc = b; }
    unsigned quadUpdates() const { return m_quadUpdates; }

protected:
    void addParticle();
    void initParticle(Particle& p);

    std::vector<Particle> m_particles;
    unsigned m_totalParticles = 0;
    bool m_active = true;
    bool m_autoRemoveOnFinish = false;
    PositionType m_positionType = FREE;
    Mode m_mode = GRAVITY;
    float m_duration = DURATION_INFINITY, m_elapsed = 0;
    // m_emissionRate is in particles per second; m_emitCounter is time in seconds not yet spent on
    // births.
    float m_emissionRate = 0, m_emitCounter = 0;
    float m_life = 0, m_lifeVar = 0;
    float m_angle = 0, m_angleVar = 0;
    // The default end size of -1 means that a particle keeps its start size.
    float m_startSize = 0, m_startSizeVar = 0, m_endSize = -1, m_endSizeVar = 0;
    float m_startSpin = 0, m_startSpinVar = 0, m_endSpin = 0, m_endSpinVar = 0;
    Color4F m_startColor, m_startColorVar{0, 0, 0, 0}, m_endColor, m_endColorVar{0, 0, 0, 0};
    Point m_sourcePosition, m_posVar;
    // gravity mode
    Point m_gravity;
    float m_speed = 0, m_speedVar = 0, m_radialAccel = 0, m_radialAccelVar = 0, m_tangentialAccel = 0,
          m_tangentialAccelVar = 0;
    // radius mode
    float m_startRadius = 0, m_startRadiusVar = 0, m_endRadius = 0, m_endRadiusVar = 0, m_rotatePerSecond = 0,
          m_rotatePerSecondVar = 0;
    Texture2D* m_texture = nullptr;
    BlendFunc m_blendFunc{blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
    // Grows only in the base updateQuadWithParticle, so an override that does not call it leaves
    // the count unchanged.
    unsigned m_quadUpdates = 0;
};

// Holds particle systems of one texture (drawing state only).
class ParticleBatchNode : public Node {
public:
    static ParticleBatchNode* createWithTexture(Texture2D* tex, unsigned capacity = 500);
    static ParticleBatchNode* create(const std::string& image, unsigned capacity = 500);
    ~ParticleBatchNode() override;
    Texture2D* getTexture() const { return m_texture; }
    unsigned getCapacity() const { return m_capacity; }

private:
    Texture2D* m_texture = nullptr;
    unsigned m_capacity = 0;
};

}  // namespace engine
