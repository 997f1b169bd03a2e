#pragma once
// The headless window: frame size in pixels, the design resolution and its
// scale policy, and the entry points the host uses to inject touches (in
// frame pixels, y down) and keyboard state.
#include <map>
#include <vector>

#include "engine/Types.h"

namespace engine {

class Touch;

enum class ResolutionPolicy { EXACT_FIT = 0, NO_BORDER = 1, SHOW_ALL = 2 };

class GLView {
public:
    // Up to this many fingers are tracked at once; further ones are ignored.
    static constexpr int MAX_TOUCHES = 2;

    GLView();
    ~GLView();
    void setFrameSize(float w, float h);
    Size getFrameSize() const { return m_frameSize; }
    void setDesignResolutionSize(float w, float h, ResolutionPolicy policy);
    Size getDesignResolutionSize() const { return m_designSize; }
    ResolutionPolicy getResolutionPolicy() const { return m_policy; }
    float getScaleX() const { return m_scaleX; }
    float getScaleY() const { return m_scaleY; }
    Rect getViewPortRect() const { return m_viewport; }
    Size getVisibleSize() const;
    Point getVisibleOrigin() const;

    // Touch injection: frame-pixel coordinates.
    void handleTouchesBegin(int n, const int ids[], const float xs[], const float ys[]);
    void handleTouchesMove(int n, const int ids[], const float xs[], const float ys[]);
    void handleTouchesEnd(int n, const int ids[], const float xs[], const float ys[]);
    void handleTouchesCancel(int n, const int ids[], const float xs[], const float ys[]);
    // Single-finger helpers taking design-space GL coordinates (y up).
    void touchBegin(int id, const Point& gl);
    void touchMove(int id, const Point& gl);
    void touchEnd(int id, const Point& gl);
    void touchCancel(int id, const Point& gl);
    size_t activeTouchCount() const { return m_touches.size(); }
    // Forgets every finger without telling anyone (a reset).
    void dropAllTouches();

    // Soft keyboard state, recorded.
    void setIMEKeyboardState(bool open);
    bool isIMEKeyboardOpen() const { return m_keyboardOpen; }
    const std::vector<bool>& keyboardJournal() const { return m_keyboardJournal; }

    void end() { m_ended = true; }
    bool isEnded() const { return m_ended; }

private:
    void updateScale();
    Point frameToDesign(float x, float y) const;
    void handleEnd(int n, const int ids[], const float xs[], const float ys[], bool cancel);
    Point glToFrame(const Point& gl) const;

    Size m_frameSize{960, 640};
    Size m_designSize{960, 640};
    ResolutionPolicy m_policy = ResolutionPolicy::NO_BORDER;
    float m_scaleX = 1, m_scaleY = 1;
    Rect m_viewport{0, 0, 960, 640};
    std::map<int, Touch*> m_touches;
    bool m_keyboardOpen = false;
    std::vector<bool> m_keyboardJournal;
    bool m_ended = false;
};

}  // namespace engine
