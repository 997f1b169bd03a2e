#pragma once
// The records read from skeleton files: atlas sub-textures, skeleton bones,
// key frames and their lists, movements and animations. They are shared by
// the cache and every armature that plays them.
#include <map>
#include <memory>
#include <string>
#include <vector>

struct TextureData {
    float pX = 0, pY = 0, width = 0, height = 0;
    std::string name;
};

// One bone of a skeleton definition (its bind pose and picture).
struct ArmatureData {
    std::string name, parentName, textureName;
    float x = 0, y = 0, z = 0;
    float pivotX = 0, pivotY = 0, width = 0, height = 0;
    float skewX = 0, skewY = 0, rotation = 0;
};

// A transform; reset values are identity and fully opaque.
struct BaseNode {
    float rotation = 0, x = 0, y = 0, z = 0;
    float scaleX = 1.0f, scaleY = 1.0f, alpha = 255.0f;
    float skewX = 0, skewY = 0;
    bool visible = true;

    void reset() { *this = BaseNode(); }
    void copy(const BaseNode* other) { *this = *other; }
    void init(float px, float py, float rot, float sx, float sy, float pz, float kx, float ky);
};

// One key frame: a pose held for `frame` frames.
struct FrameNode : BaseNode {
    float offR = 0;
    int frame = 1;

    void copy(const FrameNode* other) { *this = *other; }
};

struct EventFrame {
    std::string name;
    int frame = 0;
    static EventFrame create(const std::string& name, int frame) { return EventFrame{name, frame}; }
};

// The key frames of one bone in one movement.
class FrameNodeList {
public:
    static std::shared_ptr<FrameNodeList> create(float delay = 0, float scale = 1.0f);
    FrameNodeList(float delay, float scale) : m_delay(delay), m_scale(scale) {}

    void addFrame(const FrameNode& f);
    // Null outside 0 .. length - 1.
    const FrameNode* getFrame(int index) const;
    const std::vector<FrameNode>& getFrames() const { return m_frames; }
    float getDelay() const { return m_delay; }
    float getScale() const { return m_scale; }
    // The sum of the frame durations.
    int getFrame() const { return m_total; }
    int getLength() const { return m_length; }

private:
    float m_delay, m_scale;
    int m_total = 0, m_length = 0;
    std::vector<FrameNode> m_frames;
};

// One movement: per-bone key-frame lists and its durations in frames.
class BoneAniData {
public:
    const FrameNodeList* getAnimation(const std::string& bone) const;
    // A null list is ignored.
    void addAnimation(std::shared_ptr<FrameNodeList> list, const std::string& bone);
    bool hasAnimation(const std::string& bone) const { return m_lists.count(bone) != 0; }

    int getDuration() const { return m_duration; }
    void setDuration(int d) { m_duration = d; }
    int getDurationTo() const { return m_durationTo; }
    void setDurationTo(int d) { m_durationTo = d; }
    int getDurationTween() const { return m_durationTween; }
    void setDurationTween(int d) { m_durationTween = d; }
    bool getLoop() const { return m_loop; }
    void setLoop(bool l) { m_loop = l; }
    float getTweenEasing() const { return m_tweenEasing; }
    void setTweenEasing(float e) { m_tweenEasing = e; }
    const std::vector<EventFrame>& getEventList() const { return m_events; }
    void setEventList(std::vector<EventFrame> events) { m_events = std::move(events); }

private:
    std::vector<EventFrame> m_events;
    std::map<std::string, std::shared_ptr<FrameNodeList>> m_lists;
    int m_duration = 0, m_durationTo = 0, m_durationTween = 0;
    bool m_loop = false;
    float m_tweenEasing = 0;
};

// All movements of one animation, with their names in the order added.
class ArmatureAniData {
public:
    // Null when the animation has no movement of that name.
    BoneAniData* getAnimation(const std::string& name) const;
    std::vector<std::string> getAnimationNames() const { return m_names; }
    // A repeated name is listed twice; the dictionary keeps the last.
    void addAnimation(const std::string& name, std::shared_ptr<BoneAniData> movement);

private:
    std::map<std::string, std::shared_ptr<BoneAniData>> m_movements;
    std::vector<std::string> m_names;
};

using SkeletonData = std::vector<ArmatureData>;
