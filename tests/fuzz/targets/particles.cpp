// Particle files, read and then run for a few frames.
#include <string>

#include "FuzzTarget.h"
#include "engine/Ref.h"
#include "engine/effects/Particles.h"

KELM_FUZZ_TARGET(particles, data, size)
{
    const std::string path = kelmfuzz::scratchDir() + "particles.plist";
    kelmfuzz::writeFile(path, data, size);
    // A fixed seed lets a saved input replay with the same random draws.
    engine::ParticleSystem::setRandomSeed(7);
    if (engine::ParticleSystem* system = engine::ParticleSystem::create(path)) {
        for (int frame = 0; frame < 8; ++frame)
            system->update(1.0f / 30);
    }
    // Nothing here releases the system by hand; draining after each input keeps autoreleased
    // objects from piling up over a run.
    engine::AutoreleasePool::instance().drain();
    return 0;
}
