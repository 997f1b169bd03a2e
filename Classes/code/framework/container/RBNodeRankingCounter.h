#pragma once
#include <cstdint>

#include "framework/container/RBNode.h"

namespace Orvane {

// The count of nodes in a node's subtree, kept beside the node and repaired lazily:
// 0 means "not known". A tree hooker calls onDirty for each node the tree reports.
struct RBNodeRankingCounter {
    uint32_t count = 0;

    typedef RBNodeRankingCounter* (*Accessor)(RBNode* node);

    static uint32_t getSubTreeNodeCount(RBNode* node, Accessor accessor);
    // Clears the node's count and its ancestors', up to one already cleared.
    static void onDirty(RBNode* node, Accessor accessor);
    // Recounts every cleared node of the node's tree.
    static void repairDirty(RBNode* node, Accessor accessor);
    // 0-based in-order rank of the node; with no node, the tree's node count. Repairs first.
    static uint32_t getRankOfNode(RBNode* root, RBNode* node, Accessor accessor);
    // The node of that rank, null when the rank is not below the count. Repairs first.
    static RBNode* getNodeOfRank(RBNode* root, uint32_t rank, Accessor accessor);
    // True when no node of the tree has an unknown count.
    static bool validate(RBNode* root, Accessor accessor);
};

// A tree hooker that marks every changed subtree for recounting.
class RBNodeRankingHooker : public RBNodeHooker {
public:
    explicit RBNodeRankingHooker(RBNodeRankingCounter::Accessor accessor) : m_accessor(accessor) {}
    void onSubTreeChanged(RBNode* node) override { RBNodeRankingCounter::onDirty(node, m_accessor); }

private:
    RBNodeRankingCounter::Accessor m_accessor;
};

} // namespace Orvane
