// The intrusive red-black tree: insertion, erasure and their rebalancing rotations, with
// each changed subtree reported to the hook.
#include "framework/container/RBNode.h"

#include <initializer_list>

namespace Orvane {

namespace {

// Does nothing without a hooker, or for a null node, as when the erased node had no parent.
void hook(RBNodeHooker* hooker, RBNode* node)
{
    if (hooker != nullptr && node != nullptr)
        hooker->onSubTreeChanged(node);
}

// Black nodes on every path below the node (itself included), or -1 when the subtree
// breaks a red-black rule.
int blackHeight(const RBNode* node)
{
    // An empty subtree counts as one black leaf, so a lone black node gives 2 and a lone red one
    // 1.
    if (node == nullptr)
        return 1;
    if (node->left != nullptr && node->left->parent != node)
        return -1;
    if (node->right != nullptr && node->right->parent != node)
        return -1;
    if (node->color == RB_RED && (RBNode::getColor(node->left) == RB_RED || RBNode::getColor(node->right) == RB_RED))
        return -1;
    int left = blackHeight(node->left);
    int right = blackHeight(node->right);
    if (left < 0 || right < 0 || left != right)
        return -1;
    return left + (node->color == RB_BLACK ? 1 : 0);
}

} // namespace

void RBNode::initial(RBNode* node)
{
    // A red node adds nothing to the black count of its path, so an insertion can only break the
    // rule against a red child under a red parent.
    node->color = RB_RED;
    node->parent = node->left = node->right = nullptr;
}

RBNode* RBNode::getRoot(RBNode* node)
{
    if (node == nullptr)
        return nullptr;
    while (node->parent != nullptr)
        node = node->parent;
    return node;
}

RBNode* RBNode::getMostLeft(RBNode* node)
{
    if (node == nullptr)
        return nullptr;
    while (node->left != nullptr)
        node = node->left;
    return node;
}

RBNode* RBNode::getMostRight(RBNode* node)
{
    if (node == nullptr)
        return nullptr;
    while (node->right != nullptr)
        node = node->right;
    return node;
}

// Without a left subtree, the predecessor is the first ancestor reached from its right side; null
// for the first node in order.
RBNode* RBNode::getBefore(RBNode* node)
{
    if (node->left != nullptr)
        return getMostRight(node->left);
    while (node->parent != nullptr && node->parent->left == node)
        node = node->parent;
    return node->parent;
}

RBNode* RBNode::getAfter(RBNode* node)
{
    if (node->right != nullptr)
        return getMostLeft(node->right);
    while (node->parent != nullptr && node->parent->right == node)
        node = node->parent;
    return node->parent;
}

// Hands out the address of the parent's link, so the caller can redirect it without knowing the
// side; null for the root.
RBNode** RBNode::getInParentPtr(RBNode* node)
{
    if (node->parent == nullptr)
        return nullptr;
    return node->parent->left == node ? &node->parent->left : &node->parent->right;
}

// Lifts the node over its parent from either side and keeps the order: if N is the left child of P
// and B the right child of N, then P becomes N's right child and B becomes P's left. Colours are
// left to the caller.
void RBNode::rotate(RBNode* node, RBNodeHooker* hooker)
{
    RBNode* parent = node->parent;
    if (parent == nullptr)
        return;
    // Must be read while the parent still points up to the grandparent.
    RBNode** link = getInParentPtr(parent);
    RBNode* grand = parent->parent;
    if (parent->left == node) {
        parent->left = node->right;
        if (node->right != nullptr)
            node->right->parent = parent;
        node->right = parent;
    } else {
        parent->right = node->left;
        if (node->left != nullptr)
            node->left->parent = parent;
        node->left = parent;
    }
    parent->parent = node;
    node->parent = grand;
    if (link != nullptr)
        *link = node;
    // The old parent is now the lower of the two, so it is reported first and the node's hook can
    // build on its result.
    hook(hooker, parent);
    hook(hooker, node);
}

// A null parent makes the node a root of its own. Rebalancing may put another node at the top, so
// a root held by the caller has to be looked up again afterwards.
bool RBNode::insertNode(RBNode* parent, RBNode* node, bool asLeft, RBNodeHooker* hooker)
{
    if (parent != nullptr && (asLeft ? parent->left : parent->right) != nullptr)
        return false;
    initial(node);
    if (parent != nullptr) {
        (asLeft ? parent->left : parent->right) = node;
        node->parent = parent;
    }
    hook(hooker, node);
    rebalanceAfterInsert(node, hooker);
    return true;
}

void RBNode::rebalanceAfterInsert(RBNode* node, RBNodeHooker* hooker)
{
    while (getColor(node->parent) == RB_RED) {
        RBNode* parent = node->parent;
        RBNode* grand = parent->parent; // a red node is never the root
        RBNode* uncle = grand->left == parent ? grand->right : grand->left;
        // Moving the grandparent's black down to both its children keeps every path's count, but
        // the grandparent is now red and may clash with its own parent, so the check resumes
        // there.
        if (getColor(uncle) == RB_RED) {
            parent->color = RB_BLACK;
            uncle->color = RB_BLACK;
            grand->color = RB_RED;
            node = grand;
            continue;
        }
        bool parentIsLeft = grand->left == parent;
        // With grandparent 30, parent 10 and node 20, this turn puts 20 above 10. The last
        // rotation then lifts 20 over 30, leaving 20 black with 10 and 30 red.
        if ((parent->left == node) != parentIsLeft) {
            rotate(node, hooker); // straighten the zig-zag
            node = parent;
            parent = node->parent;
        }
        parent->color = RB_BLACK;
        grand->color = RB_RED;
        rotate(parent, hooker);
        break;
    }
    // Recolouring may have reddened the root; blackening it adds one to all paths alike.
    getRoot(node)->color = RB_BLACK;
}

// Exchanges places and colours, not contents, so outside pointers to either node still reach the
// same element.
void RBNode::swapNode(RBNode* a, RBNode* b, RBNodeHooker* hooker)
{
    if (a == b || a == nullptr || b == nullptr)
        return;
    // Slots in third-party parents, read before anything moves.
    RBNode** slotA = (a->parent != nullptr && a->parent != b) ? getInParentPtr(a) : nullptr;
    RBNode** slotB = (b->parent != nullptr && b->parent != a) ? getInParentPtr(b) : nullptr;
    // Needed when the two are neighbours: if b is a's left child, copying a's left link would make
    // b its own child, so it is turned into a link to a.
    auto other = [a, b](RBNode* n) { return n == a ? b : (n == b ? a : n); };
    RBNode oldA = *a;
    RBNode oldB = *b;
    a->parent = other(oldB.parent);
    a->left = other(oldB.left);
    a->right = other(oldB.right);
    a->color = oldB.color;
    b->parent = other(oldA.parent);
    b->left = other(oldA.left);
    b->right = other(oldA.right);
    b->color = oldA.color;
    // Siblings share one parent: both slots are written, each to the other node.
    if (slotA != nullptr)
        *slotA = b;
    if (slotB != nullptr)
        *slotB = a;
    for (RBNode* n : {a, b}) {
        if (n->left != nullptr)
            n->left->parent = n;
        if (n->right != nullptr)
            n->right->parent = n;
    }
    hook(hooker, a);
    hook(hooker, b);
}

RBNode* RBNode::eraseNode(RBNode* node, RBNodeHooker* hooker)
{
    // The predecessor has no right child, so after the swap the node has at most one child and can
    // be unlinked directly.
    if (node->left != nullptr && node->right != nullptr)
        swapNode(node, getMostRight(node->left), hooker);
    RBNode* child = node->left != nullptr ? node->left : node->right;
    RBNode* parent = node->parent;
    if (child != nullptr)
        child->parent = parent;
    if (parent != nullptr)
        (parent->left == node ? parent->left : parent->right) = child;
    hook(hooker, parent);
    // Removing a red node changes no black count. A red child makes up for a lost black by turning
    // black; otherwise the path stays one short.
    if (node->color == RB_BLACK) {
        if (getColor(child) == RB_RED)
            child->color = RB_BLACK;
        else
            rebalanceAfterErase(child, parent, hooker);
    }
    // Both are null only when the last node was erased, and the result is then null. The caller
    // must keep the returned root.
    RBNode* rest = child != nullptr ? child : parent;
    initial(node);
    return getRoot(rest);
}

// The path through the child lacks one black node.
void RBNode::rebalanceAfterErase(RBNode* child, RBNode* parent, RBNodeHooker* hooker)
{
    // The parent is passed along because the child may be null and could not lead to it.
    while (parent != nullptr && getColor(child) == RB_BLACK) {
        bool childIsLeft = parent->left == child;
        RBNode* sibling = childIsLeft ? parent->right : parent->left;
        // After this turn the new sibling is a former child of the red one, hence black, and the
        // cases below apply.
        if (getColor(sibling) == RB_RED) {
            sibling->color = RB_BLACK;
            parent->color = RB_RED;
            rotate(sibling, hooker);
            sibling = childIsLeft ? parent->right : parent->left;
        }
        RBNode* nearNephew = childIsLeft ? sibling->left : sibling->right;
        RBNode* farNephew = childIsLeft ? sibling->right : sibling->left;
        // Reddening the sibling evens out both sides, but the whole subtree is now one short, so
        // the search moves up. A red parent ends the loop and is blackened at the end.
        if (getColor(nearNephew) == RB_BLACK && getColor(farNephew) == RB_BLACK) {
            sibling->color = RB_RED;
            child = parent;
            parent = child->parent;
            continue;
        }
        // Turns the red near nephew into the sibling, with the old sibling as its red far child,
        // which the final rotation needs.
        if (getColor(farNephew) == RB_BLACK) {
            nearNephew->color = RB_BLACK;
            sibling->color = RB_RED;
            rotate(nearNephew, hooker);
            sibling = nearNephew;
            farNephew = childIsLeft ? sibling->right : sibling->left;
        }
        // The sibling takes over the parent's place and colour, so nothing changes above. The
        // blackened parent supplies the missing black on the short side, and the far nephew
        // replaces the sibling's black on the other.
        sibling->color = parent->color;
        parent->color = RB_BLACK;
        farNephew->color = RB_BLACK;
        rotate(sibling, hooker);
        return;
    }
    if (child != nullptr)
        child->color = RB_BLACK;
}

// Checks links, colours and black counts; the order of elements is not checked, as nodes are never
// compared here.
bool RBNode::validate(const RBNode* root)
{
    if (root == nullptr)
        return true;
    if (root->parent != nullptr || root->color != RB_BLACK)
        return false;
    return blackHeight(root) > 0;
}

} // namespace Orvane
