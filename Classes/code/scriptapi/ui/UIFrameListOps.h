/*
 * Declares the work behind the particle and frame-list script functions: op_ functions run from
 * queued tasks, while the r_ query is answered during the script call.
 */
#pragma once
// What the particle and frame-list script functions do once their arguments are read.
#include <string>

struct lua_State;

void op_CreateParticleSystem(const std::string& name, const std::string& parent, const std::string& file);
// Takes a particle table name, where op_CreateParticleSystem takes the file itself.
void op_CreateParticlelByResourceTag(const std::string& name, const std::string& parent,
                                     const std::string& particleName);
void op_SetParticlePositionType(const std::string& name, const int& type);
void op_SetParticleSystemStop(const std::string& name, const bool& stop);
void op_CreateUINodeListFrameByResourceTag(const std::string& name, const std::string& parent,
                                           const std::string& frameList);
int r_GetUIListframeNumber(lua_State*, const char* const& frameList);
