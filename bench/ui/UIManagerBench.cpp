// UIManager::update and touch dispatch over 2,000 registered nodes, beside a
// bare walk of the same number of records.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Scene.h"
#include "engine/TouchDispatcher.h"
#include "ui/UIManager.h"
#include "ui/UIShellHooks.h"
#include "ui/widgets/JXButton.h"
#include "ui/widgets/JXDragLayer.h"

namespace {
const int kNodes = 2000;

class BenchShell : public UIShellHooks {
public:
    engine::Node* getRoot(const char* name) override { return std::string(name) == "root" ? root : nullptr; }
    engine::Node* root = nullptr;
};

// A running scene with kNodes registered buttons (or bare nodes) under "root".
struct Tree {
    explicit Tree(bool buttons)
    {
        engine::Director::getInstance()->reset();
        engine::GLView* view = engine::Director::sharedOpenGLView();
        view->setFrameSize(960, 640);
        view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::NO_BORDER);
        engine::Director::getInstance()->setOpenGLView(view);
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        shell.root = engine::Node::create();
        scene->addChild(shell.root);
        UIManager::setShellHooks(&shell);
        UIManager* ui = UIManager::getInstance();
        for (int i = 0; i < kNodes; ++i) {
            std::string name = "n" + std::to_string(i);
            engine::Node* n = nullptr;
            if (buttons) {
                JXButton* b = JXButton::createWithSpriteFrame("none");
                b->setContentSize(engine::Size(10, 10));
                // Ninety buttons to a row, ten units apart: button 1999 falls in column 19, row
                // 22, at (195, 225). No centre passes x = 895, which leaves the touch benchmark's
                // point at x = 955 clear of them all.
                b->setPosition(engine::Point((float)(i % 90) * 10 + 5, (float)(i / 90) * 10 + 5));
                n = b;
            } else {
                n = Ground::create();
            }
            shell.root->addChild(n);
            UINodeInfo* info = ui->registerNode(name.c_str(), n, buttons ? UI_TYPE_BUTTON : UI_TYPE_GROUND, "root");
            info->fCurDelayTime = 1e9f; // keep counting down
        }
        engine::Director::getInstance()->step(0); // enter: buttons register their touch handlers
    }
    ~Tree()
    {
        // The manager goes first, while the shell and the scene still exist. The hooks pointer is
        // cleared here because the shell is a member and dies right after this body.
        Tarvik::Singleton<UIManager>::destroy();
        UIManager::setShellHooks(nullptr);
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::instance().drain();
    }
    BenchShell shell;
    engine::Scene* scene = nullptr;
};

void BM_UIManagerUpdate(benchmark::State& state)
{
    Tree tree(true);
    UIManager* ui = UIManager::getInstance();
    // Calls the manager directly instead of stepping the director, so only its own update is
    // timed.
    for (auto _ : state)
        ui->update(1.0f / 30);
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_UIManagerUpdate);

void BM_BareWalkOfRecords(benchmark::State& state)
{
    std::vector<UINodeInfo> records(kNodes);
    for (UINodeInfo& r : records) {
        r.nodeType = UI_TYPE_BUTTON;
        // The delay stays above zero however long the run: neighbouring floats near 1e9 lie 64
        // apart, so taking off 1/30 rounds back to the same value and each pass takes the same
        // branch.
        r.fCurDelayTime = 1e9f;
    }
    for (auto _ : state) {
        for (UINodeInfo& r : records)
            if (r.nodeType == UI_TYPE_BUTTON && r.fCurDelayTime > 0)
                r.fCurDelayTime -= 1.0f / 30;
        // Makes the writes to the records count as used, so the compiler cannot drop the loop.
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_BareWalkOfRecords);

void BM_TouchDispatchOverButtons(benchmark::State& state)
{
    Tree tree(true);
    engine::GLView* view = engine::Director::sharedOpenGLView();
    // The touch is ended in the iteration that began it, so the next one can begin touch 0 anew;
    // the time per item therefore covers a begin and an end.
    for (auto _ : state) {
        view->touchBegin(0, engine::Point(955, 635)); // claimed by none: every handler is asked
        view->touchEnd(0, engine::Point(955, 635));
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_TouchDispatchOverButtons);

void BM_BareWalkOfNodes(benchmark::State& state)
{
    Tree tree(false);
    // Copied once, outside the timed loop. The copy holds plain pointers that are good only while
    // the tree lives, so the tree is declared first and destroyed last.
    std::vector<engine::Node*> nodes(tree.shell.root->getChildren());
    engine::Point p(955, 635);
    for (auto _ : state) {
        int hits = 0;
        // The walk does not stop at a hit, so each pass computes and tests the box of every node.
        for (engine::Node* n : nodes)
            hits += n->boundingBox().containsPoint(p) ? 1 : 0;
        benchmark::DoNotOptimize(hits);
    }
    state.SetItemsProcessed(state.iterations() * kNodes);
}
BENCHMARK(BM_BareWalkOfNodes);
} // namespace
