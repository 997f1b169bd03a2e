// One frame of the root world with the game entered and idle: delayed tasks,
// timers, the module runner (gateway session idle, clock, script service,
// signal watcher, selector) and the game modules' updates.
#include <benchmark/benchmark.h>

#include <csignal>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "framework/service/Service.h"
#include "engine/GLView.h"
#include "shell/app/ModuleWorldLinks.h"
#include "shell/app/ProcessEntry.h"
#include "shell/app/StartupWiring.h"
#include "shell/world/LoskarWorld.h"
#include "shell/world/ShellWorldLinks.h"

namespace {

// The real links with the launch already behind: installed, no patch run.
class EnteredLinks : public ShellWorldLinks {
public:
    explicit EnteredLinks(WorldLinks* upper) : ShellWorldLinks(upper) {}
    bool installIsInstalled() override { return true; }
    bool installStart() override { return true; }
    bool installPrepareStorage() override { return true; }
    uint32_t patchSerial() override { return 0; }
    bool loginLoadConfig() override { return true; }
    void loginReturnLogin() override {}
    void serviceStop() override {}
};

void BM_WorldUpdateIdle(benchmark::State& state)
{
#ifdef KELM_SAMPLE_PACK
    // The tables come from the sample package, as before the first install.
    engine::FileUtils::getInstance()->setPackagePath(KELM_SAMPLE_PACK);
    engine::FileUtils::getInstance()->setSearchPaths({"Resources"});
#endif
    ProcessEntry::startModules();
    StartupWiring::wireShell(nullptr);
    std::signal(SIGINT, SIG_DFL);
    std::signal(SIGTERM, SIG_DFL);
    static ModuleWorldLinks modules;
    static EnteredLinks links(&modules);
    setWorldLinks(&links);
    engine::GLView* view = engine::Director::sharedOpenGLView();
    view->setFrameSize(960, 640);
    view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::NO_BORDER);
    engine::Director::getInstance()->setOpenGLView(view);
    LoskarWorld::resetFirstTime(false);
    LoskarWorld* world = LoskarWorld::create();
    world->retain();
    world->doCommonLaunch();
    // The runner started, as after the prelaunch (tables it cannot find are reported and skipped).
    links.serviceStart();
    world->update(1.0f / 30);
    if (Tarvik::Singleton<Tarvik::Service>::getInstance()->getStatus() != 0) {
        state.SkipWithError("the module runner did not start");
        world->release();
        return;
    }
    for (auto _ : state) world->update(1.0f / 30);
    world->release();
}
BENCHMARK(BM_WorldUpdateIdle);

}  // namespace
