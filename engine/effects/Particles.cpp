// Particle systems from designer plists: emission, ageing and movement per frame in
// gravity or radius mode, driven by a seeded generator.
#include "engine/effects/Particles.h"

#include <cmath>

#include "engine/EngineLog.h"
#include "engine/assets/Plist.h"
#include "engine/assets/Texture.h"

namespace engine {
namespace {
unsigned g_seed = 1;
constexpr unsigned kMaxParticles = 100000;  // a plist asking for more is refused
constexpr float kDegToRad = 0.01745329252f;

// Uniform in [-1, 1].
float rand11() {
    // Sixteen bits of the new state are scaled to the range: 0 gives -1 and 65535 gives 65535 /
    // 32767.5 - 1 = 1.
    g_seed = g_seed * 1103515245u + 12345u;
    return (float)((g_seed >> 8) & 0xFFFF) / 32767.5f - 1.0f;
}

float clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }

// Reads four keys made from the base name, so "startColor" reads "startColorRed",
// "startColorGreen", "startColorBlue" and "startColorAlpha".
Color4F readColor(const PlistValue& d, const std::string& base) {
    return Color4F(d[base + "Red"].asFloat(), d[base + "Green"].asFloat(), d[base + "Blue"].asFloat(),
                   d[base + "Alpha"].asFloat());
}
}  // namespace

void ParticleSystem::setRandomSeed(unsigned seed) { g_seed = seed; }

ParticleSystem* ParticleSystem::create(const std::string& plist) {
    auto* p = new ParticleSystem();
    if (!p->initWithFile(plist)) {
        delete p;
        return nullptr;
    }
    p->autorelease();
    return p;
}

ParticleSystem::~ParticleSystem() { safeRelease(m_texture); }

void ParticleSystem::setTexture(Texture2D* t) { assignRef(m_texture, t); }

// Sets the ceiling and the default modes, then schedules update. initWithFile calls it before
// reading the other values, so the plist's emitter type replaces the GRAVITY set here, while the
// position type stays FREE.
bool ParticleSystem::initWithTotalParticles(unsigned n) {
    if (n == 0 || n > kMaxParticles) return false;
    m_totalParticles = n;
    m_particles.reserve(n);
    m_active = true;
    m_positionType = FREE;
    m_mode = GRAVITY;
    m_autoRemoveOnFinish = false;
    scheduleUpdateWithPriority(1);
    return true;
}

bool ParticleSystem::initWithFile(const std::string& plist) {
    PlistValue d;
    std::string err;
    if (!parsePlistFile(plist, d, err) || !d.isDict()) {
        // An empty error text here means that parsing gave no message but the root is not a
        // dictionary.
        engineLog("ParticleSystem: %s: %s", plist.c_str(), err.empty() ? "not a dictionary" : err.c_str());
        return false;
    }
    int maxParticles = d["maxParticles"].asInt();
    if (maxParticles <= 0 || (unsigned)maxParticles > kMaxParticles || !initWithTotalParticles((unsigned)maxParticles)) {
        engineLog("ParticleSystem: %s: bad maxParticles", plist.c_str());
        return false;
    }
    m_angle = d["angle"].asFloat();
    m_angleVar = d["angleVariance"].asFloat();
    // A plist without a duration emits without end; a duration of 0 stops after the first update
    // that moves time forward.
    m_duration = d.has("duration") ? d["duration"].asFloat() : DURATION_INFINITY;
    m_blendFunc = BlendFunc{(unsigned)d["blendFuncSource"].asInt(), (unsigned)d["blendFuncDestination"].asInt()};
    // Only the source key is tested: when it is missing, both factors take the defaults, even if a
    // destination was given.
    if (!d.has("blendFuncSource")) m_blendFunc = BlendFunc{blend::ONE, blend::ONE_MINUS_SRC_ALPHA};
    m_startColor = readColor(d, "startColor");
    m_startColorVar = readColor(d, "startColorVariance");
    m_endColor = readColor(d, "finishColor");
    m_endColorVar = readColor(d, "finishColorVariance");
    m_startSize = d["startParticleSize"].asFloat();
    m_startSizeVar = d["startParticleSizeVariance"].asFloat();
    m_endSize = d["finishParticleSize"].asFloat();
    m_endSizeVar = d["finishParticleSizeVariance"].asFloat();
    m_sourcePosition = Point(d["sourcePositionx"].asFloat(), d["sourcePositiony"].asFloat());
    m_posVar = Point(d["sourcePositionVariancex"].asFloat(), d["sourcePositionVariancey"].asFloat());
    m_startSpin = d["rotationStart"].asFloat();
    m_startSpinVar = d["rotationStartVariance"].asFloat();
    m_endSpin = d["rotationEnd"].asFloat();
    m_endSpinVar = d["rotationEndVariance"].asFloat();
    m_mode = d["emitterType"].asInt() == 1 ? RADIUS : GRAVITY;
    m_gravity = Point(d["gravityx"].asFloat(), d["gravityy"].asFloat());
    m_speed = d["speed"].asFloat();
    m_speedVar = d["speedVariance"].asFloat();
    m_radialAccel = d["radialAcceleration"].asFloat();
    m_radialAccelVar = d["radialAccelVariance"].asFloat();
    m_tangentialAccel = d["tangentialAcceleration"].asFloat();
    m_tangentialAccelVar = d["tangentialAccelVariance"].asFloat();
    m_startRadius = d["maxRadius"].asFloat();
    m_startRadiusVar = d["maxRadiusVariance"].asFloat();
    m_endRadius = d["minRadius"].asFloat();
    m_rotatePerSecond = d["rotatePerSecond"].asFloat();
    m_rotatePerSecondVar = d["rotatePerSecondVariance"].asFloat();
    m_life = d["particleLifespan"].asFloat();
    m_lifeVar = d["particleLifespanVariance"].asFloat();
    // Spreads the full count over one mean lifetime: 100 particles living 2 seconds give 50 per
    // second. A life of zero gives rate 0, and update then emits nothing.
    m_emissionRate = m_life > 0 ? (float)m_totalParticles / m_life : 0;
    std::string tex = d["textureFileName"].asString();
    if (!tex.empty()) {
        size_t slash = plist.rfind('/');
        // The image is looked for beside the plist first: "fx/fire.plist" with "spark.png" gives
        // "fx/spark.png". If that fails, the name is tried as written.
        std::string path = slash == std::string::npos ? tex : plist.substr(0, slash + 1) + tex;
        Texture2D* t = TextureCache::getInstance()->addImage(path);
        if (!t) t = TextureCache::getInstance()->addImage(tex);
        setTexture(t);  // a missing image leaves the system without a texture
    }
    return true;
}

// Draws one particle's start state as base plus variance times a number in [-1, 1]. Each draw
// moves the shared generator on, so adding, removing or reordering draws changes the later values
// of a seeded run.
void ParticleSystem::initParticle(Particle& p) {
    p.timeToLive = std::fmax(0, m_life + m_lifeVar * rand11());
    p.pos = Point(m_sourcePosition.x + m_posVar.x * rand11(), m_sourcePosition.y + m_posVar.y * rand11());
    Color4F s(clamp01(m_startColor.r + m_startColorVar.r * rand11()), clamp01(m_startColor.g + m_startColorVar.g * rand11()),
              clamp01(m_startColor.b + m_startColorVar.b * rand11()), clamp01(m_startColor.a + m_startColorVar.a * rand11()));
    Color4F e(clamp01(m_endColor.r + m_endColorVar.r * rand11()), clamp01(m_endColor.g + m_endColorVar.g * rand11()),
              clamp01(m_endColor.b + m_endColorVar.b * rand11()), clamp01(m_endColor.a + m_endColorVar.a * rand11()));
    p.color = s;
    // A lifetime of zero would divide by zero in the deltas below, so 1 stands in for it; the
    // particle itself keeps its zero and goes at the next ageing step.
    float ttl = p.timeToLive > 0 ? p.timeToLive : 1;
    // Deltas are changes per second: red going from 1 to 0 over 2 seconds gives -0.5.
    p.deltaColor = Color4F((e.r - s.r) / ttl, (e.g - s.g) / ttl, (e.b - s.b) / ttl, (e.a - s.a) / ttl);
    float startSize = std::fmax(0, m_startSize + m_startSizeVar * rand11());
    p.size = startSize;
    // An end size of exactly -1 keeps the start size for the whole life, and no random number is
    // drawn for it.
    if (m_endSize == -1) {
        p.deltaSize = 0;
    } else {
        float endSize = std::fmax(0, m_endSize + m_endSizeVar * rand11());
        p.deltaSize = (endSize - startSize) / ttl;
    }
    float startA = m_startSpin + m_startSpinVar * rand11();
    float endA = m_endSpin + m_endSpinVar * rand11();
    p.rotation = startA;
    p.deltaRotation = (endA - startA) / ttl;
    // Remembers where the emitter was at birth, in world space for FREE and in the parent's space
    // for RELATIVE. update must measure the current position in the same space. GROUPED needs no
    // birth position.
    if (m_positionType == FREE)
        p.startPos = convertToWorldSpace(Point());
    else if (m_positionType == RELATIVE)
        p.startPos = m_position;
    float a = (m_angle + m_angleVar * rand11()) * kDegToRad;
    if (m_mode == GRAVITY) {
        float speed = m_speed + m_speedVar * rand11();
        p.dir = Point(std::cos(a), std::sin(a)) * speed;
        p.radialAccel = m_radialAccel + m_radialAccelVar * rand11();
        p.tangentialAccel = m_tangentialAccel + m_tangentialAccelVar * rand11();
    } else {
        p.radius = m_startRadius + m_startRadiusVar * rand11();
        // Moves the radius to the end value over the life: from 100 to 20 in 4 seconds is -20 per
        // second.
        p.deltaRadius = (m_endRadius - p.radius) / ttl;
        p.angle = a;
        // Held in radians per second, because update adds it to an angle in radians.
        p.degreesPerSecond = (m_rotatePerSecond + m_rotatePerSecondVar * rand11()) * kDegToRad;
    }
}

void ParticleSystem::addParticle() {
    if (isFull()) return;
    Particle p;
    initParticle(p);
    m_particles.push_back(p);
}

// Ends emission only; particles already alive go on ageing in update until their time runs out.
void ParticleSystem::stopSystem() {
    m_active = false;
    m_elapsed = m_duration;
    m_emitCounter = 0;
}

void ParticleSystem::resetSystem() {
    m_active = true;
    m_elapsed = 0;
    m_particles.clear();
}

// The base version just counts calls; a subclass overrides it to use the particle and its draw
// position.
void ParticleSystem::updateQuadWithParticle(Particle*, const Point&) { ++m_quadUpdates; }

// Emits first, then ages and moves each particle, so one born in this call is already aged by the
// full dt.
void ParticleSystem::update(float dt) {
    if (m_active && m_emissionRate > 0) {
        // Seconds between births: 50 per second gives 0.02.
        float rate = 1.0f / m_emissionRate;
        // Time builds up only while there is room. Otherwise a full system would save up births
        // and release them in a burst once particles died.
        if (!isFull()) m_emitCounter += dt;
        while (!isFull() && m_emitCounter > rate) {
            addParticle();
            // The remainder carries over to the next frame: a dt of 0.05 with a 0.02 interval
            // makes two particles and leaves about 0.01.
            m_emitCounter -= rate;
        }
        m_elapsed += dt;
        if (m_duration != DURATION_INFINITY && m_duration < m_elapsed) stopSystem();
    }
    Point current;
    if (m_positionType == FREE)
        current = convertToWorldSpace(Point());
    else if (m_positionType == RELATIVE)
        current = m_position;
    for (size_t i = 0; i < m_particles.size();) {
        Particle& p = m_particles[i];
        p.timeToLive -= dt;
        if (p.timeToLive <= 0) {
            // The last particle fills the gap, and the index stays put so that the moved one is
            // still processed in this frame. Advancing here would skip it.
            p = m_particles.back();  // order does not matter for drawing state
            m_particles.pop_back();
            continue;
        }
        if (m_mode == GRAVITY) {
            Point radial;
            float len = p.pos.length();
            // A particle exactly on the origin has no outward direction, and the test avoids
            // dividing by zero.
            if (len > 0) radial = p.pos * (1 / len);
            // The outward direction turned by 90 degrees: (1, 0) becomes (0, 1).
            Point tangential(-radial.y, radial.x);
            Point acc = radial * p.radialAccel + tangential * p.tangentialAccel + m_gravity;
            // Velocity changes before position, so the new velocity already counts in this step.
            // Swapping the two lines would change every path.
            p.dir += acc * dt;
            p.pos += p.dir * dt;
        } else {
            p.angle += p.degreesPerSecond * dt;
            p.radius += p.deltaRadius * dt;
            // Position is worked out afresh from angle and radius, with both axes negated: angle 0
            // and radius 10 give (-10, 0).
            p.pos = Point(-std::cos(p.angle) * p.radius, -std::sin(p.angle) * p.radius);
        }
        p.color = Color4F(p.color.r + p.deltaColor.r * dt, p.color.g + p.deltaColor.g * dt,
                          p.color.b + p.deltaColor.b * dt, p.color.a + p.deltaColor.a * dt);
        p.size = std::fmax(0, p.size + p.deltaSize * dt);
        p.rotation += p.deltaRotation * dt;
        Point draw = p.pos;
        // Takes off the distance the emitter has moved since birth, so particles do not follow it.
        // Born at x 100 with offset 5 and the emitter now at 130, the particle draws at 5 - 30 =
        // -25, which is still 105 in the outer space.
        if (m_positionType != GROUPED) draw = p.pos - (current - p.startPos);
        updateQuadWithParticle(&p, draw);
        ++i;
    }
    // Removal waits until emission has stopped and the last particle has died, so a fading tail is
    // not cut off.
    if (!m_active && m_particles.empty() && m_autoRemoveOnFinish) {
        unscheduleUpdate();
        removeFromParentAndCleanup(true);  // may delete this: nothing after
    }
}

ParticleBatchNode* ParticleBatchNode::createWithTexture(Texture2D* tex, unsigned capacity) {
    if (!tex) return nullptr;
    auto* b = new ParticleBatchNode();
    assignRef(b->m_texture, tex);
    b->m_capacity = capacity;
    b->autorelease();
    return b;
}

ParticleBatchNode* ParticleBatchNode::create(const std::string& image, unsigned capacity) {
    // An image that yields no texture ends in a null result through the check in
    // createWithTexture.
    return createWithTexture(TextureCache::getInstance()->addImage(image), capacity);
}

ParticleBatchNode::~ParticleBatchNode() { safeRelease(m_texture); }

}  // namespace engine
