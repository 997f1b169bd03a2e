#pragma once

namespace Orvane {

enum RB_COLOR { RB_RED = 0, RB_BLACK = 1 };

struct RBNode;

// Told about every node whose subtree changed, so that data kept per subtree (such as
// subtree sizes) can be marked for repair.
class RBNodeHooker {
public:
    virtual ~RBNodeHooker() = default;
    virtual void onSubTreeChanged(RBNode* node) = 0;
};

// An intrusive red-black tree node, embedded in the user's object. The tree is only
// links between such nodes: no operation allocates, and the user decides where a new
// node goes (insertNode names the parent and the side).
struct RBNode {
    RB_COLOR color = RB_RED;
    RBNode* parent = nullptr;
    RBNode* left = nullptr;
    RBNode* right = nullptr;

    static void initial(RBNode* node);
    // An absent node counts as black.
    static RB_COLOR getColor(const RBNode* node) { return node == nullptr ? RB_BLACK : node->color; }

    static RBNode* getRoot(RBNode* node);
    static RBNode* getMostLeft(RBNode* node);
    static RBNode* getMostRight(RBNode* node);
    // In-order predecessor and successor; null at the ends.
    static RBNode* getBefore(RBNode* node);
    static RBNode* getAfter(RBNode* node);
    // The node must have a parent.
    static bool isLeftChildUnsafe(const RBNode* node) { return node->parent->left == node; }
    // The parent's link that points at the node; null for a root.
    static RBNode** getInParentPtr(RBNode* node);

    // Links a fresh node below the parent on the chosen side (false, nothing changed, when
    // that side is taken), or makes it a root without a parent, then rebalances.
    static bool insertNode(RBNode* parent, RBNode* node, bool asLeft, RBNodeHooker* hooker = nullptr);
    // Unlinks the node and gives the new root (null when the tree became empty).
    static RBNode* eraseNode(RBNode* node, RBNodeHooker* hooker = nullptr);
    // Turns the node above its parent.
    static void rotate(RBNode* node, RBNodeHooker* hooker = nullptr);
    // Exchanges the tree positions and colours of two nodes of one tree.
    static void swapNode(RBNode* a, RBNode* b, RBNodeHooker* hooker = nullptr);
    // Root, black, no red node with a red child, equal black count on every path.
    static bool validate(const RBNode* root);

private:
    static void rebalanceAfterInsert(RBNode* node, RBNodeHooker* hooker);
    static void rebalanceAfterErase(RBNode* child, RBNode* parent, RBNodeHooker* hooker);
};

} // namespace Orvane
