// Particle nodes and frame-list sprites, over the UI manager and the tables.
#include "scriptapi/ui/UIFrameListOps.h"

#include "config/presentation.h"
#include "framework/service/Module.h"
#include "ui/UIManager.h"

namespace {
UIManager& ui() { return *UIManager::getInstance(); }
// The pointer is borrowed from the string, so use it only while that string lives unchanged.
const char* c(const std::string& s) { return s.c_str(); }
} // namespace

void op_CreateParticleSystem(const std::string& name, const std::string& parent, const std::string& file)
{
    ui().createParticleSystem(c(name), c(parent), c(file));
}

// Finds the particle file through the particle table; an unloaded table or an unknown name creates
// nothing.
void op_CreateParticlelByResourceTag(const std::string& name, const std::string& parent,
                                     const std::string& particleName)
{
    ParticlesInfoReader* r = Tarvik::Module<ParticlesInfoReader>::m_instance;
    auto rec = r != nullptr ? r->getItemFromName(particleName.c_str()) : nullptr;
    if (!rec)
        return;
    // The record holds the bare file name: "fire" becomes "Particles/fire.plist". The local string
    // keeps the text alive during the call below.
    std::string file = "Particles/" + rec->file.str() + ".plist";
    ui().createParticleSystem(c(name), c(parent), file.c_str());
}

void op_SetParticlePositionType(const std::string& name, const int& type) { ui().setParticlePosType(c(name), type); }
void op_SetParticleSystemStop(const std::string& name, const bool& stop) { ui().setParticleSystemStop(c(name), stop); }

void op_CreateUINodeListFrameByResourceTag(const std::string& name, const std::string& parent,
                                           const std::string& frameList)
{
    ui().createUINodeListFrameByResourceTag(c(name), c(parent), c(frameList));
}

// Counts the frames in the table record, without looking at any node. 0 means an empty frame list,
// an unknown name or a table that isn't loaded.
int r_GetUIListframeNumber(lua_State*, const char* const& frameList)
{
    UIListFrameInfoReader* r = Tarvik::Module<UIListFrameInfoReader>::m_instance;
    auto rec = r != nullptr ? r->getItemFromName(frameList) : nullptr;
    return rec ? static_cast<int>(rec->frames.size()) : 0;
}
