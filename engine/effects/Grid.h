#pragma once
// Grid state for the 3D effects: a (w+1) x (h+1) lattice of vertices over a
// node's area. Nothing is drawn; the visit counts grid passes.
#include <vector>

#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {

class Node;

struct Vertex3F {
    float x = 0, y = 0, z = 0;
    bool operator==(const Vertex3F& o) const { return x == o.x && y == o.y && z == o.z; }
};

struct GridSize {
    int x = 0, y = 0;
    GridSize() = default;
    GridSize(int x_, int y_) : x(x_), y(y_) {}
};

class GridBase : public Ref {
public:
    bool isActive() const { return m_active; }
    void setActive(bool a) { m_active = a; }
    const GridSize& getGridSize() const { return m_gridSize; }
    const Size& getArea() const { return m_area; }
    int getReuseGrid() const { return m_reuseGrid; }
    void setReuseGrid(int n) { m_reuseGrid = n; }
    void beforeDraw() { ++m_passes; }
    void afterDraw(Node*) {}
    unsigned passes() const { return m_passes; }

protected:
    GridSize m_gridSize;
    Size m_area;
    bool m_active = false;
    int m_reuseGrid = 0;
    unsigned m_passes = 0;
};

class Grid3D : public GridBase {
public:
    // More vertices than 16-bit indices reach.
    static constexpr long long kMaxVertices = 65536;
    // Null when the lattice is empty or too large, or the creation failure is injected.
    static Grid3D* create(const GridSize& gs, const Size& area);
    // Tests: the next create() fails.
    static void failNextCreate(bool fail);

    Vertex3F getVertex(const GridSize& pos) const;
    Vertex3F getOriginalVertex(const GridSize& pos) const;
    void setVertex(const GridSize& pos, const Vertex3F& v);
    size_t vertexCount() const { return m_vertices.size(); }

    bool init(const GridSize& gs, const Size& area);

private:
    size_t index(const GridSize& p) const;
    std::vector<Vertex3F> m_vertices, m_original;
};

}  // namespace engine
