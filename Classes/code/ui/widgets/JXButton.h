/*
 * Gives a control button a second, temporary transform: callers set a logical position and scale,
 * and the press effect applies an offset position and a scale factor on top. A press runs from
 * onTouchBegan() through onTouchMoved() to onTouchEnded() or onTouchCancelled(), which share the
 * moved flag, start point and press clock, while update() advances that clock. setHighlighted()
 * starts the zoom, whose steps come back through the offset setters. Priority and swallowing take
 * effect on registration, so their setters register a live button again.
 */
#pragma once
// The toolkit's push button: its own inside test (box or diamond, margins,
// ancestor scales, clipping), a move threshold, a long press, a press effect
// about its centre, and a click message to the UI spaces.
#include <vector>

#include "engine/widgets/Control.h"
#include "ui/widgets/NodeCommonAttr.h"

class JXScale9Sprite;
class JXLabelTTF;

class JXButton : public engine::ControlButton, public NodeCommonAttr {
public:
    // x and y are offsets from the button's centre, not from its corner.
    struct extraBackgroundInfo {
        float x;
        float y;
        JXScale9Sprite* sprite;
    };

    static JXButton* create(const char* file);
    static JXButton* createWithSpriteFrame(const char* frameName);
    static JXButton* create(const char* file, const char* text, const char* font, float size);
    static JXButton* createWithSpriteFrame(const char* frameName, const char* text, const char* font, float size);
    ~JXButton() override;

    bool initWithLabelAndBackgroundSprite(engine::Node* label, engine::Scale9Sprite* background) override;
    void update(float dt) override;

    void setDiamond(bool on) { m_diamond = on; }
    bool getDiamond() const { return m_diamond; }
    void setSuspendDragRange(float x, float y);
    void setAnswerPriority(int priority);
    int getAnswerPriority() const { return m_priority; }
    void setNotStopTransfer();
    bool isSwallow() const { return m_swallow; }
    void setMoveNotProcessRelease(bool on) { m_moveNotProcessRelease = on; }
    void setLongTimeNotProcessRelease(bool on) { m_longNotProcessRelease = on; }

    void setPosition(const engine::Point& p) override;
    // The position without the press effect's offset, so reading it and passing it back to
    // setPosition() does not add the offset twice.
    const engine::Point& getPosition() const override { return m_logicalPos; }
    void setOffsetPos(const engine::Point& p);
    const engine::Point& getOffsetPos() const { return m_offsetPos; }
    void setScaleX(float s) override;
    void setScaleY(float s) override;
    void setScale(float s) override;
    float getLogicalScaleX() const { return m_logicalScaleX; }
    float getLogicalScaleY() const { return m_logicalScaleY; }
    void setOffsetScaleX(float f);
    void setOffsetScaleY(float f);

    void setGray(bool gray);
    bool isGray() const { return m_gray; }
    void setSpriteState(int state);
    void changeSpriteFrame(engine::SpriteFrame* frame);
    void changeSpriteName(const char* name);
    void addExtreaBackgroundSprite(JXScale9Sprite* sprite, float x, float y);
    const std::vector<extraBackgroundInfo>& extraBackgrounds() const { return m_extra; }

    bool bInside(const engine::Point& p, bool withMargins);
    bool isTouchInside(engine::Touch* touch) override;
    bool onTouchBegan(engine::Touch* t) override;
    void onTouchMoved(engine::Touch* t) override;
    void onTouchEnded(engine::Touch* t) override;
    void onTouchCancelled(engine::Touch* t) override;
    void registerWithTouchDispatcher() override;

    void setOpacity(uint8_t o) override;
    void setEnabled(bool on) override;
    void setSelected(bool on) override;
    void setHighlighted(bool on) override;
    void needsLayout() override;
    void setBackgroundSpriteFrameForState(engine::SpriteFrame* frame, unsigned state) override;

    bool isMoved() const { return m_moved; }
    float getPressTime() const { return m_pressTime; }

private:
    static JXButton* build(JXScale9Sprite* background, const char* text, const char* font, float size);
    JXScale9Sprite* normalBackground() const;

    bool m_diamond = false;
    // True keeps an accepted touch from the delegates that come after; setNotStopTransfer() clears
    // it and no setter turns it back on.
    bool m_swallow = true;
    engine::Point m_logicalPos;
    engine::Point m_offsetPos;
    engine::Point m_touchStart;
    bool m_moved = false;
    bool m_moveNotProcessRelease = false;
    bool m_longNotProcessRelease = false;
    float m_logicalScaleX = 1.0f, m_logicalScaleY = 1.0f;
    // Extra reach in world units on each side of the button, applied to touches by
    // isTouchInside().
    float m_rangeX = 0, m_rangeY = 0;
    int m_priority = 0;
    bool m_longPressTiming = false;
    // Seconds held without moving; kept after the long press is reported and reset by the next
    // accepted touch.
    float m_pressTime = 0;
    std::vector<extraBackgroundInfo> m_extra;
    bool m_fileMade = false;
    bool m_gray = false;
    bool m_touchBeganHere = false;
    bool m_constructed = false;
};
