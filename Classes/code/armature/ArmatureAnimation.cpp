// Playing a movement on an armature: a tween per bone, the speed and loop settings, and
// the phase reports.
#include "armature/ArmatureAnimation.h"

#include "armature/Armature.h"
#include "armature/ArmatureData.h"
#include "armature/Bone.h"
#include "armature/Tween.h"
#include "engine/EngineLog.h"

ArmatureAnimation* ArmatureAnimation::create(Armature* owner)
{
    // The owner is kept as a plain pointer without a reference, since the armature already holds
    // the animation and a reference back would form a cycle.
    auto* a = new ArmatureAnimation(owner);
    a->autorelease();
    return a;
}

ArmatureAnimation::~ArmatureAnimation() { remove(); }

bool ArmatureAnimation::startMovement(const char* name, int& durationTo, int& durationTween, bool loop, int easing)
{
    if (!m_data || name == nullptr)
        return false;
    m_movement = m_data->getAnimation(name);
    if (m_movement == nullptr) {
        engine::engineAssert(false, "mBoneAniData can not be null");
        return false;
    }
    m_movementName = name;
    // A negative duration means "use the movement's own". The parameters are references, so the
    // caller's copies receive the resolved values as well.
    if (durationTo < 0)
        durationTo = m_movement->getDurationTo();
    if (durationTween < 0)
        durationTween = m_movement->getDurationTween();
    startProcess(durationTo, easing);
    m_listFrames = m_movement->getDuration();
    // A single frame is a still pose, so the loop request does not matter for it.
    if (m_listFrames == 1) {
        m_loop = LOOP_SINGLE;
    } else if (loop) {
        m_loop = LOOP_TO_LOOP;
    } else {
        m_loop = LOOP_TO_ONCE;
        // Playing once runs from the first frame to the last without the way back to the first, so
        // 20 frames make 19 steps.
        m_listFrames -= 1;
    }
    m_durationTween = durationTween;
    for (auto& entry : m_tweens) {
        const FrameNodeList* list = m_movement->getAnimation(entry.first);
        // A bone without key frames in this movement has its tween switched off, so that it does
        // not go on with the previous movement.
        if (list != nullptr && list->getLength() > 0)
            entry.second->playTo(list, durationTo, durationTween, loop, easing);
        else
            entry.second->setActive(false);
    }
    return true;
}

void ArmatureAnimation::playTo(const char* name, int durationTo, int durationTween, bool loop, int easing)
{
    if (!startMovement(name, durationTo, durationTween, loop, easing))
        return;
    for (auto& entry : m_tweens)
        entry.second->setCount(-1);
    // -1 means no limit; updateHandler only compares limits above 0.
    m_loopLimit = -1;
    // An earlier playToByCount may still owe the owner its old speed. It is given back now, as
    // that play will not reach its end any more.
    if (m_restoreSpeed) {
        restoreOwnerSpeed();
        m_restoreSpeed = false;
    }
}

void ArmatureAnimation::playToByCount(const char* name, int durationTo, int durationTween, bool loop, int count,
                                      bool restoreSpeed, int easing)
{
    if (!startMovement(name, durationTo, durationTween, loop, easing))
        return;
    for (auto& entry : m_tweens)
        entry.second->setCount(count);
    // Must run before the flag is overwritten below, since it settles the debt of the previous
    // play and not of this one.
    if (m_restoreSpeed)
        restoreOwnerSpeed();
    m_loopLimit = count;
    m_restoreSpeed = restoreSpeed;
}

void ArmatureAnimation::restoreOwnerSpeed()
{
    if (m_owner)
        m_owner->returnOriginallySpeed();
}

void ArmatureAnimation::notify(const char* event)
{
    if (m_listener)
        m_listener->animationEvent(event, m_movementName.c_str(), "");
}

// Moves the play to its next phase once the current one is full. Values of m_loop from 0 up count
// finished loops, while the LOOP_ constants tested below mark phases and must stay negative, or
// the first branch would catch them.
void ArmatureAnimation::updateHandler()
{
    if (m_currentPercent < 1)
        return;
    if (m_loop >= 0) {
        addLoops(m_currentPercent);
        // With a limit of 3 the play completes as soon as m_loop reaches 3; otherwise the next
        // round begins.
        if (m_loopLimit > 0 && m_loop >= m_loopLimit) {
            m_currentPercent = 1;
            m_complete = true;
            notify("complete");
            m_loop = LOOP_ONCE;
            if (m_restoreSpeed) {
                restoreOwnerSpeed();
                m_restoreSpeed = false;
            }
        } else {
            m_currentPercent = 0;
            wrapAtLoopEnd();
            notify("loopComplete");
        }
        return;
    }
    if (m_loop == LOOP_TO_ONCE) {
        m_loop = LOOP_ONCE;
        m_currentFrame = m_currentPercent * m_totalFrames;
        m_currentPercent = m_currentFrame / m_durationTween;
        engine::engineLog("currentPercent : %f", m_currentPercent);
        // If the play length is already used up, there is no "start" report and control falls
        // through to "complete" at the end.
        if (m_currentPercent < 1) {
            m_totalFrames = m_durationTween;
            m_total = 0;
            notify("start");
            return;
        }
    } else if (m_loop == LOOP_TO_LOOP) {
        // The lead-in is over and loop counting starts at 0, so the next full phase enters the
        // branch for running loops above.
        m_loop = 0;
        m_currentPercent = 0;
        m_totalFrames = m_durationTween;
        m_total = 0;
        notify("start");
        return;
    }
    // Reached by a single-frame movement after its lead-in and by a play-once movement at its end.
    m_currentPercent = 1;
    m_complete = true;
    notify("complete");
}

void ArmatureAnimation::pause()
{
    // The tweens are processes of their own, stepped by the armature, so each has to be paused
    // too. resume() and stop() follow the same rule.
    ProcessBase::pause();
    for (auto& entry : m_tweens)
        entry.second->pause();
}

void ArmatureAnimation::resume()
{
    ProcessBase::resume();
    for (auto& entry : m_tweens)
        entry.second->resume();
}

void ArmatureAnimation::stop()
{
    ProcessBase::stop();
    for (auto& entry : m_tweens)
        entry.second->stop();
}

void ArmatureAnimation::setAnimationScale(float speed, const char* bone)
{
    if (bone == nullptr) {
        m_speed = speed;
        for (auto& entry : m_tweens)
            entry.second->setSpeed(speed);
        return;
    }
    if (Tween* t = getTween(bone))
        t->setSpeed(speed);
}

const std::string& ArmatureAnimation::getPlayingAniID()
{
    // The name is cleared at the first query after the end and not at the end itself, because the
    // "complete" report still passes it to the listener.
    if (m_complete)
        m_movementName.clear();
    return m_movementName;
}

int ArmatureAnimation::GetDurationTween(const char* name) const
{
    BoneAniData* movement = (m_data && name) ? m_data->getAnimation(name) : nullptr;
    return movement ? movement->getDurationTween() : 0;
}

void ArmatureAnimation::updateTween(const std::string& bone, float dt)
{
    if (Tween* t = getTween(bone))
        t->update(dt);
}

void ArmatureAnimation::setData(std::shared_ptr<ArmatureAniData> data)
{
    // This drops the tweens as well, so bones must be registered with addTween after the data is
    // set. It also resets m_data, so it has to precede the assignment.
    remove();
    m_data = std::move(data);
}

void ArmatureAnimation::remove()
{
    // stop() walks the tweens, so it comes before the map is emptied.
    stop();
    resetProcess();
    for (auto& entry : m_tweens)
        entry.second->remove();
    m_tweens.clear();
    m_data.reset();
    // This points into the data released just above and must not outlive it.
    m_movement = nullptr;
    m_movementName.clear();
}

void ArmatureAnimation::addTween(Bone* bone)
{
    // A new name inserts a null slot that is filled at once; a known name keeps its tween and only
    // gets the new bone's node.
    Tween*& slot = m_tweens[bone->getName()];
    if (slot == nullptr)
        slot = Tween::create();
    slot->setNode(bone->getTweenNode());
}

void ArmatureAnimation::removeTween(Bone* bone)
{
    auto it = m_tweens.find(bone->getName());
    if (it == m_tweens.end())
        return;
    it->second->remove();
    m_tweens.erase(it);
}

Tween* ArmatureAnimation::getTween(const std::string& bone) const
{
    auto it = m_tweens.find(bone);
    return it == m_tweens.end() ? nullptr : it->second;
}
