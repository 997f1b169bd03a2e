// The fade actions that change the opacity of every bone of an armature together.
#include "armature/ArmatureActions.h"

#include "armature/Armature.h"

namespace {

// Works for each action here because its initWithDuration takes the same arguments as its create.
// The result is autoreleased, so a caller that keeps it without running it must retain it.
template <class T, class... A>
T* make(A... args)
{
    T* a = new T();
    a->initWithDuration(args...);
    a->autorelease();
    return a;
}

// The unsigned conversion kept to 8 bits.
int byteOf(float v) { return (int)((unsigned)(v < 0 ? 0 : v) & 0xFF); }

} // namespace

bool ArmatureFade::initWithDuration(float d, int kind)
{
    engine::ActionInterval::initWithDuration(d);
    m_kind = kind;
    return true;
}

// The kind decides how the target is read. A target of another class, or an unknown kind, gives
// null, and update() then changes nothing.
Armature* ArmatureFade::targetArmature() const
{
    if (m_kind == ARMATURE_TARGET)
        return dynamic_cast<Armature*>(m_target);
    if (m_kind == ARMATURE_HOLDER_TARGET) {
        auto* holder = dynamic_cast<ArmatureHolder*>(m_target);
        return holder ? holder->getArmature() : nullptr;
    }
    return nullptr;
}

// The shared step of both fades: the subclass supplies only the alpha for the progress, and no
// bone state is read.
void ArmatureFade::update(float t)
{
    if (Armature* a = targetArmature())
        a->setBoneAlpha(alphaAt(t));
}

ArmatureFadeIn* ArmatureFadeIn::create(float d, int kind) { return make<ArmatureFadeIn>(d, kind); }
engine::ActionInterval* ArmatureFadeIn::reverse() const { return ArmatureFadeOut::create(m_duration, m_kind); }
// The fraction is cut off: t = 0.5 gives 127.5, so the alpha is 127.
int ArmatureFadeIn::alphaAt(float t) const { return byteOf(t * 255); }

ArmatureFadeOut* ArmatureFadeOut::create(float d, int kind) { return make<ArmatureFadeOut>(d, kind); }
engine::ActionInterval* ArmatureFadeOut::reverse() const { return ArmatureFadeIn::create(m_duration, m_kind); }
// Runs the other way: t = 0.25 gives 0.75 * 255 = 191.25, so the alpha is 191.
int ArmatureFadeOut::alphaAt(float t) const { return byteOf((1 - t) * 255); }

ArmatureFadeTo* ArmatureFadeTo::create(float d, uint8_t opacity) { return make<ArmatureFadeTo>(d, opacity); }

bool ArmatureFadeTo::initWithDuration(float d, uint8_t opacity)
{
    engine::ActionInterval::initWithDuration(d);
    m_to = opacity;
    return true;
}

void ArmatureFadeTo::update(float t)
{
    if (auto* a = dynamic_cast<Armature*>(m_target))
        a->setBoneAlpha(byteOf(255 + ((int)m_to - 255) * t));
}

ArmatureColorChange* ArmatureColorChange::create(float d, const engine::Color3B& from, const engine::Color3B& to)
{
    return make<ArmatureColorChange>(d, from, to);
}

bool ArmatureColorChange::initWithDuration(float d, const engine::Color3B& from, const engine::Color3B& to)
{
    engine::ActionInterval::initWithDuration(d);
    m_from = from;
    m_to = to;
    return true;
}

void ArmatureColorChange::update(float t)
{
    // Only an armature itself is accepted here, not a node holding one.
    auto* a = dynamic_cast<Armature*>(m_target);
    if (a == nullptr)
        return;
    // The difference is taken as int, so a falling channel works too: from 200 to 100 at t = 0.25
    // gives 175.
    auto channel = [t](uint8_t from, uint8_t to) { return (uint8_t)(int)(from + (to - from) * t); };
    a->setBoneColor(engine::Color3B(channel(m_from.r, m_to.r), channel(m_from.g, m_to.g), channel(m_from.b, m_to.b)));
}
