// Armature::update of 100 armatures of 30 bones each, beside a bare per-bone
// loop over the same number of sprites; addData of a large skeleton file,
// beside TinyXML parsing the same text alone.
#include <benchmark/benchmark.h>
#include <tinyxml2.h>

#include <cmath>
#include <string>
#include <vector>

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/ConnectionData.h"
#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/Scene.h"
#include "engine/assets/SpriteFrame.h"
#include "engine/widgets/Sprite.h"

namespace {

// One skeleton of `bones` bones in a chain and `movements` looping movements
// of `keys` key frames per bone.
std::string skeletonXml(const std::string& name, int bones, int movements, int keys)
{
    std::string s = "<skeleton><TextureAtlas>";
    // The names p0, p1 and so on are what the bones refer to through bi, and World registers
    // frames under the same names with a suffix.
    for (int b = 0; b < bones; ++b)
        s += "<SubTexture name=\"p" + std::to_string(b) + "\" pX=\"5\" pY=\"5\" width=\"10\" height=\"10\"/>";
    s += "</TextureAtlas><armatures><armature name=\"" + name + "\">";
    for (int b = 0; b < bones; ++b) {
        s += "<b name=\"b" + std::to_string(b) + "\" bi=\"p" + std::to_string(b) + "\" x=\"3\" y=\"2\" kX=\"5\" kY=\"5\"";
        // The first bone has no parent and is the root; each later one hangs from the bone before
        // it, so the chain is as deep as the bone count.
        if (b > 0)
            s += " parent=\"b" + std::to_string(b - 1) + "\"";
        s += " z=\"" + std::to_string(b) + "\"/>";
    }
    s += "</armature></armatures><animations><animation name=\"" + name + "\">";
    for (int m = 0; m < movements; ++m) {
        // Each key frame below lasts 2, so a movement lasts keys * 2: 8 keys make 16.
        s += "<mov name=\"m" + std::to_string(m) + "\" dr=\"" + std::to_string(keys * 2) +
             "\" to=\"3\" drTW=\"" + std::to_string(keys * 2) + "\" lp=\"1\" twE=\"0\">";
        for (int b = 0; b < bones; ++b) {
            s += "<b name=\"b" + std::to_string(b) + "\" sc=\"1\" dl=\"0\">";
            // The digit after "1." repeats every ten keys: key 9 gives 1.9, key 10 gives 1.0 again
            // and key 11 gives 1.1.
            for (int k = 0; k < keys; ++k)
                s += "<f x=\"" + std::to_string(k) + "\" y=\"1\" cX=\"1." + std::to_string(k % 10) +
                     "\" cY=\"1\" kX=\"" + std::to_string(k * 3) + "\" kY=\"" + std::to_string(k * 3) +
                     "\" alpha=\"0.5\" dr=\"2\"/>";
            s += "</b>";
        }
        s += "</mov>";
    }
    return s + "</animation></animations></skeleton>";
}

// The engine state that one benchmark needs, set up on construction and torn down at the end of
// the scope. It works on process-wide singletons, so two of these must not live at the same time.
struct World {
    World()
    {
        // An empty hook swallows the engine's log lines, which would otherwise add output to the
        // measured work.
        engine::setLogHook([](const std::string&) {});
        // Starts from a clean director, whatever an earlier benchmark in the same process left
        // behind.
        engine::Director::getInstance()->reset();
        engine::Director::getInstance()->setAnimationInterval(1.0 / 30);
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
        // Frames p0 to p29 match the 30 bones of the update benchmark. They have no texture, so no
        // image file is needed.
        for (int b = 0; b < 30; ++b)
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 10, 10)), "p" + std::to_string(b) + ".pn_");
    }
    ~World()
    {
        engine::Director::getInstance()->reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ConnectionData::sharedConnectionData()->removeAll(true);
        // The pool is drained after the director, frames and skeleton data have let go of their
        // objects, and the log hook is restored last so that the teardown stays quiet too.
        engine::AutoreleasePool::instance().drain();
        engine::setLogHook(nullptr);
    }
    // A plain pointer without a reference of its own; it is not to be used once the director has
    // been reset.
    engine::Scene* scene = nullptr;
};

void BM_ArmatureUpdate100x30(benchmark::State& state)
{
    World world;
    ConnectionData::sharedConnectionData()->addDataFromText("bench.xml", skeletonXml("bench", 30, 1, 8));
    std::vector<Armature*> armatures;
    // Creating the armatures and starting their movement stays outside the timed loop, which
    // therefore holds nothing but update() calls.
    for (int i = 0; i < 100; ++i) {
        Armature* a = Armature::create("bench", "bench", world.scene, 0, false, nullptr);
        a->getAnimation()->playTo("m0", -1, -1, true, 0);
        armatures.push_back(a);
    }
    for (auto _ : state)
        for (Armature* a : armatures)
            a->update(1.0f / 30);
    // One item is one bone: 100 * 30 makes 3,000 per pass, the same count as in the bare loop, so
    // the two item rates can be compared directly.
    state.SetItemsProcessed(state.iterations() * 100 * 30);
}
BENCHMARK(BM_ArmatureUpdate100x30)->Unit(benchmark::kMicrosecond);

// The floor: set the same sprite fields for 3,000 sprites with no animation.
void BM_BarePerBoneLoop100x30(benchmark::State& state)
{
    World world;
    std::vector<engine::Sprite*> sprites;
    for (int i = 0; i < 3000; ++i) {
        engine::Sprite* s = engine::Sprite::create();
        world.scene->addChild(s);
        sprites.push_back(s);
    }
    float t = 0;
    for (auto _ : state) {
        // Moving t on each pass gives the position, rotation and scale setters new values, so a
        // setter that skips unchanged values would not make the floor look too cheap.
        t += 0.01f;
        for (engine::Sprite* s : sprites) {
            s->setPosition(engine::Point(std::cos(t), std::sin(t)));
            s->setRotation(t);
            s->setScaleX(1 + t);
            s->setOpacity(128);
        }
    }
    state.SetItemsProcessed(state.iterations() * 3000);
}
BENCHMARK(BM_BarePerBoneLoop100x30)->Unit(benchmark::kMicrosecond);

const std::string& largeSkeleton()
{
    // Built on the first call and then shared, so both parsing benchmarks read identical text. It
    // holds 40 bones * 20 movements * 12 keys, which is 9,600 key frames.
    static const std::string text = skeletonXml("large", 40, 20, 12);
    return text;
}

void BM_AddDataLargeSkeleton(benchmark::State& state)
{
    World world;
    for (auto _ : state) {
        // Empties the store so that each pass loads the skeleton anew under the same file name.
        // The cost of the clearing is part of the measured time.
        ConnectionData::sharedConnectionData()->removeAll(true);
        ConnectionData::sharedConnectionData()->addDataFromText("large.xml", largeSkeleton());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)largeSkeleton().size());
}
BENCHMARK(BM_AddDataLargeSkeleton)->Unit(benchmark::kMillisecond);

void BM_TinyXmlParseLargeSkeleton(benchmark::State& state)
{
    for (auto _ : state) {
        // The document is made inside the loop, so building and freeing its tree count as part of
        // the parse.
        tinyxml2::XMLDocument doc(true, tinyxml2::COLLAPSE_WHITESPACE);
        doc.Parse(largeSkeleton().data(), largeSkeleton().size());
        benchmark::DoNotOptimize(doc.FirstChildElement());
    }
    state.SetBytesProcessed(state.iterations() * (int64_t)largeSkeleton().size());
}
BENCHMARK(BM_TinyXmlParseLargeSkeleton)->Unit(benchmark::kMillisecond);

} // namespace
