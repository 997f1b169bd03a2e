// The Lua side of the particle and frame-list commands. The particle commands make
// and find nothing: no creation registers a particle node. Globals of the UI spaces
// and of CompetitionUI.
#include "scriptapi/binding/QuiraApiTable.h"
#include "scriptapi/binding/QuiraStub.h"
#include "scriptapi/ui/UIFrameListOps.h"

QUIRA_DEFERRED(CreateParticleSystem)
QUIRA_DEFERRED(CreateParticlelByResourceTag)
QUIRA_DEFERRED(SetParticlePositionType)
QUIRA_DEFERRED(SetParticleSystemStop)
QUIRA_DEFERRED(CreateUINodeListFrameByResourceTag)
QUIRA_API(GetUIListframeNumber)

namespace {
#define E(Name) {#Name, QS_UI_NODE, &l_##Name}
const QuiraApiEntry kFrameLists[] = {
    E(CreateParticleSystem),    E(CreateParticlelByResourceTag),      E(SetParticlePositionType),
    E(SetParticleSystemStop),   E(CreateUINodeListFrameByResourceTag), E(GetUIListframeNumber),
};
#undef E
} // namespace

const QuiraApiTable& frameListApiTable()
{
    static const QuiraApiTable table = QUIRA_API_TABLE("framelist", kFrameLists);
    return table;
}
