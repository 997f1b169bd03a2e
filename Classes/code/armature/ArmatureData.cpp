// The skeleton records' frame lists and the animations kept by name in the bone and
// armature data.
#include "armature/ArmatureData.h"

#include <climits>

// The arguments come in a different order from the fields, with z after the scales. Alpha and
// visibility keep their values.
void BaseNode::init(float px, float py, float rot, float sx, float sy, float pz, float kx, float ky)
{
    x = px;
    y = py;
    rotation = rot;
    scaleX = sx;
    scaleY = sy;
    z = pz;
    skewX = kx;
    skewY = ky;
}

std::shared_ptr<FrameNodeList> FrameNodeList::create(float delay, float scale)
{
    return std::make_shared<FrameNodeList>(delay, scale);
}

void FrameNodeList::addFrame(const FrameNode& f)
{
    m_frames.push_back(f);
    // Saturates, so hostile durations cannot overflow the sum.
    long long sum = (long long)m_total + f.frame;
    // Half the int range is the bound, so even two such totals can be added without overflow.
    m_total = (int)(sum > INT_MAX / 2 ? INT_MAX / 2 : (sum < INT_MIN / 2 ? INT_MIN / 2 : sum));
    m_length += 1;
}

const FrameNode* FrameNodeList::getFrame(int index) const
{
    if (index < 0 || index >= (int)m_frames.size())
        return nullptr;
    // The pointer leads into the vector, so a later addFrame may make it invalid.
    return &m_frames[index];
}

const FrameNodeList* BoneAniData::getAnimation(const std::string& bone) const
{
    auto it = m_lists.find(bone);
    return it == m_lists.end() ? nullptr : it->second.get();
}

void BoneAniData::addAnimation(std::shared_ptr<FrameNodeList> list, const std::string& bone)
{
    // A second list for the same bone replaces the first.
    if (list)
        m_lists[bone] = std::move(list);
}

BoneAniData* ArmatureAniData::getAnimation(const std::string& name) const
{
    auto it = m_movements.find(name);
    // The pointer is borrowed and ends with this data or when the movement is replaced;
    // ArmatureAnimation holds the data by shared_ptr while it plays.
    return it == m_movements.end() ? nullptr : it->second.get();
}

void ArmatureAniData::addAnimation(const std::string& name, std::shared_ptr<BoneAniData> movement)
{
    m_names.push_back(name);
    m_movements[name] = std::move(movement);
}
