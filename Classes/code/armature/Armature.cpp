// The armature node: its three sprite layers, a bone per skeleton bone placed from the
// skeleton records, and the animation it owns.
#include "armature/Armature.h"

#include "armature/ArmatureAnimation.h"
#include "armature/ArmatureData.h"
#include "armature/Bone.h"
#include "armature/ConnectionData.h"
#include "armature/ProcessBase.h"
#include "armature/Tween.h"
#include "engine/EngineLog.h"
#include "ui/UIFactories.h"
#include "ui/UINodeInfo.h"
#include "ui/widgets/JXGraySprite.h"

namespace {

// Adds a bone sprite to a layer: at its own z for -1, at z for 0 and more,
// not at all below -1.
void addToLayer(engine::Node* layer, engine::Node* sprite, int z)
{
    // A bone below -1 gets no place in the layer, yet addBone still hands its sprite to the bone.
    if (z == -1)
        layer->addChild(sprite, sprite->getZOrder());
    else if (z >= 0)
        layer->addChild(sprite, z);
}

void setAnchor(engine::Node* n, const ArmatureData& d)
{
    if (n == nullptr)
        return;
    // A bone without picture size keeps the origin as its anchor.
    float ax = d.width != 0 ? d.pivotX / d.width : 0;
    // pivotY counts down from the top of the picture while the anchor counts up from the bottom,
    // so y is flipped: height 80 and pivotY 20 give (80 - 20) / 80 = 0.75.
    float ay = d.height != 0 ? (d.height - d.pivotY) / d.height : 0;
    n->setAnchorPoint(engine::Point(ax, ay));
}

void turnOffOwnDrawing(engine::Node* n)
{
    // A null node, or one of another class, fails the cast and is left as it is.
    if (auto* gray = dynamic_cast<JXGraySprite*>(n))
        gray->setDrawSelf(false);
}

} // namespace

Armature* Armature::create(const char* name, const char* animationName, engine::Node* parent, const char* imagePath,
                           float pictureScale, int unused, bool radian, const char* extension)
{
    auto* a = new Armature();
    if (!a->init(name, animationName, parent, imagePath, pictureScale, unused, radian, extension)) {
        // init gives up before it adds the node to the parent, so nothing else holds it yet and a
        // plain delete is enough.
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

Armature* Armature::create(const char* name, const char* animationName, engine::Node* parent, int unused, bool radian,
                           const char* extension)
{
    auto* a = new Armature();
    if (!a->init(name, animationName, parent, unused, radian, extension)) {
        delete a;
        return nullptr;
    }
    a->autorelease();
    return a;
}

Armature::~Armature()
{
    if (m_animation) {
        // The tweens work on nodes that belong to the bones, so they are dropped before the bones
        // are released. The animation is also a child of this node, so release() gives back only
        // the reference held through m_animation.
        m_animation->remove();
        m_animation->release();
    }
    for (Bone* b : m_boneList)
        b->release();
}

bool Armature::init(const char* name, const char* animationName, engine::Node* parent, const char* imagePath,
                    float pictureScale, int unused, bool radian, const char* extension)
{
    // The path and the scale must be stored before the shared init runs, because createBones reads
    // both while it builds the bones.
    m_imagePath = imagePath ? imagePath : "";
    m_picScale = pictureScale <= 0 ? 1.0f : pictureScale;
    return init(name, animationName, parent, unused, radian, extension);
}

bool Armature::init(const char* name, const char* animationName, engine::Node* parent, int, bool radian,
                    const char* extension)
{
    setAnimation(ArmatureAnimation::create(this));
    // Set before createBones, since addBone passes it to each Bone it creates.
    m_radian = radian;
    m_imageExtension = extension ? extension : g_pImageFileExtension;
    m_armatureName = name ? name : "";
    ConnectionData* cache = ConnectionData::sharedConnectionData();
    std::shared_ptr<ArmatureAniData> animation = cache->getAnimationData(animationName ? animationName : "");
    std::shared_ptr<const SkeletonData> skeleton = cache->getArmatureData(m_armatureName.c_str());
    // Both lookups are checked before anything is attached, so a failed init leaves no child
    // behind and the parent untouched.
    if (!animation || !skeleton) {
        setAnimation(nullptr);
        return false;
    }
    // setData also clears all tweens, so it has to come before createBones, where addBone
    // registers one tween per bone.
    m_animation->setData(animation);
    if (parent)
        parent->addChild(this);
    addChild(m_animation);
    createBones(*skeleton);
    // From here on the engine calls update() each frame, which steps the tweens, the bones and the
    // animation.
    scheduleUpdate();
    return true;
}

engine::Node* Armature::makeLayer(int z)
{
    engine::Node* layer = CreateTempSprite("alpha");
    // Without the content's "alpha" style a bare sprite holds the layer.
    if (layer == nullptr)
        layer = JXGraySprite::create();
    // The layer only groups bone sprites, so its own picture must not show.
    turnOffOwnDrawing(layer);
    addChild(layer, z);
    return layer;
}

void Armature::createBones(const SkeletonData& skeleton)
{
    // The z values put the hide-under sprites (1) behind the display sprites (100) and the hide-on
    // sprites (101) in front of them.
    m_displayLayer = makeLayer(100);
    m_hideOnLayer = makeLayer(101);
    m_hideUnderLayer = makeLayer(1);
    for (const ArmatureData& d : skeleton) {
        // With the image path "hero" a bone "arm" uses the picture "hero_arm"; without a path the
        // skeleton's texture name is used.
        std::string picture = m_imagePath.empty() ? d.textureName : m_imagePath + "_" + d.name;
        // All three sprites are made before the bone is added, so a failure never leaves a bone
        // with only some of them.
        engine::Node* sprites[3] = {};
        for (engine::Node*& sprite : sprites) {
            sprite = m_boneFactory->createBoneDisplay(picture.c_str());
            if (sprite == nullptr) {
                // Drawn as far as made, never animated.
                engine::engineAssert(false, "bone display can not be created");
                // init does not look at this flag and still succeeds, so callers get the node and
                // can ask isBroken(). update() tests it and does nothing.
                m_broken = true;
                return;
            }
        }
        engine::Node *display = sprites[0], *hideOn = sprites[1], *hideUnder = sprites[2];
        // All three sprites share one picture. Without an image path the two hide sprites stop
        // drawing it themselves but still take their places in the layers and the bone.
        if (m_imagePath.empty()) {
            turnOffOwnDrawing(hideOn);
            turnOffOwnDrawing(hideUnder);
        }
        Bone* bone = addBone(d.name.c_str(), d.parentName.c_str(), display, hideOn, hideUnder, truncToInt(d.z));
        bone->setPicScale(m_picScale);
        setAnchor(display, d);
        setAnchor(hideOn, d);
        setAnchor(hideUnder, d);
        bone->setLockPosition(d.x, d.y, d.rotation);
    }
    // Parents are linked in a second pass because a child may stand before its parent in the
    // skeleton. A bone whose parent is unknown or is itself stays without one.
    for (Bone* b : m_boneList) {
        Bone* parent = getBone(b->getParentName().c_str());
        if (parent && parent != b)
            parent->addBoneChild(b);
    }
}

// Finds or creates the bone of this name, then fills its three sprite slots. Calling it again with
// a known name swaps sprites instead of adding a bone: a null sprite leaves its slot alone, and z
// counts only for a slot that was still empty.
Bone* Armature::addBone(const char* name, const char* parentName, engine::Node* display, engine::Node* hideOn,
                        engine::Node* hideUnder, int z)
{
    std::string boneName = name ? name : "";
    Bone* bone = getBone(boneName.c_str());
    if (bone == nullptr) {
        bone = Bone::create(m_radian);
        // This is the reference the destructor gives back. m_boneList and m_bones share it, so a
        // bone must stand in the list exactly once.
        bone->retain();
        // The name must be set before addTween, which files the tween under bone->getName().
        bone->setName(boneName);
        m_boneList.push_back(bone);
        m_bones[boneName] = bone;
        m_animation->addTween(bone);
        // Pushed together with the bone, so that index i means the same bone in m_boneList and
        // m_boneTweens; update() relies on that.
        m_boneTweens.push_back(m_animation->getTween(boneName));
    }
    bone->setParentName(parentName ? parentName : "");
    auto place = [z](engine::Node* layer, engine::Node* old, engine::Node* sprite) {
        if (old == nullptr)
            addToLayer(layer, sprite, z);
        else
            layer->addChild(sprite, old->getZOrder());
    };
    if (display) {
        // The old sprite is read for its z order, so the new one has to be placed before
        // setDisplay replaces it. The same order holds for the two hide sprites below.
        place(m_displayLayer, bone->getDisplay(), display);
        bone->setDisplay(display);
    }
    if (hideOn) {
        hideOn->setOpacity(0);
        place(m_hideOnLayer, bone->getHideOnDisplay(), hideOn);
        bone->setHideOnDisplay(hideOn);
    }
    if (hideUnder) {
        hideUnder->setOpacity(0);
        place(m_hideUnderLayer, bone->getHideUnderDisplay(), hideUnder);
        bone->setHideUnderDisplay(hideUnder);
    }
    return bone;
}

Bone* Armature::getBone(const char* name) const
{
    if (name == nullptr)
        return nullptr;
    auto it = m_bones.find(name);
    return it == m_bones.end() ? nullptr : it->second;
}

engine::Node* Armature::createBoneDisplay(const char* name)
{
    return JXGraySprite::createWithSpriteFrameName(std::string(name ? name : "") + m_imageExtension);
}

engine::Node* Armature::createArmatureDisplay(const char*) { return engine::Sprite::create(); }

void Armature::setAnimation(ArmatureAnimation* a) { engine::assignRef(m_animation, a); }

void Armature::update(float dt)
{
    if (m_broken || m_animation == nullptr)
        return;
    // One scaled step goes to tweens, bones and animation alike, which keeps them in time with
    // each other: dt 0.02 at acceleration 1.5 is 0.03 for all.
    float d = dt * m_acceleration;
    for (size_t i = 0; i < m_boneList.size(); ++i) {
        // The same step as updateTween(name), without the name lookup.
        if (Tween* t = m_boneTweens[i])
            t->update(d);
        // The bone steps after its tween, because the tween works on the node the bone gave it.
        m_boneList[i]->update(d);
    }
    m_animation->update(d);
}

// Calls fn for one bone or for the whole list. The setters below pass lambdas without captures,
// which convert to plain function pointers, and send their value through arg. That may point to a
// local, since every call ends before this returns. An unknown name does nothing.
void Armature::forBones(const char* bone, void (*fn)(Bone*, const void*), const void* arg)
{
    if (bone != nullptr) {
        if (Bone* b = getBone(bone))
            fn(b, arg);
        return;
    }
    for (Bone* b : m_boneList)
        fn(b, arg);
}

void Armature::setBoneAlpha(int alpha, const char* bone)
{
    forBones(bone, [](Bone* b, const void* a) { b->setAlpha(*(const int*)a); }, &alpha);
}

void Armature::setBoneColor(const engine::Color3B& c, const char* bone)
{
    forBones(bone, [](Bone* b, const void* a) { b->setColor(*(const engine::Color3B*)a); }, &c);
}

void Armature::setBoneState(int state, const char* bone)
{
    forBones(bone, [](Bone* b, const void* a) { b->setState(*(const int*)a); }, &state);
}

void Armature::setAnimationAcceleration(float a)
{
    // Only one step back is kept: going from 1 to 2 and then to 3 saves 2, so
    // returnOriginallySpeed() returns to 2.
    m_savedAcceleration = m_acceleration;
    m_acceleration = a;
}

void Armature::setDefaultScale(float s)
{
    m_defaultScale = s;
    // The base class setters are called directly, because the overrides below would multiply by
    // the default scale again. Afterwards getScaleX() and getScaleY() read 1.
    engine::Node::setScaleX(s);
    engine::Node::setScaleY(s);
}

// Callers see scales relative to the default: with a default of 0.5, setScaleX(2) gives the node a
// scale of 1 and getScaleX() returns 2.
void Armature::setScaleX(float s) { engine::Node::setScaleX(m_defaultScale * s); }
void Armature::setScaleY(float s) { engine::Node::setScaleY(m_defaultScale * s); }
float Armature::getScaleX() const { return engine::Node::getScaleX() / m_defaultScale; }
float Armature::getScaleY() const { return engine::Node::getScaleY() / m_defaultScale; }
