#pragma once
// One bone of an armature: its bind pose, the pose its tween drives, and
// three sprites (the picture, one drawn above it and one below it) that
// follow the bone.
#include <string>

#include "armature/TweenNode.h"
#include "engine/Ref.h"
#include "engine/Types.h"

namespace engine {
class Node;
}

class Bone : public engine::Ref {
public:
    static Bone* create(bool radian);
    ~Bone() override;

    virtual bool init(bool radian);
    virtual const std::string& getName() const { return m_name; }
    virtual void setName(const std::string& n) { m_name = n; }
    virtual engine::Node* getDisplay() const { return m_display; }
    virtual void setDisplay(engine::Node* d);
    virtual engine::Node* getHideOnDisplay() const { return m_hideOn; }
    virtual void setHideOnDisplay(engine::Node* d);
    virtual engine::Node* getHideUnderDisplay() const { return m_hideUnder; }
    virtual void setHideUnderDisplay(engine::Node* d);
    virtual BaseNode* getNode() { return &m_bindNode; }
    virtual void setNode(const BaseNode* n) { m_bindNode.copy(n); }
    virtual TweenNode* getTweenNode() { return &m_tweenNode; }
    virtual void setTweenNode(const TweenNode* n) { m_tweenNode = *n; }
    virtual Bone* getParent() const { return m_parent; }
    virtual void setParent(Bone* p) { m_parent = p; }
    virtual const std::string& getParentName() const { return m_parentName; }
    virtual void setParentName(const std::string& n) { m_parentName = n; }
    // Places the sprites from the bind pose, the tween's pose and the parent.
    virtual void update(float dt);

    void setLockPosition(float x, float y, float rotation);
    void setPicScale(float s) { m_picScale = s; }
    void setAlpha(int a) { m_alpha = a; }
    int getAlpha() const { return m_alpha; }
    void setColor(const engine::Color3B& c);
    // The picture's gray-sprite render state.
    void setState(int state);
    void addBoneChild(Bone* child) { child->setParent(this); }
    float getGlobalX() const { return m_x + m_parentX; }
    float getGlobalY() const { return m_y + m_parentY; }
    float getGlobalR() const;

private:
    Bone() = default;
    void updateDisplays();
    void updateOpacity();

    std::string m_name;
    engine::Node* m_display = nullptr;
    engine::Node* m_hideOn = nullptr;
    engine::Node* m_hideUnder = nullptr;
    BaseNode m_bindNode;
    TweenNode m_tweenNode;
    Bone* m_parent = nullptr;
    std::string m_parentName;
    bool m_radian = false;
    float m_x = 0, m_y = 0;
    float m_lockX = 0, m_lockY = 0, m_lockR = 0;
    float m_parentX = 0, m_parentY = 0, m_parentR = 0;
    int m_alpha = 255;
    float m_picScale = 1.0f;
};
