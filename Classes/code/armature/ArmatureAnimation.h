#pragma once
// Plays a movement of an animation on an armature by driving one tween per
// bone, and reports its phases ("start", "complete", "loopComplete").
#include <map>
#include <memory>
#include <string>

#include "armature/ProcessBase.h"

class Armature;
class ArmatureAniData;
class BoneAniData;
class Bone;
class Tween;

class AnimationEventListener {
public:
    virtual ~AnimationEventListener() = default;
    virtual void animationEvent(const char* event, const char* movement, const char* text) = 0;
};

class ArmatureAnimation : public ProcessBase {
public:
    static ArmatureAnimation* create(Armature* owner);
    ~ArmatureAnimation() override;

    virtual AnimationEventListener* getAniEventListener() const { return m_listener; }
    virtual void setAniEventListener(AnimationEventListener* l) { m_listener = l; }

    void playTo(const char* name, int durationTo, int durationTween, bool loop, int easing);
    void playToByCount(const char* name, int durationTo, int durationTween, bool loop, int count,
                       bool restoreSpeed, int easing);
    void pause() override;
    void resume() override;
    void stop() override;
    // Without a bone name every tween's speed too; with one, only that bone's.
    void setAnimationScale(float speed, const char* bone = nullptr);
    // The movement playing now; cleared once it is complete.
    const std::string& getPlayingAniID();
    // The movement's play length in frames; 0 without such a movement.
    int GetDurationTween(const char* name) const;
    void updateTween(const std::string& bone, float dt);

    void setData(std::shared_ptr<ArmatureAniData> data);
    ArmatureAniData* getData() const { return m_data.get(); }
    void remove();
    void addTween(Bone* bone);
    void removeTween(Bone* bone);
    Tween* getTween(const std::string& bone) const;

    void updateHandler() override;
    int getLoopLimit() const { return m_loopLimit; }

private:
    explicit ArmatureAnimation(Armature* owner) : m_owner(owner) {}
    // The common start of both play forms; false when nothing is played.
    bool startMovement(const char* name, int& durationTo, int& durationTween, bool loop, int easing);
    void restoreOwnerSpeed();
    void notify(const char* event);

    Armature* m_owner;
    AnimationEventListener* m_listener = nullptr;
    std::shared_ptr<ArmatureAniData> m_data;
    BoneAniData* m_movement = nullptr;
    std::map<std::string, Tween*> m_tweens;
    std::string m_movementName;
    int m_loopLimit = -1;
    bool m_restoreSpeed = false;
};
