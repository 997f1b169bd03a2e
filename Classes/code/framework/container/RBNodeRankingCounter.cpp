// Subtree node counts kept lazily beside the tree nodes: marking them dirty, repairing
// them, and rank lookups in both directions.
#include "framework/container/RBNodeRankingCounter.h"

namespace Orvane {

uint32_t RBNodeRankingCounter::getSubTreeNodeCount(RBNode* node, Accessor accessor)
{
    return node == nullptr ? 0 : accessor(node)->count;
}

void RBNodeRankingCounter::onDirty(RBNode* node, Accessor accessor)
{
    if (node == nullptr)
        return;
    // The node itself is always cleared (a fresh node is 0 while its new ancestors are
    // not); clearing runs up, so an ancestor already at 0 has cleared ancestors.
    accessor(node)->count = 0;
    for (node = node->parent; node != nullptr; node = node->parent) {
        RBNodeRankingCounter* counter = accessor(node);
        if (counter->count == 0)
            return;
        counter->count = 0;
    }
}

// Works without recursion: from the root it walks down to a cleared node whose children are both
// known or absent, counts that node, steps back to the parent and looks again.
void RBNodeRankingCounter::repairDirty(RBNode* node, Accessor accessor)
{
    RBNode* root = RBNode::getRoot(node);
    if (root == nullptr)
        return;
    RBNode* at = root;
    // The root is the last to be filled in, since its sum needs both sides, so a known root ends
    // the repair. This rests on the rule kept by onDirty that a cleared node has cleared
    // ancestors: a 0 below a known node would not be found.
    while (accessor(root)->count == 0) {
        for (;;) {
            if (at->left != nullptr && accessor(at->left)->count == 0)
                at = at->left;
            else if (at->right != nullptr && accessor(at->right)->count == 0)
                at = at->right;
            else
                break;
        }
        accessor(at)->count = getSubTreeNodeCount(at->left, accessor) + getSubTreeNodeCount(at->right, accessor) + 1;
        if (at->parent != nullptr)
            at = at->parent;
    }
}

uint32_t RBNodeRankingCounter::getRankOfNode(RBNode* root, RBNode* node, Accessor accessor)
{
    repairDirty(root, accessor);
    if (node == nullptr)
        return getSubTreeNodeCount(root, accessor);
    // With 3 nodes left of the root, and the node being the root's right child with 1 node on its
    // own left, the rank is 1, then 3 + 1 more for the climb, giving 5.
    uint32_t rank = getSubTreeNodeCount(node->left, accessor);
    for (RBNode* at = node; at->parent != nullptr; at = at->parent)
        if (at->parent->right == at)
            rank += getSubTreeNodeCount(at->parent->left, accessor) + 1;
    return rank;
}

RBNode* RBNodeRankingCounter::getNodeOfRank(RBNode* root, uint32_t rank, Accessor accessor)
{
    repairDirty(root, accessor);
    if (rank >= getSubTreeNodeCount(root, accessor))
        return nullptr;
    RBNode* at = root;
    while (at != nullptr) {
        uint32_t left = getSubTreeNodeCount(at->left, accessor);
        if (rank < left) {
            at = at->left;
        } else if (rank == left) {
            return at;
        } else {
            // Skips the left subtree and this node: rank 5 with 3 nodes on the left becomes rank 1
            // within the right subtree.
            rank -= left + 1;
            at = at->right;
        }
    }
    return nullptr;
}

bool RBNodeRankingCounter::validate(RBNode* root, Accessor accessor)
{
    if (root == nullptr)
        return true;
    if (accessor(root)->count == 0)
        return false;
    return validate(root->left, accessor) && validate(root->right, accessor);
}

} // namespace Orvane
