// City_Set::update over 40 buildings that each carry a fund icon and a
// cooldown callout with its countdown text, beside a bare walk over 40 plain
// records doing the same checks. The goal is absolute: under 50 us per frame
// (figure_us below 50).
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "UIFiles.h"
#include "engine/Director.h"
#include "engine/FileUtils.h"
#include "engine/GLView.h"
#include "engine/Scene.h"
#include "engine/assets/SpriteFrame.h"
#include "modules/login/Login_Set.h"
#include "modules/city/City_Set.h"
#include "modules/property/Property_Set.h"
#include "support/SideBySide.h"
#include "ui/UIManager.h"
#include "ui/UIShellHooks.h"
#include "ui/city/CityNodeOps.h"
#include "ui/widgets/JXLabelTTF.h"

namespace {

using namespace uitest;

constexpr int kBuildings = 40;
// Microseconds, read through the clock that City installs. It moves only when a timed frame adds a
// second, and ~City does not reset it, so a later run starts at a later time; the cooldown ends
// are therefore set relative to the current time.
int64_t g_micros = 1700000000LL * 1000000;

class BenchShell : public UIShellHooks {
public:
    // Any name but "root", or a call before the root is set, gives null. The name itself must not
    // be null, since a std::string is built from it.
    engine::Node* getRoot(const char* name) override { return std::string(name) == "root" ? root : nullptr; }
    engine::Node* root = nullptr;
};

// A running city view with 40 type-8 buildings of fund 7 (converted into
// fund 3) under a three-hour cooldown 1: each shows its icon and its callout.
struct City {
    // The host is built from the folder's path, so folder has to stay declared before host:
    // members are initialised in declaration order.
    City() : host(folder.path())
    {
        engine::Director::getInstance()->reset();
        engine::FileUtils::getInstance()->reset();
        engine::GLView* view = engine::Director::sharedOpenGLView();
        view->setFrameSize(960, 640);
        view->setDesignResolutionSize(960, 640, engine::ResolutionPolicy::NO_BORDER);
        engine::Director::getInstance()->setOpenGLView(view);
        engine::FileUtils::getInstance()->setSearchPaths({folder.path()});
        for (const char* png : {"alpha", "tile00", "grass0", "btn", "callout", "icon", "iconfull"})
            folder.write(std::string("ui/") + png + ".png", pngHeader(40, 20));
        folder.write("char/house/house.xml", kHouseSkeleton);
        folder.write("char/house/house__80.plist", kBodyAtlas);
        folder.write("char/house/house__80.pn_", pngHeader(64, 64));

        Config::createConfigReaders();
        Config::setConfigHost(&host);
        table("UIStyle.dat", R"([1,"alpha","alpha.png","",0]
[2,"tile00","tile00.png","",0]
[3,"grass0","grass0.png","",0]
[4,"zui_20","btn.png","",0]
[5,"zui_21","btn.png","",0]
[6,"callout_01","callout.png","",0]
[7,"icon_food","icon.png","",0]
[8,"icon_food_full","iconfull.png","",0])");
        // The rows below are tied together by id: each craft row carries 60, BuildingTypeInfo
        // pairs 60 with 70, and row 70 of buildingInfo names model 50 and type 8. An id changed in
        // one table has to change in the others.
        table("roleModelInfo.dat", R"([50,"house","house","house","house__80",100,10,10,[],""])");
        table("buildingInfo.dat", R"([70,0,1,"","",[[50,"grass0"],[50,"grass0"]],[],[8]])");
        table("BuildingTypeInfo.dat", "[60,70]");
        std::string crafts;
        for (int c = 1; c <= kBuildings; ++c)
            crafts += "[" + std::to_string(c) + ",0,0,60,0,[[0,[]],[0,[[305,1,0]]]],0]\n";
        table("CraftInfo.dat", crafts);
        table("FundTypeInfo.dat", R"([3,0,0,304,0,1,1,"",[],0,0]
[7,0,0,308,0,1,2,"",[[1,"icon_food"],[2,"icon_food_full"]],0,0])");
        table("FundChargingInfo.dat", "[7,305]");
        table("FundConvertInfo.dat", "[1,7,3,1,310,0,0]");
        table("RolePropertyInfo.dat", "[304,100000]\n[308,1000]");
        table("ClientShowInfo.dat", R"([1,"format_day",1]
[2,"format_hour",2]
[3,"format_minute",3]
[4,"format_second",4])");
        // complete() expects entries 2 and 3 filled in and joined without a space: 3 and 2 give "3
        // h2 min". A changed wording here needs the same change there.
        table("StringTableInfo.dat", R"([1,["#$1 d"]]
[2,["#$1 h"]]
[3,["#$1 min"]]
[4,["#$1 s"]])");

        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        shell.root = engine::Node::create();
        scene->addChild(shell.root);
        UIManager::setShellHooks(&shell);
        setCityNodes(&nodes);

        // Installed before the first time is read, so that the fund stamps and the cooldown end
        // come from g_micros and not from the machine's clock.
        Login_Set::setLocalClock([] { return g_micros; });
        Property_Set* p = Property_Set::getInstance();
        p->init();
        const int now = Login_Set::getInstance()->Login_Set_getCurTime();
        p->Property_Set_ZC_PlayerFund_Ntf({{7, 500, now}, {3, 10, now}});
        std::vector<Proto::RoleCraftStatus> levels;
        std::vector<int> ids;
        for (int c = 1; c <= kBuildings; ++c) {
            Proto::RoleCraftStatus s;
            s.craftId = (uint16_t)c;
            s.level = 1;
            levels.push_back(s);
            ids.push_back(c);
        }
        p->Property_Set_ZC_PlayerCraftStatus_Ntf(levels);
        // 10925 seconds are 3 h 2 min 5 s, which complete() checks as "3 h2 min"; the five spare
        // seconds keep the start off a minute change. The bare records use the same offset.
        p->Property_Set_ZC_PlayerCooldownStatus_Ntf({{1, now + 3 * 3600 + 125}});

        UIManager::getInstance()->createCity("city", "root", 960000, 640000);
        city = City_Set::getInstance();
        city->City_Set_updateCraftBuilding(ids);
        engine::Director::getInstance()->step(0);
    }
    ~City()
    {
        // Clearing comes first, while the UI manager, the nodes object and the scene still exist.
        // The singletons go next, and the pointers to this object's members are reset before those
        // members die at the end of the destructor.
        city->City_Set_clearAll();
        Tarvik::Singleton<City_Set>::destroy();
        Tarvik::Singleton<Property_Set>::destroy();
        Tarvik::Singleton<UIManager>::destroy();
        setCityNodes(nullptr);
        UIManager::setShellHooks(nullptr);
        Login_Set::setLocalClock(nullptr);
        engine::Director::getInstance()->reset();
        engine::AutoreleasePool::instance().drain();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        Config::setConfigHost(nullptr);
    }
    void table(const std::string& file, const std::string& jsonLines) { writeTable(folder, file, jsonLines); }
    // Every building carries both callouts, as the benchmark claims.
    bool complete() const
    {
        // The count is checked first because the loop alone would pass an empty city.
        if (city->buildings().size() != (size_t)kBuildings)
            return false;
        for (const auto& kv : city->buildings()) {
            auto* countdown = dynamic_cast<JXLabelTTF*>(kv.second.calloutLabel);
            if (!kv.second.gatherIcon || !kv.second.gatherIcon->isVisible() || !countdown ||
                countdown->getString() != "3 h2 min" || !kv.second.callout->isVisible())
                return false;
        }
        return true;
    }

    TempDir folder;
    TablesHost host;
    BenchShell shell;
    CityNodeOps nodes;
    engine::Scene* scene = nullptr;
    City_Set* city = nullptr;
};

// What the frame does per building without the module: the type check, the
// cooldown left, and a changed countdown written into the record.
struct BareBuilding {
    std::vector<uint32_t> types;
    int cooldownEnd;
    bool shown;
    std::string text;
};

void bareWalk(std::vector<BareBuilding>& records, int now)
{
    for (BareBuilding& b : records) {
        bool typed = false;
        for (uint32_t t : b.types)
            typed = typed || t == 8;
        if (!typed)
            continue;
        const int left = b.cooldownEnd - now;
        // One second left is still shown; from zero on the record is hidden and keeps its old
        // text.
        if (left < 1) {
            b.shown = false;
            continue;
        }
        // With 10925 seconds left, 10925 / 3600 = 3 and 10925 / 60 % 60 = 182 % 60 = 2, so the
        // text is "3 h2 min".
        const std::string text = std::to_string(left / 3600) + " h" + std::to_string(left / 60 % 60) + " min";
        if (text != b.text)
            b.text = text;
        b.shown = true;
    }
    benchmark::DoNotOptimize(records.data());
}

void BM_CityUpdateFortyBuildings(benchmark::State& state)
{
    City city;
    city.city->update(1.0f / 30);
    // Without this check a city that failed to build would still be timed, and its short frames
    // would pass for a good figure.
    if (!city.complete()) {
        state.SkipWithError("the city did not build 40 buildings with icons and callouts");
        return;
    }
    const int now = Login_Set::getInstance()->Login_Set_getCurTime();
    std::vector<BareBuilding> bare(kBuildings, BareBuilding{{8}, now + 3 * 3600 + 125, true, ""});
    // sideBySide runs the figure first, so the walk sees the frame number just raised: on frames
    // 30, 60 and so on both clocks advance one second within the same iteration.
    int bareNow = now;
    int frame = 0;
    benchsupport::sideBySide(
        state,
        [&] {
            if (++frame % 30 == 0)
                g_micros += 1000000; // the countdown text changes once a second
            city.city->update(1.0f / 30);
        },
        [&] { bareWalk(bare, frame % 30 == 0 ? ++bareNow : bareNow); }, benchsupport::Goal::none());
    // The rate counts the 40 buildings once per iteration, while the manual time holds both sides,
    // so the cost of the update alone is read from figure_us.
    state.SetItemsProcessed(state.iterations() * kBuildings);
}
BENCHMARK(BM_CityUpdateFortyBuildings)->UseManualTime()->Unit(benchmark::kMicrosecond);

} // namespace
