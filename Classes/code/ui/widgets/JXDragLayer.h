#pragma once
// The screen-wide container that carries a node being dragged between
// widgets and reports the drag to the UI manager.
#include "engine/Layer.h"
#include "ui/widgets/NodeCommonAttr.h"

class JXDragLayer : public engine::Layer, public NodeCommonAttr {
public:
    static JXDragLayer* create();
    bool init() override;
    using engine::Layer::addChild;
    void addChild(engine::Node* child, int zOrder, int tag) override;
    void onEnter() override;
    void onExit() override;
    bool onTouchBegan(engine::Touch* touch) override;
    void onTouchMoved(engine::Touch* touch) override;
    void onTouchEnded(engine::Touch* touch) override;
    void onTouchCancelled(engine::Touch* touch) override;
    void registerWithTouchDispatcher() override;

private:
    engine::Point m_lastTouch;
};

// A bare node of UI type 13.
class Ground : public engine::Node, public NodeCommonAttr {
public:
    static Ground* create();
};
