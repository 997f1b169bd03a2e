/*
 * Declares a control that shows a value by cropping the texture rectangle of its progress sprite
 * over a background. Value changes go through setValue, which clamps, snaps, crops and notifies;
 * the range setters, the reverse switch and the movie all end there. setMovie just records a run,
 * and the scheduled update advances it and reports under the bar's node name. initWithSprites has
 * to succeed first, because the other methods work on the sprites and full rectangle it stores.
 */
#pragma once
// A horizontal fill bar with a reverse fill and an animated movie fill that
// reports its progress to the scripts.
#include <string>

#include "engine/widgets/Control.h"
#include "ui/widgets/NodeCommonAttr.h"

namespace engine {
class Sprite;
}

class JXProgressBar : public engine::Control, public NodeCommonAttr {
public:
    static JXProgressBar* create(engine::Sprite* background, engine::Sprite* progress);
    static JXProgressBar* sliderWithSprites(engine::Sprite* background, engine::Sprite* progress)
    {
        return create(background, progress);
    }
    static JXProgressBar* create(const char* backgroundFile, const char* progressFile);
    static JXProgressBar* sliderWithFiles(const char* backgroundFile, const char* progressFile)
    {
        return create(backgroundFile, progressFile);
    }
    ~JXProgressBar() override;
    bool initWithSprites(engine::Sprite* background, engine::Sprite* progress);

    void setValue(float v);
    float getValue() const { return m_value; }
    void setMinimumValue(float m);
    void setMaximumValue(float m);
    float getMinimumValue() const { return m_min; }
    float getMaximumValue() const { return m_max; }
    // Takes effect at the next setValue; 0 or a negative interval means no snapping.
    void setSnappingInterval(float i) { m_snapping = i; }
    void setReverseShow(bool r);
    void setMovie(float from, float to, float speed);
    void setMovieDistanceTimeProcess(float seconds) { m_reportInterval = seconds; }
    bool isMovieOn() const { return m_movieOn; }
    float valueForLocation(const engine::Point& p) const;
    engine::Point getTouchLocationInControl(engine::Touch* touch);
    engine::Sprite* getProgressSprite() const { return m_progress; }
    engine::Sprite* getBackgroundSprite() const { return m_background; }

    bool onTouchBegan(engine::Touch* touch) override;
    void update(float dt) override;

private:
    void placeProgress();
    float m_value = 0, m_min = 0, m_max = 1, m_snapping = -1;
    engine::Sprite* m_background = nullptr; // retained
    engine::Sprite* m_progress = nullptr;   // retained
    bool m_reverse = false;
    // Origin and width of the uncropped texture rectangle, from which each crop is computed.
    float m_rectX = 0, m_rectWidth = 0;
    bool m_movieOn = false;
    float m_movieCurrent = 0, m_movieTarget = 0, m_movieSpeed = 0, m_movieElapsed = 0;
    float m_reportInterval = -1;
};
