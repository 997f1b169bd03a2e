/*
 * Drives an intrusive red-black tree whose nodes and subtree counters are embedded in the test's
 * own items. The Tree helper finds the place for a key, RBNode links the node and rebalances, and
 * the hooker passed along lets the counters follow the change. Since rotations can change the
 * root, the helper takes it anew after each insert and erase. Small tests fix the edge cases, and
 * a long random run compares order and ranks with a std::multiset.
 */
#include <cstddef>
#include <functional>
#include <random>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "framework/container/RBNode.h"
#include "framework/container/RBNodeRankingCounter.h"

using Orvane::RBNode;
using Orvane::RBNodeRankingCounter;

namespace {

// Linked nodes point at each other by address, so an item must not move or be destroyed while it
// is in a tree that is still used.
struct Item {
    RBNode node;
    RBNodeRankingCounter counter;
    int key = 0;
};

// Steps back from the embedded node to the item around it; valid only for nodes that are part of
// an Item.
Item* itemOf(RBNode* node) { return reinterpret_cast<Item*>(reinterpret_cast<char*>(node) - offsetof(Item, node)); }
RBNodeRankingCounter* counterOf(RBNode* node) { return &itemOf(node)->counter; }

// A small ordered multiset over the intrusive tree; equal keys go to the right.
struct Tree {
    RBNode* root = nullptr;
    Orvane::RBNodeRankingHooker hooker{&counterOf};

    void insert(Item& item)
    {
        if (root == nullptr) {
            RBNode::insertNode(nullptr, &item.node, true, &hooker);
        } else {
            RBNode* at = root;
            for (;;) {
                // The strict comparison sends an equal key to the right, so it lands after its
                // equals already in the tree.
                bool left = item.key < itemOf(at)->key;
                RBNode* next = left ? at->left : at->right;
                if (next == nullptr) {
                    ASSERT_TRUE(RBNode::insertNode(at, &item.node, left, &hooker));
                    break;
                }
                at = next;
            }
        }
        // Rebalancing may have put another node on top, so the root is found by climbing from the
        // new node.
        root = RBNode::getRoot(&item.node);
    }
    // eraseNode returns the root that remains, null after the last node, so the erased node is not
    // needed to find it.
    void erase(Item& item) { root = RBNode::eraseNode(&item.node, &hooker); }

    std::vector<int> keys() const
    {
        std::vector<int> out;
        for (RBNode* n = RBNode::getMostLeft(root); n != nullptr; n = RBNode::getAfter(n))
            out.push_back(itemOf(n)->key);
        return out;
    }
    std::vector<int> keysBackwards() const
    {
        std::vector<int> out;
        // Each key goes in at the front, so the result is ascending and compares directly with
        // keys().
        for (RBNode* n = RBNode::getMostRight(root); n != nullptr; n = RBNode::getBefore(n))
            out.insert(out.begin(), itemOf(n)->key);
        return out;
    }
};

TEST(RBTreeTest, AscendingInsertsAtTheRightmostNodeStayBalancedAndRanked)
{
    Item items[7];
    Tree tree;
    for (int i = 0; i < 7; ++i) {
        items[i].key = i + 1;
        // In an empty tree this is null, and the first node is then linked as the root. Later
        // nodes become the right child of the largest one, which keeps the order without a search.
        RBNode* last = RBNode::getMostRight(tree.root);
        ASSERT_TRUE(RBNode::insertNode(last, &items[i].node, false, &tree.hooker));
        tree.root = RBNode::getRoot(&items[i].node);
        EXPECT_TRUE(RBNode::validate(tree.root)) << "after key " << i + 1;
    }
    // Ranks start at 0: rank 0 is key 1 and rank 6 is key 7. Rank 7 has no node, and in the other
    // direction a null node ranks as 7, just past the end.
    for (uint32_t rank = 0; rank < 7; ++rank)
        EXPECT_EQ(itemOf(RBNodeRankingCounter::getNodeOfRank(tree.root, rank, &counterOf))->key, int(rank) + 1);
    EXPECT_EQ(RBNodeRankingCounter::getNodeOfRank(tree.root, 7, &counterOf), nullptr);
    EXPECT_EQ(RBNodeRankingCounter::getRankOfNode(tree.root, nullptr, &counterOf), 7u);
}

TEST(RBTreeTest, LinkingAndErasingEdges)
{
    Item a, b, c;
    a.key = 1, b.key = 2, c.key = 3;
    Tree tree;
    // Inserting the middle key first gives a root with two children and needs no rotation, so the
    // parent links below are known.
    tree.insert(b);
    tree.insert(a);
    tree.insert(c);
    ASSERT_EQ(tree.root, &b.node);
    EXPECT_EQ(RBNode::getInParentPtr(&b.node), nullptr);
    EXPECT_EQ(RBNode::getInParentPtr(&a.node), &b.node.left);
    EXPECT_TRUE(RBNode::isLeftChildUnsafe(&a.node));

    // A taken side refuses the node and leaves it untouched.
    Item d;
    // The black colour is a marker: a refused insert that had already prepared the node would show
    // as a changed colour or parent.
    d.node.color = Orvane::RB_BLACK;
    EXPECT_FALSE(RBNode::insertNode(&b.node, &d.node, true, &tree.hooker));
    EXPECT_EQ(d.node.color, Orvane::RB_BLACK);
    EXPECT_EQ(d.node.parent, nullptr);

    // Erasing the root of three nodes makes its predecessor the root.
    tree.erase(b);
    EXPECT_EQ(tree.root, &a.node);
    EXPECT_TRUE(RBNode::validate(tree.root));
    EXPECT_EQ(tree.keys(), (std::vector<int>{1, 3}));
    tree.erase(a);
    tree.erase(c);
    EXPECT_EQ(tree.root, nullptr);
    EXPECT_TRUE(RBNode::validate(nullptr));
    EXPECT_EQ(RBNode::getColor(nullptr), Orvane::RB_BLACK);
}

TEST(RBTreeTest, ValidateCatchesBrokenTrees)
{
    Item a, b;
    RBNode::initial(&a.node);
    EXPECT_FALSE(RBNode::validate(&a.node)); // a red root
    a.node.color = Orvane::RB_BLACK;
    // Without a hooker the tree is linked and balanced, and no counters are kept.
    ASSERT_TRUE(RBNode::insertNode(&a.node, &b.node, true));
    EXPECT_TRUE(RBNode::validate(&a.node));
    b.node.color = Orvane::RB_BLACK; // one black path longer than the other
    EXPECT_FALSE(RBNode::validate(&a.node));
    // The node b has a parent, and validate accepts only the root of a tree.
    EXPECT_FALSE(RBNode::validate(&b.node)); // not a root
}

TEST(RBTreeTest, DirtyCountsFailValidationUntilRepaired)
{
    Item items[10];
    Tree tree;
    for (int i = 0; i < 10; ++i) {
        items[i].key = i;
        tree.insert(items[i]);
    }
    // Brings the counts up to date after the inserts, so the first validate starts from a good
    // state.
    RBNodeRankingCounter::repairDirty(tree.root, &counterOf);
    ASSERT_TRUE(RBNodeRankingCounter::validate(tree.root, &counterOf));
    RBNode* leaf = RBNode::getMostLeft(tree.root);
    // The mark climbs from the leaf to the root, whose count then reads 0. Repairing from that
    // same leaf must restore the whole way up.
    RBNodeRankingCounter::onDirty(leaf, &counterOf);
    EXPECT_FALSE(RBNodeRankingCounter::validate(tree.root, &counterOf));
    EXPECT_EQ(RBNodeRankingCounter::getSubTreeNodeCount(tree.root, &counterOf), 0u);
    RBNodeRankingCounter::repairDirty(leaf, &counterOf);
    ASSERT_TRUE(RBNodeRankingCounter::validate(tree.root, &counterOf));
    // Counts each subtree by plain recursion, independent of the counters it is compared with. The
    // lambda needs the std::function name to call itself.
    std::function<uint32_t(RBNode*)> size = [&](RBNode* n) -> uint32_t {
        return n == nullptr ? 0 : size(n->left) + size(n->right) + 1;
    };
    for (Item& item : items)
        EXPECT_EQ(RBNodeRankingCounter::getSubTreeNodeCount(&item.node, &counterOf), size(&item.node));
}

// Inserts, erases, swaps and rank queries against a std::multiset, checked every step.
TEST(RBTreeTest, SeededRandomRunMatchesAMultisetModel)
{
    std::mt19937 random(20261227);
    const int kItems = 300;
    // Sized once and never resized, because growing the vector would move items whose nodes are
    // linked.
    std::vector<Item> items(kItems);
    std::vector<bool> inTree(kItems, false);
    std::multiset<int> model;
    Tree tree;
    for (int step = 0; step < 4000; ++step) {
        int pick = int(random() % kItems);
        int action = int(random() % 10);
        // An item outside the tree goes in on actions 0 to 5; one inside is erased on 0 to 7 and
        // swapped on 8 and 9. The key is changed only while the item is outside, since changing it
        // in place would break the order.
        if (!inTree[size_t(pick)] && action < 6) {
            items[size_t(pick)].key = int(random() % 100);
            tree.insert(items[size_t(pick)]);
            model.insert(items[size_t(pick)].key);
            inTree[size_t(pick)] = true;
        } else if (inTree[size_t(pick)] && action < 8) {
            tree.erase(items[size_t(pick)]);
            model.erase(model.find(items[size_t(pick)].key));
            inTree[size_t(pick)] = false;
        } else if (inTree[size_t(pick)]) {
            // Swap two nodes' places, then their keys, so the order stays the model's.
            int other = int(random() % kItems);
            // The second pick may be the same item, so swapping a node with itself is covered too.
            if (inTree[size_t(other)]) {
                RBNode::swapNode(&items[size_t(pick)].node, &items[size_t(other)].node, &tree.hooker);
                std::swap(items[size_t(pick)].key, items[size_t(other)].key);
                // One of the two nodes may have been the root, so the old pointer could now name a
                // node further down.
                tree.root = RBNode::getRoot(&items[size_t(pick)].node);
            }
        }
        ASSERT_TRUE(RBNode::validate(tree.root)) << "step " << step;
        std::vector<int> expected(model.begin(), model.end());
        ASSERT_EQ(tree.keys(), expected) << "step " << step;
        if (step % 50 == 0) {
            ASSERT_EQ(tree.keysBackwards(), expected) << "step " << step;
        }
        // No repairDirty call comes first, so the queries must give right answers straight after a
        // structural change, in both directions between node and rank.
        uint32_t rank = 0;
        for (RBNode* n = RBNode::getMostLeft(tree.root); n != nullptr; n = RBNode::getAfter(n), ++rank) {
            ASSERT_EQ(RBNodeRankingCounter::getRankOfNode(tree.root, n, &counterOf), rank) << "step " << step;
            ASSERT_EQ(RBNodeRankingCounter::getNodeOfRank(tree.root, rank, &counterOf), n) << "step " << step;
        }
        ASSERT_TRUE(RBNodeRankingCounter::validate(tree.root, &counterOf));
        ASSERT_EQ(RBNodeRankingCounter::getRankOfNode(tree.root, nullptr, &counterOf), model.size());
    }
}

} // namespace
