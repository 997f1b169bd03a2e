// Grid actions and the shaky effect with its seeded random numbers.
#include "engine/effects/GridActions.h"

namespace engine {
namespace {
unsigned g_seed = 1;
// Advances the shared state, wrapping at 32 bits, and returns its bits 16 to 30, a value from 0 to
// 32767. From seed 1 the first result is 16838.
int nextRandom() {
    g_seed = g_seed * 1103515245u + 12345u;
    return (int)((g_seed >> 16) & 0x7fff);
}
}  // namespace

void Shaky3D::setSeed(unsigned seed) { g_seed = seed; }

bool Grid3DAction::initWithDuration(float d, const GridSize& gs) {
    ActionInterval::initWithDuration(d);
    m_gridSize = gs;
    return true;
}

void Grid3DAction::startWithTarget(Node* t) {
    ActionInterval::startWithTarget(t);
    Grid3D* g = Grid3D::create(m_gridSize, t->getContentSize());
    t->setGrid(g);
    if (g) g->setActive(true);
}

// Null when there is no target or the target's grid is not a Grid3D, so update has to check before
// use.
Grid3D* Grid3DAction::getGrid3D() const { return m_target ? dynamic_cast<Grid3D*>(m_target->getGrid()) : nullptr; }

Shaky3D* Shaky3D::create(float d, const GridSize& gs, int range, bool shakeZ) {
    auto* a = new Shaky3D();
    if (!a->initWithDuration(d, gs, range, shakeZ)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

bool Shaky3D::initWithDuration(float d, const GridSize& gs, int range, bool shakeZ) {
    if (gs.x <= 0 || gs.y <= 0) return false;
    Grid3DAction::initWithDuration(d, gs);
    m_range = range;
    m_shakeZ = shakeZ;
    return true;
}

void Shaky3D::update(float) {
    Grid3D* g = getGrid3D();
    if (!g) return;
    int span = m_range * 2;
    // Both bounds are inclusive because a 4 by 3 grid has 5 by 4 vertices.
    for (int i = 0; i <= m_gridSize.x; ++i)
        for (int j = 0; j <= m_gridSize.y; ++j) {
            // Starting from the original vertex keeps offsets from adding up over frames.
            Vertex3F v = g->getOriginalVertex(GridSize(i, j));
            // A range of zero skips the remainder, which would divide by zero, and writes the
            // original vertices back. With range 3, span is 6 and offsets run from -3 to 2.
            if (span > 0) {
                v.x += (float)(nextRandom() % span - m_range);
                v.y += (float)(nextRandom() % span - m_range);
                if (m_shakeZ) v.z += (float)(nextRandom() % span - m_range);
            }
            g->setVertex(GridSize(i, j), v);
        }
}

}  // namespace engine
