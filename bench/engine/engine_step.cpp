// Cost of one Director::step over a 2,000-node tree with 200 running
// actions, side by side with a walk over as many contiguous structs (the floor).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
#include "support/HeapCalls.h"
#include "support/SideBySide.h"

using namespace engine;

namespace {
struct Tree {
    Scene* scene = nullptr;
    std::vector<Node*> nodes;
    Tree() {
        Director::getInstance()->reset();
        scene = Scene::create();
        Director::getInstance()->runWithScene(scene);
        // 40 groups of 50 nodes, z mixed so sorting has work the first frame.
        for (int g = 0; g < 40; ++g) {
            Node* group = Node::create();
            scene->addChild(group, g % 3);
            nodes.push_back(group);
            for (int i = 0; i < 49; ++i) {
                Node* n = Node::create();
                n->setPosition((float)i, (float)g);
                group->addChild(n, (i * 7) % 5);
                nodes.push_back(n);
            }
        }
        for (int i = 0; i < 200; ++i)
            nodes[(size_t)i * 10]->runAction(RepeatForever::create(
                Sequence::create({MoveBy::create(1, Point(10, 0)), MoveBy::create(1, Point(-10, 0))})));
        Director::getInstance()->step(0);
    }
    ~Tree() { Director::getInstance()->reset(); }
};

// The floor: the same frame's work over 2,000 contiguous structs, 200 of
// them moving, the rest only looked at.
struct PlainNode {
    float x, y;
    float step;
    bool visible;
};

// Side by side with the walk over contiguous structs; goal: within 5x.
void BM_DirectorStep(benchmark::State& state) {
    Tree tree;
    std::vector<PlainNode> plain(tree.nodes.size());
    for (size_t i = 0; i < plain.size(); ++i)
        plain[i] = PlainNode{tree.nodes[i]->getPositionX(), tree.nodes[i]->getPositionY(), i % 10 == 0 ? 0.1f : 0.f, true};
    uint64_t heap = 0;
    benchsupport::sideBySide(
        state,
        [&] {
            uint64_t before = benchsupport::heapCalls();
            Director::getInstance()->step(1.0f / 30);
            heap += benchsupport::heapCalls() - before;
        },
        [&] {
            float sum = 0;
            for (PlainNode& n : plain) {
                n.x += n.step;
                if (n.visible) sum += n.x + n.y;
            }
            benchmark::DoNotOptimize(sum);
        },
        benchsupport::Goal::ratioAtMost(5));
    state.SetItemsProcessed(state.iterations() * (int64_t)tree.nodes.size());
    benchsupport::countPer(state, "heap_per_frame", double(heap), double(state.iterations()));
}
BENCHMARK(BM_DirectorStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
}  // namespace


