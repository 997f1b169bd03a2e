/*
 * Checks rendering through what the engine records instead of through pixels: visits captured by a
 * render texture, uniform values read back from a program, a journal of GL reset steps, and
 * particle counts. The fixture points file lookup at a temporary directory, into which the
 * particle test writes its plists. The failNext switches are static and must be armed just before
 * the call that is meant to fail.
 */
#include "EngineFixture.h"
#include "engine/Layer.h"
#include "engine/assets/Texture.h"
#include "engine/effects/Particles.h"
#include "engine/render/GLProgram.h"
#include "engine/render/RenderTexture.h"
#include "engine/widgets/Label.h"

using namespace engine;
using enginetest::EngineTest;
using enginetest::TempDir;

namespace {
class RenderTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        // Replaces the search paths, so a relative name is found only if the test wrote it to tmp.
        FileUtils::getInstance()->setSearchPaths({tmp.path()});
    }
    // As a member it is built before SetUp and destroyed after TearDown, so the directory outlasts
    // the scene.
    TempDir tmp;
};

// Ten particles living 1.0 s give an emission rate of 10 per second. The texture named here is not
// written by the test, which makes the missing-image case.
const char* kParticlePlist = R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><dict>
 <key>maxParticles</key><integer>10</integer>
 <key>particleLifespan</key><real>1.0</real>
 <key>duration</key><real>0.5</real>
 <key>emitterType</key><integer>0</integer>
 <key>angle</key><real>90</real>
 <key>speed</key><real>100</real>
 <key>gravityx</key><real>0</real><key>gravityy</key><real>0</real>
 <key>startParticleSize</key><real>8</real>
 <key>finishParticleSize</key><real>0</real>
 <key>startColorAlpha</key><real>1</real>
 <key>blendFuncSource</key><integer>770</integer>
 <key>blendFuncDestination</key><integer>1</integer>
 <key>textureFileName</key><string>missing.png</string>
</dict></plist>)";
}  // namespace

TEST_F(RenderTest, RenderTextureRecordsVisitsBetweenBeginAndEnd) {
    RenderTexture* rt = RenderTexture::create(104, 24);
    ASSERT_NE(rt, nullptr);
    // The requested width is kept as it is, not rounded up to a power of two.
    EXPECT_EQ(rt->getSprite()->getTexture()->getPixelsWide(), 104u);
    LabelTTF* label = LabelTTF::create("stroke", "Arial", 20);
    label->setPosition(10, 5);
    label->setColor(Color3B(0, 0, 0));
    label->setBlendFunc(BlendFunc{blend::ONE, blend::ONE});
    Node* unrelated = Node::create();
    rt->beginWithClear(0, 0, 0, 0);
    // Visiting the same node three times gives three records, so repeats are not merged.
    for (int i = 0; i < 3; ++i) label->visit();
    rt->end();
    unrelated->visit();  // after end: not recorded
    ASSERT_EQ(rt->records().size(), 3u);
    const auto& r = rt->records()[0];
    EXPECT_EQ(r.node, label);
    EXPECT_EQ(r.color, Color3B(0, 0, 0));
    EXPECT_TRUE(r.hasBlend);
    EXPECT_EQ(r.blend, (BlendFunc{blend::ONE, blend::ONE}));
    EXPECT_EQ(rt->clearCount(), 1u);
    // end() must take the recorder away, or later visits would still be recorded.
    EXPECT_EQ(Node::getVisitRecorder(), nullptr);

    // The armed failure hits a valid size, and the zero width fails by itself. The last create
    // shows that the failure does not stick.
    RenderTexture::failNextCreate(true);
    EXPECT_EQ(RenderTexture::create(10, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_NE(RenderTexture::create(10, 10), nullptr);
}

TEST_F(RenderTest, ShaderProgramsRecordAndRebuildAfterAReset) {
    ShaderCache* sc = ShaderCache::getInstance();
    // Kept to compare after the reset: the reload has to rebuild the program in the same object,
    // so that pointers held elsewhere stay good.
    GLProgram* std = sc->programForKey("ShaderPositionTextureColor");
    ASSERT_NE(std, nullptr);
    EXPECT_TRUE(std->isLinked());

    // Made with new and not handed to the pool, so the release() below is what frees it.
    auto* p = new GLProgram();
    const char* frag = "uniform bool u_bgray; uniform float u_alpha; void main() {}";
    ASSERT_TRUE(p->initWithVertexShaderByteArray(kPositionTextureColorVert, frag));
    // An attribute's index takes effect at linking, so it is bound before link().
    p->addAttribute("a_position", 0);
    p->link();
    int gray = p->getUniformLocationForName("u_bgray");
    int alpha = p->getUniformLocationForName("u_alpha");
    EXPECT_GE(gray, 0);
    EXPECT_NE(gray, alpha);
    // A name the shader does not declare gives -1, which is why a valid location is tested as 0 or
    // more.
    EXPECT_EQ(p->getUniformLocationForName("u_absent"), -1);
    p->setUniformLocationWith1i(gray, 1);
    p->setUniformLocationWith1f(alpha, 0.5f);
    int gi = 0;
    float af = 0;
    EXPECT_TRUE(p->uniformInt(gray, gi));
    EXPECT_TRUE(p->uniformFloat(alpha, af));
    EXPECT_EQ(gi, 1);
    EXPECT_FLOAT_EQ(af, 0.5f);
    EXPECT_EQ(glGetErrorStub(), 0u);
    p->release();

    // Makes the next init fail with the same sources that succeeded above.
    GLProgram::failNextInit(true);
    GLProgram q;
    EXPECT_FALSE(q.initWithVertexShaderByteArray(kPositionTextureColorVert, frag));

    // The lost-context sequence the host runs, as a journal.
    GLJournal::drawPrimitivesInit();
    GLJournal::invalidateStateCache();
    sc->reloadDefaultShaders();
    TextureCache::getInstance()->reloadAllTextures();
    Director::getInstance()->setGLDefaultValues();
    // The whole journal is compared, so a missing, extra or misplaced step fails here.
    EXPECT_EQ(GLJournal::entries(), (std::vector<std::string>{"drawPrimitivesInit", "invalidateStateCache",
                                                              "reloadDefaultShaders", "reloadAllTextures",
                                                              "setGLDefaultValues"}));
    EXPECT_EQ(sc->programForKey("ShaderPositionTextureColor"), std);
    EXPECT_TRUE(std->isLinked());
}

TEST_F(RenderTest, ParticlesEmitAgeAndFinish) {
    tmp.write("Particles/fire.plist", kParticlePlist);
    // A fixed seed makes the particles' random choices repeat from run to run.
    ParticleSystem::setRandomSeed(3);
    ParticleSystem* ps = ParticleSystem::create("Particles/fire.plist");
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->getTotalParticles(), 10u);
    EXPECT_FLOAT_EQ(ps->getEmissionRate(), 10);
    EXPECT_EQ(ps->getTexture(), nullptr);  // missing image: no texture, still a system
    EXPECT_EQ(ps->getBlendFunc(), (BlendFunc{blend::SRC_ALPHA, blend::ONE}));
    ps->setAutoRemoveOnFinish(true);
    Scene* scene = runScene();
    scene->addChild(ps);
    step(0);
    step(0.25f);  // 0.25 s at 10 per second
    // 2.5 particles are due by now; the half is not emitted yet.
    EXPECT_EQ(ps->getParticleCount(), 2u);
    EXPECT_GT(ps->particles()[0].pos.y, 0);  // moving up at speed 100
    step(0.3f);   // past the duration: emission stops
    EXPECT_FALSE(ps->isActive());
    // The clock stands at 0.55 s, past the 0.5 s duration. About five particles are due, and the
    // check below asks for at least four.
    size_t emitted = ps->getParticleCount();
    EXPECT_GE(emitted, 4u);
    EXPECT_EQ(scene->getChildrenCount(), 1u);
    // Longer than the 1.0 s lifespan, so even the youngest particle dies. The scene gives up its
    // hold on ps here, so ps is not used again.
    step(1.1f);  // every particle has aged out: the system removes itself
    EXPECT_EQ(scene->getChildrenCount(), 0u);

    tmp.write("Particles/none.plist", "<plist><dict><key>maxParticles</key><integer>0</integer></dict></plist>");
    EXPECT_EQ(ParticleSystem::create("Particles/none.plist"), nullptr);
    EXPECT_EQ(ParticleSystem::create("Particles/absent.plist"), nullptr);
}
