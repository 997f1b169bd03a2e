// The 3D grid's vertex lattice and its creation, which can be made to fail for tests.
#include "engine/effects/Grid.h"

#include "engine/EngineLog.h"

namespace engine {
namespace {
bool g_failNext = false;
}

void Grid3D::failNextCreate(bool fail) { g_failNext = fail; }

Grid3D* Grid3D::create(const GridSize& gs, const Size& area) {
    if (g_failNext) {
        g_failNext = false;
        return nullptr;
    }
    return createInit<Grid3D>(gs, area);
}

bool Grid3D::init(const GridSize& gs, const Size& area) {
    if (gs.x <= 0 || gs.y <= 0) return false;
    // Vertices are indexed with 16 bits, as the GPU's index buffers are.
    if ((long long)(gs.x + 1LL) * (gs.y + 1LL) > kMaxVertices) return false;
    m_gridSize = gs;
    m_area = area;
    float sx = area.width / gs.x, sy = area.height / gs.y;
    for (int y = 0; y <= gs.y; ++y)
        for (int x = 0; x <= gs.x; ++x) m_original.push_back(Vertex3F{x * sx, y * sy, 0});
    m_vertices = m_original;
    return true;
}

size_t Grid3D::index(const GridSize& p) const {
    int x = p.x < 0 ? 0 : (p.x > m_gridSize.x ? m_gridSize.x : p.x);
    int y = p.y < 0 ? 0 : (p.y > m_gridSize.y ? m_gridSize.y : p.y);
    return (size_t)(y * (m_gridSize.x + 1) + x);
}

Vertex3F Grid3D::getVertex(const GridSize& p) const { return m_vertices[index(p)]; }
Vertex3F Grid3D::getOriginalVertex(const GridSize& p) const { return m_original[index(p)]; }
void Grid3D::setVertex(const GridSize& p, const Vertex3F& v) { m_vertices[index(p)] = v; }

}  // namespace engine
