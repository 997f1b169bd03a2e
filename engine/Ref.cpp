// Reference counting and the autorelease pool the director drains every frame.
#include "engine/Ref.h"

#include <algorithm>

#include "engine/EngineLog.h"

namespace engine {

// Counts references inside the object and deletes it when the last is released; autorelease leaves
// the count alone and queues one release for the pool's drain.
Ref::~Ref() = default;

void Ref::release() {
    if (m_refs == 0) {
        engineAssert(false, "release of an object without references");
        return;
    }
    if (--m_refs == 0) delete this;
}

Ref* Ref::autorelease() {
    AutoreleasePool::instance().add(this);
    return this;
}

AutoreleasePool& AutoreleasePool::instance() {
    static AutoreleasePool pool;
    return pool;
}

void AutoreleasePool::drain() {
    // Destructors run here may autorelease more objects; those land in the emptied list for
    // another round, so the batch being walked never changes.
    while (!m_objects.empty()) {
        std::vector<Ref*> batch;
        batch.swap(m_objects);
        for (Ref* r : batch) r->release();
    }
}

bool AutoreleasePool::contains(const Ref* r) const {
    return std::find(m_objects.begin(), m_objects.end(), r) != m_objects.end();
}

}  // namespace engine
