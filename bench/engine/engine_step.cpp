// Cost of one Director::step over a 2,000-node tree with 200 running
// actions, side by side with a bare loop over the same nodes (the floor).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/IntervalActions.h"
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

// Side by side with a bare loop over the same nodes; the goal is absolute:
// under 0.5 ms per frame (figure_us below 500).
void BM_DirectorStep(benchmark::State& state) {
    Tree tree;
    benchsupport::sideBySide(
        state, [] { Director::getInstance()->step(1.0f / 30); },
        [&] {
            float sum = 0;
            for (Node* n : tree.nodes) sum += n->getPositionX() + (n->isVisible() ? 1 : 0);
            benchmark::DoNotOptimize(sum);
        },
        0);
    state.SetItemsProcessed(state.iterations() * (int64_t)tree.nodes.size());
}
BENCHMARK(BM_DirectorStep)->UseManualTime()->Unit(benchmark::kMicrosecond);
}  // namespace


