// The Lua side of the armature, particle and frame-list commands. The particle
// commands make and find nothing: no creation registers a particle node. Globals
// of the UI spaces and of CompetitionUI.
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/ui/UIArmatureOps.h"
#include "scriptapi/ui/UIFrameListOps.h"

// A deferred line pairs with an op_ function and a QUIRA_API line with an r_ function from the two
// ops headers. Both kinds supply the l_ function whose address the table below takes.
QUIRA_DEFERRED(CreateArmature)
QUIRA_DEFERRED(PlayArmatureAction)
QUIRA_DEFERRED(PlayArmatureActionNotReplaceSameAction)
QUIRA_DEFERRED(PlayTo)
QUIRA_DEFERRED(SetArmatureAnimation)
QUIRA_DEFERRED(SetArmatureAnimationNotReplaceSameAction)
QUIRA_DEFERRED(SetArmatureScale)
QUIRA_DEFERRED(SetArmatureAnimationVelocity)
QUIRA_API(GetArmatureActionTime)
QUIRA_API(GetArmatureBone)
QUIRA_DEFERRED(AttachUIToBone)
QUIRA_DEFERRED(AttachUINodeToBoneAndPoint)
QUIRA_DEFERRED(AttachUnderUINodeToBoneAndPoint)
QUIRA_DEFERRED(CreateUINodeListFrameByResourceTagAllParam)
QUIRA_DEFERRED(PlayListFrame)
QUIRA_DEFERRED(CreateParticleSystem)
QUIRA_DEFERRED(CreateParticlelByResourceTag)
QUIRA_DEFERRED(SetParticlePositionType)
QUIRA_DEFERRED(SetParticleSystemStop)
QUIRA_DEFERRED(CreateUINodeListFrameByResourceTag)
QUIRA_API(GetUIListframeNumber)

namespace {
// Builds the script name and the function pointer from one word: E(PlayTo) gives {"PlayTo",
// QS_UI_NODE, &l_PlayTo}. A misspelt name fails to compile.
#define E(Name) {#Name, QS_UI_NODE, &l_##Name}
// A stub without an entry here still compiles, but this table then doesn't offer it to scripts.
const QuiraApiEntry kFrameLists[] = {
    E(CreateArmature),          E(PlayArmatureAction),                 E(PlayArmatureActionNotReplaceSameAction),
    E(PlayTo),                  E(SetArmatureAnimation),               E(SetArmatureAnimationNotReplaceSameAction),
    E(SetArmatureScale),        E(SetArmatureAnimationVelocity),       E(GetArmatureActionTime),
    E(GetArmatureBone),         E(AttachUIToBone),                     E(AttachUINodeToBoneAndPoint),
    E(AttachUnderUINodeToBoneAndPoint), E(CreateUINodeListFrameByResourceTagAllParam), E(PlayListFrame),
    E(CreateParticleSystem),    E(CreateParticlelByResourceTag),      E(SetParticlePositionType),
    E(SetParticleSystemStop),   E(CreateUINodeListFrameByResourceTag), E(GetUIListframeNumber),
};
#undef E
} // namespace

const QuiraApiTable& frameListApiTable()
{
    // Built on the first call and kept for the rest of the program, so the returned reference
    // stays valid for callers that hold on to it.
    static const QuiraApiTable table = QUIRA_API_TABLE("framelist", kFrameLists);
    return table;
}
