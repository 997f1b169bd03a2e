// Role model parameters and the battle grid's cell positions by layout, camp and size.
#include "config/models.h"

namespace {

// The tables' 32-bit arithmetic wraps; done unsigned so it never overflows.
int32_t wrap(uint32_t v) { return static_cast<int32_t>(v); }
uint32_t times(int factor, uint32_t step) { return static_cast<uint32_t>(factor) * step; }

} // namespace

uint32_t Config::roleModelInfo::param(uint32_t key) const
{
    for (const auto& p : params)
        if (p.key == key) return p.value;
    return 0;
}

int battleResolutionReader::initial()
{
    DataReaderEx::initial();
    m_byLayout.clear();
    for (const auto& rec : records()) m_byLayout[int32_t(rec.layoutKind)] = int32_t(rec.id);
    return 0;
}

battleResolutionReader::Pointer battleResolutionReader::recordOfLayout(int layoutKind)
{
    auto it = m_byLayout.find(layoutKind);
    if (it == m_byLayout.end()) return Pointer();
    return getItem(uint32_t(it->second));
}

void battleResolutionReader::getGridPos(int column, int row, int& x, int& y, int layoutKind)
{
    Pointer r = recordOfLayout(layoutKind);
    if (!r) return;
    x = wrap(times(column, r->columnStep) + r->originX);
    y = wrap(r->originY - times(row, r->rowStep));
}

void battleResolutionReader::getGridPosByCampAndSize(int column, int row, int& x, int& y, int layoutKind, bool)
{
    Pointer r = recordOfLayout(layoutKind);
    if (!r) return;
    // Adding 3 in unsigned arithmetic: a column near INT_MAX wraps instead of overflowing.
    uint32_t slot = column <= 1 ? uint32_t(column) : uint32_t(column) + 3u;
    x = wrap(r->originX + slot * r->columnStep);
    y = wrap(r->originY - times(row, r->rowStep));
}
