/*
 * Gives the armature tests a known starting state and the means to observe playback. SetUp empties
 * the process-wide director, caches and message boxes, then loads one small skeleton and runs a
 * scene; TearDown undoes this so that nothing leaks into the next test. A test makes its armature
 * with hero(), steps it with frames() and reads the outcome from the listener's events, the
 * message boxes or the captured log.
 */
#pragma once
// A fresh director, a recorded engine log, the two-bone "hero" skeleton in
// the armature cache and its bone pictures in the sprite-frame cache.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "armature/Armature.h"
#include "armature/ArmatureAnimation.h"
#include "armature/Bone.h"
#include "armature/ConnectionData.h"
#include "engine/Director.h"
#include "engine/EngineLog.h"
#include "engine/Ref.h"
#include "engine/Scene.h"
#include "engine/assets/SpriteFrame.h"

namespace armaturetest {

// body (picture 100 x 60, pivot 50, 30) at (10, 5) turned 90 degrees; arm
// (picture 20 x 40) hangs on it at (20, 0).
inline const char* kHeroXml = R"(<skeleton name="hero">
 <TextureAtlas name="hero">
  <SubTexture name="body" pX="50" pY="30" width="100" height="60"/>
  <SubTexture name="arm" pX="0" pY="0" width="20" height="40"/>
 </TextureAtlas>
 <armatures>
  <armature name="hero">
   <b name="body" bi="body" x="10" y="5" kX="90" kY="90" z="0"/>
   <b name="arm" parent="body" bi="arm" x="20" y="0" z="1"/>
  </armature>
 </armatures>
 <animations>
  <animation name="hero">
   <mov name="walk" dr="3" to="2" drTW="6" lp="1">
    <b name="body"><f x="0" dr="2"/><f x="10" dr="1"/></b>
    <b name="arm"><f x="0" dr="2"/><f x="4" dr="1"/></b>
   </mov>
   <mov name="hit" dr="4" to="2" drTW="4" lp="0">
    <b name="body"><f x="0" dr="2"/><f x="6" dr="2"/></b>
   </mov>
   <mov name="sway" dr="4" to="2" drTW="4" lp="1">
    <b name="body" dl="0.25"><f x="0" dr="2"/><f x="10" dr="2"/></b>
   </mov>
   <mov name="still" dr="1" to="1" drTW="1" lp="0">
    <b name="body"><f x="0" dr="1"/></b>
   </mov>
  </animation>
 </animations>
</skeleton>)";

class RecordingListener : public AnimationEventListener {
public:
    // An event is kept as "start:walk", event before movement; the third argument is dropped.
    void animationEvent(const char* event, const char* movement, const char*) override
    {
        events.push_back(std::string(event) + ":" + movement);
    }
    std::vector<std::string> events;
};

class ArmatureTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        engine::Director::getInstance()->reset();
        // The same 1/30 s that frames() passes to each update, so one call there is one animation
        // frame.
        engine::Director::getInstance()->setAnimationInterval(1.0 / 30);
        engine::MessageBox::clear();
        // The hook captures this fixture, so TearDown has to clear it before the fixture is
        // destroyed.
        engine::setLogHook([this](const std::string& l) { log.push_back(l); });
        // The cache outlives a test, and a file that is already loaded is not parsed again, so it
        // is emptied before the skeleton is added.
        ConnectionData::sharedConnectionData()->removeAll(true);
        ConnectionData::sharedConnectionData()->addDataFromText("hero.xml", kHeroXml);
        // Bones look their pictures up under the picture name with ".pn_" added. The 10 x 10 rect
        // differs on purpose from the skeleton's 100 x 60 and 20 x 40: the anchors the tests
        // expect fit the skeleton's sizes.
        for (const char* frame : {"body.pn_", "arm.pn_"}) {
            engine::SpriteFrameCache::getInstance()->addSpriteFrame(
                engine::SpriteFrame::create(nullptr, engine::Rect(0, 0, 10, 10)), frame);
        }
        scene = engine::Scene::create();
        engine::Director::getInstance()->runWithScene(scene);
    }
    void TearDown() override
    {
        engine::Director::getInstance()->reset();
        engine::SpriteFrameCache::getInstance()->removeSpriteFrames();
        ConnectionData::sharedConnectionData()->removeAll(true);
        // Drained after the director and the caches have let go, so that objects held by the pool
        // alone are freed here, while the log hook is still in place.
        engine::AutoreleasePool::instance().drain();
        engine::setLogHook(nullptr);
    }

    Armature* hero()
    {
        // The new armature becomes a child of the scene. A null result is handed on for the test
        // to assert.
        Armature* a = Armature::create("hero", "hero", scene, 0, false, nullptr);
        if (a)
            a->getAnimation()->setAniEventListener(&listener);
        return a;
    }
    // n frames of 1/30 s.
    static void frames(Armature* a, int n)
    {
        for (int i = 0; i < n; ++i)
            a->update(1.0f / 30);
    }
    int logged(const std::string& line) const
    {
        // Counts the lines that contain the text; a line holding it twice still counts once.
        int n = 0;
        for (const auto& l : log)
            n += l.find(line) != std::string::npos ? 1 : 0;
        return n;
    }

    engine::Scene* scene = nullptr;
    RecordingListener listener;
    std::vector<std::string> log;
};

} // namespace armaturetest
