#pragma once
// The director owns the running scene and the per-frame services. It renders
// nothing: a frame is `step(dt)`, which
//   1. applies a pending scene change (the old scene exits and is cleaned up,
//      the new one enters),
//   2. ticks the scheduler (actions first, then updates, then intervals),
//   3. visits the running scene (children sorted, draw hooks called),
//   4. drains the autorelease pool.
#include <memory>

#include "engine/Types.h"

namespace engine {

class Scene;
class Scheduler;
class ActionManager;
class TouchDispatcher;
class KeypadDispatcher;
class IMEDispatcher;
class GLView;

class Director {
public:
    // The process-wide director, created on first use and never destroyed.
    static Director* getInstance();

    Scheduler* getScheduler() const { return m_scheduler.get(); }
    ActionManager* getActionManager() const { return m_actionManager.get(); }
    TouchDispatcher* getTouchDispatcher() const { return m_touchDispatcher.get(); }
    KeypadDispatcher* getKeypadDispatcher() const { return m_keypadDispatcher.get(); }
    IMEDispatcher* getIMEDispatcher() const { return m_imeDispatcher.get(); }

    // The view the director draws into; null until the host sets one.
    GLView* getOpenGLView() const { return m_view; }
    void setOpenGLView(GLView* view) { m_view = view; }
    // The one view of this process (made on first use; not attached until set).
    static GLView* sharedOpenGLView();

    void runWithScene(Scene* scene);
    // Applied at the start of the next frame.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return m_running; }
    Scene* getNextScene() const { return m_next; }

    void setAnimationInterval(double seconds) { m_animationInterval = seconds; }
    double getAnimationInterval() const { return m_animationInterval; }
    void startAnimation() { m_animating = true; }
    void stopAnimation() { m_animating = false; }
    bool isAnimating() const { return m_animating; }
    void pause() { m_paused = true; }
    void resume() { m_paused = false; }
    bool isPaused() const { return m_paused; }
    // Recorded only; the host ends its loop when it sees it.
    void end() { m_ended = true; }
    bool isEnded() const { return m_ended; }

    // One frame. Does nothing while the animation is stopped.
    void step(float dt);
    unsigned getTotalFrames() const { return m_frames; }
    float getDeltaTime() const { return m_lastDt; }

    void setContentScaleFactor(float f) { m_contentScaleFactor = f > 0 ? f : 1; }
    float getContentScaleFactor() const { return m_contentScaleFactor; }
    // The design size once a view is set (960 x 640 until then).
    Size getWinSize() const;
    Size getWinSizeInPixels() const;
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;
    // View (y down) <-> GL (y up), both in design points.
    Point convertToGL(const Point& ui) const;
    Point convertToUI(const Point& gl) const;

    void setDisplayStats(bool on) { m_displayStats = on; }
    bool isDisplayStats() const { return m_displayStats; }
    // Recorded in the GL journal.
    void setGLDefaultValues();
    // Drops font configs and unused textures.
    void purgeCachedData();

    // Injection helpers for tests and the desktop host.
    void keyBack();
    void keyMenu();
    void imeInsert(const char* text, int len);
    void imeDeleteBackward();

    // Tears everything down to a fresh director (tests): scenes end, services
    // are emptied, the pool is drained.
    void reset();

private:
    Director();
    void setNextScene();

    std::unique_ptr<Scheduler> m_scheduler;
    std::unique_ptr<ActionManager> m_actionManager;
    std::unique_ptr<TouchDispatcher> m_touchDispatcher;
    std::unique_ptr<KeypadDispatcher> m_keypadDispatcher;
    std::unique_ptr<IMEDispatcher> m_imeDispatcher;
    GLView* m_view = nullptr;
    Scene* m_running = nullptr;
    Scene* m_next = nullptr;
    double m_animationInterval = 1.0 / 60;
    bool m_animating = true;
    bool m_paused = false;
    bool m_ended = false;
    bool m_displayStats = false;
    unsigned m_frames = 0;
    float m_lastDt = 0;
    float m_contentScaleFactor = 1;
};

}  // namespace engine
