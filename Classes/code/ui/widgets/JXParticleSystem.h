#pragma once
// The quad particle system with a smooth trail behind a moving emitter, and
// its batch holder.
#include <string>
#include <vector>

#include "engine/effects/Particles.h"
#include "ui/widgets/NodeCommonAttr.h"

class JXParticleSystemQuad : public engine::ParticleSystem, public NodeCommonAttr {
public:
    static JXParticleSystemQuad* create();
    // Null when the file cannot be read.
    static JXParticleSystemQuad* create(const std::string& plist);

    void update(float dt) override;
    void updateQuadWithParticle(engine::Particle* p, const engine::Point& newPosition) override;
    // Drawn positions of the last update, in points after the content scale.
    const std::vector<engine::Point>& drawnPositions() const { return m_drawn; }
    bool isStarted() const { return m_started; }

private:
    engine::Point m_lastEmitter;
    bool m_started = false;
    std::vector<engine::Point> m_drawn;
};

class JXParticleSystemNode : public engine::Node, public NodeCommonAttr {
public:
    static JXParticleSystemNode* create(const std::string& plist, unsigned capacity);
    ~JXParticleSystemNode() override;
    bool initWithParticleSystemFileName(const std::string& plist, unsigned capacity);
    JXParticleSystemQuad* getJXParticleSystemQuad() const { return m_system; }
    void setJXParticleSystemQuad(JXParticleSystemQuad* system);
    engine::ParticleBatchNode* getBatch() const { return m_batch; }

private:
    JXParticleSystemQuad* m_system = nullptr;   // a child
    engine::ParticleBatchNode* m_batch = nullptr; // retained: holds the texture and capacity
};

// A particle holder made from the Particles table's file ("Particles/" + file + ".plist"), capacity 500.
JXParticleSystemNode* CreateTempParticleSystem(const char* particlesName);
