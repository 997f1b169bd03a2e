// One frame of the root world with the game entered and idle: delayed tasks,
// timers, the module runner (gateway session idle, clock, script service,
// signal watcher, selector) and the game modules' updates.
#include <benchmark/benchmark.h>

#include <stdlib.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "framework/service/Service.h"
#include "framework/service/Settings.h"
#include "framework/transform/GateWayMaskKey.h"
#include "engine/GLView.h"
#include "shell/app/ModuleWorldLinks.h"
#include "shell/app/ProcessEntry.h"
#include "shell/app/StartupWiring.h"
#include "shell/world/LoskarWorld.h"
#include "shell/world/ShellWorldLinks.h"
#include "support/HeapCalls.h"
#include "support/SideBySide.h"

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

// The gateway session does not start without a key file: a throw-away one in
// a temporary folder, removed when the process ends.
class ThrowAwayKeys {
public:
    ThrowAwayKeys()
    {
        char tmpl[] = "/tmp/kelm-bench-world-XXXXXX";
        if (mkdtemp(tmpl) == nullptr)
            return;
        m_folder = tmpl;
        const std::string keys = m_folder + "/gateway.keys";
        const std::vector<char> bytes(CodeTrans::GateWayMaskKey::FILE_LENGTH, '\x5a');
        std::ofstream(keys, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
        Tarvik::Settings::instance().set("gatewayKeyFile", keys);
    }
    ~ThrowAwayKeys()
    {
        std::error_code ignored;
        if (!m_folder.empty())
            std::filesystem::remove_all(m_folder, ignored);
    }

private:
    std::string m_folder;
};

// The world with the game entered, built once: the module runner starts only
// once per process, and the benchmark body runs several times. Null when the
// runner did not start.
LoskarWorld* enteredWorld()
{
    static ThrowAwayKeys keys;
    static LoskarWorld* world = [] {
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
        LoskarWorld* created = LoskarWorld::create();
        created->retain();
        created->doCommonLaunch();
        // The runner started, as after the prelaunch (tables it cannot find are reported and skipped).
        links.serviceStart();
        created->update(1.0f / 30);
        return created;
    }();
    return Tarvik::Singleton<Tarvik::Service>::getInstance()->getStatus() == 0 ? world : nullptr;
}

// Against the frame budget at 30 frames per second; goal: under 0.01% of it.
void BM_WorldUpdateIdle(benchmark::State& state)
{
    LoskarWorld* world = enteredWorld();
    if (world == nullptr) {
        state.SkipWithError("the module runner did not start");
        return;
    }
    uint64_t heap = 0;
    benchsupport::againstBudget(
        state,
        [&] {
            uint64_t before = benchsupport::heapCalls();
            world->update(1.0f / 30);
            heap += benchsupport::heapCalls() - before;
        },
        1.0 / 30, benchsupport::Goal::shareUnder(0.0001));
    benchsupport::countPer(state, "heap_per_frame", double(heap), double(state.iterations()));
}
BENCHMARK(BM_WorldUpdateIdle)->UseManualTime();

}  // namespace
