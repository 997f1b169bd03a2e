// The quad particle system's trailing emitter and its batch holder.
#include "ui/widgets/JXParticleSystem.h"

#include <cmath>

#include "config/presentation.h"
#include "engine/Director.h"
#include "framework/service/Module.h"
#include "ui/UIFactories.h"

JXParticleSystemQuad* JXParticleSystemQuad::create()
{
    JXParticleSystemQuad* p = new JXParticleSystemQuad();
    p->autorelease();
    return p;
}

JXParticleSystemQuad* JXParticleSystemQuad::create(const std::string& plist)
{
    JXParticleSystemQuad* p = new JXParticleSystemQuad();
    if (!p->initWithFile(plist)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

void JXParticleSystemQuad::update(float dt)
{
    // updateQuadWithParticle appends one position for each live particle, so the list is emptied
    // before every pass.
    m_drawn.clear();
    engine::Point current = convertToWorldSpace(engine::Point());
    if (!m_started) {
        // The first update only marks the start, so a system placed this
        // frame does not emit from where it was made.
        m_started = true;
        m_lastEmitter = current;
    } else if (m_active && m_emissionRate > 0) {
        size_t before = m_particles.size();
        // Seconds between two particles: an emission rate of 50 gives 0.02.
        float rate = 1.0f / m_emissionRate;
        // Time is not saved up while the system is full; otherwise a burst would follow as soon as
        // room appeared.
        if (!isFull())
            m_emitCounter += dt;
        // The remainder carries over to the next frame. With rate 0.02, a counter starting at 0
        // and dt 0.05, two particles are made and 0.01 stays in the counter.
        while (!isFull() && m_emitCounter > rate) {
            addParticle();
            m_emitCounter -= rate;
        }
        size_t made = m_particles.size() - before;
        // Four new particles start at 0, 1/4, 1/2 and 3/4 of the way from the last emitter
        // position to the current one. The end point is left to the first particle of the next
        // emitting frame.
        if (m_positionType == FREE && made > 0)
            for (size_t k = 0; k < made; ++k) // spread along the emitter's path this frame
                m_particles[before + k].startPos =
                    m_lastEmitter + (current - m_lastEmitter) * ((float)k / (float)made);
        m_lastEmitter = current;
        m_elapsed += dt;
        if (m_duration != DURATION_INFINITY && m_duration < m_elapsed)
            stopSystem();
    }
    float sx = g_GetNodeScaleX(this, 1), sy = g_GetNodeScaleY(this, 1);
    for (size_t i = 0; i < m_particles.size();) {
        engine::Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // Removal copies the last particle into the gap and does not advance i, so the moved
            // particle is handled next at the same index. The order of particles is therefore not
            // kept.
            p = m_particles.back();
            m_particles.pop_back();
            continue;
        }
        if (m_mode == GRAVITY) {
            engine::Point radial;
            float len = p.pos.length();
            // At the exact centre there is no direction, so radial stays zero and the division by
            // zero is avoided.
            if (len > 0)
                radial = p.pos * (1 / len);
            // The radial direction turned by 90 degrees counterclockwise.
            engine::Point tangential(-radial.y, radial.x);
            engine::Point acc = radial * p.radialAccel + tangential * p.tangentialAccel + m_gravity;
            // The velocity is updated first and the position then uses the new velocity.
            p.dir += acc * dt;
            p.pos += p.dir * dt;
        } else {
            // std::cos and std::sin below take radians, so the angle and the rate added to it must
            // be in radians.
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            p.pos = engine::Point(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color = engine::Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                                  p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt);
        p.size = std::fmax(0, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        engine::Point draw = p.pos;
        if (m_positionType == FREE) {
            // Takes back the emitter's movement since birth, so the particle stays where it was
            // left in the world. Born at x 100 with the emitter now at 130 and p.pos.x 5, it is
            // drawn at 5 - 30 = -25 from the node's position.
            draw = p.pos - (current - p.startPos) + getPosition();
            // Undoes the node's scale on each axis; an axis scaled to 0 is left undivided.
            draw = engine::Point(sx != 0 ? draw.x / sx : draw.x, sy != 0 ? draw.y / sy : draw.y);
        } else if (m_positionType == RELATIVE) {
            // Here the movement is measured with the node's position in its parent, not with the
            // world position.
            draw = p.pos - (getPosition() - p.startPos);
        }
        updateQuadWithParticle(&p, draw);
        ++i;
    }
    // Holds once emission has stopped and the last particle has died.
    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true); // may delete this: nothing after
    }
}

void JXParticleSystemQuad::updateQuadWithParticle(engine::Particle* p, const engine::Point& newPosition)
{
    engine::ParticleSystem::updateQuadWithParticle(p, newPosition);
    float csf = engine::Director::getInstance()->getContentScaleFactor();
    m_drawn.push_back(engine::Point(newPosition.x / csf, newPosition.y / csf));
}

JXParticleSystemNode* JXParticleSystemNode::create(const std::string& plist, unsigned capacity)
{
    JXParticleSystemNode* n = new JXParticleSystemNode();
    if (!n->initWithParticleSystemFileName(plist, capacity)) {
        delete n;
        return nullptr;
    }
    n->autorelease();
    return n;
}

JXParticleSystemNode::~JXParticleSystemNode()
{
    engine::safeRelease(m_batch);
}

bool JXParticleSystemNode::initWithParticleSystemFileName(const std::string& plist, unsigned capacity)
{
    JXParticleSystemQuad* system = JXParticleSystemQuad::create(plist);
    if (system == nullptr)
        return false;
    engine::ParticleBatchNode* batch = engine::ParticleBatchNode::createWithTexture(system->getTexture(), capacity);
    // A batch that could not be made leaves m_batch null, and the init still succeeds.
    if (batch != nullptr)
        engine::assignRef(m_batch, batch);
    setJXParticleSystemQuad(system);
    // The node keeps a plain pointer to its child; a system that removed itself when finished
    // would leave that pointer dangling.
    system->setAutoRemoveOnFinish(false);
    return true;
}

void JXParticleSystemNode::setJXParticleSystemQuad(JXParticleSystemQuad* system)
{
    // The previous system is removed with cleanup, so the node holds at most one through this
    // setter; passing null just empties it.
    if (m_system != nullptr)
        removeChild(m_system, true);
    m_system = system;
    if (system != nullptr)
        addChild(system);
}

JXParticleSystemNode* CreateTempParticleSystem(const char* particlesName)
{
    ParticlesInfoReader* r = Tarvik::Module<ParticlesInfoReader>::m_instance;
    auto rec = r && particlesName ? r->getItemFromName(particlesName) : nullptr;
    // A missing reader, a null name, an unknown record or a file name refused by the check gives
    // null before any path is built.
    if (!rec || !isSafeResourceName(rec->file.str().c_str()))
        return nullptr;
    return JXParticleSystemNode::create("Particles/" + rec->file.str() + ".plist", 500);
}
