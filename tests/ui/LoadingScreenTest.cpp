/*
 * Drives the loading sequence of the UI manager with hand-fed update times and reads the result
 * from script notes and from the node tree. The fixture installs a replaceable world as shell
 * hooks, writes small tables and starts a script space that notes the begin and end messages. A
 * test calls enterLoading, which only records the request; later updates clear the old UI, rebuild
 * the world, add the blocker and picture, count down half a second, send the end message and
 * finally empty the loading layer.
 */
#include "UITables.h"

#include "engine/TouchDispatcher.h"
#include "script/timer/KDTimer_Set.h"
#include "ui/widgets/JXGraySprite.h"
#include "ui/widgets/JXLayerColor.h"

using namespace uitest;

namespace {

// End triggers are registered for ids 7 and 99 and note the id they were made for, so a message
// with a wrong id shows up as different text or none at all. Id 8 has no end trigger here.
const char* kScript = R"(
function main()
  begin_Conditions = function() return true end
  begin_Actions = function() note("begin") end
  TriggerRegisterEvLoadingBeginEvent("begin", "begin_e")
  for _, id in ipairs({7, 99}) do
    _G["end" .. id .. "_Conditions"] = function() return true end
    _G["end" .. id .. "_Actions"] = function() note("end" .. id) end
    TriggerRegisterEvLoadingEndEvent("end" .. id, "end" .. id .. "_e", id)
  end
end
)";

// A root world of two root layers ("ui" and "loading"); replacing the scene
// makes a fresh one, as the root world does once the UI was cleared.
class WorldShell : public FakeShell {
public:
    WorldShell() { rebuild(); }
    ~WorldShell() override
    {
        // Each base was retained in rebuild, so worlds that were replaced stay alive until here.
        // That lets a test inspect a layer of the old world after the switch, as oldUi does.
        for (engine::Node* b : bases)
            b->release();
    }
    engine::Node* getBase() override { return base; }
    void replaceRootScene() override
    {
        ++replaced;
        rebuild();
    }
    void rebuild()
    {
        base = engine::Node::create();
        base->retain();
        bases.push_back(base);
        for (const char* n : {"ui", "loading"}) {
            engine::Node* layer = engine::Node::create();
            base->addChild(layer);
            // The entry is overwritten on every rebuild; the layer itself is held by its base, not
            // by this map.
            roots[n] = layer;
        }
    }
    engine::Node* base = nullptr;
    std::vector<engine::Node*> bases;
    int replaced = 0;
};

class LoadingScreen : public UITablesTest {
protected:
    void SetUp() override
    {
        UITablesTest::SetUp();
        UIManager::setShellHooks(&world);
        tmp.write("ui/loading.png", pngHeader(300, 200));
        table("UIStyle.dat", R"([1,"loading_bg","loading.png","",0])");
        // Record 7 resolves to a picture, record 8 names a style that UIStyle.dat lacks, and 99
        // has no record. The tests use these three cases.
        table("loadingInfo.dat", "[7,\"loading_bg\"]\n[8,\"no_such_style\"]");
        space = uiSpace(kScript);
        ASSERT_NE(space, nullptr);
    }
    void TearDown() override
    {
        // The base teardown runs while the world is still hooked in. The hooks are then reset
        // because world is a member and dies with the fixture.
        UITablesTest::TearDown();
        UIManager::setShellHooks(nullptr);
    }
    // Looked up on each call, since a rebuild puts another layer under this name and a kept
    // pointer would show the old world.
    engine::Node* loading() { return world.roots["loading"]; }

    WorldShell world;
    QuiraSpace* space = nullptr;
};

} // namespace

TEST_F(LoadingScreen, FrameByFrameAtThirtyFramesASecond)
{
    ui->createUINodeSpriteByResourceTag("old", "ui", "loading_bg");
    ASSERT_TRUE(ui->getUIObjectIsExist("old"));
    engine::Node* oldUi = world.roots["ui"];
    // Reading an index also consumes its points, so this entry is checked once, at the very end.
    int parked = ui->createPoint2DIndex({{1, 2}});
    KDTimer_Set::getInstance()->StartOneTimer("t", false, 5000);
    KDTimer_Set::getInstance()->Tick(0); // running

    ui->enterLoading(7);
    // seen returns the notes made since the previous call, so every expectation below covers just
    // the updates in between.
    EXPECT_EQ("", seen(space)); // nothing until the next update

    const float dt = 1.0f / 30;
    ui->update(dt); // frame 1: cleared, new world, blocker and picture, 1006
    EXPECT_EQ("begin", seen(space));
    EXPECT_EQ(1, world.replaced);
    EXPECT_TRUE(ui->sceneRebuilt);
    EXPECT_FALSE(ui->getUIObjectIsExist("old"));
    EXPECT_EQ(0u, oldUi->getChildrenCount());
    EXPECT_FALSE(KDTimer_Set::getInstance()->TimeIsExist("t"));
    ASSERT_EQ(2u, loading()->getChildrenCount());
    auto* blocker = dynamic_cast<JXLayerColor*>(loading()->getChildren()[0]);
    ASSERT_NE(blocker, nullptr);
    EXPECT_EQ(-5000, blocker->getAnswerPriority());
    EXPECT_FLOAT_EQ(1920, blocker->getContentSize().width);
    EXPECT_NE(dynamic_cast<JXGraySprite*>(loading()->getChildren()[1]), nullptr);
    EXPECT_FLOAT_EQ(480, loading()->getChildren()[1]->getPosition().x);

    // Frame 1 already counts towards the half second. 15 x 1/30 is 0.5, but float rounding may
    // leave a tiny rest, hence 15 or 16 frames. The limit of 40 stops the loop if the end message
    // does not come.
    int frames = 1;
    std::string got;
    while (got.empty() && frames < 40) {
        ui->update(dt);
        ++frames;
        got = seen(space);
    }
    // The end message, with the id, about half a second after frame 1.
    EXPECT_EQ("end7", got);
    EXPECT_GE(frames, 15);
    EXPECT_LE(frames, 16);
    EXPECT_EQ(15, ui->loadingClearFrames);
    // Nodes that scripts add before the clear go with it.
    ui->createUINodeSpriteByResourceTag("late", "loading", "loading_bg");
    for (int i = 0; i < 15; ++i)
        ui->update(dt);
    // Blocker, picture and the late sprite are all still there after 15 updates.
    EXPECT_EQ(3u, loading()->getChildrenCount());
    ui->update(dt); // the 16th update after the end message
    EXPECT_EQ(0u, loading()->getChildrenCount());
    EXPECT_EQ(-1, ui->loadingClearFrames);
    EXPECT_EQ(1u, ui->getPoint2DByIndex(parked).size()); // the point table is not touched
}

TEST_F(LoadingScreen, EndMessageCarriesTheIdAndAQuarterSecondStepEndsIt)
{
    ui->enterLoading(7);
    ui->update(0.25f);
    EXPECT_EQ("begin", seen(space));
    // 0.5 and 0.25 are exact in binary, so 0.5 - 0.25 - 0.25 is exactly zero. A test for "below
    // zero" in the countdown would need one more update.
    ui->update(0.25f); // lands on exactly 0.0: ends all the same
    EXPECT_EQ("end7", seen(space));
    EXPECT_EQ(15, ui->loadingClearFrames);
    EXPECT_LE(ui->loadingDelay, 0);
}

TEST_F(LoadingScreen, UnknownIdOrMissingPictureStillClearsAndSendsBoth)
{
    ui->enterLoading(99);
    ui->update(0.3f);
    EXPECT_EQ("begin", seen(space));
    EXPECT_EQ(1, world.replaced);
    EXPECT_EQ(0u, loading()->getChildrenCount());
    ui->update(0.3f);
    EXPECT_EQ("end99", seen(space));

    // The clear that follows the end message for 99 is still pending here; the new blocker must
    // survive this update.
    ui->enterLoading(8); // record present, its style missing: the blocker only
    ui->update(0.1f);
    ASSERT_EQ(1u, loading()->getChildrenCount());
    EXPECT_NE(dynamic_cast<JXLayerColor*>(loading()->getChildren()[0]), nullptr);
}

TEST_F(LoadingScreen, SecondEnterDuringTheCountdownClearsAgain)
{
    ui->enterLoading(7);
    ui->update(0.3f);
    EXPECT_EQ("begin", seen(space));
    // About 0.2 s of the first countdown is left. Had it carried on, the next 0.3 s would have
    // sent the end message; instead the delay restarts at 0.5, leaving 0.2, then 0.1, then less
    // than zero.
    ui->enterLoading(7);
    ui->update(0.3f); // built again, a new half second
    EXPECT_EQ("begin", seen(space));
    EXPECT_EQ(2, world.replaced);
    ui->update(0.1f);
    EXPECT_EQ("", seen(space));
    ui->update(0.3f);
    EXPECT_EQ("end7", seen(space));
}
