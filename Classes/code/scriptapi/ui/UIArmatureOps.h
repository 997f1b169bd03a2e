/*
 * Declares the work behind the armature script functions, together with two frame-list commands,
 * for the Lua stubs in UIFrameListFunctions.cpp to call. The op_ functions return nothing and run
 * later, when their queued task is due, so they take std::string. The r_ functions are queries
 * answered during the script call, so they return a value and take plain C strings.
 */
#pragma once
// What the armature script functions do once their arguments are read.
#include <string>

struct lua_State;

void op_CreateArmature(const std::string& name, const std::string& parent, const std::string& armature,
                       const std::string& skeleton, const std::string& plist, const std::string& image);
void op_PlayArmatureAction(const std::string& name, const int& action, const bool& loop);
// Same parameters as op_PlayArmatureAction, so swapping the two still compiles; only the name
// tells them apart.
void op_PlayArmatureActionNotReplaceSameAction(const std::string& name, const int& action, const bool& loop);
void op_PlayTo(const std::string& name, const std::string& movement, const bool& loop);
void op_SetArmatureAnimation(const std::string& name, const int& ms, const int& action, const int& count,
                             const bool& restoreSpeed);
void op_SetArmatureAnimationNotReplaceSameAction(const std::string& name, const int& ms, const int& action,
                                                 const int& count, const bool& restoreSpeed);
void op_SetArmatureScale(const std::string& name, const int& axis, const int& percent);
void op_SetArmatureAnimationVelocity(const std::string& name, const int& percent);
void op_AttachUIToBone(const std::string& node, const std::string& armature, const std::string& bone);
// The node name comes first, then the armature, then the bone; all three are strings, so the
// compiler won't catch a swap.
void op_AttachUINodeToBoneAndPoint(const std::string& node, const std::string& armature, const std::string& bone,
                                   const int& code, const int& offsetX, const int& offsetY);
void op_AttachUnderUINodeToBoneAndPoint(const std::string& node, const std::string& armature,
                                        const std::string& bone, const int& code, const int& offsetX,
                                        const int& offsetY);
// Anchor, position, z and scale are neighbouring ints, so a call must follow this order exactly.
// The last three parameters are the same ones op_PlayListFrame takes.
void op_CreateUINodeListFrameByResourceTagAllParam(const std::string& name, const std::string& parent,
                                                   const std::string& frameList, const int& anchorX,
                                                   const int& anchorY, const int& x, const int& y, const int& z,
                                                   const int& scaleX, const int& scaleY, const int& frameMs,
                                                   const int& count, const bool& forever);
void op_PlayListFrame(const std::string& name, const int& frameMs, const int& count, const bool& forever);
int r_GetArmatureActionTime(lua_State*, const char* const& name, const char* const& movement);
// "" when the node is no armature, the entry is unknown or no name is a bone.
std::string r_GetArmatureBone(lua_State*, const char* const& name, const int& boneInfo);
