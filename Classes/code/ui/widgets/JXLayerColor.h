#pragma once
// A colour layer that swallows touches inside its rectangle at a settable
// priority and lays its colour quad round its anchor point.
#include "engine/Layer.h"
#include "ui/widgets/NodeCommonAttr.h"

class JXLayerColor : public engine::LayerColor, public NodeCommonAttr {
public:
    // Touch handling starts off; the caller enables it.
    static JXLayerColor* create(const engine::Color4B& colour, float width, float height);

    void setAnchorPoint(const engine::Point& ap) override;
    void setContentSize(const engine::Size& s) override;
    bool onTouchBegan(engine::Touch* touch) override;
    void registerWithTouchDispatcher() override;
    virtual void setAnswerPriority(int p);
    int getAnswerPriority() const { return m_priority; }

protected:
    void layQuad();
    int m_priority = 0;
};
