/*
 * Checks two array heaps that keep the smallest element on top. The plain heap is tested for its
 * growth limits and for the callback that tells where an element has moved. The other hands out a
 * handle on each insert, and the handle's index has to follow the element through every shift
 * until its removal. The random run compares that heap with a std::multiset after each step.
 */
#include <algorithm>
#include <set>
#include <random>
#include <vector>

#include <gtest/gtest.h>

#include "framework/container/BinaryHeap.h"
#include "framework/container/BinaryHeapWithIterator.h"

namespace {

TEST(BinaryHeapTest, GrowsByDoublingUpToItsMaximumThenRefuses)
{
    // Capacity goes 1, 2, then 3, because doubling 2 to 4 is clipped to the maximum. The fourth
    // insert is refused although 1 would be the new top.
    Orvane::BinaryHeap<int> heap(1, 3);
    EXPECT_TRUE(heap.insert(5));
    EXPECT_EQ(heap.capacity(), 1u);
    EXPECT_TRUE(heap.insert(3));
    EXPECT_EQ(heap.capacity(), 2u);
    EXPECT_TRUE(heap.insert(4));
    EXPECT_EQ(heap.capacity(), 3u);
    EXPECT_FALSE(heap.insert(1));
    EXPECT_EQ(heap.size(), 3u);
    EXPECT_EQ(heap.top(), 3);

    Orvane::BinaryHeap<int> zero(0, 0); // 0 is taken as 1, the maximum raised to it
    EXPECT_EQ(zero.capacity(), 1u);
    EXPECT_EQ(zero.maxCapacity(), 1u);
    EXPECT_TRUE(zero.insert(1));
    EXPECT_FALSE(zero.insert(2));
}

TEST(BinaryHeapTest, SetStockNeverDropsElementsAndReportsEveryMove)
{
    // The lambda captures nothing and reaches this list because it is static. A static list
    // outlives the test body, hence the clear before use.
    static std::vector<std::pair<int, uint32_t>> moves;
    moves.clear();
    Orvane::BinaryHeap<int, std::less<int>, true> heap(8, 8);
    heap.setMoveCallback([](int& value, uint32_t index) { moves.push_back({value, index}); });
    for (int v : {7, 2, 9, 4})
        heap.insert(v);
    moves.clear();
    // Asking for 1 with four elements inside gives a capacity of 4, and each element is reported
    // with an index where it can be found.
    heap.setStock(1);
    EXPECT_EQ(heap.capacity(), 4u);
    EXPECT_EQ(moves.size(), 4u);
    for (const auto& m : moves)
        EXPECT_EQ(heap.at(m.second), m.first);
    std::vector<int> popped;
    while (!heap.empty()) {
        popped.push_back(heap.top());
        heap.pop();
    }
    EXPECT_EQ(popped, (std::vector<int>{2, 4, 7, 9}));
}

template <class Heap>
void expectHandlesFollow(const Heap& heap, const std::vector<typename Heap::Iterator>& live)
{
    // Checks both directions: the handle's index lies inside the heap, and that slot leads back to
    // the same handle.
    for (auto it : live) {
        ASSERT_LT(it->index, heap.size());
        EXPECT_EQ(heap.iteratorAt(it->index), it);
    }
}

TEST(BinaryHeapWithIteratorTest, HandlesFollowTheirElementsThroughRemovals)
{
    Orvane::BinaryHeapWithIterator<int> heap(2, 100);
    std::vector<Orvane::BinaryHeapWithIterator<int>::Iterator> handles;
    for (int v : {50, 10, 40, 20, 30})
        handles.push_back(heap.insert(v));
    expectHandlesFollow(heap, handles);

    ASSERT_TRUE(heap._index_erase(0)); // the earliest, 10
    EXPECT_EQ(heap.top(), 20);
    // The handle of a removed element can still be read here and carries the no-index mark.
    // Dropping it from the vector leaves 50, 40, 20, 30, which makes handles[3] the 30.
    EXPECT_EQ(handles[1]->index, Orvane::BinaryHeapWithIterator<int>::kNoIndex);
    handles.erase(handles.begin() + 1);
    expectHandlesFollow(heap, handles);
    EXPECT_FALSE(heap._index_erase(heap.size()));

    ASSERT_TRUE(heap.erase(handles[3])); // 30, somewhere inside
    handles.erase(handles.begin() + 3);
    expectHandlesFollow(heap, handles);
    std::vector<int> left;
    for (auto it : handles)
        left.push_back(heap.get(it));
    EXPECT_EQ(left, (std::vector<int>{50, 40, 20}));
}

TEST(BinaryHeapWithIteratorTest, SeededRandomInsertsAndErasesKeepOrderAndHandles)
{
    std::mt19937 random(7);
    Orvane::BinaryHeapWithIterator<int> heap(1, 1 << 20);
    std::vector<Orvane::BinaryHeapWithIterator<int>::Iterator> live;
    std::multiset<int> model;
    for (int step = 0; step < 3000; ++step) {
        // About two steps in three insert, so the heap grows to roughly 1000 elements and removals
        // hit ever deeper places.
        if (live.empty() || random() % 3 != 0) {
            int v = int(random() % 1000);
            live.push_back(heap.insert(v));
            model.insert(v);
        } else {
            size_t pick = random() % live.size();
            // The value is read before the erase ends the handle's use. Erasing by iterator takes
            // one copy from the model, where erasing by value would take every duplicate.
            model.erase(model.find(heap.get(live[pick])));
            ASSERT_TRUE(heap.erase(live[pick]));
            live.erase(live.begin() + long(pick));
        }
        ASSERT_EQ(heap.size(), model.size());
        if (!model.empty()) {
            ASSERT_EQ(heap.top(), *model.begin());
        }
        if (step % 100 == 0)
            expectHandlesFollow(heap, live);
    }
}

} // namespace
