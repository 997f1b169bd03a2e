// Armatures, their movements, bones and frame-list sprites, over the UI manager
// and the character action table.
#include "scriptapi/ui/UIArmatureOps.h"

#include "config/bones.h"
#include "framework/service/Module.h"
#include "ui/UIManager.h"

namespace {

UIManager& ui() { return *UIManager::getInstance(); }
const char* c(const std::string& s) { return s.c_str(); }

// The movement a character action names; null for an unknown action.
const char* movementOf(int action)
{
    // The reader may be absent, in which case an action counts as unknown instead of crashing the
    // lookup.
    charActionReader* r = Tarvik::Module<charActionReader>::m_instance;
    // The table is keyed by unsigned numbers, so an action of -1 is looked up as 4294967295.
    auto rec = r != nullptr ? r->getItem(uint32_t(action)) : nullptr;
    return rec ? rec->animation.c_str() : nullptr;
}

// An action without a movement is skipped quietly: playTo is not called and the script gets no
// error.
void playAction(const std::string& name, int action, bool loop, bool restart)
{
    if (const char* movement = movementOf(action))
        ui().playTo(c(name), movement, loop, restart);
}

} // namespace

void op_CreateArmature(const std::string& name, const std::string& parent, const std::string& armature,
                       const std::string& skeleton, const std::string& plist, const std::string& image)
{
    // The script has no say in the last argument, which is fixed at 1.0.
    ui().createArmature(c(name), c(parent), c(armature), c(skeleton), c(plist), c(image), 1.0f);
}

void op_PlayArmatureAction(const std::string& name, const int& action, const bool& loop)
{
    playAction(name, action, loop, true);
}

void op_PlayArmatureActionNotReplaceSameAction(const std::string& name, const int& action, const bool& loop)
{
    // Passing false for restart is the whole difference from op_PlayArmatureAction.
    playAction(name, action, loop, false);
}

void op_PlayTo(const std::string& name, const std::string& movement, const bool& loop)
{
    // Takes the movement's name directly, so the character action table is not consulted and
    // restart is always true.
    ui().playTo(c(name), c(movement), loop, true);
}

void op_SetArmatureAnimation(const std::string& name, const int& ms, const int& action, const int& count,
                             const bool& restoreSpeed)
{
    // Unlike playAction, this passes the action number on unresolved; finding its movement is left
    // to the manager.
    ui().playArmatureAnimation(c(name), ms, action, count, restoreSpeed, true);
}

void op_SetArmatureAnimationNotReplaceSameAction(const std::string& name, const int& ms, const int& action,
                                                 const int& count, const bool& restoreSpeed)
{
    ui().playArmatureAnimation(c(name), ms, action, count, restoreSpeed, false);
}

void op_SetArmatureScale(const std::string& name, const int& axis, const int& percent)
{
    // Any axis other than 0 becomes true, so 1 and 2 select the same axis.
    ui().setArmatureScale(c(name), axis != 0, percent);
}

void op_SetArmatureAnimationVelocity(const std::string& name, const int& percent)
{
    ui().setArmatureAnimationVelocity(c(name), percent);
}

void op_AttachUIToBone(const std::string& node, const std::string& armature, const std::string& bone)
{
    ui().attachUIToBone(c(node), c(armature), c(bone));
}

void op_AttachUINodeToBoneAndPoint(const std::string& node, const std::string& armature, const std::string& bone,
                                   const int& code, const int& offsetX, const int& offsetY)
{
    ui().attachUINodeToBoneAndPoint(c(node), c(armature), c(bone), code, offsetX, offsetY);
}

void op_AttachUnderUINodeToBoneAndPoint(const std::string& node, const std::string& armature,
                                        const std::string& bone, const int& code, const int& offsetX,
                                        const int& offsetY)
{
    // Same arguments in the same order as op_AttachUINodeToBoneAndPoint, but a different manager
    // call, so keep the two in step when changing either.
    ui().attachUnderUINodeToBoneAndPoint(c(node), c(armature), c(bone), code, offsetX, offsetY);
}

void op_CreateUINodeListFrameByResourceTagAllParam(const std::string& name, const std::string& parent,
                                                   const std::string& frameList, const int& anchorX,
                                                   const int& anchorY, const int& x, const int& y, const int& z,
                                                   const int& scaleX, const int& scaleY, const int& frameMs,
                                                   const int& count, const bool& forever)
{
    UIManager& m = ui();
    // Creation comes first because each later call finds the node by its name.
    m.createUINodeListFrameByResourceTag(c(name), c(parent), c(frameList));
    m.setAnchorPoint(c(name), anchorX, anchorY);
    // Positions arrive in thousandths, so x = 1500 becomes 1.5. The anchor, z and scale values are
    // passed on unscaled.
    m.setUINodePostion(c(name), float(x / 1000.0), float(y / 1000.0));
    m.setPosZ(c(name), z);
    // The flag picks the axis: false goes with scaleX and true with scaleY, so both calls are
    // needed.
    m.setScale(c(name), false, scaleX);
    m.setScale(c(name), true, scaleY);
    // Playback is started last, once the node has its place and size. op_PlayListFrame makes the
    // same call for a node that already exists.
    m.playListFrame(c(name), frameMs, count, forever);
}

void op_PlayListFrame(const std::string& name, const int& frameMs, const int& count, const bool& forever)
{
    ui().playListFrame(c(name), frameMs, count, forever);
}

int r_GetArmatureActionTime(lua_State*, const char* const& name, const char* const& movement)
{
    return ui().GetArmatureTime(name, movement);
}

std::string r_GetArmatureBone(lua_State*, const char* const& name, const int& boneInfo)
{
    const char* bone = ui().getArmatureBone(name, boneInfo);
    // Building a std::string from a null pointer is undefined, so a missing bone is returned to
    // the script as an empty string.
    return bone ? bone : "";
}
