#pragma once
// The one-flag mix-in of every toolkit widget, and the node functions that
// the toolkit's hit tests share.
#include "engine/Types.h"

namespace engine {
class Node;
}

class NodeCommonAttr {
public:
    virtual ~NodeCommonAttr() = default;
    void setClipped(bool on) { m_clipped = on; }
    bool isClipped() const { return m_clipped; }

private:
    bool m_clipped = false;
};

// True when the node and every ancestor are visible.
bool g_GetNodeVisible(engine::Node* node);
// The value times the x (or y) scale of the node and every ancestor.
float g_GetNodeScaleX(engine::Node* node, float x);
float g_GetNodeScaleY(engine::Node* node, float y);
// True when the world point lies outside the box of any clipped ancestor.
bool g_NodeCliped(engine::Node* node, const engine::Point& p);
