// The battle units' role models from real battle and battle-effect spaces over a running
// headless scene: the armatures the effect scripts create, and the models' drawn sizes
// and parameters.
#include "../ui/UINodeTestSupport.h"

#include <memory>

#include "armature/Armature.h"
#include "armature/Bone.h"
#include "armature/ConnectionData.h"
#include "config/cards/stars.h"
#include "config/models.h"
#include "engine/assets/SpriteFrame.h"
#include "ReplaySeams.h"

using namespace uicmdtest;

namespace {

// The start of the battle plays effect 5; the effect space makes each unit's armature
// half a second later (battle time).
const char* kBattleScript = R"(
function always() return true end
TriggerRegisterEvCompetitionStartEvent("start", "startEv")
start_Conditions = always
function start_Actions() playCompetitionEffect(5, {}) delayProcessNextCompetitionProto(5000) end
)";
// The handler runs as soon as the effect plays, but each creation waits its own 500 ms.
// GetCompetitionUnitTemplate supplies the role model id: both units have appearance 77, which
// leads to model 60.
const char* kEffectScript = R"(
function always() return true end
TriggerRegisterEvCompetitionEffectPlayingEvent("fx", "fxEv", 5)
fx_Conditions = always
function fx_Actions()
  for _, h in ipairs(CompetitionAllHandle()) do
    CreateCompetitionUnit(500, "unit" .. h, "root", GetCompetitionUnitTemplate(h))
  end
end
)";

// The folder goes into firstName and the picture name into texture. Scale is a percent, and a
// number after "__" in the picture name is a second percent that the drawn size is multiplied by.
Config::roleModelInfo model(uint32_t id, const char* folder, const char* picture, uint32_t scale, uint32_t height,
                            uint32_t width, const char* skeleton = "hero")
{
    Config::roleModelInfo m;
    m.id = id;
    m.firstName = ClientString(folder);
    m.skeleton = ClientString(skeleton);
    m.atlas = ClientString("heroAtlas");
    m.texture = ClientString(picture);
    m.scale = scale;
    m.height = height;
    m.width = width;
    return m;
}

class BattleUnitTest : public UINodeTest {
protected:
    void SetUp() override
    {
        UINodeTest::SetUp();
        seams.reset(new ReplaySeams());
        // The skeleton cache is shared by the whole process, so it is emptied here and in
        // TearDown; a skeleton left by another test could otherwise stand in for a file that
        // should not be found.
        ConnectionData::sharedConnectionData()->removeAll(true);
        write("char/hero/hero.xml", kHeroSkeleton);
        // The ghost skeleton is the hero one with its quoted name replaced. The loop ends because
        // the new text no longer contains the searched one.
        std::string ghost = kHeroSkeleton;
        for (size_t at = ghost.find("\"hero\""); at != std::string::npos; at = ghost.find("\"hero\""))
            ghost.replace(at, 6, "\"ghost\"");
        write("char/haunt/ghost.xml", ghost);
        // Model 60's pictures: the atlas "char/hero/hero__50" with the bone pictures.
        write("char/hero/hero__50.pn_", pngHeader(128, 64));
        write("char/hero/hero__50.plist", "<plist version=\"1.0\"><dict><key>frames</key><dict/></dict></plist>");
        // The plist lists no frames, so the pictures are put into the cache by hand, without a
        // texture, which is enough for a headless scene.
        for (const char* frame : {"body.pn_", "hero__50_body.pn_", "hero__50_arm.pn_"})
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 10, 10)), frame);
        Config::roleModelInfo hero = model(60, "hero", "hero__50", 150, 100, 200);
        // Key 3 appears twice to show that the first pair wins, and -7 is stored unsigned to show
        // that it is read back as a signed number.
        hero.params = {{3, uint32_t(-7)}, {3, 9}, {4, 1}};
        // 62 names a skeleton that lies in another folder than its own; 67 finds it.
        std::vector<Config::roleModelInfo> models{
            hero, model(61, "..", "hero", 100, 1, 1), model(62, "stray", "hero", 100, 1, 1, "ghost"),
            model(63, "hero", "hero", 150, 100, 200), model(64, "hero", "hero__", 100, 5, 5),
            model(65, "hero", "x__120", 100, 200, 3), model(66, "hero", "x__99999999999", 4000000000u, 4000000000u, 7),
            model(67, "haunt", "hero", 100, 1, 1, "ghost")};
        table<RoleModelInfoReader>("roleModelInfo.dat", models);
        Config::UnitAppearanceInfo look;
        look.id = 77; // both canned units
        look.model = 60;
        table<UnitAppearanceInfoReader>("UnitAppearanceInfo.dat", std::vector<Config::UnitAppearanceInfo>{look});
        fight = space(2, "Competition", 2);
        effects = space(3, "CompetitionUI", 3);
        ASSERT_EQ(run(fight, kBattleScript), "");
        ASSERT_EQ(run(effects, kEffectScript), "");
    }
    void TearDown() override
    {
        // Both caches outlive the test, so what it added is removed before the scene is taken
        // down.
        ConnectionData::sharedConnectionData()->removeAll(true);
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        seams.reset();
        UINodeTest::TearDown();
    }
    // Gives null when no node has the name or the node is of another kind, so tests can check the
    // result directly.
    Armature* armature(const char* name)
    {
        UINodeInfo* i = info(name);
        return i && i->nodeType == UI_TYPE_ARMATURE ? dynamic_cast<Armature*>(i->node) : nullptr;
    }

    std::unique_ptr<ReplaySeams> seams;
    QuiraSpace* fight = nullptr;
    QuiraSpace* effects = nullptr;
};

} // namespace

TEST_F(BattleUnitTest, TheEffectScriptCreatesEachUnitsArmatureAfterItsDelayTimesTheBattleFactor)
{
    modtest::injectBattle();
    // The percent is set before the start, so the creations queued by the first frame already wait
    // 0.5 × 100 / 50 = 1 s.
    ASSERT_EQ(run(s, "SetCompetitionAccelerate(50)\nStartBattleReplay()"), "");
    Competition_Set::getInstance()->update(0.05f);
    EXPECT_FALSE(DelayTaskGroupManage::getInstance()->isGroupOpen());
    // Counting starts at 100.0, so the armatures are due at 101.0: not yet there at 100.9, present
    // at 101.05.
    tick(100.0f);
    tick(100.9f);
    EXPECT_EQ(info("unit1"), nullptr) << "500 ms at factor 2 is one second";
    tick(101.05f);
    for (const char* name : {"unit1", "unit2"}) {
        Armature* a = armature(name);
        ASSERT_NE(a, nullptr) << name;
        EXPECT_EQ(a->getParent(), root) << name;
        EXPECT_STREQ(ui->getUIObjectFather(name), "root") << name;
        EXPECT_FLOAT_EQ(a->getDefaultScale(), 1.5f) << name;
        EXPECT_FALSE(a->isVisible()) << name << ": shown by the scripts when they place it";
        EXPECT_FALSE(a->isBroken()) << name;
        // A step of zero time places the bones without moving the animation on. The arm then lies
        // at its skeleton position 5 times the picture scale 50 / 100, which is 2.5.
        a->update(0);
        EXPECT_NEAR(a->getBone("arm")->getDisplay()->getPositionX(), 5 * 0.5f, 1e-4) << "the picture scale of hero__50";
    }
}

TEST_F(BattleUnitTest, AUnitIsMadeOnlyFromAKnownSafeModelUnderAnExistingParent)
{
    ASSERT_EQ(command("CreateCompetitionUnit(0, 'u', 'root', 60)"), "");
    Armature* first = armature("u");
    ASSERT_NE(first, nullptr);
    ASSERT_EQ(command("CreateCompetitionUnit(0, 'u', 'root', 63)"), "");
    ASSERT_NE(armature("u"), nullptr);
    EXPECT_NE(armature("u"), first) << "the node of the same name is replaced";
    // One child is left under the root, so the replaced armature was also taken out of the scene
    // and not just out of the name list.
    EXPECT_EQ(root->getChildrenCount(), 1);

    // These calls end without a script error and simply leave no node behind. A missing argument,
    // tried at the end of the test, is an error instead.
    struct Case {
        const char* call;
        const char* why;
    } cases[] = {
        {"CreateCompetitionUnit(0, 'v', 'root', 99)", "no such model"},
        {"CreateCompetitionUnit(0, 'v', 'nowhere', 60)", "no such parent"},
        {"CreateCompetitionUnit(0, 'v', 'root', 61)", "a folder that leaves the resources"},
        {"CreateCompetitionUnit(0, 'v', 'root', 62)", "its skeleton lies in another model's folder"},
        {"CreateCompetitionUnit(0, 'v', 'root', -1)", "a negative id"},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(command(c.call), "") << c.why;
        EXPECT_EQ(info("v"), nullptr) << c.why;
    }
    // The counterpart to model 62: the same skeleton name is accepted when the model's own folder
    // holds the file.
    ASSERT_EQ(command("CreateCompetitionUnit(0, 'v', 'root', 67)"), "");
    EXPECT_NE(armature("v"), nullptr) << "the skeleton of the model's own folder";
    EXPECT_NE(run(s, "CreateCompetitionUnit(0, 'v', 'root')").find("[CreateCompetitionUnit]"), std::string::npos);
}

TEST_F(BattleUnitTest, DrawnSizesAndParametersOfTheRoleModels)
{
    QuiraSpace* card = space(5, "Card", 5);
    struct Case {
        int model;
        // Sizes are in thousandths: size × scale percent × picture scale × 1000. For model 60 the
        // height is 100 × 1.5 × 0.5 = 75, given as 75000; for model 65 the width is 3 × 1.0 × 1.2
        // = 3.6, given as 3600. Model 66 would exceed the largest int and stops there instead of
        // wrapping round.
        int height, width;
        const char* why;
    } cases[] = {
        {60, 75000, 150000, "picture scale 0.5 and scale 150 percent"},
        {63, 150000, 300000, "no \"__\" in the picture name: 1.0"},
        {64, 0, 0, "a name ending in \"__\" reads 0"},
        {65, 240000, 3600, "\"__120\" at 100 percent"},
        {66, 2147483647, 2147483647, "sizes past the int range are held to it"},
        {99, 0, 0, "no such model"},
        {-1, 0, 0, "a negative id"},
    };
    for (const Case& c : cases)
        for (QuiraSpace* where : {s, card, fight}) {
            const std::string id = std::to_string(c.model);
            EXPECT_EQ(number(where, "GetModelHeight(" + id + ")"), c.height) << c.why;
            EXPECT_EQ(number(where, "GetModelWide(" + id + ")"), c.width) << c.why;
        }

    modtest::injectBattle();
    ASSERT_EQ(run(s, "StartBattleReplay()"), "");
    // One frame plays the start, after which the handles 1 and 2 are known to the queries below.
    Competition_Set::getInstance()->update(0.05f);
    for (QuiraSpace* where : {fight, effects}) {
        // A handle leads through the unit's appearance 77 to model 60, so the sizes match that
        // model's row above.
        EXPECT_EQ(number(where, "GetHandleWide(1)"), 150000);
        EXPECT_EQ(number(where, "GetHandleHeight(2)"), 75000);
        EXPECT_EQ(number(where, "GetHandleWide(99) + GetHandleHeight(-1)"), 0) << "unknown units";
        EXPECT_EQ(number(where, "GetRoleModelParam(60, 3)"), -7) << "the first pair of the key, signed";
        EXPECT_EQ(number(where, "GetRoleModelParam(60, 4)"), 1);
        EXPECT_EQ(number(where, "GetRoleModelParam(60, 5) + GetRoleModelParam(99, 3)"), 0);
    }
    // The queries by handle and the model parameters are not offered to the UI space, unlike the
    // two size queries by model id.
    EXPECT_EQ(eval(s, "type(GetHandleWide)"), "nil");
    EXPECT_EQ(eval(s, "type(GetRoleModelParam)"), "nil");
}
