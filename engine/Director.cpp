// The director's frame step, scene changes and window metrics; it owns the scheduler,
// the action manager and the input dispatchers the frame step drives.
#include "engine/Director.h"

#include "engine/EngineLog.h"
#include "engine/GLJournal.h"
#include "engine/GLView.h"
#include "engine/IME.h"
#include "engine/Keypad.h"
#include "engine/Scene.h"
#include "engine/Scheduler.h"
#include "engine/TouchDispatcher.h"
#include "engine/actions/ActionManager.h"
#include "engine/CacheHooks.h"

namespace engine {

// Drives the game one frame at a time and holds the scene that is running plus at most one waiting
// to replace it. Scene changes are queued by replaceScene and take effect in setNextScene, which
// step calls before ticking the scheduler and visiting the scene. Both scene pointers hold a
// retained reference, released when the scene is replaced or on reset. Window metrics come from
// the attached view, with fixed fallbacks when there is none.
Director* Director::getInstance() {
    static Director* d = new Director();
    return d;
}

GLView* Director::sharedOpenGLView() {
    static GLView* v = new GLView();
    return v;
}

Director::Director()
    : m_scheduler(new Scheduler()),
      m_actionManager(new ActionManager()),
      m_touchDispatcher(new TouchDispatcher()),
      m_keypadDispatcher(new KeypadDispatcher()),
      m_imeDispatcher(new IMEDispatcher()) {
    ActionManager* am = m_actionManager.get();
    // Actions advance only through this scheduler entry, so pausing the director stops them too.
    // The raw pointer stays valid because the director is never destroyed.
    m_scheduler->scheduleUpdate(am, Scheduler::SYSTEM_PRIORITY, [am](float dt) { am->update(dt); });
}

void Director::runWithScene(Scene* scene) {
    if (!scene) {
        engineAssert(false, "runWithScene: scene is null");
        return;
    }
    if (m_running) {
        engineAssert(false, "runWithScene: a scene is already running");
        return;
    }
    replaceScene(scene);
    // The first scene enters at once instead of waiting for the next step.
    setNextScene();
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    // Retaining before the release below keeps the scene alive when the same one is queued twice.
    scene->retain();
    if (m_next) m_next->release();
    m_next = scene;
}

void Director::setNextScene() {
    if (!m_next) return;
    Scene* old = m_running;
    m_running = m_next;
    // Cleared before the callbacks run, so a replaceScene made from onExit or onEnter is queued
    // for the next frame instead of being overwritten here. The queued reference passes to
    // m_running without another retain.
    m_next = nullptr;
    if (old) {
        old->onExit();
        old->cleanup();
        old->release();
    }
    m_running->onEnter();
    m_running->onEnterTransitionDidFinish();
}

void Director::step(float dt) {
    if (!m_animating || m_ended) return;
    m_lastDt = dt;
    setNextScene();
    // A paused director still changes scenes, visits the running one and counts frames; only
    // scheduled work stops.
    if (!m_paused) m_scheduler->update(dt);
    if (m_running) m_running->visit();
    AutoreleasePool::instance().drain();
    ++m_frames;
}

Size Director::getWinSize() const { return m_view ? m_view->getDesignResolutionSize() : Size(960, 640); }

Size Director::getWinSizeInPixels() const { return getWinSize() * m_contentScaleFactor; }

Size Director::getVisibleSize() const { return m_view ? m_view->getVisibleSize() : getWinSize(); }

Point Director::getVisibleOrigin() const { return m_view ? m_view->getVisibleOrigin() : Point(); }

// Flips y against the design height: with no view the height is 640, so y 100 becomes 540.
// convertToUI is the same flip, and applying both gives the original point back.
Point Director::convertToGL(const Point& ui) const { return Point(ui.x, getWinSize().height - ui.y); }

Point Director::convertToUI(const Point& gl) const { return Point(gl.x, getWinSize().height - gl.y); }

void Director::setGLDefaultValues() { GLJournal::record("setGLDefaultValues"); }

void Director::purgeCachedData() {
    runPurgeHooks();
}

void Director::keyBack() { m_keypadDispatcher->dispatchKeypadMSG(KeypadDispatcher::BACK); }
void Director::keyMenu() { m_keypadDispatcher->dispatchKeypadMSG(KeypadDispatcher::MENU); }
void Director::imeInsert(const char* text, int len) { m_imeDispatcher->dispatchInsertText(text, len); }
void Director::imeDeleteBackward() { m_imeDispatcher->dispatchDeleteBackward(); }

void Director::reset() {
    if (m_next) {
        m_next->release();
        m_next = nullptr;
    }
    if (m_running) {
        m_running->onExit();
        m_running->cleanup();
        m_running->release();
        m_running = nullptr;
    }
    m_touchDispatcher->removeAllDelegates();
    if (m_view) m_view->dropAllTouches();
    // Drained after the scenes are released, so objects they autoreleased while exiting go too.
    AutoreleasePool::instance().drain();
    m_animating = true;
    m_paused = false;
    m_ended = false;
    m_frames = 0;
    m_contentScaleFactor = 1;
    m_animationInterval = 1.0 / 60;
    m_scheduler->setTimeScale(1);
}

}  // namespace engine
