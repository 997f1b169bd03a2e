// The node visibility, scale and clipping reads that the toolkit's hit tests share.
#include "ui/widgets/NodeCommonAttr.h"

#include <cmath>

#include "engine/Node.h"

// A null node counts as visible, since the walk up the parents finds nothing hidden.
bool g_GetNodeVisible(engine::Node* node)
{
    for (engine::Node* n = node; n != nullptr; n = n->getParent())
        if (!n->isVisible())
            return false;
    return true;
}

// With x 10, a node scaled by 2 under a parent scaled by 0.5 gives 10. A null node returns x
// unchanged.
float g_GetNodeScaleX(engine::Node* node, float x)
{
    for (engine::Node* n = node; n != nullptr; n = n->getParent())
        x *= n->getScaleX();
    return x;
}

float g_GetNodeScaleY(engine::Node* node, float y)
{
    for (engine::Node* n = node; n != nullptr; n = n->getParent())
        y *= n->getScaleY();
    return y;
}

bool g_NodeCliped(engine::Node* node, const engine::Point& p)
{
    // The walk starts at the parent, so the node's own clip flag has no effect on its own test.
    for (engine::Node* parent = node ? node->getParent() : nullptr; parent != nullptr; parent = parent->getParent()) {
        NodeCommonAttr* attr = dynamic_cast<NodeCommonAttr*>(parent);
        if (attr == nullptr || !attr->isClipped())
            continue;
        const engine::Size& s = parent->getContentSize();
        const engine::Point& a = parent->getAnchorPoint();
        float sx = g_GetNodeScaleX(parent, 1), sy = g_GetNodeScaleY(parent, 1);
        engine::Point w = parent->convertToWorldSpaceAR(engine::Point(0, 0));
        // From the anchor's world position to the middle of the box: width 100, anchor 0 and scale
        // 2 put the centre 100 to the right of w.x, with a half width of 100. The absolute values
        // below keep the test right for negative scales, and a point exactly on the edge is
        // inside.
        float cx = w.x - s.width * a.x * sx + s.width * 0.5f * sx;
        float cy = w.y - s.height * a.y * sy + s.height * 0.5f * sy;
        if (std::fabs(p.x - cx) > std::fabs(s.width * 0.5f * sx) || std::fabs(p.y - cy) > std::fabs(s.height * 0.5f * sy))
            return true;
    }
    return false;
}
