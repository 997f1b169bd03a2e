// One began/ended pair through 500 targeted handlers that decline the touch
// (the worst case: every handler is asked).
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/Director.h"
#include "engine/GLView.h"
#include "engine/TouchDispatcher.h"

using namespace engine;

namespace {
struct Decline : TouchDelegate {
    bool onTouchBegan(Touch*) override { return false; }
};

void BM_TouchDispatch500(benchmark::State& state) {
    Director* d = Director::getInstance();
    d->reset();
    GLView* view = Director::sharedOpenGLView();
    d->setOpenGLView(view);
    std::vector<Decline> handlers(500);
    for (size_t i = 0; i < handlers.size(); ++i)
        d->getTouchDispatcher()->addTargetedDelegate(&handlers[i], (int)(i % 7), false);
    for (auto _ : state) {
        view->touchBegin(0, Point(10, 10));
        view->touchEnd(0, Point(10, 10));
    }
    d->getTouchDispatcher()->removeAllDelegates();
}
BENCHMARK(BM_TouchDispatch500)->Unit(benchmark::kMicrosecond);
}  // namespace
