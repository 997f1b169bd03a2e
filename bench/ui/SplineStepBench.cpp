// Director::step over 2,000 nodes each running an accelerated cardinal
// spline, beside the same nodes on the engine's own cardinal spline.
#include <benchmark/benchmark.h>

#include "engine/Director.h"
#include "engine/Scene.h"
#include "engine/actions/CompositeActions.h"
#include "engine/actions/SplineActions.h"
#include "ui/actions/JXAccelerationActions.h"

namespace {
const int kNodes = 2000;

engine::PointArray path()
{
    return engine::PointArray({engine::Point(0, 0), engine::Point(40, 10), engine::Point(80, -10),
                               engine::Point(120, 30), engine::Point(160, 0)});
}

template <class MakeAction> void stepNodes(benchmark::State& state, MakeAction make)
{
    engine::Director* d = engine::Director::getInstance();
    d->reset();
    engine::Scene* scene = engine::Scene::create();
    d->runWithScene(scene);
    for (int i = 0; i < kNodes; ++i) {
        engine::Node* n = engine::Node::create();
        scene->addChild(n);
        // Forever, so every frame steps a live spline on every node.
        n->runAction(engine::RepeatForever::create(make()));
    }
    d->step(0);
    for (auto _ : state)
        d->step(1.0f / 30);
    state.SetItemsProcessed(state.iterations() * kNodes);
    d->reset();
    engine::AutoreleasePool::instance().drain();
}

void BM_StepAcceleratedCardinalSpline(benchmark::State& state)
{
    stepNodes(state, [] { return JXCCAccelerationCardinalSplineTo::create(2.0f, path(), 0.3f, 0.5f); });
}

void BM_StepEngineCardinalSpline(benchmark::State& state)
{
    stepNodes(state, [] { return engine::CardinalSplineTo::create(2.0f, path(), 0.3f); });
}
} // namespace

BENCHMARK(BM_StepEngineCardinalSpline);
BENCHMARK(BM_StepAcceleratedCardinalSpline);
