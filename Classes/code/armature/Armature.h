#pragma once
// The node that shows one skeleton: a bone per skeleton bone with its three
// sprites in three layers, and the animation that plays its movements.
#include <map>
#include <string>
#include <vector>

#include "engine/Node.h"
#include "ui/widgets/NodeCommonAttr.h"

class ArmatureAnimation;
class Bone;
class Tween;

class BoneDisplayFactory {
public:
    virtual ~BoneDisplayFactory() = default;
    virtual engine::Node* createBoneDisplay(const char* name) = 0;
};

class ArmatureDisplayFactory {
public:
    virtual ~ArmatureDisplayFactory() = default;
    virtual engine::Node* createArmatureDisplay(const char* name) = 0;
};

class Armature : public engine::Node, public BoneDisplayFactory, public ArmatureDisplayFactory,
                 public NodeCommonAttr {
public:
    // Bones take their pictures from imagePath + "_" + bone name when an
    // image path is given. Null when the skeleton or animation is not cached.
    static Armature* create(const char* name, const char* animationName, engine::Node* parent,
                            const char* imagePath, float pictureScale, int unused, bool radian,
                            const char* extension);
    static Armature* create(const char* name, const char* animationName, engine::Node* parent, int unused,
                            bool radian, const char* extension);
    ~Armature() override;

    void update(float dt) override;
    void setScaleX(float s) override;
    float getScaleX() const override;
    void setScaleY(float s) override;
    float getScaleY() const override;

    using engine::Node::init;
    virtual bool init(const char* name, const char* animationName, engine::Node* parent, int unused, bool radian,
                      const char* extension);
    virtual bool init(const char* name, const char* animationName, engine::Node* parent, const char* imagePath,
                      float pictureScale, int unused, bool radian, const char* extension);
    // A gray sprite from the cached frame named name + image extension.
    engine::Node* createBoneDisplay(const char* name) override;
    engine::Node* createArmatureDisplay(const char* name) override;
    virtual ArmatureAnimation* getAnimation() const { return m_animation; }
    virtual void setAnimation(ArmatureAnimation* a);
    virtual BoneDisplayFactory* getBoneDisplayFactory() const { return m_boneFactory; }
    virtual void setBoneDisplayFactory(BoneDisplayFactory* f) { m_boneFactory = f; }
    virtual ArmatureDisplayFactory* getArmaureDisplayFactory() const { return m_armatureFactory; }
    virtual void setArmaureDisplayFactory(ArmatureDisplayFactory* f) { m_armatureFactory = f; }
    virtual const std::string& getName() const { return m_armatureName; }

    Bone* addBone(const char* name, const char* parentName, engine::Node* display, engine::Node* hideOn,
                  engine::Node* hideUnder, int z);
    Bone* getBone(const char* name) const;
    const std::vector<Bone*>& getBoneList() const { return m_boneList; }
    // The named bone, or every bone when the name is null.
    void setBoneAlpha(int alpha, const char* bone = nullptr);
    void setBoneColor(const engine::Color3B& c, const char* bone = nullptr);
    void setBoneState(int state, const char* bone = nullptr);
    void setAnimationAcceleration(float a);
    void returnOriginallySpeed() { m_acceleration = m_savedAcceleration; }
    float getAnimationAcceleration() const { return m_acceleration; }
    void setDefaultScale(float s);
    float getDefaultScale() const { return m_defaultScale; }
    bool isBroken() const { return m_broken; }
    engine::Node* getDisplayLayer() const { return m_displayLayer; }
    engine::Node* getHideOnLayer() const { return m_hideOnLayer; }
    engine::Node* getHideUnderLayer() const { return m_hideUnderLayer; }

private:
    Armature() = default;
    void createBones(const std::vector<struct ArmatureData>& skeleton);
    engine::Node* makeLayer(int z);
    void forBones(const char* bone, void (*fn)(Bone*, const void*), const void* arg);

    ArmatureAnimation* m_animation = nullptr;
    BoneDisplayFactory* m_boneFactory = this;
    ArmatureDisplayFactory* m_armatureFactory = this;
    std::string m_armatureName;
    bool m_radian = false;
    std::map<std::string, Bone*> m_bones;
    std::vector<Bone*> m_boneList;
    // The tween of each bone of the list, in the same order.
    std::vector<Tween*> m_boneTweens;
    std::string m_imageExtension;
    float m_acceleration = 1.0f;
    float m_savedAcceleration = 1.0f;
    std::string m_imagePath;
    float m_defaultScale = 1.0f;
    float m_picScale = 1.0f;
    engine::Node* m_displayLayer = nullptr;
    engine::Node* m_hideOnLayer = nullptr;
    engine::Node* m_hideUnderLayer = nullptr;
    bool m_broken = false;
};

// A node that shows an armature of its own (the role head view); the
// armature fades work on that armature.
class ArmatureHolder {
public:
    virtual ~ArmatureHolder() = default;
    virtual Armature* getArmature() const = 0;
};
