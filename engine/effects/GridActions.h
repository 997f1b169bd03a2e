#pragma once
// Grid effects. A grid action gives its target a fresh 3D grid when it
// starts (none when grid creation fails; the action then changes nothing).
#include "engine/actions/Action.h"
#include "engine/effects/Grid.h"

namespace engine {

class Grid3DAction : public ActionInterval {
public:
    bool initWithDuration(float d, const GridSize& gs);
    void startWithTarget(Node* t) override;
    Grid3D* getGrid3D() const;
    const GridSize& getGridSize() const { return m_gridSize; }

protected:
    GridSize m_gridSize;
};

// Every vertex moves to its original place plus an offset drawn in
// [-range, range) per axis (z only when shakeZ), from a seeded generator so
// runs repeat exactly.
class Shaky3D : public Grid3DAction {
public:
    static Shaky3D* create(float d, const GridSize& gs, int range, bool shakeZ);
    bool initWithDuration(float d, const GridSize& gs, int range, bool shakeZ);
    void update(float t) override;
    Shaky3D* clone() const override { return create(m_duration, m_gridSize, m_range, m_shakeZ); }
    static void setSeed(unsigned seed);

protected:
    int m_range = 0;
    bool m_shakeZ = false;
};

}  // namespace engine
